#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "host/core/Registry.h"
#include "host/EngineFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"

namespace qv::test {
namespace {

constexpr double kStep = 0.02;  // one frame of exactly one physics step

// Writes "label:Enter:other" (Stay, Exit) for every trigger event its object gets; `react` runs
// after the note, so a test can destroy or deactivate things from inside a callback.
class TriggerLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void(const std::string& phase, Collider& other)> react;

    void OnTriggerEnter(Collider& other) override { note("Enter", other); }
    void OnTriggerStay(Collider& other) override { note("Stay", other); }
    void OnTriggerExit(Collider& other) override { note("Exit", other); }

private:
    void note(const std::string& phase, Collider& other) {
        journal->push_back(label + ":" + phase + ":" + other.gameObject().name);
        if (react) react(phase, other);
    }
};

// Pulls its body towards a point with a spring force, every frame.
class Puller : public Component {
public:
    Vec3 target{0.0f};
    float stiffness = 20.0f;
    void Update() override {
        auto* rb = gameObject().GetComponent<Rigidbody>();
        rb->AddForce(stiffness * (target - transform().position()));
    }
};

class Physics : public ::testing::Test, public EngineFixture {
protected:
    PhysicsWorld world;

    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
    }
    // Steps once and returns the events of that step.
    std::vector<std::string> step() {
        journal.clear();
        steps(1);
        return journal;
    }
    TriggerLog* log(GameObject* o) {
        auto* l = o->AddComponent<TriggerLog>();
        l->journal = &journal;
        l->label = o->name;
        return l;
    }
    GameObject* at(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject* o = make(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    BoxCollider* box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    SphereCollider* sphere(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    Rigidbody* kinematic(GameObject* o) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }
    // A kinematic ball with a log, the usual visitor of a trigger.
    GameObject* visitor(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject* o = at(name, position);
        sphere(o, radius);
        kinematic(o);
        log(o);
        return o;
    }
    // A static trigger box with a log.
    GameObject* zone(const std::string& name, Vec3 position, Vec3 size = Vec3(2.0f)) {
        GameObject* o = at(name, position);
        box(o, size, true);
        log(o);
        return o;
    }
};

using Journal = std::vector<std::string>;

TEST_F(Physics, AVisitorEntersStaysAndLeavesATrigger) {
    zone("zone", Vec3(0.0f));
    GameObject* ball = visitor("ball", Vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), Journal{});
    // Box half-size 1 plus radius 0.5: overlapping strictly inside |x| < 1.5.
    const std::vector<std::pair<float, Journal>> walk = {
        {-1.6f, {}},
        {-1.4f, {"zone:Enter:ball", "ball:Enter:zone"}},
        {0.0f, {"zone:Stay:ball", "ball:Stay:zone"}},
        {1.4f, {"zone:Stay:ball", "ball:Stay:zone"}},
        {1.6f, {"zone:Exit:ball", "ball:Exit:zone"}},
        {1.6f, {}},
        {0.0f, {"zone:Enter:ball", "ball:Enter:zone"}},
    };
    for (auto& [x, expected] : walk) {
        ball->transform().SetPosition(Vec3(x, 0.0f, 0.0f));
        EXPECT_EQ(step(), expected) << "at x = " << x;
    }
}

TEST_F(Physics, OverlapIsExactNotByBoundingBoxes) {
    struct Case {
        const char* what;
        Vec3 position;
        float scale;
        bool overlaps;
    };
    // The zone is a box of half-size 1; the visitor a ball of radius 0.5.
    const Case cases[] = {
        {"near a corner, boxes overlap", Vec3(1.4f, 1.4f, 0.0f), 1.0f, false},
        {"just over the corner", Vec3(1.3f, 1.3f, 0.0f), 1.0f, true},
        {"near an edge in 3D", Vec3(1.3f, 1.3f, 1.3f), 1.0f, false},
        {"scaled up ball reaches", Vec3(2.8f, 0.0f, 0.0f), 4.0f, true},
        {"scaled down ball does not", Vec3(1.3f, 0.0f, 0.0f), 0.2f, false},
    };
    zone("zone", Vec3(0.0f));
    for (const Case& c : cases) {
        GameObject* ball = visitor("ball", c.position);
        ball->transform().SetLocalScale(Vec3(c.scale));
        const Journal events = step();
        EXPECT_EQ(!events.empty(), c.overlaps) << c.what;
        engine.DestroyImmediate(ball);
    }
}

TEST_F(Physics, OnlyPairsWithATriggerAndAMovingSideHaveEvents) {
    enum Kind { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid, Mover };
    struct Case {
        Kind a, b;
        bool events;
    };
    const Case cases[] = {
        {StaticTrigger, StaticTrigger, false}, {StaticTrigger, StaticSolid, false},
        {StaticSolid, KinematicSolid, false},  {KinematicSolid, KinematicSolid, false},
        {StaticTrigger, KinematicSolid, true}, {StaticTrigger, KinematicTrigger, true},
        {KinematicTrigger, StaticSolid, true}, {StaticTrigger, DynamicSolid, true},
        {StaticTrigger, Mover, true},          {KinematicTrigger, KinematicTrigger, true},
    };
    auto build = [&](Kind k, const std::string& name, Vec3 p) {
        GameObject* o = at(name, p);
        if (k == Mover) {
            o->AddComponent<CharacterMover>();
        } else {
            sphere(o, 0.5f, k == StaticTrigger || k == KinematicTrigger);
            if (k == KinematicSolid || k == KinematicTrigger) kinematic(o);
            if (k == DynamicSolid) o->AddComponent<Rigidbody>()->useGravity = false;
        }
        log(o);
        return o;
    };
    for (const Case& c : cases) {
        GameObject* a = build(c.a, "a", Vec3(0.0f));
        GameObject* b = build(c.b, "b", Vec3(0.6f, 0.0f, 0.0f));
        const Journal events = step();
        if (c.events)
            EXPECT_EQ(events, (Journal{"a:Enter:b", "b:Enter:a"})) << c.a << " with " << c.b;
        else
            EXPECT_EQ(events, Journal{}) << c.a << " with " << c.b;
        engine.DestroyImmediate(a);
        engine.DestroyImmediate(b);
    }
}

TEST_F(Physics, TwoCollidersOfOneObjectNeverPair) {
    GameObject* o = visitor("body", Vec3(0.0f));
    sphere(o, 1.0f, true);
    GameObject* child = at("part", Vec3(0.0f), o);
    box(child, Vec3(1.0f), true);
    EXPECT_EQ(step(), Journal{});
    EXPECT_EQ(world.triggerPairCount(), 0u);
}

TEST_F(Physics, EventsGoInCreationOrderAndStayStartsTheStepAfterEnter) {
    zone("zone", Vec3(0.0f));
    GameObject* first = visitor("first", Vec3(5.0f, 0.0f, 0.0f));
    GameObject* second = visitor("second", Vec3(-5.0f, 0.0f, 0.0f));
    step();
    second->transform().SetPosition(Vec3(0.5f, 0.0f, 0.0f));
    first->transform().SetPosition(Vec3(-0.5f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Journal{"zone:Enter:first", "first:Enter:zone", "zone:Enter:second", "second:Enter:zone"}));
    EXPECT_EQ(step(), (Journal{"zone:Stay:first", "first:Stay:zone", "zone:Stay:second", "second:Stay:zone"}));
}

// Stays go only to the classes that have an OnTriggerStay, their own or a base's.
TEST_F(Physics, StaysReachAListenerWhoseBaseHearsThem) {
    class InheritedLog : public TriggerLog {};
    zone("zone", Vec3(0.0f));
    GameObject* ball = at("ball", Vec3(0.5f, 0.0f, 0.0f));
    sphere(ball, 0.5f);
    kinematic(ball);
    auto* inherited = ball->AddComponent<InheritedLog>();
    inherited->journal = &journal;
    inherited->label = "inherited";
    step();
    ball->transform().SetPosition(Vec3(0.4f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Journal{"zone:Stay:ball", "inherited:Stay:zone"}));
}

TEST_F(Physics, ATriggerTouchedByATriggerHearsOfItToo) {
    zone("zone", Vec3(0.0f));
    GameObject* range = at("range", Vec3(4.0f, 0.0f, 0.0f));
    sphere(range, 1.0f, true);
    kinematic(range);
    log(range);
    EXPECT_EQ(step(), Journal{});
    range->transform().SetPosition(Vec3(1.9f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Journal{"zone:Enter:range", "range:Enter:zone"}));
    range->transform().SetPosition(Vec3(2.1f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Journal{"zone:Exit:range", "range:Exit:zone"}));
}

TEST_F(Physics, AColliderLeavingInsideATriggerOwesTheOtherSideAnExitAtOnce) {
    enum class Leave { DisableCollider, DeactivateObject, DeactivateParent, DestroyObject, DestroyCollider };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DeactivateParent, Leave::DestroyObject,
                      Leave::DestroyCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        GameObject* zoneObject = zone("zone", Vec3(0.0f));
        GameObject* holder = at("holder", Vec3(0.0f));
        GameObject* ball = at("ball", Vec3(0.0f), holder);
        auto* ballCollider = sphere(ball, 0.5f);
        kinematic(ball);
        log(ball);
        step();
        journal.clear();
        switch (how) {
            case Leave::DisableCollider: ballCollider->SetEnabled(false); break;
            case Leave::DeactivateObject: ball->SetActive(false); break;
            case Leave::DeactivateParent: holder->SetActive(false); break;
            case Leave::DestroyObject: engine.DestroyImmediate(ball); break;
            case Leave::DestroyCollider: engine.DestroyImmediate(ballCollider); break;
        }
        EXPECT_EQ(journal, Journal{"zone:Exit:ball"});
        EXPECT_EQ(step(), Journal{});
        EXPECT_EQ(world.triggerPairCount(), 0u);
        // Back again, it enters afresh.
        if (how == Leave::DisableCollider) ballCollider->SetEnabled(true);
        if (how == Leave::DeactivateObject) ball->SetActive(true);
        if (how == Leave::DeactivateParent) holder->SetActive(true);
        if (how == Leave::DisableCollider || how == Leave::DeactivateObject || how == Leave::DeactivateParent) {
            EXPECT_EQ(step(), (Journal{"zone:Enter:ball", "ball:Enter:zone"}));
        }
        engine.DestroyImmediate(zoneObject);
        engine.DestroyImmediate(holder);
    }
}

