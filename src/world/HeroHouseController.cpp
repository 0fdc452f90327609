/*
 * Shows the foundation at first and lets the hero's body buy the house by entering the plot; once
 * it is built, entering opens the hero upgrade menu instead.
 */
#include "world/HeroHouseController.h"

#include "ui/UiManager.h"
#include "world/FacilityPlot.h"

namespace qv {

void HeroHouseController::Awake() { FacilityPlot::ShowBuilt(realPart, basementPart, false); }

void HeroHouseController::OnTriggerEnter(Collider& other) {
    if (!FacilityPlot::IsHeroBody(other)) return;
    if (isActivated) {
        if (UiManager* ui = FacilityPlot::Ui()) ui->OpenHeroUpgradeMenu();
        return;
    }
    if (FacilityPlot::Buy(&GameManager::heroHouseCost)) Build();
}

// Neither charges nor checks for an earlier build, so calling it again repeats the pulse and
// sound.
void HeroHouseController::Build() {
    FacilityPlot::ShowBuilt(realPart, basementPart, true);
    isActivated = true;
    FacilityPlot::Celebrate(gameObject());
}

void HeroHouseController::Describe(ClassInfo<HeroHouseController>& c) {
    c.field("realPart", &HeroHouseController::realPart)
        .field("basementPart", &HeroHouseController::basementPart)
        .field("isActivated", &HeroHouseController::isActivated)
        .op("Build", &HeroHouseController::Build);
}

}  // namespace qv
