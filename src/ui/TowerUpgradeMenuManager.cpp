/*
 * Runs the shop for one tower's upgrades out of parallel tables, where the same index in each
 * vector gives a slot's price, price growth, effect, step and cap. Initialize fills the tables
 * from the constants, lets the saved global upgrades raise the caps, then lets the endless mode
 * change the result. BuyUpgrade moves one slot a step on and hands the new effect to the
 * TowerController on towerGo. Purchases marked isAdmin skip the cap and prerequisite checks, which
 * is how the free endless range is granted.
 */
#include "ui/TowerUpgradeMenuManager.h"

#include <functional>

#include "combat/TowerController.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"

namespace qv {

namespace {

constexpr int kCrystal = static_cast<int>(ResType::Crystal);
constexpr std::size_t kBallista = 3;
constexpr std::size_t kCannon = 4;
constexpr std::size_t kRange = 7;
constexpr std::size_t kHealth = 8;
constexpr int kPriceCap = 1000;  // global upgrade 16, standard mode
constexpr int kEndlessMaxima = 6;
constexpr int kEndlessAtk = 7;    // percent
constexpr int kEndlessRange = 9;  // the range bought for free up to this

// The start table, by upgrade id (index 0 carries no upgrade).
const std::vector<int> kPrice{0, 50, 50, 1000, 1000, 200, 200, 100, 50};
const std::vector<float> kPriceRate{0.0f, 1.25f, 1.25f, 1.5f, 1.5f, 1.25f, 1.25f, 1.5f, 1.25f};
const std::vector<int> kEffect{0, 100, 5, 0, 0, 100, 100, 100, 100};
// Added to the effect by each purchase. Slot 7 starts at 100 with a step of 10 and a cap of 150,
// so a player can buy it five times before it is full.
const std::vector<int> kOffset{0, 50, 1, 1, 1, 50, 20, 10, 50};
// The cannon starts locked with a cap of 0; global upgrade 4 opens it.
const std::vector<int> kMax{0, 500, 10, 1, 0, 500, 200, 150, 500};
const std::vector<float> kEndlessPriceRate{0.0f, 1.15f, 1.15f, 1.0f, 1.0f, 1.15f, 1.15f, 1.1f, 1.15f};
const std::vector<int> kEndlessMax{0, 10000000, 10000000, 1, 1, 10000000, 10000000, 10000000, 10000000};
constexpr int kEndlessHealthPrice = 100;

// Labels: slots shown in percent, and slots shown as plain numbers.
bool IsPercentSlot(std::size_t slot) { return slot == 1 || slot == 5 || slot == kRange || slot == kHealth; }
bool HasEffectLabel(std::size_t slot) { return slot != kBallista && slot != kCannon; }

bool InEndless() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isInEndless;
}

}  // namespace

// Awake and ResetTower both start here, so the tables are refilled before anything adjusts them.
// The global caps come before the endless changes because those may replace the whole cap table.
void TowerUpgradeMenuManager::Initialize() {
    upgradePrice = kPrice;
    upgradePriceRate = kPriceRate;
    upgradeEffect = kEffect;
    upgradeEffectOffset = kOffset;
    maxEffect = kMax;
    SetMenuActive(false);
    Ledger();
    ApplyGlobalCaps();
    if (InEndless()) ApplyEndless();
    UpdateMenu();
}

void TowerUpgradeMenuManager::ApplyGlobalCaps() {
    if (SaveManager::Owned(4)) maxEffect[kCannon] = 1;
    if (SaveManager::Owned(5)) maxEffect[1] = maxEffect[5] = 1000;
    if (SaveManager::Owned(6)) {
        maxEffect[2] = 20;
        maxEffect[6] = 400;
    }
    if (SaveManager::Owned(13)) maxEffect[kHealth] = 2000;
    // Tested after upgrade 6, so with both owned the higher caps of 40 and 800 stay.
    if (SaveManager::Owned(14)) {
        maxEffect[2] = 40;
        maxEffect[6] = 800;
    }
}

// A save that has not set the attack level yet (0) leaves the attack as it is: scaling by it
// would leave every tower without attack.
void TowerUpgradeMenuManager::ApplyEndless() {
    upgradePrice[kHealth] = kEndlessHealthPrice;
    upgradePriceRate = kEndlessPriceRate;
    if (SaveManager::EndlessLevel(kEndlessMaxima) != 0) maxEffect = kEndlessMax;
    const int atkLevel = SaveManager::EndlessLevel(kEndlessAtk);
    // The level is a percentage of both the start effect and the step, cut to whole numbers. At
    // level 150 slot 6 goes from 100 with step 20 to 150 with step 30, and slot 2 from 5 with step
    // 1 to 7 with step 1.
    if (atkLevel > 0) {
        const float c = static_cast<float>(atkLevel) / 100.0f;
        for (std::size_t slot : {std::size_t{2}, std::size_t{6}}) {
            upgradeEffect[slot] = static_cast<int>(static_cast<float>(upgradeEffect[slot]) * c);
            upgradeEffectOffset[slot] = static_cast<int>(static_cast<float>(upgradeEffectOffset[slot]) * c);
        }
    }
    // With a free range of 125 the effect goes 100, 110, 120, 130: the last step may pass the
    // target. Each pass goes through BuyUpgrade, so the slot's price grows as well.
    const int freeRange = SaveManager::EndlessLevel(kEndlessRange);
    // A step of 0 would never get there.
    while (upgradeEffect[kRange] < freeRange && upgradeEffectOffset[kRange] > 0) BuyUpgrade(static_cast<int>(kRange), true);
}