TEST_F(Physics, ADestroyedTriggerLetsItsVisitorGo) {
    GameObject* zoneObject = zone("zone", Vec3(0.0f));
    visitor("ball", Vec3(0.0f));
    step();
    journal.clear();
    engine.Destroy(zoneObject);  // at the end of the frame
    EXPECT_EQ(step(), Journal{"ball:Exit:zone"});
    EXPECT_EQ(step(), Journal{});
}

TEST_F(Physics, ACallbackMayDestroyOrDeactivateTheOtherObject) {
    enum class Act { Destroy, DestroyNow, Deactivate };
    struct Case {
        Act act;
        Journal expected;
    };
    const Case cases[] = {
        // Destroyed at the end of the frame: the zone hears the whole Enter, then the Exit then.
        {Act::Destroy, {"zone:Enter:ball", "zone2:Enter:ball", "zone:Exit:ball", "zone2:Exit:ball"}},
        // Gone at once: the Exit goes to those the Enter had reached, and the ball hears nothing.
        {Act::DestroyNow, {"zone:Enter:ball", "zone:Exit:ball"}},
        {Act::Deactivate, {"zone:Enter:ball", "zone:Exit:ball"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.act));
        GameObject* zoneObject = zone("zone", Vec3(0.0f));
        zoneObject->GetComponent<TriggerLog>()->react = [&](const std::string& phase, Collider& other) {
            if (phase != "Enter") return;
            if (c.act == Act::Destroy) engine.Destroy(&other.gameObject());
            if (c.act == Act::DestroyNow) engine.DestroyImmediate(&other.gameObject());
            if (c.act == Act::Deactivate) other.gameObject().SetActive(false);
        };
        log(zoneObject)->label = "zone2";
        GameObject* ball = visitor("ball", Vec3(0.0f));
        EXPECT_EQ(step(), c.expected);
        EXPECT_EQ(step(), Journal{});
        EXPECT_EQ(world.triggerPairCount(), 0u);
        engine.DestroyImmediate(zoneObject);
        if (c.act == Act::Deactivate) engine.DestroyImmediate(ball);
    }
}

