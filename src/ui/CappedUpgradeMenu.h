#pragma once
// A facility's upgrade menu paid with crystal whose slots have caps (0: locked): the blacksmith
// and the hero house. A player purchase at the cap shows the max-level tip, one without the
// crystal the no-money tip; the labels are refreshed on the first frame, on opening and after
// each purchase.
#include "ui/UpgradeMenu.h"

namespace qv {

class CappedUpgradeMenu : public UpgradeMenu {
public:
    Ref<GameObject> houseGo;  // the facility building
    std::vector<float> upgradePriceRate;
    std::vector<int> upgradeEffectOffset;
    std::vector<int> maxEffect;  // 0: locked

    void BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false); }
    void BuyUpgrade(int upgradeID, bool isAdmin);
    virtual void UpdateMenu() = 0;

    static void Describe(ClassInfo<CappedUpgradeMenu>& c);

protected:
    // What the slot's new value does in the game.
    virtual void Apply(std::size_t slot) = 0;
    void MenuShown() override { UpdateMenu(); }
    // The effect label at the cap: "已达最大效果：" and the value.
    void SetFullEffectText(int upgradeID, const std::string& value);
};

}  // namespace qv
