/*
 * Shows the level's status buttons and answers their clicks. Start hides everything, then reveals
 * what the run has already reached; the click handlers flip a flag and bring the icon or panel
 * into line with it. The fight flag is also copied to the game manager on each click.
 * UpdateAdvanceInfo rebuilds the bonus texts from the manager's advance layer and can be called at
 * any time. Absent objects, labels or manager are passed over.
 */
#include "ui/ButtonMenuController.h"

#include "core/GameManager.h"
#include "core/Wrapping.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "ui/UiManager.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"

namespace qv {

namespace {

// An empty reference is skipped, so a level may leave out some of the buttons.
void Show(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

void SetText(const Ref<GameObject>& go, const std::string& text) {
    if (GameObject* o = go.get())
        if (auto* label = o->GetComponent<Text>()) label->text = text;
}

void PlayBubble() {
    GameManager* gm = GameManager::Instance();
    if (UiManager* ui = gm ? gm->uiManager() : nullptr) ui->BubbleSFX();
}

}  // namespace

void ButtonMenuController::Start() {
    // Hiding comes first, since the calls below show some of the same buttons again.
    for (const Ref<GameObject>* button : {&stateButton, &leaveButton, &advanceButton, &advanceInfo}) Show(*button, false);
    UpdateAdvanceInfo();
    if (GameManager* gm = GameManager::Instance()) {
        // The leave and state buttons appear once gameCycleNum is above 1, or in the endless mode
        // at once; the advance button needs the endless mode.
        if (gm->gameCycleNum > 1 || gm->isInEndless) {
            ShowLeaveButton();
            ShowStateButton();
        }
        if (gm->isInEndless) ShowAdvanceButton();
    }
    StartRoutine(DelayUpdateAdvanceInfo());
}

void ButtonMenuController::ShowStateButton() { Show(stateButton, true); }
void ButtonMenuController::ShowLeaveButton() { Show(leaveButton, true); }
void ButtonMenuController::ShowAdvanceButton() { Show(advanceButton, true); }

// The advance layer is the wave count; health and attack gain ten percent a layer, glory half.
void ButtonMenuController::UpdateAdvanceInfo() {
    GameManager* gm = GameManager::Instance();
    // Without a manager the panel reads layer 0 and bonuses of +0%.
    const int layer = gm ? gm->advanceLayer() : 0;
    // Layer 7 gives 70 for health and attack and 35 for glory. The rate is always even, so the
    // integer halving for glory loses nothing.
    const int rate = WrappingMul(layer, 10);
    SetText(advanceLayer, std::to_string(layer));
    SetText(lifeRate, "+" + std::to_string(rate) + "%");
    SetText(gloryRate, "+" + std::to_string(rate / 2) + "%");
    SetText(atkRate, "+" + std::to_string(rate) + "%");
}

// The wave schedule may only have started in the first frame; the panel reads it again after.
Routine ButtonMenuController::DelayUpdateAdvanceInfo() {
    co_await WaitSeconds{0.3};
    UpdateAdvanceInfo();
}

// Switching to fight mode drops what the hero carries: the pieces in its pocket are lost.
void ButtonMenuController::OnStateButtonClicked() {
    isPlayerFight = !isPlayerFight;
    GameManager* gm = GameManager::Instance();
    if (gm) gm->isPlayerFight = isPlayerFight;
    PlayBubble();
    // The icon follows the switch both ways, so it is set before the return below, which ends a
    // switch back to work.
    if (GameObject* button = stateButton.get())
        if (auto* image = button->GetComponent<Image>()) image->sprite = isPlayerFight ? fightIcon : workIcon;
    if (!isPlayerFight || !gm) return;
    GameObject* hero = gm->mainPlayer();
    auto* player = hero ? hero->GetComponent<PlayerController>() : nullptr;
    // Each link may be missing: no hero, no PlayerController or no pocket simply leaves nothing to
    // clear.
    if (PocketController* pocket = player ? player->GetPocket() : nullptr) pocket->ClearPocket();
}

// The texts are read again on every click, so the panel opens with the current layer even if it
// changed while hidden.
void ButtonMenuController::OnAdvanceButtonClicked() {
    isAdvanceShow = !isAdvanceShow;
    Show(advanceInfo, isAdvanceShow);
    UpdateAdvanceInfo();
    PlayBubble();
}

// Registers the fields and the button actions by name. DelayUpdateAdvanceInfo is not among them;
// Start launches it.
void ButtonMenuController::Describe(ClassInfo<ButtonMenuController>& c) {
    using B = ButtonMenuController;
    c.field("stateButton", &B::stateButton)
        .field("leaveButton", &B::leaveButton)
        .field("advanceButton", &B::advanceButton)
        .field("advanceInfo", &B::advanceInfo)
        .field("lifeRate", &B::lifeRate)
        .field("gloryRate", &B::gloryRate)
        .field("atkRate", &B::atkRate)
        .field("advanceLayer", &B::advanceLayer)
        .field("workIcon", &B::workIcon)
        .field("fightIcon", &B::fightIcon)
        .field("isPlayerFight", &B::isPlayerFight)
        .field("isAdvanceShow", &B::isAdvanceShow)
        .op("ShowStateButton", &B::ShowStateButton)
        .op("ShowLeaveButton", &B::ShowLeaveButton)
        .op("ShowAdvanceButton", &B::ShowAdvanceButton)
        .op("UpdateAdvanceInfo", &B::UpdateAdvanceInfo)
        .op("OnStateButtonClicked", &B::OnStateButtonClicked)
        .op("OnAdvanceButtonClicked", &B::OnAdvanceButtonClicked);
}

}  // namespace qv
