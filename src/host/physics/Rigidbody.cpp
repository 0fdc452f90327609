/*
 * Keeps a rigidbody's own velocity and force and passes the rest to the physics world. While a
 * simulated body exists, velocity and sleep are asked of the world; otherwise the stored velocity
 * answers and the body counts as awake.
 */
#include "host/physics/Rigidbody.h"

#include "host/core/Engine.h"
#include "host/physics/Physics.h"

namespace qv {

void Rigidbody::AddForce(const Vec3& force) {
    const std::int64_t frame = Engine::current().clock().frameCount;
    if (forceFrame_ != frame) {
        force_ = Vec3(0.0f);
        forceFrame_ = frame;
    }
    force_ += force;
}

Vec3 Rigidbody::ForceForStep(std::int64_t frame) const {
    // A force added in frame 10 acts in steps of frames 10 and 11, but not 12, since 10 < 11. The
    // initial -2 fails even in frame 0.
    return forceFrame_ >= frame - 1 ? force_ : Vec3(0.0f);
}

Vec3 Rigidbody::velocity() const {
    if (body_)
        if (PhysicsWorld* world = PhysicsWorld::find()) return world->VelocityOf(*this);
    return velocity_;
}

bool Rigidbody::isSleeping() const {
    PhysicsWorld* world = body_ ? PhysicsWorld::find() : nullptr;
    return world && world->IsSleeping(*this);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored in either case, so a velocity set before there is a simulated body is not lost.
    velocity_ = v;
    if (body_)
        if (PhysicsWorld* world = PhysicsWorld::find()) world->SetVelocityOf(*this, v);
}

void Rigidbody::RefreshColliders() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->RefreshBodiesUnder(gameObject());
}

void Rigidbody::OnEnable() {
    RefreshColliders();
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Track(*this);
}
void Rigidbody::OnDisable() {
    RefreshColliders();
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Untrack(*this);
}
void Rigidbody::OnDestroy() { RefreshColliders(); }

void Rigidbody::Describe(ClassInfo<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .property<Vec3>("velocity", [](Rigidbody& r) { return r.velocity(); })
        .property<bool>("isSleeping", [](Rigidbody& r) { return r.isSleeping(); });
}

}  // namespace qv
