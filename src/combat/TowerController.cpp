#include "combat/TowerController.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "audio/SfxController.h"
#include "combat/ArrowController.h"
#include "combat/AttackAreaDetector.h"
#include "combat/BuildingFunction.h"
#include "combat/FightFunction.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr int kArrowAtk = 5;
constexpr int kGunAtk = 100;
constexpr float kArrowCD = 1.0f;
constexpr float kGunCD = 5.0f;
constexpr int kTownCenterArrowAtk = 40;
constexpr float kTownCenterArrowCD = 0.33f;
constexpr int kThreeArrowsUpgrade = 12;
constexpr int kFiveArrowsUpgrade = 15;
constexpr int kFreeTowerUpgrades = 17;
constexpr int kFreeUpgradeRounds = 5;
constexpr int kEndlessAtkUpgrade = 7;     // percent
constexpr int kEndlessHealthUpgrade = 8;  // percent
constexpr float kLaunchSpread = 0.15f;    // each axis of an arrow's launch point, either way
constexpr float kTurnRate = 5.0f;         // share of the turn done a second (times frame time)
constexpr float kBuildPulse = 1.3f;
// The arrow rule samples the range this often; samples this far (squared) are never taken.
constexpr int kArrowAttempts = 10;
constexpr int kSamplesPerAttempt = 3;
constexpr float kArrowFarSquared = 10000.0f;
constexpr float kGunFarSquared = 100000.0f;

// The tower menu's effects by index.
constexpr int kArrowSpeedEffect = 1;
constexpr int kArrowAtkEffect = 2;
constexpr int kBallistaEffect = 3;
constexpr int kCannonEffect = 4;
constexpr int kGunSpeedEffect = 5;
constexpr int kGunAtkEffect = 6;
constexpr int kRangeEffect = 7;
constexpr int kHealthEffect = 8;

// value x percent / 100, truncated toward zero, worked out exactly in integers.
int ScaledByPercent(int value, int percent) {
    const std::int64_t scaled = static_cast<std::int64_t>(value) * percent / 100;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

float SquaredDistance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d);
}

const FightFunction* FightOf(GameObject* go) { return go ? go->GetComponent<FightFunction>() : nullptr; }

bool Holds(const std::vector<Ref<GameObject>>& list, GameObject* go) {
    return std::any_of(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
}

void RemoveOne(std::vector<Ref<GameObject>>& list, GameObject* go) {
    const auto found = std::find_if(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
    if (found != list.end()) list.erase(found);
}

void RemoveAll(std::vector<Ref<GameObject>>& list, GameObject* go) {
    std::erase_if(list, [go](const Ref<GameObject>& r) { return r.get() == go; });
}

Vec3 PositionOf(const Ref<GameObject>& point, const Transform& fallback) {
    const GameObject* go = point.get();
    return go ? go->transform().position() : fallback.position();
}

}  // namespace

BuildingFunction* TowerController::Building() const { return gameObject().GetComponent<BuildingFunction>(); }

// Slots 1 to arrowNum, never beyond the slot arrays whatever arrowNum was set to.
int TowerController::SlotCount() const { return std::clamp(arrowNum, 0, kSlots - 1); }

// A projectile of `templ` at `at` with no rotation, aimed at `target`, that knows it came from here.
void TowerController::Launch(const TemplateRef& templ, const Vec3& at, int atk, GameObject* target) {
    if (templ.empty()) return;
    GameObject* shot = Instantiate(templ, at);
    ArrowController* projectile = shot->GetComponent<ArrowController>();
    if (!projectile) projectile = shot->GetComponentInChildren<ArrowController>(true);
    if (!projectile) return;
    projectile->atk = atk;
    projectile->tower = &gameObject();
    projectile->SetTarget(target);
}

// Set-up ----------------------------------------------------------------------------------------

void TowerController::Awake() {
    SetShown(realPart, false);
    SetShown(basementPart, true);
}

// A tower built before its first frame (a saved level rebuilt while its land was still closed)
// has had its menu's levels bought already: it stands with them at once, not two seconds later.
void TowerController::Start() {
    SetUp();
    if (!isActivated) return;
    if (std::optional<MenuEffects> effect = TowerMenuEffects()) TakeMenuEffects(*effect);
}

void TowerController::ResetTower() { SetUp(); }

void TowerController::SetUp() {
    arrowAtk = isTownCenter ? kTownCenterArrowAtk : kArrowAtk;
    gunAtk = kGunAtk;
    arrowCD = isTownCenter ? kTownCenterArrowCD : kArrowCD;
    gunCD = kGunCD;
    oriArrowAtk = arrowAtk;
    oriGunAtk = gunAtk;
    oriArrowCD = arrowCD;
    oriGunCD = gunCD;
    // Five arrows wins over three, and stands on its own: the store sells either alone.
    if (SaveManager::Owned(kThreeArrowsUpgrade)) arrowNum = 3;
    if (SaveManager::Owned(kFiveArrowsUpgrade)) arrowNum = 5;
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless) ApplyEndlessFactors();
    for (int i = 1; i <= SlotCount(); ++i) atkTime[static_cast<std::size_t>(i)] = 0.0f;
    // One updater a tower: a reset replaces the running one.
    StopRoutine(autoUpdate_);
    autoUpdate_ = StartRoutine(AutoUpdateAttributes());
}

