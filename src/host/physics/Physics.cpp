#include "host/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <stdexcept>
#include <string>

#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace qv {

// What the world keeps for one attached collider; the first fields are what every step reads.
struct PhysicsBody {
    enum class Kind {
        Static,   // stays where the game puts it
        Moving,   // follows its object, not simulated: kinematic bodies, movers, parts of bodies
        Dynamic,  // a simulated Rigidbody's shape
    };
    // A sphere or a capsule as a segment and a radius, in world space.
    struct Core {
        btVector3 p{0, 0, 0}, q{0, 0, 0};
        btScalar radius = 0;
    };

    std::uint32_t serial = 0;
    bool takesPart = true;  // not being destroyed (as of the last sync)
    bool round = false;     // a sphere or a capsule: `core` holds it
    bool trigger = false;
    bool mover = false;  // a CharacterMover: always solid
    bool moved = true;   // Moving: placed elsewhere since the last step (awake for the next one)
    std::uint64_t freshUntil = 0;  // trigger rounds up to this one test its overlaps afresh
    std::uint64_t heap = 0;        // resting: the sleeping island it fell asleep in (0: not resting)
    Kind kind = Kind::Static;
    Core core;
    Ref<Collider> self;
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when Dynamic
    std::unique_ptr<btCollisionShape> shape;
    const GameObject* group = nullptr;  // colliders of one group never pair
    Ref<Rigidbody> rigidbody;           // the Rigidbody it belongs to, if any
    bool ownsBody = false;              // it is that Rigidbody's shape
    std::size_t index = 0;              // place in the world's list

    // What the Bullet side was last made from.
    ColliderShape spec;
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    std::uint64_t stamp = 0;
    float mass = 0.0f;
    bool useGravity = false;
    Vec3 velocity{0.0f};  // of a kinematic body, over the last step

    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    bool simulated() const { return kind == Kind::Dynamic; }
    bool solid() const { return !trigger; }
};

namespace {

PhysicsWorld* currentWorld = nullptr;

// Broadphase groups. Sweeps hit solid colliders only; the pair filter reads the rest.
constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
constexpr int kMovingFlag = 4;
constexpr int kSimulatedFlag = 8;
constexpr int kRestingFlag = 16;  // a simulated body asleep: see PhysicsWorld::LayToRest

constexpr float kMinExtent = 1e-3f;
constexpr float kBoxMargin = 0.04f;
constexpr float kAngularDamping = 0.05f;
// The sweep-and-prune broadphase: incremental, so hundreds of colliders moving a little each step
// cost little. Its bounds are far beyond any scene; past them objects still work, coarsely.
constexpr float kWorldExtent = 10000.0f;
constexpr unsigned kMaxColliders = 16384;
constexpr float kSweepTreeSlack = 1.0f;  // in half sizes of the collider

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

PhysicsBody* BodyOf(const btCollisionObject* o) { return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr; }
PhysicsBody* BodyOf(const btBroadphaseProxy* p) {
    return BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Changes whenever the object's or any parent's local transform changes, or its parents do.
std::uint64_t TransformStamp(const GameObject& object) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const GameObject* o = &object; o; o = o->parent()) {
        mix(o->transform().version());
        mix(o->id().slot);
        mix(o->id().generation);
    }
    return h;
}

struct Pose {
    Vec3 origin;
    Quat rotation;
    Vec3 scale;
};

// The world pose of a point in the object's local space, with the object's rotation and scale.
Pose WorldPose(const GameObject& object, const Vec3& localPoint) {
    const Transform& t = object.transform();
    if (!object.parent()) {  // most moving things: no matrices needed
        const Quat r = t.localRotation();
        return {t.localPosition() + r * (localPoint * t.localScale()), r, t.localScale()};
    }
    const glm::mat4 m = t.localToWorld();
    Pose p;
    p.scale = t.lossyScale();  // exact, unlike lengths of matrix columns: shapes rebuild only on real changes
    p.origin = Vec3(m * glm::vec4(localPoint, 1.0f));
    const glm::mat3 r(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])));
    p.rotation = glm::normalize(glm::quat_cast(r));
    return p;
}

btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.origin)); }

// Smaller changes of place than these (units, and quaternion components for turns) do not wake
// what a kinematic collider touches: the hero turning towards a tree it cuts creeps by less.
constexpr btScalar kStillShift = 1e-4f;
constexpr btScalar kStillTurn = 1e-5f;

bool Shifted(const btTransform& from, const btTransform& to) {
    if ((to.getOrigin() - from.getOrigin()).length2() > kStillShift * kStillShift) return true;
    const btQuaternion a = from.getRotation(), b = to.getRotation();
    return std::abs(std::abs(a.dot(b)) - 1) > kStillTurn;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const Vec3& scale) {
    const Vec3 k = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::abs(s.radius) * std::max({k.x, k.y, k.z}), kMinExtent);
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(std::abs(s.radius) * std::max(k.x, k.z), kMinExtent);
            const float h = std::abs(s.height) * k.y;
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
        }
    }
    return nullptr;
}

int GroupOf(const PhysicsBody& b) {
    int g = b.trigger ? kTriggerGroup : kSolidGroup;
    if (b.kind != PhysicsBody::Kind::Static) g |= kMovingFlag;
    if (b.simulated()) g |= kSimulatedFlag;
    return g;
}

// Sweep and prune keeps the pairs; its tree for sweeps gets slack in the direction things move,
// so a collider walking along is not taken out and put back in every step.
class Broadphase final : public bt32BitAxisSweep3 {
public:
    Broadphase()
        : bt32BitAxisSweep3(btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                            btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxColliders) {
        m_raycastAccelerator->setVelocityPrediction(kSweepTreeSlack);
    }
};

