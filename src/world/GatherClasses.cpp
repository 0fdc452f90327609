/*
 * Enters the components for pockets, flight, storage, loose items and robots in the registry, each
 * under its own class name as text. The warehouse and loose items bring a separate detector class,
 * and robots a separate look class.
 */
#include "world/GatherClasses.h"

#include "host/core/Registry.h"
#include "world/ParabolaFunction.h"
#include "world/PocketController.h"
#include "world/RobotController.h"
#include "world/Warehouse.h"

namespace qv {

void RegisterWorldGatherClasses() {
    Registry::Add<PocketController>("PocketController");
    Registry::Add<ParabolaFunction>("ParabolaFunction");
    Registry::Add<WarehouseController>("WarehouseController");
    Registry::Add<StockDetector>("StockDetector");
    Registry::Add<OwnerlessItemController>("OwnerlessItemController");
    Registry::Add<OwnerlessItemDetector>("OwnerlessItemDetector");
    Registry::Add<RobotController>("RobotController");
    Registry::Add<RobotLook>("RobotLook");
}

}  // namespace qv