void TowerUpgradeMenuManager::BuyUpgrade(int upgradeID, bool isAdmin, bool isMulti) {
    const std::size_t slot = SlotOf(upgradeID);
    // The repeats call back with isMulti false, to keep a repeat from starting repeats of its own.
    if (IsMultiBuy(isMulti)) StartRoutine(DelayBuyUpgrade(upgradeID, isAdmin));
    if (!isAdmin && Refused(slot)) return;
    if (!PaySlot(slot, kCrystal, isAdmin)) return;
    int price = GrownPrice(upgradePrice[slot], upgradePriceRate[slot]);
    // The ceiling is put on the grown price before it is stored, so the next purchase is already
    // charged the limited amount.
    if (SaveManager::Owned(16) && !InEndless() && price > kPriceCap) price = kPriceCap;
    upgradePrice[slot] = price;
    // The cap only blocks the next player purchase: this one may pass it.
    upgradeEffect[slot] += upgradeEffectOffset[slot];
    UpdateMenu();
    if (!isAdmin) PlayHeavyClick();
    Apply(slot);
}

// A locked slot and the cannon before the ballista need something first; a full slot is full.
bool TowerUpgradeMenuManager::Refused(std::size_t slot) {
    if (maxEffect[slot] == 0 || (slot == kCannon && upgradeEffect[kBallista] == 0)) {
        OpenPrerequisiteTip();
        return true;
    }
    // At or above, not just equal: a step can jump past the cap, and admin purchases are not held
    // by it.
    if (upgradeEffect[slot] >= maxEffect[slot]) {
        OpenMaxLevelTip();
        return true;
    }
    return false;
}

// Passes the slot's whole effect, not the step just bought. Without a tower the purchase changes
// the menu alone.
void TowerUpgradeMenuManager::Apply(std::size_t slot) {
    GameObject* go = towerGo.get();
    if (auto* tower = go ? go->GetComponent<TowerController>() : nullptr)
        tower->TakeMenuEffect(static_cast<int>(slot), upgradeEffect[slot]);
}

Routine TowerUpgradeMenuManager::DelayBuyUpgrade(int upgradeID, bool isAdmin) {
    return RepeatPurchase([this, upgradeID, isAdmin] { BuyUpgrade(upgradeID, isAdmin, false); });
}

// Slot 2 in its start state reads "5 → 6". The next value is not held to the cap, since a purchase
// is not either.
void TowerUpgradeMenuManager::UpdateMenu() {
    for (std::size_t slot = 1; slot < upgradeEffect.size(); ++slot) {
        const int e = upgradeEffect[slot];
        const int next = e + upgradeEffectOffset[slot];
        if (!HasEffectLabel(slot)) continue;
        const bool percent = IsPercentSlot(slot);
        if (e >= maxEffect[slot]) {
            SetEffectText(static_cast<int>(slot), "已达最大效果：" + (percent ? Percent(e) : std::to_string(e)));
        } else if (percent) {
            SetEffectText(static_cast<int>(slot), std::to_string(e) + "% → " + Percent(next));
        } else {
            SetEffectText(static_cast<int>(slot), std::to_string(e) + " → " + std::to_string(next));
        }
    }
    // A loop of its own because the one above skips the ballista and the cannon, which have a
    // price but no effect label.
    for (std::size_t slot = 1; slot < upgradeEffect.size(); ++slot)
        SetPriceText(static_cast<int>(slot), CappedPriceText(upgradePrice[slot], upgradeEffect[slot], maxEffect[slot], "MAX"));
}

// The tower loses its upgrades: a fresh menu, the tower's own set-up again, and the free
// upgrades a fresh tower is granted.
void TowerUpgradeMenuManager::ResetTower() {
    Initialize();
    GameObject* go = towerGo.get();
    if (auto* tower = go ? go->GetComponent<TowerController>() : nullptr) {
        tower->ResetTower();
        tower->CheckGlobalUpgrade();
    }
}

void TowerUpgradeMenuManager::Describe(ClassInfo<TowerUpgradeMenuManager>& c) {
    using T = TowerUpgradeMenuManager;
    // The lambdas pick one overload each, so the registry can tell the purchases apart by their
    // arguments. DelayBuyUpgrade is wrapped because its Routine has to be started on the
    // component.
    c.field("towerGo", &T::towerGo)
        .field("upgradePriceRate", &T::upgradePriceRate)
        .field("upgradeEffectOffset", &T::upgradeEffectOffset)
        .field("maxEffect", &T::maxEffect)
        .op<void, int>("BuyUpgrade", std::function<void(T&, int)>([](T& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade", std::function<void(T&, int, bool)>([](T& m, int id, bool admin) { m.BuyUpgrade(id, admin); }))
        .op<void, int, bool, bool>("BuyUpgrade", std::function<void(T&, int, bool, bool)>(
                                                     [](T& m, int id, bool admin, bool multi) { m.BuyUpgrade(id, admin, multi); }))
        .op<void, int, bool>("DelayBuyUpgrade", std::function<void(T&, int, bool)>(
                                                    [](T& m, int id, bool admin) { m.StartRoutine(m.DelayBuyUpgrade(id, admin)); }))
        .op("UpdateMenu", &T::UpdateMenu)
        .op("ResetTower", &T::ResetTower);
}

}  // namespace qv