// Bullet works out where each simulated body would go before it solves contacts, asleep or not;
// a sleeping body stays put (its velocity is zero), so only awake ones need it. A body woken
// later in the step is still where that left it.
//
// Before it looks for contacts, the world gives resting bodies that are about to be woken their
// pairs back (see PhysicsWorld::WakeTouchedHeaps).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void()> beforeContacts;

    void performDiscreteCollisionDetection() override {
        updateAabbs();
        computeOverlappingPairs();
        if (beforeContacts) beforeContacts();
        m_dispatcher1->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), m_dispatcher1);
    }

    // A resting body leaves the lists of bodies Bullet goes through each step (islands, bounds,
    // integration) and keeps its place in the broadphase, so sweeps and pairs still find it.
    void SetAside(btRigidBody* body) {
        const int i = body->getWorldArrayIndex();
        m_collisionObjects.swap(i, m_collisionObjects.size() - 1);
        m_collisionObjects[i]->setWorldArrayIndex(i);
        m_collisionObjects.pop_back();
        body->setWorldArrayIndex(-1);
        m_nonStaticRigidBodies.remove(body);
    }
    void TakeBack(btRigidBody* body) {
        body->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(body);
        m_nonStaticRigidBodies.push_back(body);
        updateSingleAabb(body);
    }

protected:
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(dt);
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }
};

bool AwakeSimulated(int group) { return (group & kSimulatedFlag) && !(group & kRestingFlag); }
bool MovesUnsimulated(int group) { return (group & kMovingFlag) && !(group & kSimulatedFlag); }

// Two solid colliders pair when one is a simulated body awake, or one is resting and the other
// something that moves and may wake it (a kinematic body or a mover). Resting bodies keep no
// pairs among themselves or with static colliders: nothing happens between them.
bool MayMeet(int group0, int group1) {
    if (AwakeSimulated(group0) || AwakeSimulated(group1)) return true;
    return ((group0 & kRestingFlag) && MovesUnsimulated(group1)) || ((group1 & kRestingFlag) && MovesUnsimulated(group0));
}

// Pairs are made only where something can happen: trigger events (a trigger and something
// moving) or a simulated body's contacts; never between parts of one body.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
        if ((g0 | g1) & kTriggerGroup ? !((g0 | g1) & kMovingFlag) : !MayMeet(g0, g1)) return false;
        const PhysicsBody* a = BodyOf(p0);
        const PhysicsBody* b = BodyOf(p1);
        return a && b && a->group != b->group;
    }
};

// Trigger pairs are the world's own business (see Overlap): Bullet computes contacts only for
// solid pairs.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->hasContactResponse() && b->hasContactResponse() && btCollisionDispatcher::needsCollision(a, b);
    }
    // A contact manifold put aside leaves the list Bullet visits each step, and comes back.
    void Park(btPersistentManifold* manifold) {
        const int i = manifold->m_index1a;
        m_manifoldsPtr.swap(i, m_manifoldsPtr.size() - 1);
        m_manifoldsPtr[i]->m_index1a = i;
        m_manifoldsPtr.pop_back();
    }
    void Unpark(btPersistentManifold* manifold) {
        manifold->m_index1a = m_manifoldsPtr.size();
        m_manifoldsPtr.push_back(manifold);
    }
};

std::uint64_t ProxyPairKey(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const auto x = static_cast<std::uint32_t>(a->m_uniqueId), y = static_cast<std::uint32_t>(b->m_uniqueId);
    return x < y ? std::uint64_t(x) << 32 | y : std::uint64_t(y) << 32 | x;
}

}  // namespace

// The contacts of pairs dropped at rest, kept aside (out of Bullet's sight) so that a heap that
// wakes carries on from the contacts it had, as if it had never let them go.
class ParkedContacts {
public:
    explicit ParkedContacts(btCollisionDispatcher& dispatcher) : dispatcher_(static_cast<Dispatcher&>(dispatcher)) {}
    ~ParkedContacts() {
        for (auto& [key, algorithm] : parked_) Free(algorithm);
    }

    void Park(btBroadphasePair& pair) {
        if (!pair.m_algorithm) return;
        ForEachManifold(*pair.m_algorithm, [this](btPersistentManifold* m) { dispatcher_.Park(m); });
        parked_[ProxyPairKey(pair.m_pProxy0, pair.m_pProxy1)] = pair.m_algorithm;
        ++perProxy_[pair.m_pProxy0->m_uniqueId];
        ++perProxy_[pair.m_pProxy1->m_uniqueId];
        pair.m_algorithm = nullptr;
    }
    void Restore(btBroadphasePair& pair) {
        auto it = parked_.find(ProxyPairKey(pair.m_pProxy0, pair.m_pProxy1));
        if (it == parked_.end()) return;
        btCollisionAlgorithm* algorithm = it->second;
        Erased(it->first);
        parked_.erase(it);
        if (pair.m_algorithm) {
            Free(algorithm);
            return;
        }
        ForEachManifold(*algorithm, [this](btPersistentManifold* m) { dispatcher_.Unpark(m); });
        pair.m_algorithm = algorithm;
    }
    // The proxy's shape changes or it goes: what was kept of its pairs is no longer any use.
    void Forget(const btBroadphaseProxy* proxy) {
        if (!proxy || !perProxy_.contains(proxy->m_uniqueId)) return;
        const auto id = static_cast<std::uint32_t>(proxy->m_uniqueId);
        std::erase_if(parked_, [&](const auto& entry) {
            const bool mine = static_cast<std::uint32_t>(entry.first >> 32) == id || static_cast<std::uint32_t>(entry.first) == id;
            if (mine) {
                Free(entry.second);
                Erased(entry.first);
            }
            return mine;
        });
    }

private:
    static void ForEachManifold(btCollisionAlgorithm& algorithm, const std::function<void(btPersistentManifold*)>& f) {
        btManifoldArray manifolds;
        algorithm.getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) f(manifolds[i]);
    }
    void Free(btCollisionAlgorithm* algorithm) {
        ForEachManifold(*algorithm, [this](btPersistentManifold* m) { dispatcher_.Unpark(m); });
        algorithm->~btCollisionAlgorithm();
        dispatcher_.freeCollisionAlgorithm(algorithm);
    }

    void Erased(std::uint64_t key) {
        for (const int id : {static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu)})
            if (--perProxy_[id] == 0) perProxy_.erase(id);
    }

    Dispatcher& dispatcher_;
    std::unordered_map<std::uint64_t, btCollisionAlgorithm*> parked_;
    std::unordered_map<int, int> perProxy_;  // parked pairs of each proxy, by its id
};

