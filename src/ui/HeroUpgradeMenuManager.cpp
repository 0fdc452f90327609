/*
 * Fills the tables of a capped upgrade menu and carries out what its slots buy. Start writes the
 * base values, then SetCaps raises caps by the owned upgrades and, in endless mode, replaces
 * prices as well. UpdateMenu renders those tables, and Apply turns a slot into a hired fighter or
 * a new attack value for the gunners already there.
 */
#include "ui/HeroUpgradeMenuManager.h"

#include "combat/FightFunction.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "host/scene/SceneLoader.h"

namespace qv {

namespace {

// Indexes into all the parallel tables filled in Start; entry 0 is a filler there.
constexpr std::size_t kGunner = 1;
constexpr std::size_t kMcGunner = 2;
constexpr std::size_t kGunnerAtk = 3;
constexpr int kMcGunnerUpgrade = 7;
constexpr int kGunnersUpgrade = 8;
constexpr int kEndlessHiresUpgrade = 5;

}  // namespace

void HeroUpgradeMenuManager::Start() {
    upgradePrice = {0, 1000, 2000, 500};
    upgradePriceRate = {0.0f, 1.25f, 1.25f, 2.0f};
    upgradeEffect = {0, 0, 0, 25};
    upgradeEffectOffset = {0, 1, 1, 5};
    // At first one gunner and no heavy gunner may be hired. Attack starts at 25 and is capped at
    // 40, which is three steps of 5.
    maxEffect = {0, 1, 0, 40};
    // SetCaps writes single elements of these tables, so they must have been filled by now.
    SetCaps();
    SetMenuActive(false);
    Ledger();
    UpdateMenu();
}

void HeroUpgradeMenuManager::SetCaps() {
    if (SaveManager::Owned(kMcGunnerUpgrade)) maxEffect[kMcGunner] = 1;
    if (SaveManager::Owned(kGunnersUpgrade)) {
        maxEffect[kGunner] = 3;
        // The higher cap for heavy gunners needs both upgrades; with kGunnersUpgrade alone theirs
        // stays 0.
        if (SaveManager::Owned(kMcGunnerUpgrade)) maxEffect[kMcGunner] = 3;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isInEndless) return;
    maxEffect[kGunnerAtk] = 100000;
    // Without this endless upgrade the hiring caps set above still hold in endless mode.
    if (SaveManager::EndlessLevel(kEndlessHiresUpgrade) != 0) maxEffect[kGunner] = maxEffect[kMcGunner] = 100;
    upgradePrice = {0, 500, 500, 200};
    upgradePriceRate = {0.0f, 3.0f, 3.0f, 1.2f};
}

void HeroUpgradeMenuManager::UpdateMenu() {
    if (upgradeEffect.size() <= kGunnerAtk) return;  // before the first frame
    const int atk = upgradeEffect[kGunnerAtk];
    // At 35 the label reads "35 → 40"; at the cap of 40 just "40".
    if (atk >= maxEffect[kGunnerAtk]) SetFullEffectText(kGunnerAtk, std::to_string(atk));
    else SetEffectText(kGunnerAtk, std::to_string(atk) + " → " + std::to_string(atk + upgradeEffectOffset[kGunnerAtk]));
    for (std::size_t slot = kGunner; slot <= kGunnerAtk; ++slot)
        SetPriceText(static_cast<int>(slot), CappedPriceText(upgradePrice[slot], upgradeEffect[slot], maxEffect[slot], "MAX"));
}

void HeroUpgradeMenuManager::Apply(std::size_t slot) {
    switch (slot) {
    case kGunner: Hire(gunnerTemplate); break;
    case kMcGunner: Hire(mcGunnerTemplate); break;
    case kGunnerAtk: {
        GameManager* gm = GameManager::Instance();
        if (!gm) break;
        // Gunners that are gone or have no FightFunction are passed over.
        for (const Ref<GameObject>& go : gm->gunners)
            if (GameObject* o = go.get())
                if (auto* fight = o->GetComponent<FightFunction>()) fight->ChangeAtk(upgradeEffect[slot]);
        break;
    }
    default: break;
    }
}

void HeroUpgradeMenuManager::Hire(const TemplateRef& fighter) {
    if (fighter.empty()) return;
    const GameObject* at = genPoint.get();
    // Without a genPoint the fighter comes out at the menu's own position.
    Instantiate(fighter, at ? at->transform().position() : transform().position());
}

void HeroUpgradeMenuManager::Describe(ClassInfo<HeroUpgradeMenuManager>& c) {
    using H = HeroUpgradeMenuManager;
    c.field("genPoint", &H::genPoint).field("gunnerTemplate", &H::gunnerTemplate).field("mcGunnerTemplate", &H::mcGunnerTemplate);
}

}  // namespace qv
