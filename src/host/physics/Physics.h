#pragma once
// The physics world: Bullet behind the game's colliders, rigid bodies and character movers.
// It runs in the engine's physics phase, 50 steps a second of game time. Each step:
//   1. colliders that do not simulate (static ones, kinematic bodies, movers, and the extra
//      colliders of a body's object and children) follow their objects' world transforms, shapes
//      follow their fields and the world scale, bodies follow their Rigidbody settings;
//   2. Bullet steps;
//   3. simulated (dynamic) bodies write their place back into their objects' transforms;
//   4. trigger events are delivered.
// So a collider the game moves (or reshapes) is seen at its new place from the next step on;
// sweeps between steps (the character mover's) see the others where the last step left them.
//
// Trigger events
//   - A pair of colliders has events when at least one of them is a trigger and at least one of
//     them moves: it belongs to a Rigidbody (kinematic or not, on its object or a parent) or is
//     a CharacterMover. Two colliders that do not move never have events; neither do two parts of
//     one body (colliders on the same object, or under the same Rigidbody).
//   - Overlap is exact: shapes, not bounding boxes, as they stand after the step (bodies the step
//     moved included). Touching without overlapping is not enough.
//   - OnTriggerEnter in the step the overlap begins, OnTriggerStay in every later step while it
//     lasts (not in the step of the Enter), OnTriggerExit in the step it ends. A pair at rest, a
//     sleeping body with a static collider or another sleeping body, has no Stay while it rests:
//     nothing of it changes (a heap of pieces on a detector would otherwise be heard of each step).
//     A kinematic body or a mover, moving or still, always has its Stay.
//   - Each event goes to every component of both objects, each with the other object's collider:
//     pairs in the order of their colliders' creation, then the earlier-made collider's object
//     first. Components get them while their object is active and they are not being destroyed,
//     enabled or not (so a disabled behaviour can wake itself on an Enter).
//   - Only colliders that are enabled, on active objects and not being destroyed take part.
//     When a collider in an overlap is disabled, deactivated or destroyed (at its OnDisable),
//     the other party's components get OnTriggerExit at once, while the leaving collider still
//     exists; the leaving side gets nothing and the pair has no further events. A collider
//     marked for destruction stops overlapping at the next step (its partner gets the Exit
//     then) if the step comes before its destruction.
//   - When a callback ends a pair (disabling, deactivating or destroying at once) while its
//     Enter goes round, the Exit goes only to the components the Enter had reached, and the rest
//     hear nothing of it. Every call is preceded by a check that both colliders still exist and
//     the pair still stands, so a callback may destroy or deactivate anything.
//
// Sleeping: a simulated body that has kept still for a while is left out of the steps (and
// costs next to nothing) until something solid that moves touches it, the game moves it, gives
// it a speed or a force, or takes away a solid collider it rests on. Bodies that fell asleep
// together (a heap) wake together.
//
// A dynamic Rigidbody none of whose colliders takes part (all disabled, say) still moves, as a
// point under its forces, gravity and drag, through everything.
//
// Without a PhysicsWorld the components keep their fields and do nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace qv {

class Collider;
class ParkedContacts;
class Rigidbody;
struct PhysicsBody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& current();
    static PhysicsWorld* find();  // null when there is none

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    void FixedStep(float dt) override;

    // Overlapping pairs with trigger events, for inspection.
    std::size_t triggerPairCount() const { return touching_.size(); }
    std::size_t colliderCount() const { return bodies_.size(); }

    // ---- Used by the components.
    void Attach(Collider& collider);  // enabled on an active object
    void Detach(Collider& collider);  // leaving: delivers the Exits it owes
    void Forget(Collider& collider);  // going, attached or not, without any callback (destructor)
    // Colliders on this object and below re-read which Rigidbody they belong to.
    void RefreshBodiesUnder(GameObject& object);
    // Brings the collider's shape and place up to date now, not at the next step.
    void Refresh(Collider& collider);
    Vec3 VelocityOf(const Rigidbody& body) const;
    void SetVelocityOf(Rigidbody& body, const Vec3& velocity);
    bool IsSleeping(const Rigidbody& body) const;
    // Every enabled Rigidbody on an active object; one without a collider taking part moves
    // as a point (force, gravity, drag) and meets nothing.
    void Track(Rigidbody& body);
    void Untrack(Rigidbody& body);

    struct SweepHit {
        float fraction = 1.0f;  // of the way from `from` to `to`
        Vec3 normal{0.0f};      // of the surface hit, facing the swept shape
        Collider* collider = nullptr;
    };
    // Moves the collider's shape (as it is now, rotation included) from `from` to `to` (shape
    // centres) and reports the first solid collider it would run into, skipping triggers, the
    // colliders of its own object and surfaces it moves away from. It sees the other
    // colliders where the last step left them, and colliders made since then as they are now.
    bool Sweep(const Collider& shapeOf, const Vec3& from, const Vec3& to, SweepHit& hit);
    // Where the collider's shape centre is in the world.
    static Vec3 ShapeCentre(const Collider& collider);