namespace {

// ---- Exact overlap of two shapes

bool CoreOf(const btCollisionObject& o, PhysicsBody::Core& out) {
    const btCollisionShape* s = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        out = {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius()};
        return true;
    }
    if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* c = static_cast<const btCapsuleShape*>(s);
        const btVector3 half = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
        out = {t.getOrigin() - half, t.getOrigin() + half, c->getRadius()};
        return true;
    }
    return false;
}

// Keeps the world-space core of a round collider in step with its Bullet object.
void UpdateCore(PhysicsBody& b) { b.round = CoreOf(*b.object, b.core); }

btScalar Clamp01(btScalar x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// Squared distance between segments p1q1 and p2q2: the closest points, clamped to both segments.
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = 1e-12f;
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny ? Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

bool RoundOverlap(const PhysicsBody::Core& a, const PhysicsBody::Core& b) {
    const btScalar reach = a.radius + b.radius;
    return SegmentDistance2(a.p, a.q, b.p, b.q) < reach * reach;
}

bool SphereBoxOverlap(const btVector3& centre, btScalar radius, const btCollisionObject& box) {
    const btVector3 local = box.getWorldTransform().invXform(centre);
    const btVector3 half = static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
    btVector3 out(0, 0, 0);
    for (int i = 0; i < 3; ++i) out[i] = std::max(std::abs(local[i]) - half[i], btScalar(0));
    return out.length2() < radius * radius;
}

// Any two convex shapes: GJK on their cores, then their margins.
bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    if (btGjkEpaSolver2::Distance(sa, a.getWorldTransform(), sb, b.getWorldTransform(), guess, r))
        return r.distance < sa->getMargin() + sb->getMargin();
    return true;  // the cores meet
}

bool Overlap(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.round && b.round) return RoundOverlap(a.core, b.core);
    const bool boxA = a.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool boxB = b.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (a.round && a.core.p == a.core.q && boxB) return SphereBoxOverlap(a.core.p, a.core.radius, *b.object);
    if (b.round && b.core.p == b.core.q && boxA) return SphereBoxOverlap(b.core.p, b.core.radius, *a.object);
    return ConvexOverlap(*a.object, *b.object);
}

bool Sleeping(const PhysicsBody& b) { return b.simulated() && !b.object->isActive(); }

// Neither side can change the overlap before something wakes the sleeping one.
bool AtRest(const PhysicsBody& a, const PhysicsBody& b) {
    const bool aStill = a.kind == PhysicsBody::Kind::Static || Sleeping(a);
    const bool bStill = b.kind == PhysicsBody::Kind::Static || Sleeping(b);
    return aStill && bStill && (Sleeping(a) || Sleeping(b));
}

// A pair's key: the earlier collider's serial high, so keys sort in the delivery order.
std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) { return std::uint64_t(first) << 32 | second; }
std::uint32_t PairFirst(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t PairSecond(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
bool PairHas(std::uint64_t key, std::uint32_t serial) { return PairFirst(key) == serial || PairSecond(key) == serial; }

Rigidbody* FindRigidbody(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

class WakeCallback final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!o->isStaticOrKinematicObject()) o->activate(true);
        return true;
    }
};

// Drops the pairs the filter no longer wants (those of bodies just laid to rest), their contacts
// parked.
class DropUnwantedPairs final : public btOverlapCallback {
public:
    DropUnwantedPairs(const btOverlapFilterCallback& filter, ParkedContacts& parked) : filter_(filter), parked_(parked) {}
    bool processOverlap(btBroadphasePair& pair) override {
        if (filter_.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return false;
        parked_.Park(pair);
        return true;
    }

private:
    const btOverlapFilterCallback& filter_;
    ParkedContacts& parked_;
};

// The colliders whose bounds overlap a body's in the broadphase, as sweep and prune sees them.
class OverlappingProxies final : public btBroadphaseAabbCallback {
public:
    OverlappingProxies(bt32BitAxisSweep3& broadphase, btBroadphaseProxy* self) : broadphase_(broadphase), self_(self) {}
    std::vector<btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        btBroadphaseProxy* other = static_cast<btCollisionObject*>(proxy->m_clientObject)->getBroadphaseHandle();
        if (other && other != self_ && broadphase_.testAabbOverlap(self_, other)) found.push_back(other);
        return true;
    }

private:
    bt32BitAxisSweep3& broadphase_;
    btBroadphaseProxy* self_;
};

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const PhysicsBody& self)
        : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {
        m_collisionFilterGroup = kSolidGroup;
        m_collisionFilterMask = kSolidGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const PhysicsBody* other = BodyOf(proxy);
        return other && other != &self_ && &other->collider->gameObject() != &self_.collider->gameObject();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btMatrix3x3& basis = r.m_hitCollisionObject->getWorldTransform().getBasis();
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
        if (n.dot(dir_) >= 0.0f) return 1.0f;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const PhysicsBody& self_;
    btVector3 dir_;
};

}  // namespace

