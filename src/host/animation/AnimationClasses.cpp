// Registers the animation components with the registry.
#include "host/animation/Animator.h"
#include "host/core/Registry.h"

namespace qv {

void RegisterAnimationClasses() { Registry::Add<Animator>("Animator"); }

}  // namespace qv
