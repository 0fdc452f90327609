/*
 * Shows a tip and hides it again from a timed routine, with one flag shared by both tips.
 */
#include "ui/OwnTipUpgradeMenu.h"

namespace qv {

namespace {

constexpr float kTipSeconds = 1.0f;

}  // namespace

void OwnTipUpgradeMenu::ShowOwnTip(const Ref<GameObject>& tip) {
    if (isTipShowing) return;
    if (GameObject* go = tip.get()) go->SetActive(true);
    isTipShowing = true;
    StartRoutine(ShowingTip(tip, kTipSeconds));
}

// The reference is taken by value, as the routine must keep it across the wait.
Routine OwnTipUpgradeMenu::ShowingTip(Ref<GameObject> go, float t) {
    co_await WaitSeconds{t};
    // Cleared even if the tip has gone, or no later tip could show.
    isTipShowing = false;
    if (GameObject* tip = go.get()) tip->SetActive(false);
}

void OwnTipUpgradeMenu::Describe(ClassInfo<OwnTipUpgradeMenu>& c) {
    c.field("noAdTip", &OwnTipUpgradeMenu::noAdTip)
        .field("noMoneyTip", &OwnTipUpgradeMenu::noMoneyTip)
        .field("isTipShowing", &OwnTipUpgradeMenu::isTipShowing);
}

}  // namespace qv