// ---- The world

PhysicsWorld::PhysicsWorld() {
    if (currentWorld) throw std::logic_error("only one physics world may exist at a time");
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(configuration_.get());
    parked_ = std::make_unique<ParkedContacts>(*dispatcher_);
    broadphase_ = std::make_unique<Broadphase>();
    pairFilter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
    world->beforeContacts = [this] { WakeTouchedHeaps(); };
    world_ = std::move(world);
    world_->setGravity(ToBt(gravity_));
    world_->setForceUpdateAllAabbs(false);  // static colliders update theirs when moved
    currentWorld = this;
    Engine::current().AddSystem(this);
    // Colliders that were enabled before the world existed.
    for (Component* c : Engine::current().components()) {
        auto* collider = dynamic_cast<Collider*>(c);
        if (collider && collider->isActiveAndEnabled() && !collider->isDestroying()) Attach(*collider);
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine::exists()) Engine::current().RemoveSystem(this);
    while (!bodies_.empty()) Remove(*bodies_.back()->collider);
    touching_.clear();
    world_.reset();
    parked_.reset();
    if (currentWorld == this) currentWorld = nullptr;
}

PhysicsWorld& PhysicsWorld::current() {
    if (!currentWorld) throw std::logic_error("no physics world");
    return *currentWorld;
}

PhysicsWorld* PhysicsWorld::find() { return currentWorld; }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (auto& b : bodies_)
        if (b->simulated()) {
            b->rigid()->setGravity(b->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            b->rigid()->activate(true);
        }
    restingWoken_ = true;
}

// ---- Colliders coming and going

void PhysicsWorld::Attach(Collider& collider) {
    if (collider.body_) return;
    if (bodies_.size() + 2 >= kMaxColliders) {
        Log::Error("physics: more than " + std::to_string(kMaxColliders - 2) + " colliders; '" +
                   collider.gameObject().path() + "' takes no part");
        return;
    }
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &collider;
    body->self = &collider;
    body->serial = collider.serial();
    body->index = bodies_.size();
    collider.body_ = body.get();
    Build(*body);
    bodies_.push_back(std::move(body));
    fresh_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    PhysicsBody* body = collider.body_;
    if (!body) return;
    Unbuild(*body);
    collider.body_ = nullptr;
    const std::size_t i = body->index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

void PhysicsWorld::Forget(Collider& collider) {
    ++epoch_;
    if (!collider.body_) return;
    Remove(collider);
    const std::uint32_t serial = collider.serial();
    std::erase_if(touching_, [serial](const TriggerPair& p) { return PairHas(p.key, serial); });
}

void PhysicsWorld::Detach(Collider& collider) {
    if (!collider.body_) return;
    ++epoch_;
    Rigidbody* rb = collider.body_->rigidbody.get();
    const bool wasItsShape = rb && collider.body_->ownsBody;
    Remove(collider);
    // Another collider of that object becomes the body's shape.
    if (wasItsShape && rb->isActiveAndEnabled() && !rb->isDestroying()) RefreshBodiesUnder(rb->gameObject());
    // The pairs end now; the other side hears of it, if it heard of the Enter.
    std::vector<std::pair<TriggerPair, int>> owed;  // pair, receiving side
    const std::uint32_t serial = collider.serial();
    std::erase_if(touching_, [&](const TriggerPair& p) {
        const bool isA = PairFirst(p.key) == serial, isB = PairSecond(p.key) == serial;
        if (!isA && !isB) return false;
        if (isA && p.told[1]) owed.emplace_back(p, 1);
        if (isB && p.told[0]) owed.emplace_back(p, 0);
        return true;
    });
    for (auto& [pair, side] : owed) DeliverExitTo(pair, side);
}

void PhysicsWorld::RefreshBodiesUnder(GameObject& root) {
    std::vector<PhysicsBody*> found;
    std::vector<GameObject*> objects{&root};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        for (GameObject* child : objects[i]->children()) objects.push_back(child);
        for (auto& c : objects[i]->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->body_)
                found.push_back(collider->body_);
    }
    // Unbuild all first so the first collider of a body's object becomes its shape.
    std::sort(found.begin(), found.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->serial < b->serial; });
    for (PhysicsBody* b : found) Unbuild(*b);
    for (PhysicsBody* b : found) Build(*b);
}

// ---- Building the Bullet side