TEST_F(Physics, AVisitorMayDestroyTheTriggerFromItsOwnCallback) {
    zone("pickup", Vec3(0.0f));
    GameObject* hero = visitor("hero", Vec3(0.0f));
    hero->GetComponent<TriggerLog>()->react = [&](const std::string& phase, Collider& other) {
        if (phase == "Enter") engine.DestroyImmediate(&other.gameObject());
    };
    EXPECT_EQ(step(), (Journal{"pickup:Enter:hero", "hero:Enter:pickup", "hero:Exit:pickup"}));
    EXPECT_EQ(step(), Journal{});
}

TEST_F(Physics, AStaticColliderMovedByTheGameIsSeenAtItsNewPlace) {
    GameObject* holder = at("holder", Vec3(10.0f, 0.0f, 0.0f));
    GameObject* zoneObject = make("zone", holder);
    box(zoneObject, Vec3(2.0f), true);
    log(zoneObject);
    visitor("ball", Vec3(0.0f));
    EXPECT_EQ(step(), Journal{});
    zoneObject->transform().SetLocalPosition(Vec3(-10.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), (Journal{"zone:Enter:ball", "ball:Enter:zone"}));
    holder->transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));  // the parent moves it away
    EXPECT_EQ(step(), (Journal{"zone:Exit:ball", "ball:Exit:zone"}));

    // A wall moved into a mover's way stops it.
    GameObject* wall = at("wall", Vec3(0.0f, 1.0f, 50.0f));
    box(wall, Vec3(10.0f, 2.0f, 1.0f));
    GameObject* hero = at("hero", Vec3(0.0f, 0.0f, -5.0f));
    auto* mover = hero->AddComponent<CharacterMover>();
    mover->center = Vec3(0.0f, 1.0f, 0.0f);
    step();
    wall->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    step();
    mover->Move(Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_LT(hero->transform().position().z, -0.99f);
    EXPECT_GT(hero->transform().position().z, -1.2f);
}

