/*
 * Drives coroutine routines through the engine frame by frame and checks when they start, resume
 * and end. The component's routines record their progress in steps, while a counted local shows
 * whether a suspended routine's locals have been destroyed. A test starts a routine, advances
 * frames of 1/60 s and then reads those records. The endings covered are running out, being
 * stopped by handle, losing or deactivating the object, and throwing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/core/Engine.h"
#include "host/EngineFixture.h"

namespace qv::test {
namespace {

class Routines : public ::testing::Test, public EngineFixture {};

// Counts how many of its kind are alive, so a test can see a routine's locals destroyed.
struct Guard {
    // Shared by all tests in the program, so a Guard left alive by one would upset the exact
    // counts in the next.
    static inline int alive = 0;
    Guard() { ++alive; }
    ~Guard() { --alive; }
};

class Runner : public Component {
public:
    std::vector<std::string> steps;
    std::int64_t resumedFrame = -1;

    Routine WaitThenMark(double seconds) {
        steps.push_back("begin");
        co_await WaitSeconds(seconds);
        steps.push_back("waited");
        resumedFrame = Time::frameCount();
    }
    Routine FrameByFrame(int frames) {
        // Lives in the coroutine's own frame, so it stays alive across waits and goes when the
        // routine finishes or is destroyed while waiting.
        Guard g;
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            steps.push_back("frame " + std::to_string(Time::frameCount()));
        }
    }
    // Has no end of its own, so its Guard goes only when something outside ends the routine.
    Routine Forever() {
        Guard g;
        for (;;) co_await WaitSeconds(1);
    }
    Routine DestroysItsObject() {
        co_await NextFrame();
        // The component goes with its object, so nothing after this line may touch a member.
        Engine::current().DestroyImmediate(&gameObject());
        co_await NextFrame();  // the routine ends here, with its object gone
        ADD_FAILURE() << "resumed after its object was destroyed";
    }
    Routine Fails() {
        // Waiting first makes the throw happen during a later frame, not inside StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("broken routine");
    }
    // Filled in by the test once StartRoutine has returned, so a routine can read it only after
    // its first wait.
    RoutineHandle self;
};

// Starts a routine from its Update, to see when a one-frame wait comes back.
class StartsInUpdate : public Runner {
public:
    std::int64_t startedFrame = -1;
    void Update() override {
        // Update runs each frame, but the routine must start only once.
        if (startedFrame >= 0) return;
        startedFrame = Time::frameCount();
        StartRoutine(FrameByFrame(1));
    }
};

TEST_F(Routines, RunAtOnceUntilTheirFirstWaitThenResumeWhenGameTimeIsUp) {
    Runner* r = make("R")->AddComponent<Runner>();
    r->StartRoutine(r->WaitThenMark(1.0));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    frames(59);
    EXPECT_EQ(r->steps.size(), 1u);  // 59/60 s: not yet
    frames(1);
    EXPECT_EQ(r->steps.size(), 2u);  // 60 frames of 1/60 s are exactly one second
    EXPECT_EQ(r->resumedFrame, 60);
}

TEST_F(Routines, TimeScaleZeroFreezesWaitsButNotFrameWaits) {
    Runner* r = make("R")->AddComponent<Runner>();
    r->StartRoutine(r->WaitThenMark(0.5));
    r->StartRoutine(r->FrameByFrame(3));
    // Set after both routines have started: the half second is counted in game time, which now
    // stands still, while frames still go by.
    engine.clock().timeScale = 0.0f;
    frames(100);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "frame 1", "frame 2", "frame 3"}));
    engine.clock().timeScale = 2.0f;  // double speed: half a second in 15 frames
    // 14 frames at double speed give 28/60 s, just short of the half second.
    frames(14);
    EXPECT_EQ(r->steps.size(), 4u);
    frames(1);
    EXPECT_EQ(r->steps.back(), "waited");
}

TEST_F(Routines, AOneFrameWaitAskedInUpdateResumesTheNextFrame) {
    auto* r = make("R")->AddComponent<StartsInUpdate>();
    frames(1);
    EXPECT_EQ(r->startedFrame, 1);
    // Resuming within the frame that asked would already have recorded "frame 1".
    EXPECT_TRUE(r->steps.empty());
    frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"frame 2"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    bool open = false;
    Runner* r = make("R")->AddComponent<Runner>();
    int resumed = 0;
    // The coroutine reaches its captures through the lambda object, so gate must outlive the
    // routine. Starting it from a temporary lambda would leave those captures dangling.
    auto gate = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        ++resumed;
    };
    r->StartRoutine(gate());
    frames(5);
    EXPECT_EQ(resumed, 0);
    open = true;
    frames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(Routines, StoppingByHandleDestroysTheLocalsAndNeverResumes) {
    Runner* r = make("R")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->FrameByFrame(10));
    frames(2);
    EXPECT_EQ(Guard::alive, 1);
    EXPECT_TRUE(engine.routines().isRunning(h));
    r->StopRoutine(h);
    // No frame runs between the stop and this check, so the locals must be destroyed by
    // StopRoutine itself.
    EXPECT_EQ(Guard::alive, 0);
    EXPECT_FALSE(engine.routines().isRunning(h));
    frames(3);
    EXPECT_EQ(r->steps.size(), 2u);
    r->StopRoutine(h);  // stopping again is harmless
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
    Runner* r = make("R")->AddComponent<Runner>();
    // The handle is only known after the start returns, so stop on the second pass.
    auto body = [r]() -> Routine {
        Guard g;
        co_await NextFrame();
        r->steps.push_back("before");
        // The routine is executing at this moment, so its frame has to survive the call; it ends
        // at the co_await that follows.
        r->StopRoutine(r->self);
        co_await NextFrame();
        r->steps.push_back("never");
    };
    r->self = r->StartRoutine(body());
    frames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"before"}));
    EXPECT_EQ(Guard::alive, 0);
}

TEST_F(Routines, EndWhenTheirObjectIsDestroyedOrDeactivatedButNotWhenDisabled) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    GameObject* c = make("C");
    Runner* ra = a->AddComponent<Runner>();
    Runner* rb = b->AddComponent<Runner>();
    Runner* rc = c->AddComponent<Runner>();
    ra->StartRoutine(ra->Forever());
    rb->StartRoutine(rb->Forever());
    RoutineHandle hc = rc->StartRoutine(rc->FrameByFrame(5));
    EXPECT_EQ(Guard::alive, 3);

    engine.Destroy(a);
    frames(1);
    EXPECT_EQ(Guard::alive, 2);
    b->SetActive(false);
    // Only C's Guard is left, and deactivating B took effect without a frame passing.
    EXPECT_EQ(Guard::alive, 1);
    b->SetActive(true);  // reactivation does not bring it back
    rc->SetEnabled(false);
    // C's routine took its first step in the earlier frame, so these five are enough for the
    // remaining four.
    frames(5);
    EXPECT_EQ(rc->steps.size(), 5u);  // a disabled component's routine goes on
    EXPECT_FALSE(engine.routines().isRunning(hc));
    EXPECT_EQ(Guard::alive, 0);

    b->SetActive(false);
    EXPECT_FALSE(rb->StartRoutine(rb->Forever()));  // nothing starts on an inactive object
    // The coroutine was already created when the start was refused, so it must be discarded
    // without leaving a Guard behind.
    EXPECT_EQ(Guard::alive, 0);
    EXPECT_TRUE(log.contains("routine not started"));
}

TEST_F(Routines, ARoutineMayDestroyItsOwnObject) {
    Runner* r = make("R")->AddComponent<Runner>();
    r->StartRoutine(r->DestroysItsObject());
    // The first frame destroys the object; the extra ones would expose a routine that still
    // resumed.
    frames(3);
    EXPECT_TRUE(engine.roots().empty());
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnded) {
    Runner* r = make("R")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Fails());
    // The exception must not escape from here: the engine catches it, logs its text and ends the
    // routine.
    frames(2);
    EXPECT_FALSE(engine.routines().isRunning(h));
    EXPECT_TRUE(log.contains("broken routine"));
}

}  // namespace
}  // namespace qv::test
