// Registers the physics components with the registry.
#include "host/core/Registry.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace qv {

// The collider kinds, the character mover among them, are added with Collider named as their base,
// after Collider itself has been added; Rigidbody is added without naming a base.
void RegisterPhysicsClasses() {
    Registry::Add<Collider>("Collider");
    Registry::Add<BoxCollider, Collider>("BoxCollider");
    Registry::Add<SphereCollider, Collider>("SphereCollider");
    Registry::Add<CapsuleCollider, Collider>("CapsuleCollider");
    Registry::Add<CharacterMover, Collider>("CharacterMover");
    Registry::Add<Rigidbody>("Rigidbody");
}

}  // namespace qv
