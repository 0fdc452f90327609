// Registers the physics components with the registry.
#include "host/Registry.h"

namespace qv {

void RegisterPhysicsClasses() {}

}  // namespace qv