private:
    struct TriggerPair {
        std::uint64_t key = 0;  // the colliders' serials, the earlier one high: the delivery order
        Ref<Collider> a, b;     // a is the earlier
        PhysicsBody* bodyA = nullptr;   // theirs, while the pair is in touching_
        PhysicsBody* bodyB = nullptr;
        bool told[2] = {false, false};  // whether side a / side b has had its Enter
        bool resting = false;           // as of this step: no Stay
        bool operator<(const TriggerPair& o) const { return key < o.key; }
    };
    enum class Phase { Enter, Stay, Exit };
    struct TriggerEvent {
        Phase phase;
        TriggerPair pair;
        std::size_t live;  // Enter and Stay: its place in touching_ when the step made it
    };

    void Build(PhysicsBody& body);
    void Unbuild(PhysicsBody& body);
    void Rebuild(PhysicsBody& body);
    void Reshape(PhysicsBody& body);
    void Place(PhysicsBody& body);
    void Sync(PhysicsBody& body, float dt);
    void SyncRigidbody(PhysicsBody& body, Rigidbody& rb, float dt);
    void WriteBack(PhysicsBody& body);
    void LayToRest();
    void WakeTouchedHeaps();
    void Unrest(PhysicsBody& body, std::vector<std::uint64_t>& waking);
    void WakeAround(const PhysicsBody& body);
    void Moved(PhysicsBody& body);
    void Remove(Collider& collider);

    void UpdateTriggers();
    void MoveFreeBodies(float dt);
    void CollectTouching(std::vector<TriggerPair>& out);
    TriggerPair* FindTouching(std::uint64_t key);
    TriggerPair* Live(const TriggerEvent& event);
    void Deliver(const TriggerEvent& event, int side);
    void DeliverExitTo(const TriggerPair& pair, int side);
    bool StillDue(const TriggerEvent& event, int side);
    void CallHook(const Ref<Component>& target, Phase phase, Collider& other);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<ParkedContacts> parked_;  // contacts of resting pairs
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool syncing_ = false;     // bringing the Bullet side up to date before a step
    float stepDt_ = 0.02f;
    std::int64_t stepFrame_ = 0;  // the frame the step runs in
    bool restingWoken_ = false;   // a resting body may have been woken since the last look
    std::uint64_t epoch_ = 0;  // moves on whenever a collider leaves or goes
    std::uint64_t eventsEpoch_ = 0;  // the epoch when this step's events were made
    std::uint64_t triggerRound_ = 0;  // steps whose trigger pairs have been collected
    std::uint64_t heapCount_ = 0;     // resting heaps made so far

    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<Ref<Rigidbody>> rigidbodies_;
    std::vector<TriggerPair> touching_;  // sorted
    std::vector<TriggerPair> scratchPairs_;
    std::vector<TriggerEvent> events_;
    std::vector<Ref<Component>> receivers_;  // a stack: deliveries may nest
    struct Entering {                        // an Enter going round receivers_[start, reached)
        std::uint64_t key;
        int side;
        std::size_t start, reached;
    };
    std::vector<Entering> entering_;
    std::vector<Ref<Collider>> fresh_;       // attached since the last step
};

}  // namespace qv
