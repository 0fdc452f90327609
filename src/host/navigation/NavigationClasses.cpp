// Registers the navigation components with the registry.
#include "host/core/Registry.h"
#include "host/navigation/NavAgent.h"
#include "host/navigation/NavGround.h"

namespace qv {

void RegisterNavigationClasses() {
    Registry::Add<NavAgent>("NavAgent");
    Registry::Add<NavGround>("NavGround");
    Registry::Add<NavObstacle>("NavObstacle");
}

}  // namespace qv
