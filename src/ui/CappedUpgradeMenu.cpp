/*
 * Holds the purchase path shared by the capped crystal menus. A derived menu fills the price,
 * effect, step and cap tables, draws its labels in UpdateMenu and carries out a bought value in
 * Apply.
 */
#include "ui/CappedUpgradeMenu.h"

#include <functional>

#include "core/GameManager.h"

namespace qv {

void CappedUpgradeMenu::BuyUpgrade(int upgradeID, bool isAdmin) {
    const std::size_t slot = SlotOf(upgradeID);
    // A locked slot with effect 0 and cap 0 is refused here too, as 0 >= 0. Admin purchases skip
    // the cap.
    if (!isAdmin && upgradeEffect[slot] >= maxEffect[slot]) return OpenMaxLevelTip();
    if (!PaySlot(slot, static_cast<int>(ResType::Crystal), isAdmin)) return;
    upgradePrice[slot] = GrownPrice(upgradePrice[slot], upgradePriceRate[slot]);
    upgradeEffect[slot] += upgradeEffectOffset[slot];
    UpdateMenu();
    if (!isAdmin) PlayHeavyClick();
    // Must follow the raise above, because Apply reads the slot's new value from upgradeEffect.
    Apply(slot);
}

void CappedUpgradeMenu::SetFullEffectText(int upgradeID, const std::string& value) {
    SetEffectText(upgradeID, "已达最大效果：" + value);
}

void CappedUpgradeMenu::Describe(ClassInfo<CappedUpgradeMenu>& c) {
    using M = CappedUpgradeMenu;
    c.field("houseGo", &M::houseGo)
        .field("upgradePriceRate", &M::upgradePriceRate)
        .field("upgradeEffectOffset", &M::upgradeEffectOffset)
        .field("maxEffect", &M::maxEffect)
        .op<void, int>("BuyUpgrade", std::function<void(M&, int)>([](M& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade", std::function<void(M&, int, bool)>([](M& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op("UpdateMenu", &M::UpdateMenu);
}

}  // namespace qv
