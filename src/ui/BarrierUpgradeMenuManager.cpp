/*
 * Sells the thorn and health upgrades shared by all barriers. Prices and effects sit in arrays
 * indexed by upgrade id, with index 0 as filler. BuyUpgrade takes the payment, raises the slot's
 * price and effect, then writes the new value to every live barrier. Update only refreshes the
 * labels, and only while the menu is open.
 */
#include "ui/BarrierUpgradeMenuManager.h"

#include <functional>

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "core/GameManager.h"

namespace qv {

namespace {

constexpr int kCrystal = static_cast<int>(ResType::Crystal);
constexpr std::size_t kThorn = 1;
constexpr std::size_t kHealth = 2;
constexpr float kThornPriceRate = 1.5f;
constexpr float kHealthPriceRate = 1.2f;
constexpr int kThornStep = 1;
constexpr int kHealthStep = 25;

// Every registered barrier that still exists, with its component.
std::vector<BarrierController*> LiveBarriers() {
    // Without a game manager the list is empty, so applying an upgrade does nothing.
    std::vector<BarrierController*> out;
    GameManager* gm = GameManager::Instance();
    if (!gm) return out;
    for (const Ref<GameObject>& go : gm->barriers)
        if (GameObject* o = go.get())
            if (auto* barrier = o->GetComponent<BarrierController>()) out.push_back(barrier);
    return out;
}

}  // namespace

BarrierUpgradeMenuManager::BarrierUpgradeMenuManager() {
    upgradePrice = {0, 100, 100};
    upgradeEffect = {0, 2, 125};
    upgradeEffectOld = {0, 1, 100};
}

void BarrierUpgradeMenuManager::Start() {
    SetMenuActive(false);
    Ledger();
    LogMissingPriceLabels(kSlots - 1);
}

void BarrierUpgradeMenuManager::Update() {
    if (!isMenuActive) return;
    for (std::size_t slot = kThorn; slot <= kHealth; ++slot) {
        const int id = static_cast<int>(slot);
        SetEffectText(id, std::to_string(upgradeEffectOld[slot]) + "% → " + Percent(upgradeEffect[slot]));
        SetPriceText(id, GameManager::FormatNumber(upgradePrice[slot]));
    }
}

void BarrierUpgradeMenuManager::BuyUpgrade(int upgradeID, bool isAdmin, bool isMulti) {
    const std::size_t slot = SlotOf(upgradeID);
    // Asked for before this purchase is paid, so the repeats do not hang on whether it succeeds.
    if (IsMultiBuy(isMulti)) StartRoutine(DelayBuyUpgrade(upgradeID, isAdmin));
    // A refused payment leaves price, effect and barriers untouched. The price grows only
    // afterwards, so the player pays the one that was shown.
    if (!PaySlot(slot, kCrystal, isAdmin)) return;
    upgradePrice[slot] = GrownPrice(upgradePrice[slot], slot == kThorn ? kThornPriceRate : kHealthPriceRate);
    // The old value must be saved before the step is added. A first health purchase moves the pair
    // from 100 and 125 to 125 and 150.
    upgradeEffectOld[slot] = upgradeEffect[slot];
    upgradeEffect[slot] += slot == kThorn ? kThornStep : kHealthStep;
    if (!isAdmin) PlayHeavyClick();
    if (slot == kThorn) ApplyThornRate();
    else ApplyHealth();
}

// Sets the total rate rather than adding a step, so applying it twice changes nothing. Only
// barriers registered at this moment are reached.
void BarrierUpgradeMenuManager::ApplyThornRate() {
    for (BarrierController* barrier : LiveBarriers()) barrier->thornRate = upgradeEffect[kThorn];
}

// The effect is a percentage and SetMaxHP gets it as a factor: 150 becomes 1.5. Barriers without a
// BuildingFunction are passed over.
void BarrierUpgradeMenuManager::ApplyHealth() {
    for (BarrierController* barrier : LiveBarriers())
        if (auto* building = barrier->gameObject().GetComponent<BuildingFunction>())
            building->SetMaxHP(static_cast<float>(upgradeEffect[kHealth]) / 100.0f);
}

Routine BarrierUpgradeMenuManager::DelayBuyUpgrade(int upgradeID, bool isAdmin) {
    // isMulti is false here so that a repeat does not ask for repeats of its own.
    return RepeatPurchase([this, upgradeID, isAdmin] { BuyUpgrade(upgradeID, isAdmin, false); });
}

// The lambdas pick one overload each. The form with only an id asks for a multiple purchase, the
// one with id and admin flag does not.
void BarrierUpgradeMenuManager::Describe(ClassInfo<BarrierUpgradeMenuManager>& c) {
    using B = BarrierUpgradeMenuManager;
    c.field("upgradeEffectOld", &B::upgradeEffectOld)
        .field("rebuildNum", &B::rebuildNum)
        .op<void, int>("BuyUpgrade", std::function<void(B&, int)>([](B& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade", std::function<void(B&, int, bool)>([](B& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op<void, int, bool, bool>("BuyUpgrade", std::function<void(B&, int, bool, bool)>(
                                                     [](B& m, int id, bool admin, bool multi) { m.BuyUpgrade(id, admin, multi); }))
        .op<void, int, bool>("DelayBuyUpgrade", std::function<void(B&, int, bool)>(
                                                    [](B& m, int id, bool admin) { m.StartRoutine(m.DelayBuyUpgrade(id, admin)); }));
}

}  // namespace qv
