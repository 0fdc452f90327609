#include "core/GlobalUpgradeManager.h"

namespace qv {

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
        .field("isTipShowing", &M::isTipShowing);
}

}  // namespace qv
