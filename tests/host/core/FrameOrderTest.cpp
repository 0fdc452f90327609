/*
 * Pins down what Engine::RunFrame does and in which order, how many physics steps a frame gets,
 * and how the clock and the phase timing add up. Small systems and components are plugged into the
 * fixture's engine and either write to one shared journal, count their steps or use up processor
 * time. The systems are locals whose address the engine is given, so each test removes its system
 * before returning.
 */
#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/EngineFixture.h"

namespace qv::test {
namespace {

// Writes every phase it takes part in into the shared journal.
class PhaseSystem : public EngineSystem {
public:
    explicit PhaseSystem(std::vector<std::string>& j) : journal(j) {}
    // A reference to the same journal the recorders write to, so that entries from systems and
    // components interleave in the order they really ran.
    std::vector<std::string>& journal;
    int fixedSteps = 0;
    void PollInput() override { journal.push_back("input"); }
    void FixedStep(float) override {
        ++fixedSteps;
        journal.push_back("physics");
    }
    void Render() override { journal.push_back("render"); }
};

class PhaseComponent : public Recorder {
public:
    bool routineStarted = false;
    void Start() override {
        // The base call keeps the "Start" entry in the journal, which this override would
        // otherwise swallow.
        Recorder::Start();
        StartRoutine(Tick());
    }
    Routine Tick() {
        for (;;) {
            // Waiting before the first note means the frame that starts the routine logs nothing
            // for it; "c:routine" first shows up in the second frame.
            co_await NextFrame();
            note("routine");
        }
    }
};

class FrameOrder : public ::testing::Test, public EngineFixture {};

TEST_F(FrameOrder, OneFrameRunsItsPhasesInTheirFixedOrder) {
    PhaseSystem system(journal);
    engine.AddSystem(&system);
    engine.clock().fixedDeltaTime = static_cast<float>(kFrame);  // one physics step a frame
    GameObject* doomed = make("Doomed");
    AddRecorder<PhaseComponent>(make("C"), journal, "c");
    AddRecorder(doomed, journal, "d");
    // Drops what adding the recorders has already logged, so the comparison covers the frame
    // alone.
    journal.clear();

    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "c:Start", "d:Start", "physics", "c:Update", "d:Update",
                                                 "render"}));
    journal.clear();
    // Destroyed between frames, the object gets no further Update, and its last hooks run after
    // the routines but before rendering.
    engine.Destroy(doomed);
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "physics", "c:Update", "c:routine", "d:OnDisable",
                                                 "d:OnDestroy", "render"}));
    engine.RemoveSystem(&system);
}

TEST_F(FrameOrder, PhysicsStepsAtFiftyHertzOfGameTime) {
    PhaseSystem system(journal);
    engine.AddSystem(&system);
    struct Case {
        float timeScale;
        int frames;
        int steps;
    };
    // Sixty frames make one second, or 50 steps of 0.02 s. Scale 2 doubles that to 100, and scale
    // 0.5 needs 120 frames to reach 50.
    for (const Case& c : {Case{1.0f, 60, 50}, Case{0.0f, 60, 0}, Case{2.0f, 60, 100}, Case{0.5f, 120, 50}}) {
        system.fixedSteps = 0;
        // A remainder left by the previous case could otherwise add a step to this one.
        engine.clock().fixedAccumulator = 0.0;
        engine.clock().timeScale = c.timeScale;
        frames(c.frames);
        EXPECT_EQ(system.fixedSteps, c.steps) << "time scale " << c.timeScale;
    }
    engine.RemoveSystem(&system);
}

TEST_F(FrameOrder, ALongFrameIsCappedRatherThanSpiralling) {
    PhaseSystem system(journal);
    engine.AddSystem(&system);
    engine.RunFrame(5.0);
    // At 50 steps a second, 5 s would call for 250 steps. The cap drops the rest, yet game time
    // still advances by the full 5 s.
    EXPECT_EQ(system.fixedSteps, 8);
    EXPECT_DOUBLE_EQ(engine.clock().time, 5.0);
    engine.RemoveSystem(&system);
}

TEST_F(FrameOrder, ClockCountsFramesAndScaledTime) {
    engine.clock().timeScale = 0.5f;
    frames(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 0.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(kFrame * 0.5));
    Time::SetTimeScale(-1.0f);  // no running backwards
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// Keeps the thread busy (its processor time, as the timing counts) in one phase: the navigation's frame step, or a physics step.
class SlowSystem : public EngineSystem {
public:
    double frameStepSeconds = 0.0, fixedStepSeconds = 0.0;
    void FrameStep(float) override { Spin(frameStepSeconds); }
    void FixedStep(float) override { Spin(fixedStepSeconds); }
    static void Spin(double seconds) {
        const double until = ThreadSeconds() + seconds;
        // Spinning is needed because a sleeping thread uses no processor time and would measure as
        // nothing.
        while (ThreadSeconds() < until) {
        }
    }
};

TEST_F(FrameOrder, PhaseTimingPutsEachPhasesTimeInItsOwnSumOnlyWhileOn) {
    SlowSystem system;
    system.frameStepSeconds = 0.02;
    system.fixedStepSeconds = 0.04;
    engine.AddSystem(&system);
    engine.clock().fixedDeltaTime = static_cast<float>(kFrame);  // one physics step a frame
    frames(1);
    EXPECT_EQ(engine.phaseTimes().navigation, 0.0);  // off by default
    EXPECT_EQ(engine.phaseTimes().physics, 0.0);

    engine.SetPhaseTiming(true);
    frames(2);
    const PhaseTimes& t = engine.phaseTimes();
    // Two frames at 0.02 s and 0.04 s give at least 0.04 and 0.08. The untimed first frame must
    // not be in these sums.
    EXPECT_GE(t.navigation, 0.04);
    EXPECT_GE(t.physics, 0.08);
    EXPECT_LT(t.navigation, t.physics);
    EXPECT_LT(t.updates + t.routines + t.render, t.navigation);  // these had nothing to do
    engine.ResetPhaseTimes();
    EXPECT_EQ(engine.phaseTimes().physics, 0.0);
    engine.RemoveSystem(&system);
}

}  // namespace
}  // namespace qv::test