void TowerController::ApplyEndlessFactors() {
    const int atkPercent = SaveManager::EndlessLevel(kEndlessAtkUpgrade);
    if (atkPercent > 100) {
        arrowAtk = ScaledByPercent(arrowAtk, atkPercent);
        gunAtk = ScaledByPercent(gunAtk, atkPercent);
        oriArrowAtk = ScaledByPercent(oriArrowAtk, atkPercent);
        oriGunAtk = ScaledByPercent(oriGunAtk, atkPercent);
    }
    const int healthPercent = SaveManager::EndlessLevel(kEndlessHealthUpgrade);
    if (healthPercent > 100) {
        if (BuildingFunction* b = Building()) {
            const float rate = static_cast<float>(healthPercent) / 100.0f;
            b->SetMaxHP(rate);
            b->oriMaxHP *= rate;
        }
    }
}

// Each frame ------------------------------------------------------------------------------------

void TowerController::Update() {
    if (isFirstFrame) FirstFrame();
    for (int i = 1; i <= SlotCount(); ++i) atkTime[static_cast<std::size_t>(i)] += Time::deltaTime();
    if (enemyInRage.empty() || !isActivated) return;
    if (isArrowReady) ShootArrows();
    if (isBallistaDone) ShootHeavyWeapon();
}

// The town centre stands from the start and is no monster's target.
void TowerController::FirstFrame() {
    isFirstFrame = false;
    if (!isTownCenter) return;
    BuildTower();
    if (GameManager* gm = GameManager::Instance()) RemoveAll(gm->buildings, &gameObject());
}

// Every slot fires in the same frame; each arrow starts its own cooldown and the first to end
// arms the next volley.
void TowerController::ShootArrows() {
    for (int i = 1; i <= SlotCount(); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (!TargetAvailable(arrowTarget[slot].get()) || atkTime[slot] > atkTimeLimit) {
            RemoveOne(lockedEnemy, arrowTarget[slot].get());
            arrowTarget[slot] = SelectEnemy(true);
            if (GameObject* chosen = arrowTarget[slot].get()) lockedEnemy.push_back(chosen);
            atkTime[slot] = 0.0f;
        }
        GameObject* target = arrowTarget[slot].get();
        if (!target) continue;
        const Vec3 spread(Random::Range(-kLaunchSpread, kLaunchSpread), Random::Range(-kLaunchSpread, kLaunchSpread),
                          Random::Range(-kLaunchSpread, kLaunchSpread));
        Launch(arrow, PositionOf(arrowGenPoint, transform()) + spread, arrowAtk, target);
        isArrowReady = false;
        StartRoutine(AtkCD(arrowCD, true));
    }
    // One sound for the volley, and none when no slot found a target.
    if (!isArrowReady)
        if (SfxController* sfx = SfxController::Of(&gameObject())) sfx->ArrowShootSFX();
}

