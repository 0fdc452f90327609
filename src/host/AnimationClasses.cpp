// Registers the animation components with the registry.
#include "host/Animator.h"
#include "host/Registry.h"

namespace qv {

void RegisterAnimationClasses() { Registry::Add<Animator>("Animator"); }

}  // namespace qv