void PhysicsWorld::Build(PhysicsBody& b) {
    Collider& c = *b.collider;
    b.mover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    Rigidbody* rb = b.mover ? nullptr : FindRigidbody(c);
    b.rigidbody = rb;
    b.trigger = !b.mover && c.isTrigger;
    b.ownsBody = rb && &rb->gameObject() == &c.gameObject() && !rb->body_;
    if (b.ownsBody) rb->body_ = &b;
    b.kind = b.ownsBody && !rb->isKinematic ? PhysicsBody::Kind::Dynamic
             : (rb || b.mover)              ? PhysicsBody::Kind::Moving
                                            : PhysicsBody::Kind::Static;
    b.group = rb ? &rb->gameObject() : &c.gameObject();
    b.velocity = Vec3(0.0f);
    b.heap = 0;

    const Pose pose = WorldPose(c.gameObject(), c.center);
    b.spec = c.shape();
    b.center = c.center;
    b.scale = pose.scale;
    b.stamp = TransformStamp(c.gameObject());
    b.shape = MakeShape(b.spec, b.scale);
    const btTransform t = ToBt(pose);

    if (b.simulated()) {
        b.mass = std::max(rb->mass, 1e-4f);
        b.useGravity = rb->useGravity;
        btVector3 inertia(0, 0, 0);
        b.shape->calculateLocalInertia(b.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape.get(), inertia);
        info.m_startWorldTransform = t;
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0.0f, kAngularDamping);  // linear drag is the Rigidbody's own
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.object = std::move(body);
    } else {
        // Kinematic bodies are plain moving objects too: Bullet need not integrate them.
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(b.shape.get());
        b.object->setWorldTransform(t);
        // Its bounds change only when moved. A kinematic one counts as awake in the steps after
        // it moved: then it wakes the simulated bodies it touches, and while still it lets them sleep.
        if (b.kind == PhysicsBody::Kind::Moving) b.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        b.object->setActivationState(ISLAND_SLEEPING);
        b.moved = true;
    }
    if (b.trigger)
        b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.object->setUserPointer(&b);
    Moved(b);

    if (btRigidBody* body = b.rigid()) {
        world_->addRigidBody(body, GroupOf(b), -1);
        // Adding overwrites a body's gravity: set it afterwards.
        body->setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        body->setLinearVelocity(ToBt(rb->velocity_));
    } else {
        world_->addCollisionObject(b.object.get(), GroupOf(b), -1);
    }
    if (b.kind == PhysicsBody::Kind::Static) WakeAround(b);
}

void PhysicsWorld::Unbuild(PhysicsBody& b) {
    if (!b.object) return;
    if (Rigidbody* rb = b.rigidbody.get(); rb && b.ownsBody) {
        rb->velocity_ = b.simulated() ? ToVec(b.rigid()->getLinearVelocity()) : b.velocity;
        rb->body_ = nullptr;
    }
    WakeAround(b);  // what rested on it falls
    parked_->Forget(b.object->getBroadphaseHandle());
    if (b.heap) static_cast<DynamicsWorld&>(*world_).TakeBack(b.rigid());
    b.heap = 0;
    if (btRigidBody* body = b.rigid()) {
        world_->removeRigidBody(body);
    } else {
        world_->removeCollisionObject(b.object.get());
    }
    b.object.reset();
    b.shape.reset();
    b.rigidbody.reset();
    b.ownsBody = false;
}

void PhysicsWorld::Rebuild(PhysicsBody& b) {
    Unbuild(b);
    Build(b);
}

// A new shape for changed fields or scale. Bullet's cached contacts belong to the old shape.
void PhysicsWorld::Reshape(PhysicsBody& b) {
    const Collider& c = *b.collider;
    b.spec = c.shape();
    b.center = c.center;
    auto shape = MakeShape(b.spec, b.scale);
    b.object->setCollisionShape(shape.get());
    if (btRigidBody* body = b.rigid()) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        body->setMassProps(b.mass, inertia);
        body->updateInertiaTensor();
        body->activate(true);
    }
    b.shape = std::move(shape);
    b.moved = true;
    Moved(b);
    if (btBroadphaseProxy* proxy = b.object->getBroadphaseHandle()) {
        world_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        parked_->Forget(proxy);
    }
}

// Puts the Bullet object where the collider's object is now.
void PhysicsWorld::Place(PhysicsBody& b) {
    const Pose pose = WorldPose(b.collider->gameObject(), b.collider->center);
    const btTransform t = ToBt(pose);
    const bool rescaled = pose.scale != b.scale;
    b.scale = pose.scale;
    if (rescaled) Reshape(b);
    const bool isStatic = b.kind == PhysicsBody::Kind::Static;
    if (isStatic) WakeAround(b);
    if (syncing_ && b.ownsBody && !b.simulated())
        b.velocity = (ToVec(t.getOrigin()) - ToVec(b.object->getWorldTransform().getOrigin())) / stepDt_;
    if (b.kind == PhysicsBody::Kind::Moving && Shifted(b.object->getWorldTransform(), t)) b.moved = true;
    b.object->setWorldTransform(t);
    if (b.simulated()) {
        b.object->setInterpolationWorldTransform(t);
        b.object->activate(true);
    }
    Moved(b);
    // During the step Bullet updates the bounds of everything awake itself.
    const bool awakeInStep = b.simulated() || (b.kind == PhysicsBody::Kind::Moving && b.moved);
    if (!syncing_ || !awakeInStep) world_->updateSingleAabb(b.object.get());
    if (isStatic) WakeAround(b);
}

// Bullet wakes nothing for a collider the game moves or takes away: bodies resting against a
// solid one are woken here. A trigger pushes nothing.
void PhysicsWorld::WakeAround(const PhysicsBody& b) {
    if (!b.solid()) return;
    const btBroadphaseProxy* proxy = b.object->getBroadphaseHandle();
    if (!proxy) return;
    WakeCallback wake;
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, wake);
    restingWoken_ = true;
}

// The body's shape or place changed: its round core follows, and the next trigger round tests
// its overlaps afresh (until then, one that neither side changed still stands as it was).
void PhysicsWorld::Moved(PhysicsBody& b) {
    UpdateCore(b);
    b.freshUntil = triggerRound_ + 1;
}