// The heavy weapon keeps its target while it stays available, and never locks it.
void TowerController::ShootHeavyWeapon() {
    if (!TargetAvailable(gunTarget.get())) gunTarget = SelectEnemy(false);
    GameObject* target = gunTarget.get();
    if (!target) return;
    GunLootAt(ballistaGo.get(), target);
    GunLootAt(cannonGo.get(), target);
    if (!isGunReady) return;
    SfxController* sfx = SfxController::Of(&gameObject());
    if (isCannonDone) {
        Launch(cannonShell, PositionOf(cannonGenPoint, transform()), gunAtk, target);
        if (sfx) sfx->CannonShootSFX();
    } else {
        Launch(ballistaBolt, PositionOf(ballistaGenPoint, transform()), gunAtk, target);
        if (sfx) sfx->HeavyArrowShootSFX();
    }
    isGunReady = false;
    StartRoutine(AtkCD(gunCD, false));
}

void TowerController::GunLootAt(GameObject* gun, GameObject* target) {
    if (!gun || !target) return;
    const Vec3 from = gun->transform().position();
    const Vec3 to = target->transform().position();
    const Vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    if (glm::dot(d, d) < 1e-12f) return;
    const float t = std::clamp(Time::deltaTime() * kTurnRate, 0.0f, 1.0f);
    gun->transform().SetRotation(glm::slerp(gun->transform().rotation(), LookRotation(glm::normalize(d)), t));
}

// Targets ---------------------------------------------------------------------------------------

GameObject* TowerController::SelectEnemy(bool isArrow) {
    UpdateEnemyList();
    if (enemyInRage.empty() || !isActivated) return nullptr;
    return isArrow ? SelectForArrow() : SelectForGun();
}

// Ten tries of three random looks into the range, each try keeping the nearest it saw; a try's
// choice is final unless another slot holds it, the tenth's even then. A try that sees nothing
// near enough keeps the last try's choice.
GameObject* TowerController::SelectForArrow() {
    const Vec3 here = transform().position();
    const int count = static_cast<int>(enemyInRage.size());
    GameObject* choice = nullptr;
    for (int attempt = 0; attempt < kArrowAttempts; ++attempt) {
        float best = kArrowFarSquared;
        for (int sample = 0; sample < kSamplesPerAttempt; ++sample) {
            GameObject* seen = enemyInRage[static_cast<std::size_t>(Random::Range(0, count))].get();
            const float d = SquaredDistance(here, seen->transform().position());
            if (d < best) {
                best = d;
                choice = seen;
            }
        }
        if (!Holds(lockedEnemy, choice)) break;
    }
    return choice;
}

// In list order: an entry is taken when it is at least as strong as the last taken and nearer.
// So it leans toward strong monsters, but one farther than the current choice is passed over
// however strong it is.
GameObject* TowerController::SelectForGun() {
    const Vec3 here = transform().position();
    int bestHP = 0;
    float bestDistance = kGunFarSquared;
    GameObject* choice = nullptr;
    for (const Ref<GameObject>& each : enemyInRage) {
        GameObject* go = each.get();
        const int hp = FightOf(go)->GetMaxHP();
        const float d = SquaredDistance(here, go->transform().position());
        if (hp >= bestHP && d < bestDistance) {
            bestHP = hp;
            bestDistance = d;
            choice = go;
        }
    }
    return choice;
}

// A monster without a fight component can be neither hurt nor told dead: it is no target.
void TowerController::UpdateEnemyList() {
    std::vector<GameObject*> gone;
    for (const Ref<GameObject>& each : enemyInRage) {
        GameObject* go = each.get();
        const FightFunction* fight = FightOf(go);
        if (go && (!fight || fight->IsDead())) gone.push_back(go);
    }
    std::erase_if(enemyInRage, [](const Ref<GameObject>& r) { return !r.alive(); });
    std::erase_if(lockedEnemy, [](const Ref<GameObject>& r) { return !r.alive(); });
    for (GameObject* go : gone) {
        RemoveAll(enemyInRage, go);
        RemoveAll(lockedEnemy, go);
    }
}

bool TowerController::TargetAvailable(GameObject* target) const {
    if (!target || !Holds(enemyInRage, target)) return false;
    const FightFunction* fight = FightOf(target);
    return fight && !fight->IsDead();
}

void TowerController::EnemyEnter(GameObject& enemy) { enemyInRage.push_back(&enemy); }

void TowerController::EnemyExit(GameObject& enemy) { RemoveOne(enemyInRage, &enemy); }

// Building, ruin, purchase ------------------------------------------------------------------------

