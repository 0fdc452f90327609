#include "core/GlobalUpgradeManager.h"

#include <functional>

namespace qv {

// Placeholders until the store's purchases are written.
void GlobalUpgradeManager::Start() { SetPrice(); }
void GlobalUpgradeManager::SetPrice() {}
void GlobalUpgradeManager::FetchPrice() {}
void GlobalUpgradeManager::UpdateMenu() {}
void GlobalUpgradeManager::UpdateMenuENDLESS() {}
void GlobalUpgradeManager::BuyUpgrade(int upgradeID) { BuyUpgrade(upgradeID, false); }
void GlobalUpgradeManager::BuyUpgrade(int, bool) {}
void GlobalUpgradeManager::BuyUpgradeENDLESS(int) {}
int GlobalUpgradeManager::GetGlory() { return 0; }
int GlobalUpgradeManager::GetMoney() { return 0; }
int GlobalUpgradeManager::GetCrystal() { return 0; }
void GlobalUpgradeManager::OpenNoMoneyTip() {}
void GlobalUpgradeManager::OpenMaxLevelTip() {}
void GlobalUpgradeManager::OpenNoAdTip() {}
void GlobalUpgradeManager::OpenPrerequisiteTip() {}
void GlobalUpgradeManager::ApplyUpgrade() {}
void GlobalUpgradeManager::ApplyUpgradeENDLESS() {}

void GlobalUpgradeManager::Describe(ClassInfo<GlobalUpgradeManager>& c) {
    using M = GlobalUpgradeManager;
    c.field("coinButtonTextGo", &M::coinButtonTextGo)
        .field("coinButtonTextGoENDLESS", &M::coinButtonTextGoENDLESS)
        .field("effectTextGoENDLESS", &M::effectTextGoENDLESS)
        .field("upgradePrice", &M::upgradePrice)
        .field("upgradePriceENDLESS", &M::upgradePriceENDLESS)
        .field("upgradePriceRateENDLESS", &M::upgradePriceRateENDLESS)
        .field("upgradeEffectOffsetENDLESS", &M::upgradeEffectOffsetENDLESS)
        .field("maxEffectENDLESS", &M::maxEffectENDLESS)
        .field("isTipShowing", &M::isTipShowing)
        .op("SetPrice", &M::SetPrice)
        .op("FetchPrice", &M::FetchPrice)
        .op("UpdateMenu", &M::UpdateMenu)
        .op("UpdateMenuENDLESS", &M::UpdateMenuENDLESS)
        .op<void, int>("BuyUpgrade", std::function<void(M&, int)>([](M& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade",
                             std::function<void(M&, int, bool)>([](M& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op("BuyUpgradeENDLESS", &M::BuyUpgradeENDLESS)
        .op("GetGlory", &M::GetGlory)
        .op("GetMoney", &M::GetMoney)
        .op("GetCrystal", &M::GetCrystal)
        .op("OpenNoMoneyTip", &M::OpenNoMoneyTip)
        .op("OpenMaxLevelTip", &M::OpenMaxLevelTip)
        .op("OpenNoAdTip", &M::OpenNoAdTip)
        .op("OpenPrerequisiteTip", &M::OpenPrerequisiteTip)
        .op("ApplyUpgrade", &M::ApplyUpgrade)
        .op("ApplyUpgradeENDLESS", &M::ApplyUpgradeENDLESS);
}

}  // namespace qv
