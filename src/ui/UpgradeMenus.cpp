/*
 * Adds the upgrade menu classes to the registry, each with its direct base where that is a menu
 * class too.
 */
#include "ui/UpgradeMenus.h"

#include "host/core/Registry.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/CappedUpgradeMenu.h"
#include "ui/HeroUpgradeMenuManager.h"
#include "ui/OwnTipUpgradeMenu.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/UpgradeMenu.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"

namespace qv {

void RegisterUpgradeMenuClasses() {
    // The three shared bases come first, so each class is added after the base it names. A new
    // menu must name the base it really derives from, since the tower menu sits directly on
    // UpgradeMenu and the others on one of the two classes between.
    Registry::Add<UpgradeMenu>("UpgradeMenu");
    Registry::Add<OwnTipUpgradeMenu, UpgradeMenu>("OwnTipUpgradeMenu");
    Registry::Add<CappedUpgradeMenu, UpgradeMenu>("CappedUpgradeMenu");
    Registry::Add<TowerUpgradeMenuManager, UpgradeMenu>("TowerUpgradeMenuManager");
    Registry::Add<BarrierUpgradeMenuManager, OwnTipUpgradeMenu>("BarrierUpgradeMenuManager");
    Registry::Add<BlacksmithMenuController, CappedUpgradeMenu>("BlacksmithMenuController");
    Registry::Add<HeroUpgradeMenuManager, CappedUpgradeMenu>("HeroUpgradeMenuManager");
    Registry::Add<WorkerMenuManager, OwnTipUpgradeMenu>("WorkerMenuManager");
    Registry::Add<WorkerUpgradeMenuManager, OwnTipUpgradeMenu>("WorkerUpgradeMenuManager");
}

}  // namespace qv
