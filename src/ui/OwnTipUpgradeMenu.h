#pragma once
// An upgrade menu with tip elements of its own in its panel instead of the UI manager's: one
// tip shows at a time, for a second, silently; a refusal while it shows shows nothing more.
#include "host/core/Routine.h"
#include "ui/UpgradeMenu.h"

namespace qv {

class OwnTipUpgradeMenu : public UpgradeMenu {
public:
    Ref<GameObject> noAdTip;
    Ref<GameObject> noMoneyTip;
    bool isTipShowing = false;

    void OpenNoAdTip() override { ShowOwnTip(noAdTip); }
    void OpenNoMoneyTip() override { ShowOwnTip(noMoneyTip); }
    Routine ShowingTip(Ref<GameObject> go, float t);

    static void Describe(ClassInfo<OwnTipUpgradeMenu>& c);

protected:
    OwnTipUpgradeMenu() = default;

private:
    void ShowOwnTip(const Ref<GameObject>& tip);
};

}  // namespace qv
