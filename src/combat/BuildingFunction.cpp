/*
 * Keeps a building's health and moves it from Normal to Dead. GetHit lowers the health and
 * restarts the healing delay, Update counts that delay down and then heals between waves, and a
 * hit that empties the health calls Destroyed, which passes the event to the controller on the
 * same object. Revive refills the health but leaves the state to its caller. The life bar shows
 * nowHP as a share of maxHp.
 */
#include "combat/BuildingFunction.h"

#include <algorithm>
#include <stdexcept>

#include "audio/SfxController.h"
#include "combat/BarrierController.h"
#include "combat/LifeBarController.h"
#include "combat/TowerController.h"
#include "core/GameManager.h"
#include "core/Wrapping.h"
#include "host/core/Time.h"
#include "ui/EmphasizeAnimator.h"
#include "world/Warehouse.h"
#include "world/WorkerHouseController.h"

namespace qv {

void BuildingFunction::Emphasize(GameObject& building, float rate) {
    auto* pulse = building.GetComponent<EmphasizeAnimator>();
    if (!pulse) pulse = building.GetComponentInChildren<EmphasizeAnimator>();
    if (pulse) pulse->Act(rate);
}

void BuildingFunction::Awake() {
    barCon = gameObject().GetComponent<LifeBarController>();
    if (GameManager* gm = GameManager::Instance()) gm->RegisterBuilding(&gameObject());
    state = defaultState;
    nowHP = maxHp;
    if (LifeBarController* b = barCon.get()) b->SetBar(1.0f);
    // The unscaled maximum, which SetMaxHP multiplies; it has to be taken before any rate is
    // applied.
    oriMaxHP = maxHp;
}

void BuildingFunction::Update() {
    if (state != BuildingState::Normal) return;
    // The delay keeps running during a wave; only the healing itself waits for the wave to end.
    currentRecoverCD -= Time::deltaTime();
    if (currentRecoverCD > 0.0f) return;
    currentRecoverCD = 0.0f;
    GameManager* gm = GameManager::Instance();
    if (nowHP >= maxHp || (gm && gm->isEnemyWaveIn)) return;
    // With a maximum of 100 and a speed of 0.1 this heals 10 points a second, capped at the
    // maximum.
    nowHP = std::min(nowHP + maxHp * recoverSpeed * Time::deltaTime(), maxHp);
    if (LifeBarController* b = barCon.get()) b->SetBar(nowHP / maxHp);
}

void BuildingFunction::GetHit(float atk) {
    GameManager* gm = GameManager::Instance();
    if (state == BuildingState::Dead || (gm && gm->isCheat)) return;
    nowHP -= gm ? gm->CalDamage(atk, defRate) : atk;
    lastHitTime = Time::time();
    const bool isTower = gameObject().GetComponent<TowerController>() != nullptr;
    Emphasize(gameObject(), isTower ? 1.1f : 1.3f);
    SfxController* sfx = SfxController::Of(&gameObject());
    if (sfx) sfx->BuildingGetHitSFX();
    // Clamping to exactly 0 is what makes the equality test for death below reliable.
    if (nowHP < 0.0f) nowHP = 0.0f;
    if (LifeBarController* b = barCon.get()) b->SetBar(nowHP / maxHp);
    currentRecoverCD = recoverCD;
    if (nowHP != 0.0f) return;
    // Set before the controller is called, so further hits are ignored and target searches skip
    // this building.
    state = BuildingState::Dead;
    if (gm) gm->buildingsLost = WrappingAdd(gm->buildingsLost, 1);
    if (sfx) sfx->BuildingDestorySFX();
    Destroyed();
}

bool BuildingFunction::IsUnderAttack(double seconds) const {
    // The test for 0 or more keeps the starting value of -1 from counting as a hit: 2 seconds into
    // the game, 2 - (-1) = 3 would otherwise pass for a 5 second window.
    return state == BuildingState::Normal && lastHitTime >= 0.0 && Time::time() - lastHitTime <= seconds;
}

// Hands the destroyed building to its own controller.
void BuildingFunction::Destroyed() {
    // The first controller found takes the event and the rest are not asked.
    if (auto* house = gameObject().GetComponent<WorkerHouseController>()) return house->Destroyed();
    if (auto* tower = gameObject().GetComponent<TowerController>()) return tower->Destroyed();
    if (auto* warehouse = gameObject().GetComponent<WarehouseController>()) return warehouse->Destroyed();
    if (auto* barrier = gameObject().GetComponent<BarrierController>()) return barrier->Destroyed();
    throw std::logic_error("not implemented: a destroyed building with no building controller");
}

void BuildingFunction::Revive() {
    nowHP = maxHp;
    if (LifeBarController* b = barCon.get()) b->SetBar(1.0f);
}

void BuildingFunction::SetMaxHP(float rate) {
    // The rate applies to the base, not the current maximum, and the share of health is kept: 50
    // of 100 at a rate of 1.5 becomes 75 of 150, so the life bar needs no update.
    const float newMax = oriMaxHP * rate;
    nowHP = nowHP / maxHp * newMax;
    maxHp = newMax;
}

void BuildingFunction::Describe(ClassInfo<BuildingFunction>& c) {
    using B = BuildingFunction;
    RegisterEnum<BuildingState>({{"Dead", BuildingState::Dead}, {"Normal", BuildingState::Normal}});
    c.field("state", &B::state)
        .field("defaultState", &B::defaultState)
        .field("maxHp", &B::maxHp)
        .field("nowHP", &B::nowHP)
        .field("oriMaxHP", &B::oriMaxHP)
        .field("defRate", &B::defRate)
        .field("barCon", &B::barCon)
        .field("recoverSpeed", &B::recoverSpeed)
        .field("recoverCD", &B::recoverCD)
        .field("currentRecoverCD", &B::currentRecoverCD)
        .field("lastHitTime", &B::lastHitTime)
        .op("GetHit", &B::GetHit)
        .op("Revive", &B::Revive)
        .op("SetMaxHP", &B::SetMaxHP);
}

}  // namespace qv