void PhysicsWorld::Refresh(Collider& collider) {
    PhysicsBody* b = collider.body_;
    if (!b) return;
    const Collider& c = *b->collider;
    if (c.shape() != b->spec || c.center != b->center) {
        Reshape(*b);
        Place(*b);
    }
    if (const std::uint64_t stamp = TransformStamp(c.gameObject()); stamp != b->stamp) {
        b->stamp = stamp;
        Place(*b);
    }
}

// ---- The step

void PhysicsWorld::FixedStep(float dt) {
    fresh_.clear();
    syncing_ = true;
    stepDt_ = dt;
    stepFrame_ = Engine::current().clock().frameCount;
    for (std::size_t i = 0; i < bodies_.size(); ++i) Sync(*bodies_[i], dt);
    syncing_ = false;
    world_->stepSimulation(dt, 0, dt);
    bool fellAsleep = false;
    for (auto& b : bodies_) {
        if (!b->simulated()) continue;
        if (b->object->isActive()) {
            WriteBack(*b);
        } else if (!b->heap) {
            fellAsleep = true;
        }
    }
    if (fellAsleep) LayToRest();
    MoveFreeBodies(dt);
    UpdateTriggers();
}

void PhysicsWorld::Track(Rigidbody& body) {
    if (std::find(rigidbodies_.begin(), rigidbodies_.end(), Ref<Rigidbody>(&body)) == rigidbodies_.end())
        rigidbodies_.push_back(&body);
}

void PhysicsWorld::Untrack(Rigidbody& body) { std::erase(rigidbodies_, Ref<Rigidbody>(&body)); }

// Bodies without a shape in the world: integrated here, a step at a time.
void PhysicsWorld::MoveFreeBodies(float dt) {
    bool gone = false;
    for (const Ref<Rigidbody>& ref : rigidbodies_) {
        Rigidbody* found = ref.get();
        gone |= !found;
        if (!found || found->body_ || found->isKinematic || !found->isActiveAndEnabled()) continue;
        Rigidbody& rb = *found;
        Vec3 v = rb.velocity_ + (rb.ForceForStep(stepFrame_) / std::max(rb.mass, 1e-4f) + (rb.useGravity ? gravity_ : Vec3(0.0f))) * dt;
        v /= 1.0f + rb.drag * dt;
        rb.velocity_ = v;
        rb.transform().Translate(v * dt);
    }
    if (gone) std::erase_if(rigidbodies_, [](const Ref<Rigidbody>& r) { return !r; });
}

void PhysicsWorld::Sync(PhysicsBody& b, float dt) {
    const Collider& c = *b.collider;
    Rigidbody* rb = b.rigidbody.get();
    const bool lostBody = !b.rigidbody.isNone() && (!rb || !rb->isActiveAndEnabled() || rb->isDestroying());
    const bool kindChanged = rb && b.ownsBody && rb->isKinematic == b.simulated();
    const bool triggerChanged = !b.mover && c.isTrigger != b.trigger;
    b.takesPart = !c.isDestroying();
    if (lostBody || kindChanged || triggerChanged) {
        Rebuild(b);
        rb = b.rigidbody.get();
    }
    if (b.ownsBody && !b.simulated()) b.velocity = Vec3(0.0f);
    Refresh(*b.collider);
    if (b.simulated()) SyncRigidbody(b, *rb, dt);
    if (b.kind == PhysicsBody::Kind::Moving) {
        b.object->forceActivationState(b.moved ? ACTIVE_TAG : ISLAND_SLEEPING);
        b.moved = false;
    }
    if (b.heap && b.object->isActive()) restingWoken_ = true;
}

void PhysicsWorld::SyncRigidbody(PhysicsBody& b, Rigidbody& rb, float dt) {
    btRigidBody* body = b.rigid();
    if (const float mass = std::max(rb.mass, 1e-4f); mass != b.mass) {
        b.mass = mass;
        btVector3 inertia(0, 0, 0);
        b.shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
    }
    if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        body->setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        body->activate(true);
    }
    if (const Vec3 force = rb.ForceForStep(stepFrame_); force != Vec3(0.0f)) {
        body->activate(true);
        body->applyCentralForce(ToBt(force));
    }
    if (rb.drag > 0.0f && body->isActive())
        body->setLinearVelocity(body->getLinearVelocity() / (1.0f + rb.drag * dt));
}

void PhysicsWorld::WriteBack(PhysicsBody& b) {
    const btTransform& t = b.rigid()->getWorldTransform();
    const Quat rotation = ToQuat(t.getRotation());
    Transform& tr = b.collider->transform();
    tr.SetRotation(rotation);
    tr.SetPosition(ToVec(t.getOrigin()) - rotation * (b.center * b.scale));
    b.stamp = TransformStamp(b.collider->gameObject());
    Moved(b);
}

Vec3 PhysicsWorld::VelocityOf(const Rigidbody& rb) const {
    if (!rb.body_) return rb.velocity_;
    return rb.body_->simulated() ? ToVec(rb.body_->rigid()->getLinearVelocity()) : rb.body_->velocity;
}

