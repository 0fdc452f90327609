/*
 * Small stateless helpers for the plots' trigger and build steps, which reach the level's services
 * through the GameManager and do nothing, or answer false or null, without one.
 */
#include "world/FacilityPlot.h"

#include "combat/BuildingFunction.h"
#include "host/physics/Collider.h"
#include "ui/UiManager.h"

namespace qv {

namespace FacilityPlot {

void ShowBuilt(const Ref<GameObject>& realPart, const Ref<GameObject>& basementPart, bool built) {
    if (GameObject* real = realPart.get()) real->SetActive(built);
    if (GameObject* basement = basementPart.get()) basement->SetActive(!built);
}

bool IsHeroBody(const Collider& other) { return !other.isTrigger && other.gameObject().CompareTag("Player"); }

// The table is passed as a member pointer, so callers need no manager, and it is read only after
// the null check.
bool Buy(GameManager::PriceTable GameManager::*price) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->CanAfford(gm->*price)) return false;
    gm->Pay(gm->*price);
    return true;
}

void Celebrate(GameObject& facility) {
    BuildingFunction::Emphasize(facility, kBuildPulse);
    if (UiManager* ui = Ui()) ui->BuildSFX();
}

UiManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->uiManager() : nullptr;
}

}  // namespace FacilityPlot

}  // namespace qv
