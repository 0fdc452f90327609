#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "host/core/Time.h"
#include "host/EngineFixture.h"
#include "host/navigation/NavAgent.h"
#include "host/navigation/NavGround.h"
#include "host/navigation/Navigation.h"

namespace qv::test {
namespace {

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
float Yaw(const Transform& t) { return glm::degrees(std::atan2(t.forward().x, t.forward().z)); }

// Scenes of boxes: slabs of ground one unit thick with their top at y = 0.
struct NavScene : EngineFixture {
    NavGround* Slab(float x0, float z0, float x1, float z1, GameObject* parent = nullptr) {
        GameObject* o = make("Ground", parent);
        o->transform().SetPosition({(x0 + x1) / 2, -0.5f, (z0 + z1) / 2});
        auto* g = o->AddComponent<NavGround>();
        g->size = {x1 - x0, 1.0f, z1 - z0};
        return g;
    }
    // A slab of restricted ground with its top at `top`.
    NavGround* RestrictedSlab(float x0, float z0, float x1, float z1, float top = 0.0f) {
        NavGround* g = Slab(x0, z0, x1, z1);
        g->area = NavArea::Restricted;
        g->transform().SetPosition(g->transform().position() + Vec3(0, top, 0));
        return g;
    }
    NavObstacle* Obstacle(Vec3 center, Vec3 size) {
        GameObject* o = make("Obstacle");
        o->transform().SetPosition(center);
        auto* b = o->AddComponent<NavObstacle>();
        b->size = size;
        return b;
    }
    NavAgent* Agent(Vec3 at) {
        GameObject* o = make("Agent");
        o->transform().SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    // Frames until `done` holds (checked after each), at most `limit`; how many ran.
    int RunUntil(const std::function<bool()>& done, int limit = 900) {
        int n = 0;
        while (n < limit && !done()) {
            frames(1);
            ++n;
        }
        return n;
    }
};

class NavigationTest : public ::testing::Test, public NavScene {
protected:
    NavigationWorld world;
};

TEST_F(NavigationTest, AnAgentWalksRoundAnObstacleToItsDestination) {
    Slab(-10, -6, 10, 6);
    Obstacle({0, 1, 0}, {1, 2, 8});  // a wall across the way: x -0.5..0.5, z -4..4
    NavAgent* agent = Agent({-6, 0, 0});
    agent->stoppingDistance = 0.5f;
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    frames(1);
    // Round the wall's end is about 15; straight through it 12.
    float last = agent->remainingDistance();
    EXPECT_GT(last, 14.0f);
    EXPECT_LT(last, 17.0f);

    float widest = 0.0f;
    int n = 0;
    for (; n < 900 && agent->hasPath(); ++n) {
        frames(1);
        const Vec3 p = agent->transform().position();
        widest = std::max(widest, std::abs(p.z));
        // The centre keeps (nearly) an agent radius clear of the wall.
        const float clearance = std::max(std::abs(p.x) - 0.5f, std::abs(p.z) - 4.0f);
        ASSERT_GT(clearance, agent->radius - 0.05f) << "frame " << n << " at " << p.x << ", " << p.z;
        if (n % 30 == 29 && agent->hasPath()) {
            const float now = agent->remainingDistance();
            EXPECT_LT(now, last - 1.0f) << "frame " << n;
            last = now;
        }
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_GT(widest, 4.0f);  // it went round, not through
    EXPECT_LE(FlatDistance(agent->transform().position(), {6, 0, 0}), 0.5f + 0.05f);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 stop = agent->transform().position();
    frames(30);
    EXPECT_LT(glm::distance(agent->transform().position(), stop), 1e-3f);
}

// The crowd stepping every other frame: the objects still move every frame, by an even stride, and
// one put somewhere by other code stays there whichever frame it was put on.
TEST_F(NavigationTest, AtACrowdRateUnderTheFrameRateAnAgentMovesEveryFrameAndFollowsItsObject) {
    world.SetCrowdRate(30.0f);
    Slab(-10, -4, 10, 4);
    NavAgent* agent = Agent({-8, 0, 0});
    agent->speed = 3.0f;
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    frames(60);  // up to speed
    const float stride = agent->speed * static_cast<float>(kFrame);
    Vec3 last = agent->transform().position();
    for (int n = 0; n < 12; ++n) {
        frames(1);
        const float moved = FlatDistance(agent->transform().position(), last);
        EXPECT_GT(moved, 0.8f * stride) << "frame " << n;
        EXPECT_LT(moved, 1.2f * stride) << "frame " << n;
        last = agent->transform().position();
    }
    for (int parity = 0; parity < 2; ++parity) {
        SCOPED_TRACE(parity);
        const Vec3 put(-2.0f, 0.0f, 2.0f + static_cast<float>(parity));
        agent->transform().SetPosition(put);
        frames(1);
        EXPECT_LT(FlatDistance(agent->transform().position(), put), 2.0f * stride);
        frames(1);
    }
    RunUntil([&] { return !agent->hasPath(); });
    EXPECT_LT(FlatDistance(agent->transform().position(), {8, 0, 0}), 0.06f);
}

// A destination moved a little each frame (a chaser's) keeps the path and moves its end; moved
// across a wall, the agent goes round to it all the same.
TEST_F(NavigationTest, AnAgentFollowsADestinationThatMovesALittleEachFrame) {
    struct Case {
        const char* name;
        bool wall;
    };
    const Case cases[] = {{"open ground", false}, {"across a wall", true}};
    Slab(-10, -6, 10, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavObstacle* wall = c.wall ? Obstacle({2, 1, -1}, {0.2f, 2, 10}) : nullptr;  // x 1.9..2.1, z -6..4: less than a step of the end across
        NavAgent* agent = Agent({-6, 0, 0});
        Vec3 target(0.5f, 0, 0);
        ASSERT_TRUE(agent->SetDestination(target));
        frames(20);
        for (int n = 0; n < 20; ++n) {  // to x 4.5 by steps of 0.2: through the wall, where there is one
            target.x += 0.2f;
            ASSERT_TRUE(agent->SetDestination(target));
            frames(1);
        }
        RunUntil([&] { return !agent->hasPath(); });
        EXPECT_LT(FlatDistance(agent->transform().position(), target), 0.06f);
        Destroy(&agent->gameObject());
        if (wall) Destroy(&wall->gameObject());
        frames(1);
    }
}

TEST_F(NavigationTest, ADestinationOffTheMeshBecomesTheNearestPointOnIt) {
    Slab(-5, -5, 5, 5);  // walkable to 4.7 each way once an agent radius is kept from the edge
    struct Case {
        const char* name;
        Vec3 target;
        Vec3 expected;
        float tolerance;  // a cell or two; corners of the mesh are cut off a little
    };
    const Case cases[] = {
        {"beyond an edge", {20, 0, 1}, {4.7f, 0, 1}, 0.2f},
        {"beyond a corner", {-20, 0, -20}, {-4.7f, 0, -4.7f}, 0.3f},
        {"high above", {1, 8, 2}, {1, 0, 2}, 0.01f},
        {"below", {-2, -3, 0}, {-2, 0, 0}, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent* agent = Agent({0, 0, 0});
        ASSERT_TRUE(agent->SetDestination(c.target));
        EXPECT_LT(FlatDistance(agent->destination(), c.expected), c.tolerance);
        EXPECT_NEAR(agent->destination().y, c.expected.y, 0.05f);
        RunUntil([&] { return !agent->hasPath(); });
        EXPECT_LT(FlatDistance(agent->transform().position(), agent->destination()), 0.06f);
        Destroy(&agent->gameObject());
        frames(1);
    }
}

TEST_F(NavigationTest, TwoAgentsHeadOnPassEachOtherAndBothArrive) {
    Slab(-8, -4, 8, 4);
    NavAgent* a = Agent({-5, 0, 0});
    NavAgent* b = Agent({5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    ASSERT_TRUE(b->SetDestination({-5, 0, 0}));
    float closest = INFINITY;
    RunUntil([&] {
        closest = std::min(closest, FlatDistance(a->transform().position(), b->transform().position()));
        return !a->hasPath() && !b->hasPath();
    });
    EXPECT_GT(closest, a->radius + b->radius - 0.1f);
    EXPECT_LT(FlatDistance(a->transform().position(), {5, 0, 0}), 0.1f);
    EXPECT_LT(FlatDistance(b->transform().position(), {-5, 0, 0}), 0.1f);
}

// Keeping apart must not hold agents off destinations close to one another.
TEST_F(NavigationTest, AGroupGoingToNeighbouringSpotsAllArrive) {
    Slab(-10, -6, 10, 6);
    std::vector<NavAgent*> group;
    for (int i = 0; i < 8; ++i) {
        group.push_back(Agent({-6, 0, -3.5f + 1.0f * static_cast<float>(i)}));
        ASSERT_TRUE(group.back()->SetDestination({6, 0, -2.1f + 0.6f * static_cast<float>(i)}));
    }
    RunUntil([&] { return std::none_of(group.begin(), group.end(), [](NavAgent* a) { return a->hasPath(); }); });
    for (NavAgent* a : group) EXPECT_LT(FlatDistance(a->transform().position(), a->destination()), 0.06f);
}

// Agents slower than they push each other apart, whose ways meet at one spot (monsters going for
// the same building, round its corner): the one arrived first must not hold the other off for good.
TEST_F(NavigationTest, SlowAgentsComingFromTwoSidesToOneSpotBothArrive) {
    Slab(-6, -6, 6, 6);
    Obstacle({0, 0.5f, 0}, {0.9f, 1, 0.9f});  // a house; its nearest walkable point is beside it
    const float speeds[] = {1.1f, 1.2f, 1.5f};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        std::vector<NavAgent*> pair;
        for (Vec3 at : {Vec3(4, 0, 0), Vec3(0, 0, 4)}) {
            pair.push_back(Agent(at));
            pair.back()->radius = 0.4f;
            pair.back()->speed = speed;
            pair.back()->stoppingDistance = 0.9f;
        }
        frames(1);
        for (NavAgent* a : pair) ASSERT_TRUE(a->SetDestination({0, 0, 0}));
        RunUntil([&] { return !pair[0]->hasPath() && !pair[1]->hasPath(); });
        for (NavAgent* a : pair) {
            EXPECT_FALSE(a->hasPath()) << "still " << a->remainingDistance() << " from its destination";
            // the first may be nudged aside by the second coming in
            EXPECT_LT(FlatDistance(a->transform().position(), a->destination()), a->stoppingDistance + a->radius);
        }
        for (NavAgent* a : pair) engine.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(NavigationTest, ADisabledAgentStandsStillAndComesBackWhereItsObjectIs) {
    Slab(-10, -5, 10, 5);
    struct Case {
        const char* name;
        std::function<void(NavAgent&, bool)> setOn;
    };
    const Case cases[] = {
        {"component", [](NavAgent& a, bool on) { a.SetEnabled(on); }},
        {"object", [](NavAgent& a, bool on) { a.gameObject().SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent* agent = Agent({-5, 0, 0});
        ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
        frames(30);
        ASSERT_GT(agent->transform().position().x, -4.5f);

        c.setOn(*agent, false);
        EXPECT_FALSE(agent->isOnNavMesh());
        EXPECT_FALSE(agent->hasPath());
        EXPECT_EQ(agent->velocity(), Vec3(0.0f));
        EXPECT_EQ(agent->remainingDistance(), 0.0f);
        EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
        const Vec3 held = agent->transform().position();
        frames(30);
        EXPECT_EQ(agent->transform().position(), held);

        agent->transform().SetPosition({0, 0, 3});
        c.setOn(*agent, true);
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_LT(glm::distance(agent->transform().position(), Vec3(0, 0, 3)), 0.1f);
        frames(30);  // no path of its own any more
        EXPECT_LT(glm::distance(agent->transform().position(), Vec3(0, 0, 3)), 0.1f);
        ASSERT_TRUE(agent->SetDestination({3, 0, 3}));
        RunUntil([&] { return !agent->hasPath(); });
        EXPECT_LT(FlatDistance(agent->transform().position(), {3, 0, 3}), 0.06f);
        Destroy(&agent->gameObject());
        frames(1);
    }
}

TEST_F(NavigationTest, NewGroundLetsAnAgentReachWhatItCouldNotAndAgentsKeepGoingAcrossRebuilds) {
    Slab(-10, -3, 0, 3);
    Slab(2, -3, 12, 3);  // across a gap
    NavGround* bridge = Slab(-1, -1.5f, 3, 1.5f);
    bridge->gameObject().SetActive(false);
    NavAgent* agent = Agent({-8, 0, 0});
    const Vec3 far(8, 0, 0);

    ASSERT_TRUE(agent->SetDestination(far));
    RunUntil([&] { return !agent->hasPath(); });
    EXPECT_GT(agent->transform().position().x, -1.0f);  // as near as it gets: the edge of its slab
    EXPECT_LT(agent->transform().position().x, 0.0f);

    const int polygonsBefore = world.polygonCount();
    bridge->gameObject().SetActive(true);
    EXPECT_TRUE(world.rebuildPending());
    const Vec3 before = agent->transform().position();
    world.Rebuild();
    EXPECT_NE(world.polygonCount(), polygonsBefore);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(glm::distance(agent->transform().position(), before), 0.05f);

    // Back to the start, then a rebuild while it walks over: it carries on.
    ASSERT_TRUE(agent->SetDestination({-8, 0, 0}));
    RunUntil([&] { return !agent->hasPath(); });
    ASSERT_TRUE(agent->SetDestination(far));
    frames(60);
    ASSERT_TRUE(agent->hasPath());
    world.RequestRebuild();
    const Vec3 walking = agent->transform().position();
    frames(1);
    EXPECT_FALSE(world.rebuildPending());
    const float step = FlatDistance(agent->transform().position(), walking);
    EXPECT_LT(step, agent->speed * kFrame + 0.01f);  // no jump
    EXPECT_GT(step, agent->speed * kFrame * 0.8f);   // nor a halt
    EXPECT_TRUE(agent->hasPath());
    RunUntil([&] { return !agent->hasPath(); });
    EXPECT_LT(FlatDistance(agent->transform().position(), far), 0.06f);
}

// A full crowd turns a newcomer away: it stands still off the mesh with a warning, and joins
// (heading where it was sent meanwhile) at the first frame after another leaves.
TEST_F(NavigationTest, AnAgentTheFullCrowdTurnsAwayWaitsForRoom) {
    EXPECT_EQ(world.maxAgents(), NavigationWorld::kDefaultMaxAgents);
    world.SetMaxAgents(2);
    Slab(-10, -6, 10, 6);
    NavAgent* first = Agent({-6, 0, -2});
    Agent({-6, 0, 2});
    frames(1);
    log.clear();
    NavAgent* late = Agent({-6, 0, 0});
    frames(1);
    EXPECT_FALSE(late->isOnNavMesh());
    EXPECT_FALSE(late->SetDestination({6, 0, 0}));
    EXPECT_TRUE(log.contains("the crowd is full (2 agents)"));
    frames(30);
    EXPECT_EQ(log.lines().size(), 1u);  // said once
    EXPECT_EQ(late->transform().position(), Vec3(-6, 0, 0));

    first->SetEnabled(false);
    frames(1);
    EXPECT_TRUE(late->isOnNavMesh());
    EXPECT_TRUE(late->hasPath());
    EXPECT_LT(RunUntil([&] { return late->hasPath() && late->remainingDistance() < 0.1f; }), 900);
    EXPECT_LT(FlatDistance(late->transform().position(), {6, 0, 0}), 0.2f);

    // More room takes effect at the rebuild it asks for.
    first->SetEnabled(true);
    frames(1);
    EXPECT_FALSE(first->isOnNavMesh());
    world.SetMaxAgents(3);
    frames(1);
    EXPECT_TRUE(first->isOnNavMesh());
}

TEST_F(NavigationTest, TimeScaleZeroFreezesAgents) {
    Slab(-10, -5, 10, 5);
    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 2}));
    frames(20);
    Time::SetTimeScale(0.0f);
    const Vec3 p = agent->transform().position();
    const Quat q = agent->transform().rotation();
    const float left = agent->remainingDistance();
    frames(30);
    EXPECT_EQ(agent->transform().position(), p);
    EXPECT_EQ(agent->transform().rotation(), q);
    EXPECT_EQ(agent->remainingDistance(), left);
    Time::SetTimeScale(1.0f);
    frames(10);
    EXPECT_GT(agent->transform().position().x, p.x + 0.3f);
}

TEST_F(NavigationTest, AnAgentTurnsTowardItsMovementAtItsAngularSpeed) {
    Slab(-10, -5, 10, 5);
    NavAgent* agent = Agent({0, 0, 0});  // facing +Z
    agent->angularSpeed = 90.0f;
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));  // along +X: a yaw of 90
    frames(1);
    EXPECT_GT(Yaw(agent->transform()), 0.0f);
    EXPECT_LE(Yaw(agent->transform()), 90.0f * kFrame + 0.01f);
    frames(30);
    EXPECT_NEAR(Yaw(agent->transform()), 90.0f * 31 * kFrame, 1.0f);
    frames(40);
    EXPECT_NEAR(Yaw(agent->transform()), 90.0f, 1.0f);
}

TEST_F(NavigationTest, StoppingResettingWarpingAndMovingTheObject) {
    Slab(-10, -5, 10, 5);
    NavAgent* agent = Agent({-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    frames(30);

    agent->SetStopped(true);
    frames(1);
    const Vec3 held = agent->transform().position();
    const float left = agent->remainingDistance();
    frames(30);
    EXPECT_LT(glm::distance(agent->transform().position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), left, 1e-3f);
    agent->SetStopped(false);
    frames(30);
    EXPECT_GT(agent->transform().position().x, held.x + 0.5f);

    // Warped, and then moved by hand: it goes on to its destination from there.
    ASSERT_TRUE(agent->Warp({2, 0, -3}));
    EXPECT_LT(FlatDistance(agent->transform().position(), {2, 0, -3}), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    frames(5);
    agent->transform().SetPosition({3, 0, 3});
    frames(1);
    EXPECT_LT(FlatDistance(agent->transform().position(), {3, 0, 3}), agent->speed * kFrame + 0.01f);
    RunUntil([&] { return !agent->hasPath(); });
    EXPECT_LT(FlatDistance(agent->transform().position(), {6, 0, 0}), 0.06f);

    EXPECT_FALSE(agent->Warp({40, 0, 0}));  // nowhere near the mesh
    ASSERT_TRUE(agent->SetDestination({-6, 0, 0}));
    frames(30);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 reset = agent->transform().position();
    frames(30);
    EXPECT_LT(glm::distance(agent->transform().position(), reset), 1e-3f);
}

TEST_F(NavigationTest, ObstaclesBlockTheirFootprintUnlessHighOverhead) {
    struct Case {
        const char* name;
        float bottom, top;
        bool walkableBelow;
    };
    const Case cases[] = {
        {"low enough to step on", 0.0f, 0.3f, false},
        {"tall", 0.0f, 5.0f, false},
        {"hovering at head height", 1.0f, 1.5f, false},
        {"high overhead", 2.6f, 3.0f, true},
    };
    Slab(-5, -5, 5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavObstacle* block = Obstacle({0, (c.bottom + c.top) / 2, 0}, {2, c.top - c.bottom, 2});
        world.Rebuild();
        EXPECT_EQ(world.SamplePosition({0, 0, 0}, 0.2f).has_value(), c.walkableBelow);
        EXPECT_FALSE(world.SamplePosition({0, c.top, 0}, 0.2f).has_value());
        EXPECT_TRUE(world.SamplePosition({3, 0, 3}, 0.2f).has_value());
        engine.DestroyImmediate(&block->gameObject());
    }
}

TEST_F(NavigationTest, GroundBoxesTakeTheirObjectsWorldTransform) {
    struct Case {
        const char* name;
        std::function<void(NavScene&)> build;
        std::vector<Vec3> on, off;
    };
    const Case cases[] = {
        {"turned 45 degrees",
         [](NavScene& s) { s.Slab(-3, -3, 3, 3)->transform().SetEulerAngles({0, 45, 0}); },
         {{3.4f, 0, 0}},
         {{2.5f, 0, 2.5f}}},
        {"under a scaled parent",
         [](NavScene& s) {
             GameObject* parent = s.make("Island");
             parent->transform().SetLocalScale({2, 1, 2});
             s.Slab(-1.5f, -1.5f, 1.5f, 1.5f, parent);
         },
         {{2.5f, 0, 0}},
         {{3.5f, 0, 0}}},
        {"mirrored", [](NavScene& s) { s.Slab(-3, -3, 3, 3)->transform().SetLocalScale({-1, 1, 1}); }, {{2.5f, 0, 0}}, {{3.5f, 0, 0}}},
        {"upside down", [](NavScene& s) { s.Slab(-3, -3, 3, 3)->transform().SetEulerAngles({180, 0, 0}); }, {{2.5f, 0, 0}}, {}},
        {"flat", [](NavScene& s) { s.Slab(-3, -3, 3, 3)->size.y = 0.0f; }, {{2.5f, -0.5f, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(*this);
        world.Rebuild();
        for (const Vec3& p : c.on) {
            const auto hit = world.SamplePosition(p, 0.2f);
            ASSERT_TRUE(hit.has_value());
            EXPECT_LT(FlatDistance(*hit, p), 1e-3f);
            EXPECT_NEAR(hit->y, p.y, 0.1f);
        }
        for (const Vec3& p : c.off) EXPECT_FALSE(world.SamplePosition(p, 0.2f).has_value());
        for (GameObject* root : std::vector<GameObject*>(engine.roots())) engine.DestroyImmediate(root);
    }
}

// Two lanes of open ground cut across by restricted ground, level with it in one lane and a step
// down in the other: an agent let onto it crosses where the kinds meet (the step smoothed to a short
// ramp) and walks on its surface;
// one kept to open ground finds no way over and stops at the edge without setting foot on it.
TEST_F(NavigationTest, OnlyAnAgentLetOntoRestrictedGroundCrossesIt) {
    constexpr float kStepDown = -0.12f;
    for (const auto [z0, z1, top] : {std::tuple{1.0f, 5.0f, 0.0f}, std::tuple{-5.0f, -1.0f, kStepDown}}) {
        Slab(-10, z0, -2, z1);
        RestrictedSlab(-2, z0, 2, z1, top);
        Slab(2, z0, 10, z1);
    }
    struct Case {
        const char* name;
        float z;
        int areaMask;
        bool crosses;
        float middleTop;
    };
    const Case cases[] = {
        {"let on, level", 3, kAllNavAreas, true, 0.0f},
        {"let on, a step down", -3, kAllNavAreas, true, kStepDown},
        {"kept off, level", 3, NavAreaBit(NavArea::Open), false, 0.0f},
        {"kept off, a step down", -3, NavAreaBit(NavArea::Open), false, kStepDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent* agent = Agent({-6, 0, c.z});
        agent->areaMask = c.areaMask;
        const Vec3 far(6, 0, c.z);
        ASSERT_TRUE(agent->SetDestination(far));
        float farthest = -INFINITY;
        RunUntil([&] {
            const Vec3 p = agent->transform().position();
            farthest = std::max(farthest, p.x);
            if (std::abs(p.x) < 1.0f) EXPECT_NEAR(p.y, c.middleTop, 0.03f) << "at x " << p.x;
            return !agent->hasPath();
        });
        if (c.crosses) {
            EXPECT_LT(FlatDistance(agent->transform().position(), far), 0.06f);
        } else {
            EXPECT_LE(farthest, -2.0f + 0.05f);
            EXPECT_GT(agent->transform().position().x, -2.5f);  // as near as it gets
        }
        Destroy(&agent->gameObject());
        frames(1);
    }
}

// Restricted ground between open ground on three sides: an agent let onto it goes straight across,
// one kept to open ground goes round it.
TEST_F(NavigationTest, AnAgentKeptToOpenGroundGoesRoundRestrictedGround) {
    Slab(-10, -6, -2, 6);
    Slab(2, -6, 10, 6);
    Slab(-2, 2, 2, 6);
    RestrictedSlab(-2, -6, 2, 2);
    struct Case {
        const char* name;
        int areaMask;
        float fromZ, toZ;  // what it reaches northwards on its way
    };
    const Case cases[] = {{"let on", kAllNavAreas, -4.5f, -3.5f}, {"kept off", NavAreaBit(NavArea::Open), 2.0f, 5.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent* agent = Agent({-6, 0, -4});
        agent->areaMask = c.areaMask;
        ASSERT_TRUE(agent->SetDestination({6, 0, -4}));
        float northmost = -INFINITY;
        RunUntil([&] {
            const Vec3 p = agent->transform().position();
            northmost = std::max(northmost, p.z);
            if (c.areaMask == NavAreaBit(NavArea::Open) && std::abs(p.x) < 1.95f) EXPECT_GT(p.z, 1.95f) << "at x " << p.x;
            return !agent->hasPath();
        });
        EXPECT_GT(northmost, c.fromZ);
        EXPECT_LT(northmost, c.toZ);
        EXPECT_LT(FlatDistance(agent->transform().position(), {6, 0, -4}), 0.06f);
        Destroy(&agent->gameObject());
        frames(1);
    }
}

// Queries keep to open ground unless asked for more; open ground laid over restricted ground is
// open.
TEST_F(NavigationTest, QueriesKeepToOpenGroundAndOpenGroundOverRestrictedGroundIsOpen) {
    RestrictedSlab(-5, -5, 5, 5);
    Slab(0, -5, 5, 5);
    world.Rebuild();
    EXPECT_FALSE(world.SamplePosition({-3, 0, 0}, 0.2f).has_value());
    EXPECT_TRUE(world.SamplePosition({-3, 0, 0}, 0.2f, kAllNavAreas).has_value());
    EXPECT_TRUE(world.SamplePosition({3, 0, 0}, 0.2f).has_value());
    EXPECT_GT(world.ClosestPoint({-3, 0, 0})->x, -0.1f);  // within a cell of where the open ground starts
    EXPECT_LT(world.ClosestPoint({-3, 0, 0}, kAllNavAreas)->x, -2.95f);

    NavAgent* agent = Agent({3, 0, 0});
    ASSERT_TRUE(agent->SetDestination({-3, 0, 0}));
    RunUntil([&] { return !agent->hasPath(); });
    EXPECT_NEAR(agent->transform().position().x, 0.0f, 0.06f);
}

TEST_F(NavigationTest, AgentFieldsAreRegisteredForDataAndConsole) {
    const ClassInfoBase* info = Registry::Find("NavAgent");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height", "areaMask", "isStopped"}) {
        const FieldInfo* f = info->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->set) << name;
    }
    for (const char* name : {"destination", "remainingDistance", "velocity"}) {
        const FieldInfo* f = info->FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_FALSE(f->set) << name << " is read-only";
    }
    EXPECT_NE(info->FindOp("SetDestination", 1), nullptr);
    EXPECT_NE(info->FindOp("Warp", 1), nullptr);
    EXPECT_NE(info->FindOp("ResetPath", 0), nullptr);
    ASSERT_NE(Registry::Find("NavGround"), nullptr);
    EXPECT_NE(Registry::Find("NavGround")->FindField("area"), nullptr);
    EXPECT_NE(Registry::Find("NavObstacle"), nullptr);
}

class NavigationWithoutWorldTest : public ::testing::Test, public NavScene {};

TEST_F(NavigationWithoutWorldTest, AgentsDoNothing) {
    Slab(-5, -5, 5, 5);
    NavAgent* agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent->SetDestination({3, 0, 0}));
    EXPECT_FALSE(agent->Warp({1, 0, 0}));
    EXPECT_FALSE(agent->isOnNavMesh());
    frames(10);
    EXPECT_EQ(agent->transform().position(), Vec3(0.0f));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    agent->SetEnabled(false);
    agent->SetEnabled(true);
    agent->ResetPath();
    agent->SetStopped(true);
}

// A world that comes after its agents takes them in; one that goes first leaves them be.
TEST_F(NavigationWithoutWorldTest, AWorldTakesInAgentsEnabledBeforeItAndLeavesThemWhenItGoes) {
    Slab(-5, -5, 5, 5);
    NavAgent* agent = Agent({0, 0, 0});
    {
        NavigationWorld world;
        ASSERT_TRUE(agent->SetDestination({3, 0, 0}));
        RunUntil([&] { return !agent->hasPath(); });
        EXPECT_LT(FlatDistance(agent->transform().position(), {3, 0, 0}), 0.06f);
    }
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    frames(5);
}

}  // namespace
}  // namespace qv::test
