#pragma once
// The upgrade menu of one tower: arrow speed and attack, the ballista, the cannon (after the
// ballista), the heavy weapon's speed and attack, range and health, paid with crystal. Each
// slot has a cap (0: locked); the global upgrades raise caps, and in the endless mode the
// prices grow more slowly, attack is scaled and a press may buy three times. Giving up a ruined
// tower's rebuild resets the menu and its tower.
#include "host/core/Routine.h"
#include "ui/UpgradeMenu.h"

namespace qv {

class TowerUpgradeMenuManager final : public UpgradeMenu {
public:
    static constexpr int kSlots = 9;  // upgrade ids 1 to 8

    Ref<GameObject> towerGo;  // carries the tower and its building health
    std::vector<float> upgradePriceRate;
    std::vector<int> upgradeEffectOffset;
    std::vector<int> maxEffect;  // 0: locked

    void BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false, true); }
    void BuyUpgrade(int upgradeID, bool isAdmin) { BuyUpgrade(upgradeID, isAdmin, false); }
    void BuyUpgrade(int upgradeID, bool isAdmin, bool isMulti);
    Routine DelayBuyUpgrade(int upgradeID, bool isAdmin);
    void UpdateMenu();
    void ResetTower();

    void Awake() override { Initialize(); }

    static void Describe(ClassInfo<TowerUpgradeMenuManager>& c);

private:
    void MenuShown() override { UpdateMenu(); }
    void Initialize();
    void ApplyGlobalCaps();
    void ApplyEndless();
    bool Refused(std::size_t slot);
    void Apply(std::size_t slot);
};

}  // namespace qv
