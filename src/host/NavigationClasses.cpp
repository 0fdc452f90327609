// Registers the navigation components with the registry.
#include "host/NavAgent.h"
#include "host/NavGround.h"
#include "host/Registry.h"

namespace qv {

void RegisterNavigationClasses() {
    Registry::Add<NavAgent>("NavAgent");
    Registry::Add<NavGround>("NavGround");
    Registry::Add<NavObstacle>("NavObstacle");
}

}  // namespace qv
