/*
 * Sells robot speed, robot pocket and hero pocket upgrades, keeping for each slot the value in
 * force and the one the next purchase brings. BuyUpgrade moves the next value into force, steps
 * the next one on and hands the value in force to the GameManager. In endless mode Start runs free
 * purchases through the same path, so their prices grow as well.
 */
#include "ui/WorkerUpgradeMenuManager.h"

#include <functional>

#include "core/GameManager.h"
#include "core/SaveManager.h"

namespace qv {

namespace {

constexpr int kMoney = static_cast<int>(ResType::Money);
constexpr std::size_t kRobotSpeed = 1;
constexpr std::size_t kRobotPocket = 2;
constexpr std::size_t kHeroPocket = 3;
constexpr float kSpeedPriceRate = 2.0f;
constexpr float kPocketPriceRate = 1.5f;
constexpr int kSpeedStep = 50;
constexpr int kPocketStep = 5;
constexpr int kEndlessFreeRounds = 15;  // endless: speed and robot pocket bought this often at the start

}  // namespace

// Entry 0 is filler, as upgrade ids start at 1. The pockets start with 10 and 5 in force and 15
// and 10 on offer.
WorkerUpgradeMenuManager::WorkerUpgradeMenuManager() {
    upgradePrice = {0, 100, 100, 50};
    upgradeEffectOld = {0, 0, 10, 5};
    upgradeEffect = {0, 50, 15, 10};
}

void WorkerUpgradeMenuManager::Start() {
    SetMenuActive(false);
    Ledger();
    LogMissingPriceLabels(kSlots - 1);
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isInEndless) return;
    const int rounds = SaveManager::EndlessLevel(kEndlessFreeRounds);
    // Each round brings 50 speed and 5 robot pocket: after three rounds the speed bonus in force
    // is 150 and the pocket 25. The hero's pocket gets no free rounds.
    for (int i = 1; i <= rounds; ++i) {
        BuyUpgrade(static_cast<int>(kRobotSpeed), true);
        BuyUpgrade(static_cast<int>(kRobotPocket), true);
    }
}

void WorkerUpgradeMenuManager::Update() {
    if (!isMenuActive) return;
    for (std::size_t slot = kRobotSpeed; slot <= kHeroPocket; ++slot) {
        // The speed slot gets only its price written here, no effect text.
        if (slot != kRobotSpeed)
            SetEffectText(static_cast<int>(slot), std::to_string(upgradeEffectOld[slot]) + " → " + std::to_string(upgradeEffect[slot]));
        SetPriceText(static_cast<int>(slot), GameManager::FormatNumber(upgradePrice[slot]));
    }
}

void WorkerUpgradeMenuManager::BuyUpgrade(int upgradeID, bool isAdmin) {
    const std::size_t slot = SlotOf(upgradeID);
    if (!PaySlot(slot, kMoney, isAdmin)) return;
    upgradePrice[slot] = GrownPrice(upgradePrice[slot], slot == kRobotSpeed ? kSpeedPriceRate : kPocketPriceRate);
    // The old value must be taken before the step is added, or the value in force would run one
    // purchase ahead.
    upgradeEffectOld[slot] = upgradeEffect[slot];
    upgradeEffect[slot] += slot == kRobotSpeed ? kSpeedStep : kPocketStep;
    if (!isAdmin) PlayHeavyClick();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int inForce = upgradeEffectOld[slot];
    switch (slot) {
    case kRobotSpeed: gm->SetRobotSpeedBuff(inForce); break;
    case kRobotPocket: gm->SetRobotPocketSize(inForce); break;
    default: gm->SetPlayerPocketSize(inForce); break;
    }
}

void WorkerUpgradeMenuManager::Describe(ClassInfo<WorkerUpgradeMenuManager>& c) {
    using W = WorkerUpgradeMenuManager;
    c.field("houseGo", &W::houseGo)
        .field("upgradeEffectOld", &W::upgradeEffectOld)
        .op<void, int>("BuyUpgrade", std::function<void(W&, int)>([](W& m, int id) { m.BuyUpgrade(id); }))
        .op<void, int, bool>("BuyUpgrade", std::function<void(W&, int, bool)>([](W& m, int id, bool admin) { m.BuyUpgrade(id, admin); }));
}

}  // namespace qv
