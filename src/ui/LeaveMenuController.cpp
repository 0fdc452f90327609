/*
 * Shows or hides a confirmation panel and, on request, ends the cycle through the game manager.
 * The glory must be stored before the lose scene is asked for, and isLeaving makes a second
 * request do nothing.
 */
#include "ui/LeaveMenuController.h"

#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

void ShowPanel(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* o = panel.get()) o->SetActive(shown);
    GameManager* gm = GameManager::Instance();
    // The sound plays even when the panel is missing, as long as there is a UI manager.
    if (UiManager* ui = gm ? gm->uiManager() : nullptr) ui->BubbleSFX();
}

}  // namespace

void LeaveMenuController::Show() { ShowPanel(realPart, true); }
void LeaveMenuController::Hide() { ShowPanel(realPart, false); }

// The glory earned so far becomes the last cycle's; the lose scene's fade then runs once.
void LeaveMenuController::RequestToLeave() {
    if (isLeaving) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    ResourceManager* ledger = gm->resourceManager();
    // Without a ledger the cycle counts as having earned 0 glory.
    const int glory = ledger ? ledger->GetResource(static_cast<int>(ResType::Glory)) : 0;
    // Endless and normal cycles keep separate values, so one does not overwrite the other.
    if (gm->isInEndless) gm->gloryLastCycleENDLESS = glory;
    else gm->gloryLastCycle = glory;
    // Set only after a manager was found, so a request that failed for want of one can be
    // repeated.
    isLeaving = true;
    gm->LoadLoseScene();
}

void LeaveMenuController::Describe(ClassInfo<LeaveMenuController>& c) {
    c.field("realPart", &LeaveMenuController::realPart)
        .field("isLeaving", &LeaveMenuController::isLeaving)
        .op("Show", &LeaveMenuController::Show)
        .op("Hide", &LeaveMenuController::Hide)
        .op("RequestToLeave", &LeaveMenuController::RequestToLeave);
}

}  // namespace qv
