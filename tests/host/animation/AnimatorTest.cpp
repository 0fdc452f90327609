/*
 * Runs Animator components through engine frames and checks their state, their time in it and the
 * events they call. Controllers come from the test data folder, and probe components write what
 * they receive into one shared journal stamped with the frame number, so a test compares order and
 * timing together. Expected numbers rest on frames of 1/60 s: a moment at 0.35 s falls on frame
 * 21. The last group runs no frames and checks controller loading and its error messages. The
 * journal pointer, the wrecker's counter and the content directory are process-wide, so the
 * fixture sets them again for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/animation/Animator.h"
#include "host/animation/AnimatorController.h"
#include "host/core/Application.h"
#include "host/core/Binding.h"
#include "host/core/Errors.h"
#include "host/EngineFixture.h"

namespace qv::test {
namespace {

using ::testing::HasSubstr;
using Journal = std::vector<std::string>;

// Writes each event it receives into a shared journal as "label:op@frame".
class EventSink : public Component {
public:
    // Points at the running fixture's journal and is null outside a test; note() then drops the
    // event instead of writing through a dead pointer.
    static inline Journal* journal = nullptr;
    std::string label = "sink";

protected:
    void note(const char* op) {
        if (journal) journal->push_back(label + ":" + op + "@" + std::to_string(Time::frameCount()));
    }
};

// Takes the three operations the "Strikes" clips call on a listener. Describe registers them by
// name, and the spelling there has to match the "op" text in the controller data, or the event
// finds no taker.
class Swordsman : public EventSink {
public:
    Swordsman() { label = "sword"; }
    void attackHit() { note("attackHit"); }
    void CutStart() { note("CutStart"); }
    void Finished() { note("Finished"); }
    static void Describe(ClassInfo<Swordsman>& c) {
        c.op("attackHit", &Swordsman::attackHit).op("CutStart", &Swordsman::CutStart).op("Finished", &Swordsman::Finished);
    }
};

// Shares attackHit with Swordsman but has no CutStart, so a journal shows whether one event
// reached both components and another reached just one.
class SoundBoard : public EventSink {
public:
    SoundBoard() { label = "sound"; }
    void attackHit() { note("attackHit"); }
    static void Describe(ClassInfo<SoundBoard>& c) { c.op("attackHit", &SoundBoard::attackHit); }
};

// Has an attackHit, but one that takes an argument: an event (no arguments) must not call it.
class Scorer : public Component {
public:
    int total = 0;
    void attackHit(int points) { total += points; }
    static void Describe(ClassInfo<Scorer>& c) { c.op("attackHit", &Scorer::attackHit); }
};

// Ends its object's part in the animation from inside an event.
class Wrecker : public Component {
public:
    // SwitchState leaves the object and its animator alive and merely moves to another state; the
    // other modes destroy or switch something off.
    enum class Mode { Destroy, DestroyNow, Deactivate, DisableAnimator, SwitchState };
    // Static, so the count can still be read after the component that raised it has been
    // destroyed.
    static inline int calls = 0;
    Mode mode = Mode::Destroy;

    // Counts before acting, because DestroyNow removes this very component while the method is
    // running. Nothing after the switch touches a member, and a new mode has to keep to that.
    void attackHit() {
        ++calls;
        switch (mode) {
            case Mode::Destroy: qv::Destroy(&gameObject()); break;
            case Mode::DestroyNow: Engine::current().DestroyImmediate(&gameObject()); break;
            case Mode::Deactivate: gameObject().SetActive(false); break;
            case Mode::DisableAnimator: gameObject().GetComponent<Animator>()->SetEnabled(false); break;
            case Mode::SwitchState: gameObject().GetComponent<Animator>()->Play("Silent"); break;
        }
    }
    static void Describe(ClassInfo<Wrecker>& c) { c.op("attackHit", &Wrecker::attackHit); }
};

// Gives each test a fresh engine, an empty journal and the test data folder as content directory.
// GoogleTest builds a new fixture object per test, so nothing recorded in one test shows up in the
// next.
class AnimatorFixture : public ::testing::Test, public EngineFixture {
protected:
    AnimatorFixture() {
        Application::SetContentDirectory(std::filesystem::path(QUORVALE_TEST_DATA_DIR) / "content");
        // The constructor runs once per test, so these registrations are repeated under the same
        // names in one process. The names carry a test prefix to keep them apart from other
        // registered classes.
        Registry::Add<Swordsman>("AnimatorTestSwordsman");
        Registry::Add<SoundBoard>("AnimatorTestSoundBoard");
        Registry::Add<Scorer>("AnimatorTestScorer");
        Registry::Add<Wrecker>("AnimatorTestWrecker");
        EventSink::journal = &events;
        Wrecker::calls = 0;
    }
    // Both settings outlive the fixture object: the journal pointer would dangle once `events` is
    // gone, and later tests in the process would go on reading the test data folder.
    ~AnimatorFixture() override {
        EventSink::journal = nullptr;
        Application::SetContentDirectory({});
    }

    // Adds an Animator playing `controller` to `o`, or to a new object called "Model" when none is
    // given. The default state can be read straight away, before a frame has run.
    Animator* animate(const std::string& controller, GameObject* o = nullptr) {
        if (!o) o = make("Model");
        auto* a = o->AddComponent<Animator>();
        a->controller = {controller};
        return a;
    }
    // Frames run until the animator is in `state`, at most `limit`.
    int framesUntil(Animator* a, const std::string& state, int limit = 500) {
        // Looks after each frame, never before the first, so the result counts the frames run: 1
        // means the very next frame got there. Running out of frames gives -1, which no expected
        // count equals.
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (a->isInState(state)) return n;
        }
        return -1;
    }
    // Counts warnings whose text contains `fragment`. Lines of other levels are left out, so an
    // error that mentions the same name does not raise the count.
    int warningsAbout(const std::string& fragment) const {
        return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) {
            return l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos;
        }));
    }

    Journal events;
};

// ---- Events

class AnimatorEvents : public AnimatorFixture {};

TEST_F(AnimatorEvents, FireAtTheirClipTimeOncePerLoop) {
    // Cut: a 0.6 s loop (36 frames) with CutStart at 0 and attackHit at 0.35 s (frame 21).
    Animator* a = animate("Strikes");
    a->gameObject().AddComponent<Swordsman>();
    // 20 frames are 0.333 s, one frame short of the attackHit at 0.35 s.
    frames(20);
    EXPECT_EQ(events, (Journal{"sword:CutStart@1"}));  // the start moment on entry, and nothing early
    // Frame 60 in all. The loop restarts on frame 36, so the second attackHit falls on 36 + 21 =
    // 57, and the third CutStart would not come before frame 72.
    frames(40);
    EXPECT_EQ(events, (Journal{"sword:CutStart@1", "sword:attackHit@21", "sword:CutStart@36", "sword:attackHit@57"}));
}

// An event belongs to the stretch of clip time a frame covers, not to the place where the frame
// ends. A slow frame therefore has to deliver each moment it passed, in clip order, across the
// loop ends.
TEST_F(AnimatorEvents, ALongFrameCallsEveryMomentItCrossesInOrder) {
    Animator* a = animate("Strikes");
    a->gameObject().AddComponent<Swordsman>();
    engine.RunFrame(1.3);  // two loops and a bit: moments 0, 0.35, 0.6, 0.95, 1.2
    EXPECT_EQ(events, (Journal{"sword:CutStart@1", "sword:attackHit@1", "sword:CutStart@1", "sword:attackHit@1",
                               "sword:CutStart@1"}));
    events.clear();
    // The clock stands at 1.3 + 0.25 = 1.55 s, which is 1.2 s for two loops plus 0.35 s. A moment
    // lying exactly on a frame's end belongs to that frame, and CutStart at 1.2 s must not be
    // called again.
    engine.RunFrame(0.25);  // ends exactly on the third loop's attackHit (1.55)
    EXPECT_EQ(events, (Journal{"sword:attackHit@2"}));
    // For a loop the normalized time is the share of the current pass: 0.35 / 0.6, about 0.58, and
    // not the 2.58 passes played in total.
    EXPECT_NEAR(a->normalizedTime(), 0.35 / 0.6, 1e-5);
}

// The animator's speed multiplies the state's own. Quick runs at 2, so attackHit comes at 0.125 s,
// which is 7.5 frames and thus frame 8, and the end at 0.25 s on frame 15. Slow runs at 0.5 x 2 =
// 1 and needs 15 and 30 frames.
TEST_F(AnimatorEvents, OneShotClipsFireOnceAtBothSpeeds) {
    // Shot: 0.5 s of clip played at twice its speed; attackHit at 0.25, Finished at its very end.
    Animator* quick = animate("Strikes", make("Quick"));
    Animator* slow = animate("Strikes", make("Slow"));
    quick->gameObject().AddComponent<Swordsman>()->label = "quick";
    slow->gameObject().AddComponent<Swordsman>()->label = "slow";
    slow->speed = 0.5f;
    quick->Play("Shot");
    slow->Play("Shot");
    // Runs three times as long as the slower clip needs, so an event repeated after the end would
    // show up in the journal.
    frames(90);
    EXPECT_EQ(events, (Journal{"quick:attackHit@8", "quick:Finished@15", "slow:attackHit@15", "slow:Finished@30"}));
    EXPECT_EQ(quick->currentState(), "Shot");
    EXPECT_FLOAT_EQ(quick->normalizedTime(), 1.0f);  // holds its last pose
}

// Disabling a component does not take it off the list of listeners. Calls follow the order the
// components were added in, and Scorer's one-argument attackHit is passed over without a warning
// because others took the event.
TEST_F(AnimatorEvents, CallEveryComponentWithTheOperationDisabledOnesToo) {
    Animator* a = animate("Strikes");
    GameObject& o = a->gameObject();
    o.AddComponent<Swordsman>();
    o.AddComponent<SoundBoard>()->SetEnabled(false);
    Scorer* scorer = o.AddComponent<Scorer>();
    frames(21);
    EXPECT_EQ(events, (Journal{"sword:CutStart@1", "sword:attackHit@21", "sound:attackHit@21"}));
    EXPECT_EQ(scorer->total, 0);
    EXPECT_EQ(warningsAbout("attackHit"), 0);
}

TEST_F(AnimatorEvents, AnEventNoComponentTakesWarnsOnce) {
    Animator* a = animate("Strikes");
    a->gameObject().AddComponent<Swordsman>();
    // Chosen before the first frame, so the default state never gets to play its CutStart.
    a->Play("Silent");  // NobodyListens at 0.1 s of a 0.5 s loop
    // The event comes round on frames 6, 36 and 66, three times in 70 frames, yet a single warning
    // is allowed.
    frames(70);
    EXPECT_EQ(warningsAbout("NobodyListens"), 1);
}

// Whatever the handler does, the event under way must not go on to the next component, and the
// later moments of the same frame must not be called. The frame of 1.3 s also crosses a second
// attackHit at 0.95 s, so a missed stop shows up in Wrecker::calls or in the journal.
TEST_F(AnimatorEvents, StopWhenAHandlerEndsTheAnimation) {
    // In one long frame: CutStart (sword), then attackHit (wrecker first, then sword), ...
    for (Wrecker::Mode mode : {Wrecker::Mode::Destroy, Wrecker::Mode::DestroyNow, Wrecker::Mode::Deactivate,
                               Wrecker::Mode::DisableAnimator, Wrecker::Mode::SwitchState}) {
        SCOPED_TRACE(static_cast<int>(mode));
        events.clear();
        Wrecker::calls = 0;
        GameObject* o = make("Victim");
        // Tells after the frame whether the object still exists; the raw pointer `o` cannot tell
        // that.
        const Ref<GameObject> victim(o);
        Animator* a = animate("Strikes", o);
        // Added before Swordsman so that it is called first. In the other order the sword would
        // already have noted its attackHit.
        o->AddComponent<Wrecker>()->mode = mode;
        o->AddComponent<Swordsman>();
        engine.RunFrame(1.3);
        EXPECT_EQ(Wrecker::calls, 1);
        EXPECT_EQ(events, (Journal{"sword:CutStart@" + std::to_string(Time::frameCount())}));
        // `a` is read in this mode alone, since in the destroying modes it would point at a
        // component that is gone.
        if (mode == Wrecker::Mode::SwitchState) {
            EXPECT_EQ(a->currentState(), "Silent");
        }
        // Clears away a victim that survived, or it would go on adding events to the next round's
        // journal.
        if (victim) engine.DestroyImmediate(victim.get());
    }
}

// Guards against walking the loops one at a time, which would hang at such speeds. Infinity is
// included because it turns the time arithmetic into infinities or NaN.
TEST_F(AnimatorEvents, AHugeSpeedStillEndsTheFrameWithFewEvents) {
    // Each frame crosses far more loops than can be counted one by one in a double.
    for (float speed : {1e18f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(speed);
        Animator* a = animate("Strikes");
        a->gameObject().AddComponent<Swordsman>();
        a->speed = speed;
        // Three frames, because the second and third start from the extreme time the first one
        // left behind.
        for (int frame = 0; frame < 3; ++frame) {
            events.clear();
            frames(1);
            // Sets an upper bound and not an exact count: what matters is that the frame ends and
            // the journal stays small.
            EXPECT_LE(events.size(), 1000u);
        }
        engine.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorEvents, TimeScaleZeroFreezesClipsAndTransitions) {
    Animator* strikes = animate("Strikes", make("Striker"));
    strikes->gameObject().AddComponent<Swordsman>();
    Animator* fighter = animate("Fighter", make("Fighter"));
    frames(20);
    // Set just before the freeze, so the trigger has to survive 100 frames without being used or
    // lost.
    fighter->SetTrigger("attack");
    engine.clock().timeScale = 0.0f;
    frames(100);
    EXPECT_EQ(events, (Journal{"sword:CutStart@1"}));
    // Still the 20 frames played before the freeze; the 100 frozen ones added nothing.
    EXPECT_FLOAT_EQ(strikes->stateTime(), 20.0f / 60.0f);
    EXPECT_EQ(fighter->currentState(), "Idle");
    engine.clock().timeScale = 1.0f;
    frames(1);
    // The frame counter ran on through the freeze: 20 + 100 + 1 = 121, although this is just the
    // 21st frame of clip time.
    EXPECT_EQ(events.back(), "sword:attackHit@121");
    EXPECT_EQ(fighter->currentState(), "Swing");
}

// ---- Transitions

class AnimatorTransitions : public AnimatorFixture {};

// Walks through Idle, Walk, Idle, Block and Idle, one transition a frame. Each parameter is set
// between frames and acts on the next one.
TEST_F(AnimatorTransitions, FloatAndBoolParametersAndAnyState) {
    Animator* a = animate("Fighter");
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetFloat("speed", 0.5f);
    frames(1);
    EXPECT_EQ(a->currentState(), "Walk");
    a->SetFloat("speed", 0.05f);
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetBool("blocking", true);
    frames(1);
    EXPECT_EQ(a->currentState(), "Block");
    frames(40);  // the any-state transition does not keep restarting its own target
    EXPECT_TRUE(a->isInState("Block"));
    // The frame that enters a state already counts towards its time, so the entry frame and the 40
    // after it make 41.
    EXPECT_NEAR(a->stateTime(), 41.0 / 60.0, 1e-5);
    a->SetBool("blocking", false);
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
}

// A trigger reads as true from SetTrigger until a transition uses it up; a bool would stay set and
// start the swing again.
TEST_F(AnimatorTransitions, ATriggerIsConsumedAndAOneShotLeavesAtItsExitTime) {
    Animator* a = animate("Fighter");
    a->SetTrigger("attack");
    EXPECT_TRUE(a->GetBool("attack"));
    frames(1);
    EXPECT_EQ(a->currentState(), "Swing");
    EXPECT_FALSE(a->GetBool("attack"));
    frames(29);  // 0.5 s: the clip's end is reached, the exit is taken next frame
    EXPECT_EQ(a->currentState(), "Swing");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
    // Another second in Idle shows that the used trigger does not bring the swing back.
    frames(60);
    EXPECT_EQ(a->currentState(), "Idle");
}

// A transition from any state skips a target that is already playing unless the data says
// "toSelf". The attack lacks that and hurt has it, so the same second trigger waits in one case
// and restarts the state in the other.
TEST_F(AnimatorTransitions, AnyStateEntersItselfOnlyWhenAsked) {
    Animator* a = animate("Fighter");
    a->SetTrigger("attack");
    frames(11);
    a->SetTrigger("attack");  // already swinging: the trigger waits, the swing goes on
    frames(5);
    EXPECT_EQ(a->currentState(), "Swing");
    EXPECT_NEAR(a->stateTime(), 16.0 / 60.0, 1e-5);
    EXPECT_TRUE(a->GetBool("attack"));
    // 16 frames of the 30 have been played. 14 more reach the clip's end and one more takes the
    // exit: 15.
    EXPECT_EQ(framesUntil(a, "Idle"), 15);
    frames(1);
    EXPECT_EQ(a->currentState(), "Swing");  // the waiting trigger

    a->SetTrigger("hurt");
    frames(6);
    EXPECT_EQ(a->currentState(), "Hurt");
    a->SetTrigger("hurt");  // "toSelf": starts again
    frames(1);
    EXPECT_EQ(a->currentState(), "Hurt");
    EXPECT_NEAR(a->stateTime(), 1.0 / 60.0, 1e-5);
}

// Both conditions hold on the same frame. The loser's trigger must stay set, since a trigger is
// used up by the transition that is taken and not by one that merely matched.
TEST_F(AnimatorTransitions, TheFirstMatchInFileOrderWins) {
    Animator* a = animate("Fighter");
    a->SetBool("blocking", true);
    a->SetTrigger("attack");
    frames(1);
    EXPECT_EQ(a->currentState(), "Block");  // listed before the attack
    EXPECT_TRUE(a->GetBool("attack"));
    a->SetBool("blocking", false);
    // The attack trigger is still waiting here, yet this frame ends in Idle and Swing follows on
    // the next one: a frame takes a single step.
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
    frames(1);
    EXPECT_EQ(a->currentState(), "Swing");
}

// The exit time is held against the current pass, not the time since the state was entered. In the
// last case 54 frames are 6 into the second pass, so its half is reached after 48 + 24 = 72 frames
// and the exit is taken on frame 73.
TEST_F(AnimatorTransitions, ALoopingExitTimeCountsInTheCurrentLoop) {
    // Walk is a 48-frame loop; Walk -> Combo needs combo == 2 and half a loop played (24 frames).
    struct Case {
        int setAfter;  // frames in Walk before combo becomes 2
        int comboOn;   // the frame Combo is entered on
    } cases[] = {
        {1, 25},   // waits for half the first loop
        {36, 37},  // already past half of this loop: at once
        {54, 73},  // early in the second loop: waits for its half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setAfter);
        // Each case gets an animator of its own, so no parameter or state time carries over.
        Animator* a = animate("Fighter");
        a->SetFloat("speed", 0.5f);
        frames(c.setAfter);
        ASSERT_EQ(a->currentState(), "Walk");
        a->SetInteger("combo", 2);
        EXPECT_EQ(c.setAfter + framesUntil(a, "Combo"), c.comboOn);
    }
}

// Counts frames in Fall: 1 + 29 + 30 = 60 completes the first pass, and the exit is taken on frame
// 61, as with a one-shot. Becoming grounded halfway does not cut the pass short.
TEST_F(AnimatorTransitions, AnExitTimeAtTheEndOfALoopWaitsForIt) {
    Animator* a = animate("Fighter");
    EXPECT_TRUE(a->GetBool("grounded"));  // its default
    a->SetBool("grounded", false);
    frames(1);
    EXPECT_EQ(a->currentState(), "Fall");  // a 1 s loop; back to Idle at a loop's end once grounded
    frames(29);
    a->SetBool("grounded", true);
    frames(30);
    EXPECT_EQ(a->currentState(), "Fall");
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
}

// ---- Parameters by name and the console

class AnimatorParameters : public AnimatorFixture {};

// An unknown name warns once however many different calls use it. A known name of the wrong type
// warns once for that call, and the parameter keeps its value.
TEST_F(AnimatorParameters, UnknownOrMistypedNamesWarnOnceAndDoNothing) {
    Animator* a = animate("Fighter");
    a->SetBool("jumping", true);
    a->SetFloat("jumping", 1.0f);
    a->SetTrigger("jumping");
    EXPECT_FALSE(a->GetBool("jumping"));
    EXPECT_EQ(warningsAbout("'jumping'"), 1);

    a->SetFloat("blocking", 1.0f);  // a bool
    a->SetFloat("blocking", 2.0f);
    EXPECT_EQ(warningsAbout("SetFloat(\"blocking\")"), 1);
    EXPECT_FALSE(a->GetBool("blocking"));
    frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
}

// Goes through the registry by class, operation and field name, the way the console does, so it
// covers the registered names and value conversions and not just the C++ methods.
TEST_F(AnimatorParameters, TheConsoleSetsParametersAndReadsTheState) {
    Animator* a = animate("Fighter");
    GameObject& o = a->gameObject();
    const SceneContext ctx;
    CallOperation(o, "Animator", "SetFloat", {Value::Text("speed"), Value::Float(0.5)}, ctx);
    EXPECT_EQ(CallOperation(o, "Animator", "GetFloat", {Value::Text("speed")}, ctx).asNumber(), 0.5);
    frames(12);
    const ClassInfoBase* cls = Registry::Find("Animator");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->FindField("state")->get(a).text, "Walk");
    // 12 frames into the 48-frame walk loop, counting the frame that entered it.
    EXPECT_NEAR(cls->FindField("normalizedTime")->get(a).asNumber(), 12.0 / 48.0, 1e-5);
    // No setter: the state can be read by name, but changing it takes an operation.
    EXPECT_EQ(cls->FindField("state")->set, nullptr);

    CallOperation(o, "Animator", "SetBool", {Value::Text("blocking"), Value::Bool(true)}, ctx);
    EXPECT_TRUE(CallOperation(o, "Animator", "GetBool", {Value::Text("blocking")}, ctx).boolean);
    CallOperation(o, "Animator", "SetTrigger", {Value::Text("hurt")}, ctx);
    frames(1);
    EXPECT_EQ(a->currentState(), "Block");  // listed first
}

// Assigning a controller takes effect at the next read, with no frame in between. State and time
// start over, and an empty reference leaves an animator without a state.
TEST_F(AnimatorParameters, ANewControllerStartsOverFromItsDefaultState) {
    Animator* a = animate("Fighter");
    a->SetFloat("speed", 0.5f);
    frames(3);
    a->controller = {"Strikes"};
    EXPECT_EQ(a->currentState(), "Cut");
    EXPECT_FLOAT_EQ(a->stateTime(), 0.0f);
    a->controller = {};
    EXPECT_EQ(a->currentState(), "");
    frames(1);  // nothing to play, nothing logged
    EXPECT_TRUE(log.lines().empty());
}

// ---- Controller data

class AnimatorControllerData : public AnimatorFixture {};

TEST_F(AnimatorControllerData, IsReadOnceAndShared) {
    auto first = AnimatorController::Load("Fighter");
    EXPECT_EQ(AnimatorController::Load("Fighter"), first);
    EXPECT_EQ(first->states[first->defaultState].name, "Idle");
    // Tied to the content of the Fighter test data; adding or removing a transition there means
    // changing this number too.
    EXPECT_EQ(first->transitions.size(), 11u);
}

// The fixture points at the test data, so the first check covers that folder. Clearing the
// directory switches to the game's own data, where Hero is then looked up.
TEST_F(AnimatorControllerData, TheGameAndTestControllersAreValid) {
    EXPECT_EQ(AnimatorController::CheckAll(), std::vector<std::string>{});
    Application::SetContentDirectory({});
    EXPECT_EQ(AnimatorController::CheckAll(), std::vector<std::string>{});
    EXPECT_GE(AnimatorController::Load("Hero")->FindState("Cut"), 0);
}

TEST_F(AnimatorControllerData, AMissingControllerNamesTheFile) {
    EXPECT_THAT([] { AnimatorController::Load("Nowhere"); },
                ::testing::ThrowsMessage<DataError>(HasSubstr("animators/Nowhere.json")));
    // A name must not lead out of the animators folder, even where a file of that name could be
    // found.
    EXPECT_THROW(AnimatorController::Load("../Fighter"), DataError);
    // Decoding a field reports a ValueError, unlike the DataError from loading, and does so when
    // the reference is set and not when it is first played.
    EXPECT_THAT([] { Codec<AnimatorControllerRef>::decode(Value::Name("Nowhere"), SceneContext{}); },
                ::testing::ThrowsMessage<ValueError>(HasSubstr("no animator controller 'Nowhere'")));
    EXPECT_EQ(Codec<AnimatorControllerRef>::decode(Value::Name("Fighter"), SceneContext{}).name, "Fighter");
}

// Each case breaks one thing in otherwise valid data and expects a message that names the place.
// Transitions, conditions and events are counted from 1 in these messages.
TEST_F(AnimatorControllerData, BadDataIsReportedWithWhatIsWrong) {
    // Two states A (1 s loop) and B (1 s one-shot), parameters of every type.
    const std::string head = R"({"parameters": {"f": "float", "b": "bool", "n": "int", "t": "trigger"},
                                 "defaultState": "A",
                                 "states": {"A": {"length": 1, "loop": true}, "B": {"length": 1}}, )";
    // Closes the list and the object that `head` leaves open, so a case has to supply just the
    // transition itself.
    const auto withTransition = [&](const std::string& t) { return head + R"("transitions": [)" + t + "]}"; };
    struct Case {
        std::string json;
        std::string message;
    } cases[] = {
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "g", "op": "greater", "value": 1}]})"),
         "transition 1 (A -> B), condition 1: unknown parameter 'g'"},
        {withTransition(R"({"from": "A", "to": "C", "when": [{"param": "t"}]})"), "(A -> C): unknown state 'C'"},
        {withTransition(R"({"from": "Z", "to": "B", "when": [{"param": "t"}]})"), "(Z -> B): unknown state 'Z'"},
        {withTransition(R"({"to": "B", "when": [{"param": "t"}]})"), "transition 1: needs \"from\""},
        {withTransition(R"({"from": "A", "to": "B"})"), "needs \"when\" conditions or an \"exitTime\""},
        {withTransition(R"({"from": "A", "to": "B", "exitTime": 1.5})"), "exitTime 1.5 is past the end of a loop"},
        {withTransition(R"({"from": "B", "to": "A", "exitTime": -0.5})"), "exitTime must not be negative"},
        {withTransition(R"({"from": "A", "to": "B", "toSelf": true, "when": [{"param": "t"}]})"),
         "\"toSelf\" is only for transitions from any state"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "f", "op": "equals", "value": 1}]})"),
         "a float condition needs \"op\": \"greater\" or \"less\", not 'equals'"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "f", "op": "greater"}]})"),
         "needs a \"value\" to compare with"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "n", "op": "equals", "value": 1.5}]})"),
         "an int condition compares with an integer"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "b"}]})"),
         "a bool condition needs \"value\": true or false"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "t", "value": true}]})"),
         "a trigger condition takes no op or value"},
        {withTransition(R"({"from": "A", "to": "B", "when": [{"param": "t"}], "exit": 1})"), "unknown key 'exit'"},
        {R"({"defaultState": "A", "states": {"A": {"loop": true}}})", "state 'A': needs the clip \"length\""},
        {R"({"defaultState": "A", "states": {"A": {"length": 0}}})", "state 'A': the clip length must be above 0"},
        {R"({"defaultState": "A", "states": {"A": {"length": "long"}}})", "\"length\" must be a number"},
        {R"({"defaultState": "A", "states": {"A": {"length": 1, "speed": -1}}})", "speed must not be negative"},
        {R"({"defaultState": "A", "states": {"A": {"length": 0.6, "events": [{"time": 0.7, "op": "Hit"}]}}})",
         "state 'A', event 1: time 0.7 is outside the clip (0 to 0.6 s)"},
        {R"({"defaultState": "A", "states": {"A": {"length": 1, "events": [{"time": -0.1, "op": "Hit"}]}}})",
         "is outside the clip"},
        {R"({"defaultState": "A", "states": {"A": {"length": 1, "events": [{"time": 0.5}]}}})",
         "state 'A', event 1: needs \"op\""},
        {R"({"defaultState": "A", "states": {"A": {"length": 1, "lopo": true}}})", "state 'A': unknown key 'lopo'"},
        {R"({"defaultState": "any", "states": {"any": {"length": 1}}})", "state 'any': is not a state name"},
        {R"({"defaultState": "Q", "states": {"A": {"length": 1}}})", "defaultState 'Q' is not one of the states"},
        {R"({"states": {"A": {"length": 1}}})", "needs a \"defaultState\""},
        {R"({"defaultState": "A"})", "needs \"states\""},
        {R"({"parameters": {"f": "double"}, "defaultState": "A", "states": {"A": {"length": 1}}})",
         "parameter 'f': unknown type 'double'"},
        {R"({"parameters": {"n": {"type": "int", "default": 0.5}}, "defaultState": "A", "states": {"A": {"length": 1}}})",
         "parameter 'n': the default does not fit the type int"},
        {R"({"parameters": {"t": {"type": "trigger", "default": true}}, "defaultState": "A", "states": {"A": {"length": 1}}})",
         "a trigger takes no default"},
        {R"({"defaultState": "A", "states": {"A": {"length": 1}}, "transitons": []})", "unknown key 'transitons'"},
        {R"({"defaultState": "A", "states": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Another exception type is not caught here and fails the test, so each problem has to
        // arrive as a DataError that begins with the file name.
        try {
            AnimatorController::FromText(c.json, "data/animators/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr("data/animators/Bad.json: "));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // The same frame, correct, is accepted.
    EXPECT_NO_THROW(AnimatorController::FromText(withTransition(R"({"from": "A", "to": "B", "when": [{"param": "t"}]})"),
                                                 "data/animators/Good.json"));
}

}  // namespace
}  // namespace qv::test
