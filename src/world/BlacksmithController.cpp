/*
 * Keeps the blacksmith's plot as a foundation until the hero's body enters and the price can be
 * paid, then shows the building. Later entries open its menu; the entry that buys does not.
 */
#include "world/BlacksmithController.h"

#include "ui/UiManager.h"
#include "world/FacilityPlot.h"

namespace qv {

void BlacksmithController::Awake() { FacilityPlot::ShowBuilt(realPart, basementPart, false); }

void BlacksmithController::OnTriggerEnter(Collider& other) {
    if (!FacilityPlot::IsHeroBody(other)) return;
    if (isActivated) {
        if (UiManager* ui = FacilityPlot::Ui()) ui->OpenBlacksmithMenu();
        return;
    }
    if (FacilityPlot::Buy(&GameManager::blacksmithCost)) Build();
}

void BlacksmithController::Build() {
    FacilityPlot::ShowBuilt(realPart, basementPart, true);
    // From here on the trigger opens the menu instead of charging again.
    isActivated = true;
    FacilityPlot::Celebrate(gameObject());
}

void BlacksmithController::Describe(ClassInfo<BlacksmithController>& c) {
    c.field("realPart", &BlacksmithController::realPart)
        .field("basementPart", &BlacksmithController::basementPart)
        .field("isActivated", &BlacksmithController::isActivated)
        .op("Build", &BlacksmithController::Build);
}

}  // namespace qv