void PhysicsWorld::SetVelocityOf(Rigidbody& rb, const Vec3& velocity) {
    if (!rb.body_ || !rb.body_->simulated()) return;
    rb.body_->rigid()->setLinearVelocity(ToBt(velocity));
    rb.body_->rigid()->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const { return rb.body_ && Sleeping(*rb.body_); }

// ---- Resting heaps
//
// Bullet visits every pair it keeps in every step, asleep or not, and a heap of pieces has many.
// So the bodies of an island that has fallen asleep rest: they keep their pairs with triggers and
// with what moves (which may wake them) and drop the others, and leave Bullet's lists of bodies
// (see DynamicsWorld::SetAside) while staying in its broadphase. Before Bullet next looks for contacts
// with a resting body awake (the game moved, pushed or pulled it, or took away what it rested on)
// or met by something solid that moves, its whole island gets its pairs back; from there on Bullet
// wakes it as it would have.

void PhysicsWorld::LayToRest() {
    std::vector<std::pair<int, std::uint64_t>> heaps;  // island tag, heap
    for (auto& b : bodies_) {
        if (!b->simulated() || b->heap || b->object->isActive()) continue;
        const int island = b->object->getIslandTag();
        auto it = std::find_if(heaps.begin(), heaps.end(), [island](const auto& h) { return h.first == island; });
        if (it == heaps.end()) it = heaps.insert(heaps.end(), {island, ++heapCount_});
        b->heap = it->second;
        b->object->getBroadphaseHandle()->m_collisionFilterGroup |= kRestingFlag;
        static_cast<DynamicsWorld&>(*world_).SetAside(b->rigid());
    }
    DropUnwantedPairs drop(*pairFilter_, *parked_);
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
}

// A resting body woken, or paired with a moving solid that is awake (a simulated body, or a
// kinematic one or a mover that moved): its heap gets its pairs back.
void PhysicsWorld::WakeTouchedHeaps() {
    std::vector<std::uint64_t> waking;
    if (restingWoken_)
        for (auto& b : bodies_)
            if (b->heap && b->object->isActive()) waking.push_back(b->heap);
    restingWoken_ = false;
    const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const PhysicsBody* a = BodyOf(pairs[i].m_pProxy0);
        const PhysicsBody* b = BodyOf(pairs[i].m_pProxy1);
        if (!a->heap == !b->heap) continue;
        if (!a->heap) std::swap(a, b);
        if (b->solid() && b->kind != PhysicsBody::Kind::Static && b->object->isActive()) waking.push_back(a->heap);
    }
    while (!waking.empty()) {
        const std::uint64_t heap = waking.back();
        waking.pop_back();
        for (auto& b : bodies_)
            if (b->heap == heap) Unrest(*b, waking);
    }
}

// Back among Bullet's pairs; resting neighbours of another heap wake with it, as they would in
// Bullet's island.
void PhysicsWorld::Unrest(PhysicsBody& b, std::vector<std::uint64_t>& waking) {
    b.heap = 0;
    static_cast<DynamicsWorld&>(*world_).TakeBack(b.rigid());
    btBroadphaseProxy* proxy = b.object->getBroadphaseHandle();
    proxy->m_collisionFilterGroup &= ~kRestingFlag;
    OverlappingProxies around(static_cast<bt32BitAxisSweep3&>(*broadphase_), proxy);
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, around);
    for (btBroadphaseProxy* other : around.found) {
        if (const PhysicsBody* o = BodyOf(other); o->heap && o->heap != b.heap) waking.push_back(o->heap);
        if (btBroadphasePair* pair = broadphase_->getOverlappingPairCache()->addOverlappingPair(proxy, other))
            parked_->Restore(*pair);
    }
}

// ---- Sweeps

Vec3 PhysicsWorld::ShapeCentre(const Collider& collider) {
    return collider.transform().TransformPoint(collider.center);
}

bool PhysicsWorld::Sweep(const Collider& shapeOf, const Vec3& from, const Vec3& to, SweepHit& hit) {
    const PhysicsBody* b = shapeOf.body_;
    if (!b || from == to) return false;
    // Colliders made since the last step usually had their fields set after they were added.
    for (const Ref<Collider>& c : fresh_)
        if (Collider* collider = c.get()) Refresh(*collider);
    fresh_.clear();
    const auto* shape = dynamic_cast<const btConvexShape*>(b->shape.get());
    if (!shape) return false;
    const btQuaternion rotation = b->object->getWorldTransform().getRotation();
    SweepCallback callback(ToBt(from), ToBt(to), *b);
    world_->convexSweepTest(shape, btTransform(rotation, ToBt(from)), btTransform(rotation, ToBt(to)), callback);
    if (!callback.hasHit()) return false;
    hit.fraction = callback.m_closestHitFraction;
    hit.normal = glm::normalize(ToVec(callback.m_hitNormalWorld));
    hit.collider = BodyOf(callback.m_hitCollisionObject)->collider;
    return true;
}

// ---- Trigger events

// Pairs neither side of which changed since the last step stand as they were (see Moved): those
// that touched are carried over, the others are passed by. Only the rest are tested.
void PhysicsWorld::CollectTouching(std::vector<TriggerPair>& out) {
    out.clear();
    ++triggerRound_;
    const auto unchanged = [this](const PhysicsBody& a, const PhysicsBody& b) {
        return a.freshUntil < triggerRound_ && b.freshUntil < triggerRound_;
    };
    for (const TriggerPair& p : touching_) {
        if (!unchanged(*p.bodyA, *p.bodyB) || !p.bodyA->takesPart || !p.bodyB->takesPart) continue;
        out.push_back(p);
        out.back().resting = AtRest(*p.bodyA, *p.bodyB);
    }
    const std::size_t carried = out.size();
    const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const int both = pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup;
        if (!(both & kTriggerGroup)) continue;
        PhysicsBody* a = BodyOf(pair.m_pProxy0);
        PhysicsBody* b = BodyOf(pair.m_pProxy1);
        if (!a->takesPart || !b->takesPart || unchanged(*a, *b) || !Overlap(*a, *b)) continue;
        if (a->serial > b->serial) std::swap(a, b);
        TriggerPair p;
        p.key = PairKey(a->serial, b->serial);
        p.a = a->self;
        p.b = b->self;
        p.bodyA = a;
        p.bodyB = b;
        p.resting = AtRest(*a, *b);
        out.push_back(p);
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(carried), out.end());
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(carried), out.end());
}

