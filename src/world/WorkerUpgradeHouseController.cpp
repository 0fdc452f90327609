/*
 * Switches a plot from foundation to finished house, with isActivated deciding whether the hero's
 * entry opens the menu or attempts the purchase.
 */
#include "world/WorkerUpgradeHouseController.h"

#include "ui/UiManager.h"
#include "world/FacilityPlot.h"

namespace qv {

// Leaves isActivated alone, so Build must come after this, or a built house would show its
// foundation.
void WorkerUpgradeHouseController::Awake() { FacilityPlot::ShowBuilt(realPart, basementPart, false); }

void WorkerUpgradeHouseController::OnTriggerEnter(Collider& other) {
    if (!FacilityPlot::IsHeroBody(other)) return;
    if (isActivated) {
        if (UiManager* ui = FacilityPlot::Ui()) ui->SetWorkerUpgradeMenuActive(true);
        // Keeps a built house from being charged for again.
        return;
    }
    // A refused purchase changes nothing here; the next entry tries again.
    if (FacilityPlot::Buy(&GameManager::workerUpgradeHouseCost)) Build();
}

void WorkerUpgradeHouseController::Build() {
    FacilityPlot::ShowBuilt(realPart, basementPart, true);
    isActivated = true;
    FacilityPlot::Celebrate(gameObject());
}

void WorkerUpgradeHouseController::Describe(ClassInfo<WorkerUpgradeHouseController>& c) {
    c.field("realPart", &WorkerUpgradeHouseController::realPart)
        .field("basementPart", &WorkerUpgradeHouseController::basementPart)
        .field("isActivated", &WorkerUpgradeHouseController::isActivated)
        .op("Build", &WorkerUpgradeHouseController::Build);
}

}  // namespace qv
