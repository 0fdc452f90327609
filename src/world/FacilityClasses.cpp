/*
 * Enters the four facility components in the registry, each under a string equal to its C++ class
 * name; the strings are written out, so renaming a class does not change its key.
 */
#include "world/FacilityClasses.h"

#include "host/core/Registry.h"
#include "world/BlacksmithController.h"
#include "world/HeroHouseController.h"
#include "world/WorkerHouseController.h"
#include "world/WorkerUpgradeHouseController.h"

namespace qv {

void RegisterWorldFacilityClasses() {
    Registry::Add<WorkerHouseController>("WorkerHouseController");
    Registry::Add<WorkerUpgradeHouseController>("WorkerUpgradeHouseController");
    Registry::Add<BlacksmithController>("BlacksmithController");
    Registry::Add<HeroHouseController>("HeroHouseController");
}

}  // namespace qv
