#pragma once
// The glory store's upgrades: prices, labels and purchases of the standard upgrades (each bought
// once) and the endless ones (levels with a step, a maximum and a growing price). Ownership and
// levels live in the save manager; this prices and sells them. It exists twice: as the menu of
// the store scenes ("GlobalUpgradeMenu") and beside the game manager, which uses it at the start
// of every level to apply the owned upgrades that work by pre-buying a level's own upgrades.
#include <array>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class GlobalUpgradeManager final : public Component {
public:
    using ObjectArray = std::vector<Ref<GameObject>>;

    ObjectArray coinButtonTextGo;         // standard price labels by upgrade id (1..18)
    ObjectArray coinButtonTextGoENDLESS;  // endless price labels by upgrade id (1..15)
    ObjectArray effectTextGoENDLESS;      // endless effect labels by upgrade id (7..11, 13, 15)
    std::array<int, 19> upgradePrice{};
    std::array<int, 16> upgradePriceENDLESS{};
    std::array<float, 16> upgradePriceRateENDLESS{};
    std::array<int, 16> upgradeEffectOffsetENDLESS{};
    std::array<int, 16> maxEffectENDLESS{};
    bool isTipShowing = false;

    void Start() override;  // SetPrice

    void SetPrice();
    void FetchPrice();
    void UpdateMenu();
    void UpdateMenuENDLESS();
    // The player's standard purchase (then a save); `isAdmin` makes it free and lets it repeat.
    void BuyUpgrade(int upgradeID);
    void BuyUpgrade(int upgradeID, bool isAdmin);
    void BuyUpgradeENDLESS(int upgradeID);
    int GetGlory();
    int GetMoney();
    int GetCrystal();
    void OpenNoMoneyTip();
    void OpenMaxLevelTip();
    void OpenNoAdTip();
    void OpenPrerequisiteTip();
    // At the start of a level, with every counter full: the owned upgrades' pre-purchases.
    void ApplyUpgrade();
    void ApplyUpgradeENDLESS();

    // The level at which endless upgrade `upgradeID` (1 to 15) is complete; 0 for any other id.
    static int MaxLevelENDLESS(int upgradeID);

    static void Describe(ClassInfo<GlobalUpgradeManager>& c);
};

}  // namespace qv