void TowerController::BuildTower() {
    GameManager* gm = GameManager::Instance();
    if (!isOnceActivated) {
        CheckGlobalUpgrade();
    } else if (gm && !gm->isInEndless) {
        // A rebuild in the standard mode asks the player whether to keep the upgrades (for an
        // ad) or give them up. Until the player decides, the tower stands with its upgrades.
        if (UiManager* ui = gm->uiManager()) ui->ShowRebuildTowerMenu(towerIndex);
    }
    SetShown(realPart, true);
    SetShown(basementPart, false);
    isActivated = true;
    isOnceActivated = true;
    if (BuildingFunction* b = Building()) {
        b->Revive();
        b->state = BuildingState::Normal;
    }
    BuildingFunction::Emphasize(gameObject(), kBuildPulse);
    if (!isTownCenter && gm)
        if (UiManager* ui = gm->uiManager()) ui->BuildSFX();
}

// Five free levels each of arrow speed, arrow attack and health, bought through this tower's
// menu with its free flag; no town centre gets them.
void TowerController::CheckGlobalUpgrade() {
    if (isTownCenter || !SaveManager::Owned(kFreeTowerUpgrades)) return;
    TowerUpgradeMenuManager* menu = Menu();
    if (!menu) return;
    for (int round = 0; round < kFreeUpgradeRounds; ++round)
        for (int upgrade : {kArrowSpeedEffect, kArrowAtkEffect, kHealthEffect}) menu->BuyUpgrade(upgrade, true);
}

void TowerController::Destroyed() {
    isActivated = false;
    SetShown(realPart, false);
    SetShown(basementPart, true);
}

void TowerController::SetRange(float newRange) {
    GameObject* range = attackRange.get();
    AttackAreaDetector* detector = range ? range->GetComponent<AttackAreaDetector>() : nullptr;
    if (detector) detector->SetRange(newRange);
}

// The plot: the hero walking onto a standing tower opens its menu, onto a foundation between
// waves buys it.
void TowerController::OnTriggerEnter(Collider& other) {
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    GameManager* gm = GameManager::Instance();
    if (isActivated) {
        if (UiManager* ui = gm ? gm->uiManager() : nullptr) ui->SetTowerUpgradeMenuActive(true, towerIndex);
        return;
    }
    if (!gm || gm->isEnemyWaveIn || !gm->CanAfford(gm->towerCost)) return;
    gm->Pay(gm->towerCost);
    BuildTower();
}

// Menu values -----------------------------------------------------------------------------------

TowerUpgradeMenuManager* TowerController::Menu() const {
    GameManager* gm = GameManager::Instance();
    UiManager* ui = gm ? gm->uiManager() : nullptr;
    if (!ui || towerIndex < 0 || towerIndex >= static_cast<int>(ui->towerUpgradeMenuGo.size())) return nullptr;
    GameObject* go = ui->towerUpgradeMenuGo[static_cast<std::size_t>(towerIndex)].get();
    return go ? go->GetComponent<TowerUpgradeMenuManager>() : nullptr;
}

// The effects of the tower menu for towerIndex; none while the level has no such menu, and the
// tower then keeps its set-up values.
std::optional<TowerController::MenuEffects> TowerController::TowerMenuEffects() const {
    TowerUpgradeMenuManager* menu = Menu();
    if (!menu) return std::nullopt;
    MenuEffects effect{};
    const std::size_t count = std::min(effect.size(), menu->upgradeEffect.size());
    std::copy_n(menu->upgradeEffect.begin(), count, effect.begin());
    return effect;
}

void TowerController::TakeMenuEffects(const MenuEffects& effect) {
    for (int index = kArrowSpeedEffect; index <= kHealthEffect; ++index)
        TakeMenuEffect(index, effect[static_cast<std::size_t>(index)]);
}

