/*
 * Drives the UI animators frame by frame through a simulated engine and checks their visible state
 * after exact numbers of frames. A shared fixture registers the classes and builds scene objects;
 * derived fixtures add a chunk with a preview, or parameters for table-driven cases. Tests issue a
 * request such as Act, Appear or Disappear, step frames, then compare scale, position, flags and
 * object lifetime. Timing counts on 60 frames per second, so changing a duration or the frame step
 * shifts the expected indices. The last test checks the same classes through the registry, by name
 * and argument count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/Registry.h"
#include "host/EngineFixture.h"
#include "host/navigation/NavAgent.h"
#include "host/physics/Rigidbody.h"
#include "ui/AppearAnimator.h"
#include "ui/EmphasizeAnimator.h"
#include "ui/FadeAppearAnimator.h"
#include "ui/UiAnimators.h"
#include "world/ChunkController.h"

namespace qv::test {
namespace {

class UiAnimators : public ::testing::Test, public EngineFixture {
protected:
    void SetUp() override { RegisterUiAnimatorClasses(); }

    // The rest scale is set before the component is added, so the animator never sees the object
    // at any other scale before its first frame.
    EmphasizeAnimator* emphasized(const Vec3& restScale) {
        GameObject* o = make("Warehouse");
        o->transform().SetLocalScale(restScale);
        return o->AddComponent<EmphasizeAnimator>();
    }
    // The local scale after each of `n` frames.
    std::vector<Vec3> scales(EmphasizeAnimator* e, int n) {
        // Entry i holds the scale after frame i + 1 of this call, so out[0] is already one frame
        // in. Calling it advances the engine: a second call continues where the first stopped.
        std::vector<Vec3> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(e->transform().localScale());
        }
        return out;
    }
};

// ---- EmphasizeAnimator

TEST_F(UiAnimators, EmphasisQueueTakesFourRequestsAndDropsTheFifth) {
    EmphasizeAnimator* e = emphasized(Vec3(1.0f));
    e->Act(1.5f);
    e->Act(1.3f, 0.5f);
    e->Act(2.0f);
    e->Act(1.1f, 0.3f);
    // The queue already holds four, so this request must vanish from both lists. The odd values
    // 9.0 would show up in either comparison below if it were stored.
    e->Act(9.0f, 9.0f);
    EXPECT_EQ(e->rate, (std::vector<float>{1.5f, 1.3f, 2.0f, 1.1f}));
    // Requests one and three gave no duration and show the default of 0.25. The two lists run in
    // parallel: entry i of each belongs to the same request.
    EXPECT_EQ(e->durations, (std::vector<float>{0.25f, 0.5f, 0.25f, 0.3f}));

    frames(1);  // the first one starts and leaves the queue: room for one more
    EXPECT_TRUE(e->isPlaying);
    EXPECT_EQ(e->rate, (std::vector<float>{1.3f, 2.0f, 1.1f}));
    // Three requests are waiting after the first was taken out, so 1.2 fills the fourth place and
    // 1.4 is dropped. The playing request no longer counts towards the limit.
    e->Act(1.2f);
    e->Act(1.4f);
    EXPECT_EQ(e->rate, (std::vector<float>{1.3f, 2.0f, 1.1f, 1.2f}));
    EXPECT_EQ(e->durations.size(), 4u);
}

struct EmphasisCase {
    const char* name;
    float rate;
    float duration;  // a negative one uses the one-argument Act
    Vec3 rest;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. It makes failure messages show the case name.
void PrintTo(const EmphasisCase& c, std::ostream* os) { *os << c.name; }

class EmphasizeAnimatorShape : public UiAnimators, public ::testing::WithParamInterface<EmphasisCase> {};

// Stretch over half the time, settle over the other half; each phase's first frame shows the
// phase's start scale, and the last frame is exactly at rest.
TEST_P(EmphasizeAnimatorShape, StretchesLinearlyThenSettlesExactlyToRest) {
    const EmphasisCase& c = GetParam();
    EmphasizeAnimator* e = emphasized(c.rest);
    if (c.duration < 0.0f)
        e->Act(c.rate);
    else
        e->Act(c.rate, c.duration);
    const double half = (c.duration < 0.0f ? 0.25 : c.duration) * 0.5;
    // Rounded up because a phase ends on the first frame at or past its time: 0.25 s gives 0.125 s
    // per phase, 7.5 frames, so 8. The 0.35 s case gives 10.5, so 11. Both lie far from a whole
    // number, where float rounding could change the result.
    const int n = static_cast<int>(std::ceil(half / kFrame));  // frames per phase
    // Only y is stretched, and relative to rest: the TowerHit case goes from 0.5 to 0.55 while x
    // stays 2 and z stays 3.
    const float peak = c.rest.y * c.rate;

    // Two phases of n frames plus the one that lands on rest. With n = 8 that is 17 samples: s[0]
    // starts the stretch, s[8] starts the settle at the peak, s[16] is rest again.
    const std::vector<Vec3> s = scales(e, 2 * n + 1);
    EXPECT_EQ(s[0], c.rest);
    EXPECT_EQ(s[n].y, peak);
    EXPECT_EQ(s[2 * n], c.rest);
    EXPECT_FALSE(e->isPlaying);
    for (int i = 0; i < 2 * n; ++i) {
        // Time restarts at zero in the second phase instead of carrying over the overshoot of the
        // first. For rate 1.5 at rest 1 and n = 8, s[7] has t = 0.933 and y = 1.467, then s[8] is
        // exactly 1.5.
        const double t = (i < n ? i : i - n) * kFrame / half;
        const double expected = i < n ? c.rest.y + t * (peak - c.rest.y) : peak + t * (c.rest.y - peak);
        EXPECT_NEAR(s[i].y, expected, 1e-4) << "frame " << i + 1;
        EXPECT_EQ(s[i].x, c.rest.x);
        EXPECT_EQ(s[i].z, c.rest.z);
    }
    EXPECT_NE(s[2 * n - 1], c.rest);  // still settling one frame before the end
}

// The lambda turns the case name into the test name suffix, so names must be unique and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Requests, EmphasizeAnimatorShape,
    ::testing::Values(EmphasisCase{"Built", 1.5f, 0.25f, Vec3(1.0f)},
                      EmphasisCase{"DefaultDuration", 1.3f, -1.0f, Vec3(1.0f)},
                      EmphasisCase{"TowerHit", 1.1f, 0.25f, Vec3(2.0f, 0.5f, 3.0f)},
                      EmphasisCase{"LongerPop", 2.0f, 0.35f, Vec3(0.5f, 2.0f, 0.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiAnimators, QueuedEmphasesPlayOneAfterAnother) {
    EmphasizeAnimator* e = emphasized(Vec3(1.0f));
    e->Act(1.5f);
    e->Act(2.0f);
    const std::vector<Vec3> s = scales(e, 40);
    // 8 frames of stretch and 8 of settle each; the second starts the frame after the first ends.
    EXPECT_EQ(s[8].y, 1.5f);
    // The first pop covers s[0] to s[16]. The second begins at s[17], whose first frame again
    // shows rest, so two equal samples meet here. Its peak is at 17 + 8 = 25 and its end at 17 +
    // 16 = 33.
    EXPECT_EQ(s[16].y, 1.0f);
    EXPECT_EQ(s[17].y, 1.0f);
    EXPECT_GT(s[18].y, 1.0f);
    EXPECT_EQ(s[25].y, 2.0f);
    EXPECT_EQ(s[33].y, 1.0f);
    // While the first pop runs, the scale stays within its own peak, so the second request with
    // its larger rate has not mixed in.
    for (int i = 0; i < 17; ++i) EXPECT_LE(s[i].y, 1.5f) << "frame " << i + 1;
    EXPECT_FALSE(e->isPlaying);
    EXPECT_TRUE(e->rate.empty());
    EXPECT_TRUE(e->durations.empty());
}

struct InterruptCase {
    const char* name;
    bool wholeObject;  // deactivate the object rather than disable the component
};
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class EmphasizeAnimatorOff : public UiAnimators, public ::testing::WithParamInterface<InterruptCase> {};

// Stopped mid-pop, it keeps the half-stretched scale; back on, it returns to rest and the
// requests that queued meanwhile play.
TEST_P(EmphasizeAnimatorOff, FreezesWhileOffAndRestartsFromRest) {
    EmphasizeAnimator* e = emphasized(Vec3(1.0f, 2.0f, 1.0f));
    auto turn = [&](bool on) {
        if (GetParam().wholeObject)
            e->gameObject().SetActive(on);
        else
            e->SetEnabled(on);
    };
    e->Act(1.5f);
    // The fifth frame is at t = 4 / 7.5 = 0.533 of the stretch, so y is about 2.53 on its way from
    // 2 to 3. The stop has to fall inside a phase for the test to mean anything.
    frames(5);
    const Vec3 frozen = e->transform().localScale();
    ASSERT_GT(frozen.y, 2.0f);

    turn(false);
    frames(30);
    EXPECT_EQ(e->transform().localScale(), frozen);
    EXPECT_TRUE(e->isPlaying);
    e->Act(2.0f);
    // The interrupted request left the queue when it started, so only the new one is counted.
    // Requests are accepted while the animator is off.
    EXPECT_EQ(e->rate.size(), 1u);

    turn(true);
    // Checked before any frame runs: switching back on restores the rest scale and clears
    // isPlaying by itself. The interrupted pop is not resumed.
    EXPECT_EQ(e->transform().localScale(), Vec3(1.0f, 2.0f, 1.0f));
    EXPECT_FALSE(e->isPlaying);
    // Seventeen frames fit exactly one default pop. The queued rate 2 on a rest height of 2 peaks
    // at 4; starting from the frozen 2.53 would have given about 5.07.
    const std::vector<Vec3> s = scales(e, 17);
    EXPECT_TRUE(e->rate.empty());
    EXPECT_EQ(s[8].y, 4.0f);  // from rest, not from the frozen scale
    EXPECT_EQ(s[16], Vec3(1.0f, 2.0f, 1.0f));
    EXPECT_FALSE(e->isPlaying);
}

INSTANTIATE_TEST_SUITE_P(Off, EmphasizeAnimatorOff,
                         ::testing::Values(InterruptCase{"ComponentDisabled", false},
                                           InterruptCase{"ObjectDeactivated", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- FadeAppearAnimator

class FadeAppearAnimatorChunk : public UiAnimators {
protected:
    // World position of the preview: the parent at (10, 0, 5) plus the local offset (1, 0, -1).
    // The hidden position is 50 units straight below.
    const Vec3 home{11.0f, 0.0f, 4.0f};
    const Vec3 sunk{11.0f, -50.0f, 4.0f};
    GameObject* chunkGo = nullptr;
    ChunkController* chunk = nullptr;
    GameObject* preview = nullptr;
    FadeAppearAnimator* fade = nullptr;

    void SetUp() override {
        UiAnimators::SetUp();
        chunkGo = make("Chunk_2_1");
        chunkGo->transform().SetPosition(Vec3(10.0f, 0.0f, 5.0f));
        chunk = chunkGo->AddComponent<ChunkController>();
        chunk->SetEnabled(false);  // only the animator drives it here
        preview = make("Preview", chunkGo);
        preview->transform().SetLocalPosition(Vec3(1.0f, 0.0f, -1.0f));
        preview->SetActive(false);
        // Assigned before any frame runs, because the animator takes its target from here on its
        // first frame.
        chunk->extendPart = preview;
        fade = chunkGo->AddComponent<FadeAppearAnimator>();
    }
    // Frames until the running motion ends; how many it took.
    int settle(int limit = 600) {
        // Returns 0 if nothing is moving, so a test that has just asked for a motion from
        // standstill runs one frame first to let it start. The limit, ten seconds by default, ends
        // the loop if a motion never finishes.
        int n = 0;
        while (fade->isChanging && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    float y() const { return preview->transform().position().y; }
};

TEST_F(FadeAppearAnimatorChunk, TakesItsBodyAndHomeOnTheFirstFrame) {
    frames(1);
    EXPECT_FALSE(fade->isFirstFrame);
    EXPECT_EQ(fade->chunkCon.get(), chunk);
    EXPECT_EQ(fade->target.get(), preview);
    EXPECT_EQ(fade->oriPos, home);
    EXPECT_EQ(fade->hidePos, sunk);
    EXPECT_FALSE(fade->isChanging);  // nothing asked for yet
    EXPECT_FALSE(preview->activeSelf());
}

TEST_F(FadeAppearAnimatorChunk, RisesExactlyHomeThenTheChunkIsBuyable) {
    fade->Appear();
    frames(1);
    EXPECT_TRUE(fade->isChanging);
    EXPECT_TRUE(preview->activeSelf());
    EXPECT_LT(y(), -40.0f);  // from the sunk position
    float last = y();
    // The height must grow strictly on each of these frames, and the chunk must not become buyable
    // before the rise is over.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_GT(y(), last);
        last = y();
        EXPECT_FALSE(chunk->isReadyBuy);
    }
    EXPECT_TRUE(fade->isChanging);  // an exponential approach: not home after one second
    // 61 frames have run by now, so the whole rise takes fewer than 151.
    EXPECT_LT(settle(), 90);
    EXPECT_EQ(preview->transform().position(), home);
    EXPECT_TRUE(fade->isNowShow);
    EXPECT_TRUE(chunk->isReadyBuy);
    // Once home, the animator leaves the preview alone; further frames must neither move it nor
    // start another motion.
    frames(10);
    EXPECT_EQ(preview->transform().position(), home);
    EXPECT_FALSE(fade->isChanging);
}

TEST_F(FadeAppearAnimatorChunk, SinkClearsBuyableAtOnceStartsSlowlyAndEndsHidden) {
    fade->Appear();
    frames(1);
    settle();
    ASSERT_TRUE(chunk->isReadyBuy);

    fade->Disappear();
    // One frame is enough to withdraw the buyable flag, long before the preview is out of sight.
    frames(1);
    EXPECT_FALSE(chunk->isReadyBuy);
    EXPECT_TRUE(fade->isChanging);
    frames(29);
    EXPECT_GT(y(), -1.0f);  // half a second in, it has barely moved
    EXPECT_TRUE(preview->activeSelf());
    EXPECT_LT(settle(), 240);
    EXPECT_EQ(preview->transform().position(), sunk);
    // The preview is deactivated only at the end of the sink; halfway checks above still find it
    // active.
    EXPECT_FALSE(preview->activeSelf());
    EXPECT_FALSE(fade->isNowShow);
    EXPECT_FALSE(chunk->isReadyBuy);
}

struct ChangeOfMindCase {
    const char* name;
    bool showAgain;  // asked to show again before the rise ends
};
void PrintTo(const ChangeOfMindCase& c, std::ostream* os) { *os << c.name; }

class FadeAppearAnimatorWish : public FadeAppearAnimatorChunk, public ::testing::WithParamInterface<ChangeOfMindCase> {};

// A change of wish during a rise waits for the rise to end; the chunk is buyable only if
// it is still wanted shown at that moment.
TEST_P(FadeAppearAnimatorWish, RiseFinishesFirst) {
    fade->Appear();
    // The rise lasts more than 61 frames, so both changes of wish, at frames 20 and 40, fall
    // inside it.
    frames(20);
    fade->Disappear();
    frames(20);
    if (GetParam().showAgain) fade->Appear();
    settle();
    EXPECT_EQ(preview->transform().position(), home);
    EXPECT_TRUE(fade->isNowShow);
    EXPECT_EQ(chunk->isReadyBuy, GetParam().showAgain);

    // The waiting wish is acted on one frame after the rise ends: the sink starts if it is still
    // wanted, otherwise nothing moves and the next settle() returns at once.
    frames(1);
    EXPECT_EQ(fade->isChanging, !GetParam().showAgain);
    settle();
    EXPECT_EQ(preview->transform().position(), GetParam().showAgain ? home : sunk);
    EXPECT_EQ(preview->activeSelf(), GetParam().showAgain);
    EXPECT_EQ(chunk->isReadyBuy, GetParam().showAgain);
}

INSTANTIATE_TEST_SUITE_P(Wish, FadeAppearAnimatorWish,
                         ::testing::Values(ChangeOfMindCase{"SinkAsked", false},
                                           ChangeOfMindCase{"SinkThenShowAgain", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiAnimators, OutsideAChunkItMovesTheTargetSetInTheScene) {
    GameObject* holder = make("Sign");
    ChunkController* chunk = holder->AddComponent<ChunkController>();
    chunk->SetEnabled(false);
    GameObject* body = make("Board");
    body->transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    // A decoy: if the animator took its target from the chunk despite isChunk being false, the
    // target check below would find this object instead of the board.
    chunk->extendPart = make("Elsewhere");
    auto* fade = holder->AddComponent<FadeAppearAnimator>();
    fade->isChunk = false;
    fade->target = body;
    fade->Appear();
    // Longer than the full rise, which takes fewer than 151 frames in the chunk test.
    frames(200);
    EXPECT_EQ(fade->target.get(), body);
    EXPECT_EQ(body->transform().position(), Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(fade->isNowShow);
    // The chunk controller sits on the same object, yet it must not be marked buyable when isChunk
    // is false.
    EXPECT_FALSE(chunk->isReadyBuy);
}

// ---- AppearAnimator

struct RemovalCase {
    const char* name;
    float sleep;  // negative: Disappear() with no wait
    bool hasParent;
    // The wait plus 11 steps of 6 frames each: 0 + 66 = 66 at once, 120 + 66 = 186 after two
    // seconds.
    int framesUntilGone;
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class AppearAnimatorRemoval : public UiAnimators, public ::testing::WithParamInterface<RemovalCase> {};

// Eleven 0.1 s steps of sinking after the wait; then the enemy as a whole goes.
TEST_P(AppearAnimatorRemoval, SinksThenRemovesTheEnemyOnTime) {
    const RemovalCase& c = GetParam();
    GameObject* enemy = c.hasParent ? make("Enemy") : nullptr;
    GameObject* body = make("Body", enemy);
    body->transform().SetPosition(Vec3(3.0f, 1.0f, 2.0f));
    body->AddComponent<Rigidbody>();
    NavAgent* agent = body->AddComponent<NavAgent>();
    auto* anim = body->AddComponent<AppearAnimator>();
    // References rather than raw pointers, because alive() is asked after the objects are
    // destroyed. Without a parent the body itself is what gets removed.
    Ref<GameObject> whole = c.hasParent ? enemy : body;
    Ref<GameObject> part = body;

    if (c.sleep < 0.0f)
        anim->Disappear();
    else
        anim->Disappear(c.sleep);

    const int sinkStart = c.sleep < 0.0f ? 0 : static_cast<int>(std::lround(c.sleep / kFrame));
    // Stops one frame short of the sink, at frame 119 of 120 for the two-second case. With no wait
    // the count is -1, which must run no frame for the totals below to hold.
    frames(sinkStart - 1);
    if (sinkStart > 0) {  // still waiting: untouched
        EXPECT_NE(body->GetComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(agent->enabled());
        EXPECT_EQ(body->transform().position().y, 1.0f);
        frames(1);
    }
    // Physics body and navigation are taken away together with the first step down. Without a wait
    // this has already happened inside the Disappear() call.
    EXPECT_EQ(body->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(agent->enabled());
    EXPECT_LT(body->transform().position().y, 1.0f);

    // Leaves one frame before the removal: 186 - 1 - 120 = 65 more after the wait, and likewise 65
    // when there was none.
    frames(c.framesUntilGone - 1 - std::max(sinkStart, 0));
    ASSERT_TRUE(whole.alive()) << "gone too early";
    // All eleven steps are done, 1 - 0.0055 = 0.9945, while the object still exists for the last
    // 0.1 s interval.
    EXPECT_NEAR(body->transform().position().y, 1.0f - 11 * 0.0005f, 1e-6);
    EXPECT_EQ(body->transform().position().x, 3.0f);
    frames(1);
    EXPECT_FALSE(whole.alive());
    EXPECT_FALSE(part.alive());
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, AppearAnimatorRemoval,
                         ::testing::Values(RemovalCase{"Sleep2", 2.0f, true, 186},
                                           RemovalCase{"AtOnce", -1.0f, true, 66},
                                           RemovalCase{"AtOnceWithoutParent", -1.0f, false, 66}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiAnimators, TheFirstRemovalToFinishEndsTheOthers) {
    GameObject* enemy = make("Enemy");
    auto* anim = make("Body", enemy)->AddComponent<AppearAnimator>();
    Ref<GameObject> whole = enemy;
    // This removal would begin to sink at frame 120, but the immediate one below finishes at frame
    // 66 and takes the object with it.
    anim->Disappear(2.0f);
    anim->Disappear();
    frames(65);
    EXPECT_TRUE(whole.alive());
    frames(1);
    EXPECT_FALSE(whole.alive());
    // The routine still waiting must end with its object. The 200 extra frames pass the point
    // where it would have woken, and nothing may be logged.
    EXPECT_EQ(engine.routines().count(), 0u);
    frames(200);
    EXPECT_TRUE(log.lines().empty());
}

// ---- Names the data and the console use

TEST_F(UiAnimators, RegistryNamesEveryFieldAndOperation) {
    struct Names {
        const char* cls;
        std::vector<const char*> fields;
        std::vector<std::pair<const char*, std::size_t>> ops;
    };
    // Operations are looked up by name and argument count, so each overload needs its own entry.
    // Renaming a field or operation in the registration breaks this table.
    const std::vector<Names> table{
        {"EmphasizeAnimator", {"oriScale", "isPlaying", "rate", "durations"}, {{"Act", 1}, {"Act", 2}}},
        {"FadeAppearAnimator",
         {"isChunk", "target", "isTargetShow", "isNowShow", "isChanging", "oriPos", "hidePos", "isFirstFrame",
          "chunkCon"},
         {{"Appear", 0}, {"Disappear", 0}}},
        {"AppearAnimator", {}, {{"Disappear", 0}, {"Disappear", 1}}},
    };
    for (const Names& n : table) {
        const ClassInfoBase* info = Registry::Find(n.cls);
        // Stops the test on a missing class, since the loops below dereference info.
        ASSERT_NE(info, nullptr) << n.cls;
        for (const char* f : n.fields) EXPECT_NE(info->FindField(f), nullptr) << n.cls << "." << f;
        for (auto [op, arity] : n.ops) EXPECT_NE(info->FindOp(op, arity), nullptr) << n.cls << "." << op << "/" << arity;
    }

    // The two forms of Act reach the two overloads.
    EmphasizeAnimator* e = emphasized(Vec3(1.0f));
    const ClassInfoBase* info = Registry::Find("EmphasizeAnimator");
    SceneContext ctx;
    info->FindOp("Act", 1)->invoke(e, {Value::Float(2.0)}, ctx);
    info->FindOp("Act", 2)->invoke(e, {Value::Float(1.3), Value::Float(0.5)}, ctx);
    // No frame has run, so both requests are still queued. The default 0.25 in the first place
    // shows that the one-argument form was reached, the 0.5 that the second argument was passed
    // on.
    EXPECT_EQ(e->rate, (std::vector<float>{2.0f, 1.3f}));
    EXPECT_EQ(e->durations, (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace
}  // namespace qv::test
