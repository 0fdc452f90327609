#include "core/SaveManager.h"

#include "core/GameManager.h"

namespace qv {

bool SaveManager::GetGlobalUpgrade(int upgradeID) const {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless) return true;
    return upgradeID >= 0 && upgradeID < static_cast<int>(globalUpgrade.size()) && globalUpgrade[upgradeID];
}

bool SaveManager::Owned(int upgradeID) {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    return save && save->GetGlobalUpgrade(upgradeID);
}

void SaveManager::Describe(ClassInfo<SaveManager>& c) {
    c.field("globalUpgrade", &SaveManager::globalUpgrade)
        .field("globalUpgradeENDLESS", &SaveManager::globalUpgradeENDLESS)
        .field("upgradePriceENDLESS", &SaveManager::upgradePriceENDLESS)
        .op("GetGlobalUpgrade", &SaveManager::GetGlobalUpgrade);
}

}  // namespace qv
