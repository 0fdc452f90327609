#include "core/SaveManager.h"

#include "core/GameManager.h"
#include "host/core/Errors.h"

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

int SaveManager::EndlessLevel(int index) {
    GameManager* gm = GameManager::Instance();
    SaveManager* save = gm ? gm->saveManager() : nullptr;
    return save ? save->globalUpgradeENDLESS[CheckedIndex(index, save->globalUpgradeENDLESS.size(), "EndlessLevel")] : 0;
}

void SaveManager::Describe(ClassInfo<SaveManager>& c) {
    c.field("globalUpgrade", &SaveManager::globalUpgrade)
        .field("globalUpgradeENDLESS", &SaveManager::globalUpgradeENDLESS)
        .field("upgradePriceENDLESS", &SaveManager::upgradePriceENDLESS)
        .op("GetGlobalUpgrade", &SaveManager::GetGlobalUpgrade);
}

}  // namespace qv