TEST_F(Physics, ACapsuleRadiusChangeTakesEffect) {
    GameObject* tower = at("tower", Vec3(0.0f));
    auto* range = tower->AddComponent<CapsuleCollider>();
    range->isTrigger = true;
    range->radius = 1.0f;
    range->height = 2.0f;
    log(tower);
    visitor("monster", Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(step(), Journal{});
    range->SetRadius(3.0f);
    EXPECT_EQ(step(), (Journal{"tower:Enter:monster", "monster:Enter:tower"}));
    range->radius = 2.0f;  // written directly: seen at the next step
    EXPECT_EQ(step(), (Journal{"tower:Exit:monster", "monster:Exit:tower"}));
}

TEST_F(Physics, APieceFallsRestsOnABoxThenIsPulledToAPoint) {
    box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
    box(at("crate", Vec3(0.0f, 0.5f, 0.0f)), Vec3(1.0f));
    GameObject* piece = at("piece", Vec3(0.0f, 4.0f, 0.0f));
    sphere(piece, 0.25f)->center = Vec3(0.0f, 0.25f, 0.0f);  // the object's origin at the ball's bottom
    auto* rb = piece->AddComponent<Rigidbody>();

    steps(25);
    EXPECT_LT(piece->transform().position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -3.0f);
    steps(100);
    EXPECT_NEAR(piece->transform().position().y, 1.0f, 0.02f);  // on the crate, not the ground
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);

    rb->useGravity = false;
    rb->drag = 4.0f;
    const Vec3 target(3.0f, 2.0f, 1.0f);
    piece->AddComponent<Puller>()->target = target;
    steps(250);
    EXPECT_LT(glm::distance(piece->transform().position(), target), 0.1f);
    EXPECT_LT(glm::length(rb->velocity()), 0.2f);
}

// A piece whose collider is switched off (pulled in by the hero) still moves under its force
// and drag, and passes through what it would have hit.
TEST_F(Physics, ABodyWithoutACollidersMovesAsAPointThroughEverything) {
    box(at("wall", Vec3(1.0f, 0.0f, 0.0f)), Vec3(0.2f, 4.0f, 4.0f));
    GameObject* piece = at("piece", Vec3(0.0f));
    SphereCollider* ball = sphere(piece, 0.25f);
    auto* rb = piece->AddComponent<Rigidbody>();
    steps(5);
    const float fallen = piece->transform().position().y;
    EXPECT_LT(fallen, 0.0f);
    ball->SetEnabled(false);
    const float speedDown = rb->velocity().y;
    steps(1);
    EXPECT_NEAR(rb->velocity().y, speedDown - 9.81f * kStep, 1e-3f);  // keeps its velocity, gravity goes on
    rb->useGravity = false;
    rb->SetVelocity(Vec3(0.0f));
    rb->drag = 1.0f;
    for (int i = 0; i < 100; ++i) {
        rb->AddForce(Vec3(20.0f, 0.0f, 0.0f));
        steps(1);
    }
    EXPECT_GT(piece->transform().position().x, 2.0f);  // through the wall
    rb->isKinematic = true;
    const Vec3 held = piece->transform().position();
    steps(5);
    EXPECT_EQ(piece->transform().position(), held);
}

TEST_F(Physics, AForceLastsUntilTheEndOfTheNextFramesSteps) {
    GameObject* piece = at("piece", Vec3(0.0f));
    sphere(piece, 0.25f);
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce(Vec3(1.0f, 0.0f, 0.0f));
    rb->AddForce(Vec3(1.0f, 0.0f, 0.0f));  // the same frame: they add up
    engine.RunFrame(2 * kStep);            // two steps, both pushed
    EXPECT_NEAR(rb->velocity().x, 2.0f * 2.0f * kStep, 1e-4f);
    steps(2);  // no more calls: no more force
    EXPECT_NEAR(rb->velocity().x, 4.0f * kStep, 1e-4f);
}

