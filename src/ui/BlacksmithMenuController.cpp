/*
 * Supplies the tables for the blacksmith's three slots and carries each bought value to the hero
 * and the game manager. The purchase itself runs in CappedUpgradeMenu::BuyUpgrade, which raises
 * upgradeEffect, then calls UpdateMenu for the labels and Apply for the effect. Start has to fill
 * the tables before either can work on them.
 */
#include "ui/BlacksmithMenuController.h"

#include "core/GameManager.h"
#include "world/PlayerController.h"

namespace qv {

namespace {

constexpr std::size_t kAttack = 1;
constexpr std::size_t kSkill = 2;
constexpr std::size_t kSpeed = 3;

PlayerController* Hero() {
    GameManager* gm = GameManager::Instance();
    GameObject* hero = gm ? gm->mainPlayer() : nullptr;
    return hero ? hero->GetComponent<PlayerController>() : nullptr;
}

}  // namespace

void BlacksmithMenuController::Start() {
    upgradePrice = {0, 100, 500, 50};
    upgradePriceRate = {0.0f, 1.25f, 1.5f, 1.5f};
    upgradeEffect = {0, 15, 0, 100};
    // Attack goes from 15 to its cap of 100 in 17 purchases and speed from 100 to 130 in three.
    // The skill goes from 0 to 1, so one purchase exhausts it.
    upgradeEffectOffset = {0, 5, 1, 10};
    maxEffect = {0, 100, 1, 130};
    SetMenuActive(false);
    Ledger();
    UpdateMenu();
}

void BlacksmithMenuController::UpdateMenu() {
    if (upgradeEffect.size() <= kSpeed) return;  // before the first frame
    const int atk = upgradeEffect[kAttack];
    const int speed = upgradeEffect[kSpeed];
    SetEffectText(kAttack, std::to_string(atk) + " → " + std::to_string(atk + upgradeEffectOffset[kAttack]));
    SetEffectText(kSpeed, std::to_string(speed) + "% → " + Percent(speed + upgradeEffectOffset[kSpeed]));
    // Replaces the arrow text set above, which would promise a step beyond the cap.
    if (atk >= maxEffect[kAttack]) SetFullEffectText(kAttack, std::to_string(atk));
    if (speed >= maxEffect[kSpeed]) SetFullEffectText(kSpeed, Percent(speed));
    for (std::size_t slot = kAttack; slot <= kSpeed; ++slot)
        SetPriceText(static_cast<int>(slot), CappedPriceText(upgradePrice[slot], upgradeEffect[slot], maxEffect[slot], "满级"));
}

void BlacksmithMenuController::Apply(std::size_t slot) {
    GameManager* gm = GameManager::Instance();
    PlayerController* hero = Hero();
    // Already raised by the purchase, so it is the new total and not the step.
    const int value = upgradeEffect[slot];
    switch (slot) {
    case kAttack:
        if (hero) hero->SetAtk(value);
        break;
    case kSkill:
        if (gm) gm->isPlayerSkillLearned = true;
        break;
    case kSpeed:
        if (hero) hero->SetSpeed(static_cast<float>(value));
        // The manager keeps the speed as a factor while the hero takes the percentage: 110 is
        // stored as 1.1. It is recorded even when there is no hero.
        if (gm) gm->playerSpeedRate = static_cast<float>(value) / 100.0f;
        break;
    default: break;
    }
}

}  // namespace qv