void PhysicsWorld::UpdateTriggers() {
    std::vector<TriggerPair>& now = scratchPairs_;
    CollectTouching(now);
    // Merge the sorted lists: only before is an Exit, only now an Enter, both a Stay.
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < now.size()) {
        if (j == now.size() || (i < touching_.size() && touching_[i] < now[j])) {
            events_.push_back({Phase::Exit, touching_[i++], 0});
        } else if (i == touching_.size() || now[j] < touching_[i]) {
            events_.push_back({Phase::Enter, now[j], j});
            ++j;
        } else {
            now[j].told[0] = touching_[i].told[0];
            now[j].told[1] = touching_[i].told[1];
            if (!now[j].resting) events_.push_back({Phase::Stay, now[j], j});
            ++i, ++j;
        }
    }
    touching_.swap(now);
    eventsEpoch_ = epoch_;
    // Callbacks may attach, detach and destroy colliders; they change touching_, never events_.
    for (const TriggerEvent& e : events_) {
        Deliver(e, 0);
        Deliver(e, 1);
    }
}

PhysicsWorld::TriggerPair* PhysicsWorld::FindTouching(std::uint64_t key) {
    TriggerPair probe;
    probe.key = key;
    auto it = std::lower_bound(touching_.begin(), touching_.end(), probe);
    return it != touching_.end() && it->key == key ? &*it : nullptr;
}

// The standing pair of an Enter or Stay, if it still stands. Until a collider leaves or goes
// (the epoch moves on) the pairs stay where the step put them and both colliders exist.
PhysicsWorld::TriggerPair* PhysicsWorld::Live(const TriggerEvent& e) {
    if (epoch_ == eventsEpoch_) return &touching_[e.live];
    if (!e.pair.a || !e.pair.b) return nullptr;
    return FindTouching(e.pair.key);
}

// Whether side `side` of the event may still get calls: both colliders exist and, for Enter and
// Stay, the pair still stands and that side has had its Enter.
bool PhysicsWorld::StillDue(const TriggerEvent& e, int side) {
    if (e.phase == Phase::Exit) return e.pair.told[side] && (epoch_ == eventsEpoch_ || (e.pair.a && e.pair.b));
    const TriggerPair* live = Live(e);
    return live && live->told[side];
}

void PhysicsWorld::Deliver(const TriggerEvent& e, int side) {
    if (e.phase == Phase::Enter) {
        TriggerPair* live = Live(e);
        if (!live) return;
        live->told[side] = true;
    }
    if (!StillDue(e, side)) return;
    Collider* receiver = (side == 0 ? e.pair.a : e.pair.b).get();
    Collider* other = (side == 0 ? e.pair.b : e.pair.a).get();
    const std::size_t start = receivers_.size();
    for (auto& c : receiver->gameObject().components())
        if (e.phase != Phase::Stay || c->hearsTriggerStay()) receivers_.push_back(c.get());
    // While an Enter goes round, an Exit owed in the middle of it goes only to those it reached.
    const std::size_t mine = entering_.size();
    if (e.phase == Phase::Enter) entering_.push_back({e.pair.key, side, start, start});
    std::uint64_t checked = epoch_;
    for (std::size_t k = start; k < receivers_.size(); ++k) {
        if (epoch_ != checked) {
            if (!StillDue(e, side)) break;
            checked = epoch_;
        }
        const Ref<Component> target = receivers_[k];
        Component* c = target.get();
        if (!c || c->isDestroying() || !c->gameObject().activeInHierarchy()) continue;
        if (e.phase == Phase::Enter) entering_[mine].reached = k + 1;
        CallHook(target, e.phase, *other);
    }
    entering_.resize(mine);
    receivers_.resize(start);
}

void PhysicsWorld::DeliverExitTo(const TriggerPair& pair, int side) {
    const Ref<Collider>& receiver = side == 0 ? pair.a : pair.b;
    const Ref<Collider>& other = side == 0 ? pair.b : pair.a;
    if (!receiver || !other) return;
    const std::size_t start = receivers_.size();
    auto partial = std::find_if(entering_.begin(), entering_.end(), [&](const Entering& d) {
        return d.key == pair.key && d.side == side;
    });
    if (partial != entering_.end()) {
        for (std::size_t k = partial->start; k < partial->reached; ++k) {
            const Ref<Component> reached = receivers_[k];
            receivers_.push_back(reached);
        }
    } else {
        for (auto& c : receiver->gameObject().components()) receivers_.push_back(c.get());
    }
    for (std::size_t k = start; k < receivers_.size(); ++k) {
        if (!receiver || !other) break;
        const Ref<Component> target = receivers_[k];
        Component* c = target.get();
        if (c && !c->isDestroying() && c->gameObject().activeInHierarchy()) CallHook(target, Phase::Exit, *other);
    }
    receivers_.resize(start);
}

// A failing callback is logged and the others still run; bad data ends the run.
void PhysicsWorld::CallHook(const Ref<Component>& target, Phase phase, Collider& other) {
    try {
        switch (phase) {
            case Phase::Enter: target->OnTriggerEnter(other); break;
            case Phase::Stay: target->OnTriggerStay(other); break;
            case Phase::Exit: target->OnTriggerExit(other); break;
        }
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
        std::string where = "a destroyed component";
        if (target) where = std::string(target->className()) + " on '" + target->gameObject().path() + "'";
        Log::Error(std::string(kNames[static_cast<int>(phase)]) + " of " + where + ": " + e.what());
    }
}

}  // namespace qv
