/*
 * Ties colliders to the physics world, if there is one: enabling attaches them, disabling or
 * destroying detaches them.
 */
#include "host/physics/Collider.h"

#include "host/physics/Physics.h"

namespace qv {
namespace {
std::uint32_t nextSerial = 1;
}  // namespace

Collider::Collider() : serial_(nextSerial++) {}

// Forget drops its trigger pairs without sending exits, and moves the epoch on even when detached,
// so events still being delivered recheck their colliders.
Collider::~Collider() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Forget(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Attach(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Detach(*this);
}

// After an OnDisable this does nothing: Detach returns at once without a body.
void Collider::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->Detach(*this);
}

void Collider::Describe(ClassInfo<Collider>& c) {
    c.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

void BoxCollider::Describe(ClassInfo<BoxCollider>& c) { c.field("size", &BoxCollider::size); }

void SphereCollider::Describe(ClassInfo<SphereCollider>& c) { c.field("radius", &SphereCollider::radius); }

// While detached only the field changes; attaching builds the shape from it.
void CapsuleCollider::SetRadius(float r) {
    radius = r;
    if (isAttached())
        if (PhysicsWorld* world = PhysicsWorld::find()) world->Refresh(*this);
}

void CapsuleCollider::Describe(ClassInfo<CapsuleCollider>& c) {
    // Set through SetRadius to reshape at once; a written height waits for the next Refresh.
    c.property<float>("radius", [](CapsuleCollider& k) { return k.radius; },
                      [](CapsuleCollider& k, float r) { k.SetRadius(r); })
        .field("height", &CapsuleCollider::height);
}

}  // namespace qv
