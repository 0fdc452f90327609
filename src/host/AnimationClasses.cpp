// Registers the animation components with the registry.
#include "host/Registry.h"

namespace qv {

void RegisterAnimationClasses() {}

}  // namespace qv