// A low thing in the way (a piece, a seam between two floors) lifts the mover over it, and the
// ground just below brings it back down; in the air with nothing near below it keeps its height.
TEST_F(Physics, TheMoverStepsOverSomethingLowAndSettlesBackDown) {
    box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(40.0f, 1.0f, 40.0f));
    box(at("log", Vec3(1.5f, 0.1f, 0.0f)), Vec3(0.3f, 0.2f, 2.0f));
    GameObject* hero = at("hero", Vec3(0.0f, 0.0f, 0.0f));
    auto* mover = hero->AddComponent<CharacterMover>();
    mover->radius = 0.35f;
    mover->height = 1.6f;
    mover->center = Vec3(0.0f, 0.81f, 0.0f);
    steps(1);
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        mover->Move(Vec3(0.05f, 0.0f, 0.0f));
        highest = std::max(highest, hero->transform().position().y);
        steps(1);
    }
    EXPECT_GT(hero->transform().position().x, 2.5f);  // over it, not stopped by it
    EXPECT_GT(highest, 0.05f);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.02f);  // back on the ground
    EXPECT_TRUE(mover->isGrounded());

    hero->transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));  // well above the ground
    mover->Move(Vec3(0.1f, 0.0f, 0.0f));
    EXPECT_NEAR(hero->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(Physics, TheMoverSlidesAlongAWallAndNeverCrossesIt) {
    box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(40.0f, 1.0f, 40.0f));
    box(at("wall", Vec3(2.0f, 1.0f, 0.0f)), Vec3(1.0f, 2.0f, 40.0f));  // its face at x = 1.5
    GameObject* hero = at("hero", Vec3(0.0f));
    auto* mover = hero->AddComponent<CharacterMover>();
    mover->center = Vec3(0.0f, 1.0f, 0.0f);
    step();
    for (int i = 0; i < 100; ++i) {
        mover->Move(Vec3(0.1f, 0.0f, 0.1f));
        const Vec3 p = hero->transform().position();
        ASSERT_LT(p.x, 1.0f) << "frame " << i;
        ASSERT_NEAR(p.y, 0.0f, 1e-3f) << "frame " << i;
    }
    const Vec3 p = hero->transform().position();
    EXPECT_GT(p.x, 0.97f);  // against the wall
    EXPECT_GT(p.z, 9.5f);   // yet it went on along it
    EXPECT_TRUE(mover->isGrounded());

    // A fast move into a thin wall does not tunnel through it.
    box(at("fence", Vec3(0.0f, 1.0f, 12.0f)), Vec3(10.0f, 2.0f, 0.1f));
    hero->transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    mover->Move(Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_LT(hero->transform().position().z, 12.0f - 0.05f - 0.5f);

    // Into a corner it stops at both walls.
    hero->transform().SetPosition(Vec3(0.0f, 0.0f, 8.0f));
    for (int i = 0; i < 50; ++i) mover->Move(Vec3(0.2f, 0.0f, 0.2f));
    EXPECT_LT(hero->transform().position().x, 1.0f);
    EXPECT_LT(hero->transform().position().z, 12.0f - 0.05f - 0.5f);
}

// Cut pieces heaped against the standing hero settle and sleep; what touches, moves or pulls one
// wakes it and what rests on it. Triggers passing over the heap still meet sleeping pieces, and
// neither they nor a trigger moved by the game wake anything.
class SleepingPile : public Physics {
protected:
    CharacterMover* hero = nullptr;
    std::vector<Ref<GameObject>> pieces;  // a row along x from the hero, and one on top of the first two

    SleepingPile() {
        box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
        hero = at("hero", Vec3(0.0f))->AddComponent<CharacterMover>();
        hero->center = Vec3(0.0f, 1.0f, 0.0f);
        const Vec3 places[] = {{0.625f, 0.125f, 0.0f}, {0.9f, 0.125f, 0.0f}, {1.175f, 0.125f, 0.0f}, {0.7625f, 0.38f, 0.0f}};
        for (const Vec3& place : places) {
            GameObject* piece = at("piece" + std::to_string(pieces.size()), place);
            box(piece, Vec3(0.25f, 0.25f, 0.6f));
            piece->AddComponent<Rigidbody>()->mass = 0.5f;
            pieces.push_back(piece);
        }
    }
    Rigidbody* body(int i) { return pieces[i]->GetComponent<Rigidbody>(); }
    int awake() {
        int n = 0;
        for (const Ref<GameObject>& piece : pieces)
            if (piece && !piece->GetComponent<Rigidbody>()->isSleeping()) ++n;
        return n;
    }
    // Steps until every piece sleeps; false if they are still awake after five seconds.
    bool settle() {
        for (int i = 0; i < 250; ++i) {
            steps(1);
            if (awake() == 0) return true;
        }
        return false;
    }
};

TEST_F(SleepingPile, SleepsBesideTheStandingHeroAndWakesWhenTouchedMovedOrPulled) {
    ASSERT_TRUE(settle());
    const Vec3 topAtRest = pieces[3]->transform().position();
    EXPECT_NEAR(topAtRest.y, 0.375f, 0.02f);  // resting on the two below
    steps(50);
    EXPECT_EQ(awake(), 0);
    EXPECT_EQ(pieces[3]->transform().position(), topAtRest);

    struct Case {
        const char* what;
        std::function<void()> act;
        int piece;  // the one that must wake
    };
    const Case cases[] = {
        {"the hero walks into the heap", [&] { hero->Move(Vec3(0.1f, 0.0f, 0.0f)); }, 0},
        {"a force pulls a piece", [&] { body(2)->AddForce(Vec3(0.0f, 0.0f, 5.0f)); }, 2},
        {"the game puts a piece elsewhere", [&] { pieces[2]->transform().Translate(Vec3(0.0f, 0.0f, 0.5f)); }, 2},
        {"a piece is given a speed", [&] { body(1)->SetVelocity(Vec3(0.0f, 0.0f, 1.0f)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        steps(1);
        EXPECT_FALSE(body(c.piece)->isSleeping());
        ASSERT_TRUE(settle());
    }

    // The piece under the top one is taken away as the hero's pull takes it (its collider
    // switched off): the top one falls.
    pieces[0]->GetComponent<BoxCollider>()->SetEnabled(false);
    steps(25);
    EXPECT_FALSE(body(3)->isSleeping());
    EXPECT_LT(pieces[3]->transform().position().y, topAtRest.y - 0.01f);  // tipped off onto the ground
}

TEST_F(SleepingPile, TriggersMeetSleepingPiecesAndWakeNothing) {
    ASSERT_TRUE(settle());
    // The hero's pick-up reach: a kinematic trigger ball passing over the heap.
    GameObject* reach = at("reach", Vec3(-2.0f, 0.5f, 0.0f));
    sphere(reach, 0.4f, true);
    kinematic(reach);
    log(reach);
    // A tree's trigger by the heap, growing and shrinking as it pulses.
    GameObject* tree = at("tree", Vec3(1.0f, 0.5f, 1.0f));
    sphere(tree, 0.9f, true);
    step();
    EXPECT_EQ(awake(), 0);
    Journal heard;
    for (int i = 0; i < 40; ++i) {
        reach->transform().Translate(Vec3(0.1f, 0.0f, 0.0f));
        tree->transform().SetLocalScale(Vec3(i % 2 ? 1.0f : 1.2f));
        for (const std::string& e : step())
            if (e.find(":Enter:piece") != std::string::npos) heard.push_back(e);
        ASSERT_EQ(awake(), 0) << "step " << i;
    }
    EXPECT_EQ(heard, (Journal{"reach:Enter:piece0", "reach:Enter:piece3", "reach:Enter:piece1", "reach:Enter:piece2"}));
    // Standing still over the heap, the kinematic reach still hears of it every step.
    reach->transform().SetPosition(Vec3(1.0f, 0.5f, 0.0f));
    step();
    const Journal standing = step();
    EXPECT_NE(std::find(standing.begin(), standing.end(), "reach:Stay:piece2"), standing.end());

    // A static detector put over a sleeping piece: the Enter, then nothing while the piece rests;
    // pulled out, the piece is heard of again until it has left.
    engine.DestroyImmediate(reach);
    GameObject* detector = at("detector", Vec3(1.25f, 0.5f, 5.0f));
    box(detector, Vec3(0.2f, 1.0f, 1.0f), true);
    log(detector);
    ASSERT_TRUE(settle());
    detector->transform().SetPosition(Vec3(1.25f, 0.5f, 0.0f));
    EXPECT_EQ(step(), (Journal{"detector:Enter:piece2"}));
    EXPECT_EQ(step(), Journal{});
    Journal pulled;
    for (int i = 0; i < 30; ++i) {
        body(2)->AddForce(Vec3(0.0f, 0.0f, 10.0f));
        for (const std::string& e : step()) pulled.push_back(e);
    }
    ASSERT_GE(pulled.size(), 2u);
    EXPECT_EQ(pulled.front(), "detector:Stay:piece2");
    EXPECT_EQ(pulled.back(), "detector:Exit:piece2");
}

// A sleeping heap is one: a piece that falls onto it wakes all of it, as does taking one of its
// pieces away.
TEST_F(SleepingPile, APieceFallingOnTheHeapOrOneTakenAwayWakesAllOfIt) {
    ASSERT_TRUE(settle());
    GameObject* falling = at("falling", Vec3(1.2f, 1.0f, 0.0f));  // across pieces 1 and 2
    box(falling, Vec3(0.6f, 0.25f, 0.25f));
    falling->AddComponent<Rigidbody>()->mass = 0.5f;
    int mostAwake = 0;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        mostAwake = std::max(mostAwake, awake());
    }
    EXPECT_EQ(mostAwake, 4);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(falling->transform().position().y, 0.375f, 0.02f);  // lying on the two

    engine.DestroyImmediate(pieces[0].get());
    steps(1);
    EXPECT_EQ(awake(), 3);
    ASSERT_TRUE(settle());
}

// What the game does to a static detector beside a sleeping piece is heard of in the next step,
// though the piece sleeps on; in the steps between, nothing.
TEST_F(SleepingPile, ADetectorChangedBesideASleepingPieceHearsOfIt) {
    GameObject* detector = at("detector", Vec3(1.25f, 0.5f, 0.85f));  // just clear of piece2
    BoxCollider* shape = box(detector, Vec3(0.2f, 1.0f, 1.0f), true);
    log(detector);
    ASSERT_TRUE(settle());
    EXPECT_EQ(step(), Journal{});
    struct Case {
        const char* what;
        std::function<void()> change;
        Journal heard;
    };
    const Case cases[] = {
        {"made deeper", [&] { shape->size.z = 1.4f; }, {"detector:Enter:piece2"}},
        {"made shallower", [&] { shape->size.z = 1.0f; }, {"detector:Exit:piece2"}},
        {"scaled up", [&] { detector->transform().SetLocalScale(Vec3(1.5f)); }, {"detector:Enter:piece2"}},
        {"scaled back", [&] { detector->transform().SetLocalScale(Vec3(1.0f)); }, {"detector:Exit:piece2"}},
        {"moved over it", [&] { detector->transform().SetPosition(Vec3(1.25f, 0.5f, 0.3f)); }, {"detector:Enter:piece2"}},
        {"switched off and on", [&] { shape->SetEnabled(false), shape->SetEnabled(true); }, {"detector:Enter:piece2"}},
        {"moved off", [&] { detector->transform().SetPosition(Vec3(1.25f, 0.5f, 0.85f)); }, {"detector:Exit:piece2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(step(), c.heard);
        EXPECT_EQ(step(), Journal{});
        EXPECT_EQ(awake(), 0);
    }
}

// However far one Move goes, or however fast many go, the walls of a room keep the mover in; a
// move that is not finite (or whose length is not) is refused and leaves it where it stands.
TEST_F(Physics, TheMoverStaysInARoomWhateverTheSpeed) {
    box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(40.0f, 1.0f, 40.0f));
    const float thin = 0.05f;  // walls' inner faces at x, z = +-2.975
    box(at("east", Vec3(3.0f, 1.0f, 0.0f)), Vec3(thin, 2.0f, 6.0f));
    box(at("west", Vec3(-3.0f, 1.0f, 0.0f)), Vec3(thin, 2.0f, 6.0f));
    box(at("north", Vec3(0.0f, 1.0f, 3.0f)), Vec3(6.0f, 2.0f, thin));
    box(at("south", Vec3(0.0f, 1.0f, -3.0f)), Vec3(6.0f, 2.0f, thin));
    GameObject* hero = at("hero", Vec3(0.0f));
    auto* mover = hero->AddComponent<CharacterMover>();
    mover->center = Vec3(0.0f, 1.0f, 0.0f);
    step();
    struct Case {
        Vec3 perFrame;
        int frames;
    };
    const Case cases[] = {
        {{1e4f, 0.0f, 0.0f}, 1},       {{1e4f, 0.0f, 3e3f}, 1},  {{1e4f, 0.0f, 1e4f}, 1},
        {{-1e5f, 0.0f, 3e4f}, 1},      {{1e6f, 0.0f, 1.0f}, 1},  {{1e4f, -1e4f, 0.0f}, 1},
        {{50.0f, 0.0f, 50.0f}, 20},    {{0.33f, 0.0f, 0.2f}, 600},  // a joystick held at 10
    };
    const float inside = 2.975f - mover->radius + 1e-3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perFrame.x << "," << c.perFrame.y << "," << c.perFrame.z << " x" << c.frames);
        hero->transform().SetPosition(Vec3(0.0f));
        step();
        for (int i = 0; i < c.frames; ++i) mover->Move(c.perFrame);
        const Vec3 p = hero->transform().position();
        EXPECT_LT(std::abs(p.x), inside);
        EXPECT_LT(std::abs(p.z), inside);
        EXPECT_GT(p.y, -0.01f);  // nor through the ground
    }

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Vec3& bad : {Vec3(nan, 0.0f, 0.0f), Vec3(0.0f, inf, 0.0f), Vec3(-inf, 0.0f, 1.0f), Vec3(3e38f, 0.0f, 3e38f)}) {
        hero->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
        mover->Move(bad);
        EXPECT_EQ(hero->transform().position(), Vec3(1.0f, 0.0f, 0.0f));
        step();
    }
    mover->Move(Vec3(0.5f, 0.0f, 0.0f));  // and moves on as before
    EXPECT_NEAR(hero->transform().position().x, 1.5f, 1e-4f);
}

TEST_F(Physics, TheMoverIsAMovingBodyForTriggers) {
    zone("zone", Vec3(3.0f, 1.0f, 0.0f));
    GameObject* hero = at("hero", Vec3(0.0f));
    auto* mover = hero->AddComponent<CharacterMover>();
    mover->center = Vec3(0.0f, 1.0f, 0.0f);
    log(hero);
    EXPECT_EQ(step(), Journal{});
    mover->Move(Vec3(2.0f, 0.0f, 0.0f));  // triggers do not block it
    EXPECT_FLOAT_EQ(hero->transform().position().x, 2.0f);
    EXPECT_EQ(step(), (Journal{"zone:Enter:hero", "hero:Enter:zone"}));
}

TEST_F(Physics, KinematicBodiesFollowTheirTransformAndPushPieces) {
    box(at("ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
    GameObject* piece = at("piece", Vec3(0.0f, 0.25f, 0.0f));
    sphere(piece, 0.25f);
    piece->AddComponent<Rigidbody>();
    GameObject* pusher = at("pusher", Vec3(-2.0f, 0.5f, 0.0f));
    box(pusher, Vec3(1.0f));
    auto* rb = kinematic(pusher);
    steps(10);
    for (int i = 0; i < 50; ++i) {
        pusher->transform().Translate(Vec3(0.05f, 0.0f, 0.0f));
        steps(1);
    }
    EXPECT_NEAR(rb->velocity().x, 2.5f, 0.01f);
    EXPECT_GT(piece->transform().position().x, 0.5f);
}

}  // namespace

TEST(PhysicsWithoutWorld, ComponentsDoNothingUntilAWorldComes) {
    std::vector<std::string> journal;
    Engine engine;
    GameObject* zoneObject = engine.CreateObject("zone");
    auto* c = zoneObject->AddComponent<BoxCollider>();
    c->isTrigger = true;
    auto* zoneLog = zoneObject->AddComponent<TriggerLog>();
    zoneLog->journal = &journal;
    zoneLog->label = "zone";
    GameObject* hero = engine.CreateObject("hero");
    auto* mover = hero->AddComponent<CharacterMover>();
    hero->AddComponent<Rigidbody>()->AddForce(Vec3(1.0f));
    mover->Move(Vec3(0.5f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(hero->transform().position().x, 0.5f);
    engine.RunFrame(kStep);
    EXPECT_TRUE(journal.empty());

    PhysicsWorld world;  // takes in what is already there
    EXPECT_EQ(world.colliderCount(), 2u);
    engine.RunFrame(kStep);
    EXPECT_EQ(journal, std::vector<std::string>{"zone:Enter:hero"});
}

TEST(PhysicsClasses, AreRegisteredUnderTheirNames) {
    Engine engine;
    const std::vector<std::pair<const char*, std::vector<const char*>>> classes = {
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height"}},
        {"Rigidbody", {"mass", "drag", "useGravity", "isKinematic", "velocity"}},
        {"CharacterMover", {"radius", "height", "center"}},
    };
    for (auto& [name, fields] : classes) {
        const ClassInfoBase* info = Registry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->create) << name;
        for (const char* f : fields) EXPECT_NE(info->FindField(f), nullptr) << name << "." << f;
    }
    EXPECT_FALSE(Registry::Find("Rigidbody")->FindField("velocity")->set);
    EXPECT_NE(Registry::Find("CharacterMover")->FindOp("Move", 1), nullptr);
}

}  // namespace qv::test
