// Registers the physics components with the registry.
#include "host/CharacterMover.h"
#include "host/Collider.h"
#include "host/Registry.h"
#include "host/Rigidbody.h"

namespace qv {

// Collider goes in first, then the shapes and CharacterMover, each naming it as the second type;
// Rigidbody names none. The string is the name a class is registered under.
void RegisterPhysicsClasses() {
    Registry::Add<Collider>("Collider");
    Registry::Add<BoxCollider, Collider>("BoxCollider");
    Registry::Add<SphereCollider, Collider>("SphereCollider");
    Registry::Add<CapsuleCollider, Collider>("CapsuleCollider");
    Registry::Add<CharacterMover, Collider>("CharacterMover");
    Registry::Add<Rigidbody>("Rigidbody");
}

}  // namespace qv
