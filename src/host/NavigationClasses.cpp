// Registers the navigation components with the registry.
#include "host/Registry.h"

namespace qv {

void RegisterNavigationClasses() {}

}  // namespace qv