void TowerController::TakeMenuEffect(int index, int value) {
    switch (index) {
    // A speed of 0 would stop the weapon for good (an endless cooldown): it is not taken.
    case kArrowSpeedEffect:
        if (value > 0) arrowCD = oriArrowCD / (static_cast<float>(value) / 100.0f);
        break;
    case kArrowAtkEffect: arrowAtk = value; break;
    // The installed weapons follow the menu, so a menu given up takes them away again.
    case kBallistaEffect:
        isBallistaDone = value != 0;
        SetShown(ballistaGo, isBallistaDone);
        break;
    case kCannonEffect:
        isCannonDone = value != 0;
        SetShown(cannonGo, isCannonDone);
        break;
    case kGunSpeedEffect:
        if (value > 0) gunCD = oriGunCD / (static_cast<float>(value) / 100.0f);
        break;
    case kGunAtkEffect: gunAtk = value; break;
    case kRangeEffect:
        if (value > 0) SetRange(static_cast<float>(value));
        break;
    case kHealthEffect:
        if (BuildingFunction* b = Building()) b->SetMaxHP(static_cast<float>(value) / 100.0f);
        break;
    default: break;
    }
}

// Routines ---------------------------------------------------------------------------------------

Routine TowerController::AtkCD(float t, bool isArrow) {
    co_await WaitSeconds{t};
    if (isArrow) {
        isArrowReady = true;
    } else {
        isGunReady = true;
    }
}

Routine TowerController::AutoUpdateAttributes() {
    if (towerIndex == 0) co_return;
    co_await WaitSeconds{1.0};
    std::optional<MenuEffects> effect = TowerMenuEffects();
    co_await WaitSeconds{1.0};
    while (effect) {
        TakeMenuEffects(*effect);
        co_await WaitSeconds{1.0};
        effect = TowerMenuEffects();
    }
}

// Registration ----------------------------------------------------------------------------------

void TowerController::Describe(ClassInfo<TowerController>& c) {
    using T = TowerController;
    c.field("arrowAtk", &T::arrowAtk)
        .field("gunAtk", &T::gunAtk)
        .field("arrowCD", &T::arrowCD)
        .field("gunCD", &T::gunCD)
        .field("oriArrowAtk", &T::oriArrowAtk)
        .field("oriGunAtk", &T::oriGunAtk)
        .field("oriArrowCD", &T::oriArrowCD)
        .field("oriGunCD", &T::oriGunCD)
        .field("isBallistaDone", &T::isBallistaDone)
        .field("isCannonDone", &T::isCannonDone)
        .field("isTownCenter", &T::isTownCenter)
        .field("realPart", &T::realPart)
        .field("basementPart", &T::basementPart)
        .field("attackRange", &T::attackRange)
        .field("arrow", &T::arrow)
        .field("ballistaBolt", &T::ballistaBolt)
        .field("cannonShell", &T::cannonShell)
        .field("arrowGenPoint", &T::arrowGenPoint)
        .field("ballistaGenPoint", &T::ballistaGenPoint)
        .field("cannonGenPoint", &T::cannonGenPoint)
        .field("ballistaGo", &T::ballistaGo)
        .field("cannonGo", &T::cannonGo)
        .field("towerIndex", &T::towerIndex)
        .field("isArrowReady", &T::isArrowReady)
        .field("isGunReady", &T::isGunReady)
        .field("arrowTarget", &T::arrowTarget)
        .field("gunTarget", &T::gunTarget)
        .field("enemyInRage", &T::enemyInRage)
        .field("lockedEnemy", &T::lockedEnemy)
        .field("atkTime", &T::atkTime)
        .field("atkTimeLimit", &T::atkTimeLimit)
        .field("isActivated", &T::isActivated)
        .field("isOnceActivated", &T::isOnceActivated)
        .field("isFirstFrame", &T::isFirstFrame)
        .field("arrowNum", &T::arrowNum)
        .field("killCount", &T::killCount)
        .op("BuildTower", &T::BuildTower)
        .op("Destroyed", &T::Destroyed)
        .op("SetRange", &T::SetRange)
        .op("CheckGlobalUpgrade", &T::CheckGlobalUpgrade)
        .op("ResetTower", &T::ResetTower)
        .op("SelectEnemy", &T::SelectEnemy)
        .op("TargetAvailable", &T::TargetAvailable)
        .op("UpdateEnemyList", &T::UpdateEnemyList)
        .op("GunLootAt", &T::GunLootAt)
        .op<void>("AtkCD", std::function<void(T&, float, bool)>([](T& t, float s, bool isArrow) { t.StartRoutine(t.AtkCD(s, isArrow)); }));
}

}  // namespace qv
