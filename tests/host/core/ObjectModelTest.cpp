/*
 * Pins down the object model: when component hooks run, how objects are found, re-parented and
 * destroyed, and how transforms combine along the hierarchy. Most hook tests attach a Recorder,
 * run frames through the fixture and compare the shared journal with the exact sequence expected.
 * Awake and OnEnable happen at once, Start and Update wait for a frame, and Destroy takes effect
 * at a frame's end, unlike DestroyImmediate. Ref handles let a test ask whether an object still
 * exists without touching a pointer that may have gone stale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "host/core/Engine.h"
#include "host/EngineFixture.h"

namespace qv::test {
namespace {

using Journal = std::vector<std::string>;

class ObjectModel : public ::testing::Test, public EngineFixture {};

TEST_F(ObjectModel, HooksRunInTheirOrderFromCreationToDestruction) {
    Journal& j = journal;
    GameObject* o = make("A");
    AddRecorder(o, j, "a");
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));  // at once, in AddComponent
    frames(1);
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
    j.clear();
    engine.Destroy(o);
    EXPECT_TRUE(j.empty());  // destruction waits for the end of the frame
    frames(1);
    EXPECT_EQ(j, (Journal{"a:OnDisable", "a:OnDestroy"}));  // and no Update once destroyed
}

TEST_F(ObjectModel, AnInactiveObjectWakesOnlyWhenActivated) {
    Journal& j = journal;
    GameObject* parent = make("P");
    GameObject* child = make("C", parent);
    // The child keeps its own active flag; it is the parent that makes it inactive in the
    // hierarchy, and that alone holds back even Awake.
    parent->SetActive(false);
    AddRecorder(child, j, "c");
    frames(2);
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Waking happens inside SetActive, before any frame runs, whereas Start still waits for the
    // next frame.
    EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable"}));
    frames(1);
    EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable", "c:Start", "c:Update"}));
}

TEST_F(ObjectModel, DisablingAndDeactivatingStopUpdatesAndPairEnableWithDisable) {
    Journal& j = journal;
    GameObject* parent = make("P");
    GameObject* child = make("C", parent);
    Recorder* r = AddRecorder(child, j, "c");
    frames(1);
    j.clear();

    // Traced through: disabling logs OnDisable and the frame adds nothing, the repeat is ignored,
    // enabling logs OnEnable, and the frame adds one Update but no second Start. Deactivating the
    // parent logs OnDisable, the toggles under it log nothing, and reactivating logs the final
    // OnEnable.
    r->SetEnabled(false);
    frames(1);
    r->SetEnabled(false);  // no change, no hook
    r->SetEnabled(true);
    frames(1);
    parent->SetActive(false);
    r->SetEnabled(false);  // already inactive: no second OnDisable
    r->SetEnabled(true);
    frames(1);
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"c:OnDisable", "c:OnEnable", "c:Update", "c:OnDisable", "c:OnEnable"}));
}

TEST_F(ObjectModel, StartWaitsForAComponentToBeEnabled) {
    Journal& j = journal;
    GameObject* o = make("A");
    Recorder* r = AddRecorder(o, j, "a");
    r->SetEnabled(false);
    frames(2);
    // Awake and OnEnable ran when the component was added, while it was still enabled. Start is
    // only postponed by the disabling, not lost, and later runs once without a second Awake.
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    r->SetEnabled(true);
    frames(1);
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start", "a:Update"}));
}

// A component found not ready for its Start is passed by while nothing could have readied it;
// whatever readies it, it starts the next frame, before what was made after it.
TEST_F(ObjectModel, AWaitingComponentStartsOnceReadiedAheadOfLaterOnes) {
    struct Case {
        const char* how;
        // The first function puts the component in a state where it cannot start, and the second
        // lifts that state by the route the case is named after.
        std::function<void(GameObject* holder, Recorder* waiting)> hold, ready;
    };
    const Case cases[] = {
        {"its object activated", [](GameObject* o, Recorder*) { o->SetActive(false); },
         [](GameObject* o, Recorder*) { o->SetActive(true); }},
        {"its parent activated", [](GameObject* o, Recorder*) { o->parent()->SetActive(false); },
         [](GameObject* o, Recorder*) { o->parent()->SetActive(true); }},
        {"moved out of an inactive parent", [](GameObject* o, Recorder*) { o->parent()->SetActive(false); },
         [](GameObject* o, Recorder*) { o->SetParent(nullptr); }},
        {"enabled", [](GameObject*, Recorder* r) { r->SetEnabled(false); },
         [](GameObject*, Recorder* r) { r->SetEnabled(true); }},
    };
    Journal& j = journal;
    for (const Case& c : cases) {
        GameObject* holder = make("Holder", make("Parent"));
        Recorder* waiting = AddRecorder(holder, j, "waiting");
        c.hold(holder, waiting);
        // This frame finds the component unready, so the frames after it exercise the path where
        // it has already been passed by.
        frames(1);
        AddRecorder(make("Later"), j, "later");
        frames(2);  // passes that look only at the newcomers
        c.ready(holder, waiting);
        AddRecorder(make("Last"), j, "last");
        // Clears the Awake and OnEnable entries, which are logged at once, so the next frame's
        // Start calls come first in the journal.
        j.clear();
        frames(1);
        // A fatal check, because the next line builds a range from the first two entries and would
        // run past the end of a shorter journal.
        ASSERT_GE(j.size(), 2u) << c.how;
        EXPECT_EQ(Journal(j.begin(), j.begin() + 2), (Journal{"waiting:Start", "last:Start"})) << c.how;
        // Walks a copy of the root list, so nothing Destroy does to the engine's own list can
        // disturb the loop. The frame after it carries out the destruction, and the next case
        // begins with no leftover recorders.
        for (GameObject* root : std::vector<GameObject*>(engine.roots())) engine.Destroy(root);
        frames(1);
    }
}

TEST_F(ObjectModel, HooksInheritedFromABaseStillRun) {
    // Declares no hook of its own, so finding hooks by looking at the most derived class alone
    // would miss them all.
    class QuietRecorder : public Recorder {};
    Journal& j = journal;
    AddRecorder<QuietRecorder>(make("A"), j, "a");
    frames(2);
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
}

TEST_F(ObjectModel, HandlesReadAsMissingOnceTheObjectIsDestroyedEvenWhenItsSlotIsReused) {
    GameObject* o = make("A");
    GameObject* child = make("B", o);
    Recorder* r = child->AddComponent<Recorder>();
    Ref<GameObject> ref(o), childRef(child);
    Ref<Recorder> compRef(r);
    // Destroying the parent takes the child and the child's component with it, which is why all
    // three handles are followed.
    engine.Destroy(o);
    EXPECT_TRUE(ref.alive());  // until the end of the frame
    EXPECT_TRUE(o->isDestroying());
    frames(1);
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(childRef.alive());
    EXPECT_FALSE(compRef.alive());
    EXPECT_EQ(ref.get(), nullptr);
    // A handle can thus be dead without being none: isNone is true for one that was never set, not
    // for one whose object is gone.
    EXPECT_FALSE(ref.isNone());  // it was set, and its object died
    for (int i = 0; i < 10; ++i) make("New" + std::to_string(i));  // reuse the freed slots
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(compRef.alive());
    EXPECT_TRUE(Ref<GameObject>().isNone());
}

TEST_F(ObjectModel, DestroyAfterADelayCountsGameTime) {
    GameObject* o = make("A");
    Ref<GameObject> ref(o);
    engine.Destroy(o, 0.5f);
    // At 60 frames a second, 0.5 s is 30 frames: after 29 the object is still there, and the
    // thirtieth removes it.
    frames(29);
    EXPECT_TRUE(ref.alive());
    frames(1);
    EXPECT_FALSE(ref.alive());

    GameObject* b = make("B");
    Ref<GameObject> refB(b);
    engine.Destroy(b, 0.1f);
    engine.clock().timeScale = 0.0f;
    frames(60);
    EXPECT_TRUE(refB.alive());  // frozen time holds the timer too
    engine.clock().timeScale = 1.0f;
    // The delay of 0.1 s is 6 frames of running time. The seventh leaves room for rounding in the
    // float delay.
    frames(7);
    EXPECT_FALSE(refB.alive());
}

// Destroys its target (at once, or deferred) from inside its Update.
class Killer : public Component {
public:
    Ref<GameObject> target;
    bool immediate = false;
    void Update() override {
        // The handle gives null once the victim is gone, so later updates do nothing instead of
        // destroying it twice.
        if (GameObject* t = target.get()) {
            if (immediate) Engine::current().DestroyImmediate(t);
            else Engine::current().Destroy(t);
        }
    }
};

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(ObjectModel, ObjectsDestroyedDuringTheUpdatePassAreSkippedSafely) {
    // The deferred round removes the victim at the end of the frame, the immediate one in the
    // middle of the update pass. In both, the handle must be dead after one frame, and a further
    // frame must run with the victim missing.
    for (bool immediate : {false, true}) {
        GameObject* killerObject = make("Killer");
        GameObject* victim = make("Victim");
        Counter* counter = victim->AddComponent<Counter>();
        Killer* k = killerObject->AddComponent<Killer>();
        k->target = victim;
        k->immediate = immediate;
        Ref<Counter> counterRef(counter);
        frames(1);  // Start for both, then the killer runs first and the victim never updates
        EXPECT_FALSE(counterRef.alive()) << immediate;
        frames(1);
        // Removes the killer at once, so the second round starts without the first one's objects.
        engine.DestroyImmediate(killerObject);
    }
}

// Destroys itself from its own Update, and more objects from OnDestroy.
class SelfDestructor : public Component {
public:
    Ref<GameObject> alsoDestroy;
    int onDestroyCalls = 0;
    // The object goes away while its own Update is still on the call stack, so the code that
    // called the hook has to cope with the component dying under it.
    void Update() override { Engine::current().DestroyImmediate(&gameObject()); }
    void OnDestroy() override {
        ++onDestroyCalls;
        if (GameObject* o = alsoDestroy.get()) Engine::current().Destroy(o);
    }
};

TEST_F(ObjectModel, DestructionFromInsideHooksCascadesWithoutDanglingPointers) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    auto* s = a->AddComponent<SelfDestructor>();
    s->alsoDestroy = b;
    Ref<GameObject> refA(a), refB(b);
    // In one frame A's Update destroys A, A's OnDestroy queues B, and the end of the frame
    // destroys B. Neither may linger into a second frame.
    frames(1);
    EXPECT_FALSE(refA.alive());
    EXPECT_FALSE(refB.alive());  // queued by OnDestroy, destroyed within the same frame
    EXPECT_TRUE(engine.roots().empty());
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
    GameObject* o = make("A");
    Counter* c = o->AddComponent<Counter>();
    o->AddComponent<Recorder>();
    engine.Destroy(c);
    // The component is hidden from lookups as soon as it is marked, although it leaves the
    // object's list only at the end of the frame.
    EXPECT_EQ(o->GetComponent<Counter>(), nullptr);  // being destroyed: no longer found
    frames(1);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_NE(o->GetComponent<Recorder>(), nullptr);
}

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(ObjectModel, AFailingHookIsLoggedAndTheFrameGoesOn) {
    GameObject* o = make("Bad");
    o->AddComponent<Thrower>();
    Counter* c = make("Good")->AddComponent<Counter>();
    frames(2);
    // Both frames reach the good object, so an exception ends just the hook that threw it, not the
    // pass or the frame.
    EXPECT_EQ(c->updates, 2);
    // The log entry names the hook and the object as well as the exception's text.
    EXPECT_TRUE(log.contains("Update on 'Bad': boom"));
}

TEST_F(ObjectModel, WorldTransformsFollowTheParent) {
    GameObject* parent = make("P");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = make("C", parent);
    child->transform().SetLocalPosition({0, 0, 1});  // one unit forward of the parent, scaled by 2
    const Vec3 p = child->transform().position();
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and added
    // to the parent's 10, giving x = 12 and z = 0.
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(child->transform().forward().x, 1.0f, 1e-5f);  // yaw 90 turns forward to +X
    EXPECT_NEAR(child->transform().eulerAngles().y, 90.0f, 1e-3f);

    child->transform().SetPosition({10, 0, -4});
    // The parent faces +X, so world -Z is its local +X; its scale halves the distance.
    EXPECT_NEAR(child->transform().localPosition().x, 2.0f, 1e-4f);
    EXPECT_NEAR(child->transform().position().z, -4.0f, 1e-4f);

    // Re-parenting keeps the world place by default, or the local values when asked.
    GameObject* other = make("O");
    other->transform().SetPosition({0, 5, 0});
    child->SetParent(other);
    EXPECT_NEAR(child->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(child->transform().position().z, -4.0f, 1e-4f);
    // The new parent has no scale of its own, so the 2 that came from the old parent must now be
    // held in the child's local scale.
    EXPECT_NEAR(child->transform().lossyScale().x, 2.0f, 1e-4f);
    const Vec3 local = child->transform().localPosition();
    // With false the local values stay and the world place may jump. The local position was (10,
    // -5, -4) under a parent at height 5, and it now becomes the world position.
    child->SetParent(nullptr, false);
    EXPECT_EQ(child->transform().localPosition(), local);
    EXPECT_EQ(engine.roots().back(), child);
}

TEST_F(ObjectModel, ReparentingUnderAMirroredParentKeepsTheWorldTransform) {
    // Each scale has an odd number of negative axes, so the parent mirrors its space. No rotation
    // can undo a mirroring; the sign has to be taken up by the child's local scale.
    const Vec3 parentScales[] = {{-1, 1, 1}, {-2, 0.5f, 3}, {-1, -1, -1}, {0.25f, -4, 1}};
    for (const Vec3& parentScale : parentScales) {
        SCOPED_TRACE(testing::Message() << parentScale.x << " " << parentScale.y << " " << parentScale.z);
        GameObject* mirror = make("Mirror");
        mirror->transform().SetPosition({4, 0, -1});
        mirror->transform().SetEulerAngles({0, 45, 0});
        mirror->transform().SetLocalScale(parentScale);
        GameObject* child = make("Child");
        child->transform().SetPosition({3, 1, -2});
        child->transform().SetEulerAngles({10, 30, 0});
        child->transform().SetLocalScale({1.5f, 2, 0.5f});
        // The world values are read back before the move, so the comparison is with what the
        // transform reported and not with the numbers typed in.
        const Vec3 position = child->transform().position();
        const Quat rotation = child->transform().rotation();
        const Vec3 scale = child->transform().lossyScale();
        child->SetParent(mirror);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(child->transform().position()[i], position[i], 1e-4f) << i;
            EXPECT_NEAR(child->transform().lossyScale()[i], scale[i], 1e-5f) << i;
        }
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared: 1 means equal either way.
        EXPECT_NEAR(std::abs(glm::dot(child->transform().rotation(), rotation)), 1.0f, 1e-5f);
        engine.DestroyImmediate(mirror);
    }
}

TEST_F(ObjectModel, EulerAnglesRoundTripInZXYOrder) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Angles come back in the range from 0 up to 360, so -30 returns as 330 and 450 as 90. Every
    // pitch stays short of 90 degrees, where yaw and roll can no longer be told apart.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{45, 0, 0}, {45, 0, 0}},    {{0, 90, 0}, {0, 90, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{-30, 0, 0}, {330, 0, 0}},  {{0, 450, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}},
    };
    for (const Case& c : cases) {
        const Vec3 e = QuatToEuler(EulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-3f) << c.in[i] << " axis " << i;
    }
    // Yaw after pitch after roll: pitching 90 then yawing 90 points forward down.
    const Vec3 f = EulerToQuat({90, 90, 0}) * Vec3(0, 0, 1);
    // Pitch turns (0, 0, 1) into (0, -1, 0), and yaw about the vertical leaves that alone. In the
    // opposite order the yaw would give (1, 0, 0), which the pitch does not move, and y would be
    // 0.
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
}

TEST_F(ObjectModel, FindsObjectsByNamePathAndTag) {
    GameObject* island = make("Island");
    GameObject* c0 = make("Chunk", island);
    GameObject* c1 = make("Chunk", island);
    GameObject* wall = make("Wall", c1);
    wall->tag = "Detector";
    make("Hidden", island)->SetActive(false);

    EXPECT_EQ(island->FindChild("Chunk"), c0);
    // The number counts from zero among siblings of the same name, so "#1" is the second chunk and
    // a bare name means the first.
    EXPECT_EQ(island->FindChild("Chunk#1"), c1);
    EXPECT_EQ(island->FindChild("Chunk#1/Wall"), wall);
    EXPECT_EQ(island->FindChild("Chunk#2"), nullptr);
    EXPECT_NE(island->FindChild("Hidden"), nullptr);  // children are found inactive too
    EXPECT_EQ(engine.FindByPath("Island/Chunk#1/Wall"), wall);
    EXPECT_EQ(wall->path(), "Island/Chunk#1/Wall");
    EXPECT_EQ(GameObject::Find("Wall"), wall);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);  // the game's Find sees active objects only
    EXPECT_EQ(GameObject::Find("Island/Chunk#1/Wall"), wall);
    EXPECT_EQ(GameObject::FindWithTag("Detector"), wall);
    // The wall is still active itself; its inactive parent is enough to hide it from the tag
    // searches.
    c1->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Detector"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Detector").empty());
}

// "Name#k" is read one way wherever a path is looked up: from the roots and below an object.
TEST_F(ObjectModel, SiblingNumbersInPathsAreDigitsOnly) {
    GameObject* first = make("Chunk");
    GameObject* second = make("Chunk");
    GameObject* island = make("Island");
    GameObject* c0 = make("Chunk", island);
    GameObject* c1 = make("Chunk", island);
    struct Case {
        const char* suffix;
        int which;  // -1: no object
    };
    // Leading zeros are accepted, while signs, spaces, letters and a missing number are not. The
    // longest number is 2 to the 64th plus 1, which would wrap round to 1 in 64 bits and wrongly
    // find the second chunk. The "/" case leaves an empty last segment.
    const Case cases[] = {
        {"", 0}, {"#0", 0}, {"#1", 1}, {"#01", 1}, {"#2", -1}, {"#0x", -1}, {"# 0", -1}, {"#+1", -1}, {"#-1", -1},
        {"#-9223372036854775808", -1}, {"#18446744073709551617", -1}, {"#", -1}, {"#1#0", -1}, {"/", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const std::string segment = std::string("Chunk") + c.suffix;
        EXPECT_EQ(engine.FindByPath(segment), c.which < 0 ? nullptr : c.which == 0 ? first : second);
        EXPECT_EQ(island->FindChild(segment), c.which < 0 ? nullptr : c.which == 0 ? c0 : c1);
        // Below the root a segment must resolve just as FindChild resolves it, including the cases
        // that find nothing.
        EXPECT_EQ(engine.FindByPath("Island/" + segment), island->FindChild(segment));
    }
    // A "." segment is skipped, but an empty one, from a doubled or leading slash, makes the whole
    // path fail. A lone "." names no object from the roots, though below an object it means that
    // object.
    const std::pair<const char*, GameObject*> paths[] = {
        {"./Island/Chunk#1", c1}, {"Island/./Chunk", c0}, {"Island//Chunk", nullptr}, {"/Island", nullptr},
        {"#1", nullptr}, {"", nullptr}, {".", nullptr},
    };
    for (const auto& [path, want] : paths) EXPECT_EQ(engine.FindByPath(path), want) << path;
    EXPECT_EQ(island->FindChild("."), island);
}

TEST_F(ObjectModel, ComponentLookupsWalkTheHierarchy) {
    GameObject* root = make("Root");
    GameObject* mid = make("Mid", root);
    GameObject* leaf = make("Leaf", mid);
    Counter* atRoot = root->AddComponent<Counter>();
    Counter* atLeaf = leaf->AddComponent<Counter>();
    leaf->AddComponent<Counter>();
    // The upward search starts at the object itself, so the leaf finds its own counter, the first
    // of its two; the middle object has none and climbs to the root.
    EXPECT_EQ(leaf->GetComponentInParent<Counter>(), atLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Counter>(), atRoot);
    EXPECT_EQ(mid->GetComponentInChildren<Counter>(), atLeaf);
    EXPECT_EQ(leaf->GetComponents<Counter>().size(), 2u);
    mid->SetActive(false);
    // By default the downward search ignores inactive objects; passing true includes them.
    EXPECT_EQ(mid->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Counter>(true), atLeaf);
}

TEST_F(ObjectModel, ReparentingMovesActivityAndRefusesLoops) {
    Journal& j = journal;
    GameObject* off = make("Off");
    off->SetActive(false);
    GameObject* o = make("O");
    AddRecorder(o, j, "o");
    j.clear();
    o->SetParent(off);
    // Moving an active object under an inactive parent disables it straight away, without waiting
    // for a frame.
    EXPECT_EQ(j, (Journal{"o:OnDisable"}));
    GameObject* child = make("Child", o);
    // The chain is already Off, O, Child, so this request is refused and Off remains a root.
    off->SetParent(child);  // would put `off` under itself
    EXPECT_EQ(off->parent(), nullptr);
}

}  // namespace
}  // namespace qv::test
