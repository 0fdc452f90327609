#include "combat/ArrowController.h"

#include <algorithm>
#include <functional>

#include "audio/SfxController.h"
#include "combat/EnemyController.h"
#include "combat/FightFunction.h"
#include "combat/TowerController.h"
#include "host/core/Engine.h"
#include "host/physics/Collider.h"
#include "host/scene/SceneLoader.h"
#include "world/ParabolaFunction.h"

namespace qv {

void ArrowController::SetTarget(GameObject* target) {
    if (auto* flight = gameObject().GetComponent<ParabolaFunction>()) flight->SetTarget(target);
}

void ArrowController::HitTarget(GameObject* target) {
    if (!enemyInRange.empty()) return Burst();
    if (target) return Stick(target);
    Destroy(&gameObject());  // its target went in flight and there is nothing to stick in
}

// Every monster still in the volume takes the hit, the target only if it is among them.
void ArrowController::Burst() {
    const std::vector<Ref<GameObject>> caught = enemyInRange;  // a hit may change the list
    for (const Ref<GameObject>& each : caught)
        if (GameObject* go = each.get()) Strike(*go);
    if (!explosionEffect.empty()) {
        // The burst sounds from where it is, on its next frame.
        GameObject* burst = Instantiate(explosionEffect, transform().position());
        burst->AddComponent<SfxController>()->isToBoom = true;
    }
    Destroy(&gameObject());
}

// Stuck in the target it moves with it; its volume has nothing more to catch.
void ArrowController::Stick(GameObject* target) {
    for (Collider* volume : gameObject().GetComponents<Collider>()) volume->SetEnabled(false);
    gameObject().SetParent(target, true);
    StartRoutine(WaitAndDisappear());
    Strike(*target);
}

// The hit; the tower that fired is credited when it is the one that kills, and the level's
// statistics get the health it took.
void ArrowController::Strike(GameObject& monster) {
    auto* fight = monster.GetComponent<FightFunction>();
    if (!fight) return;
    const bool wasAlive = !fight->IsDead();
    const float healthBefore = fight->nowHP;
    fight->GetHitBy(static_cast<float>(atk), shooterKind);
    if (!wasAlive) return;
    const bool felled = fight->IsDead();
    GameObject* shooter = tower.get();
    auto* controller = shooter ? shooter->GetComponent<TowerController>() : nullptr;
    if (!controller) return;
    if (felled) ++controller->killCount;
    if (GameManager* gm = GameManager::Instance())
        gm->cycleStats.CountTowerHit(controller->towerIndex, healthBefore - fight->nowHP, felled);
}

Routine ArrowController::WaitAndDisappear() {
    co_await WaitSeconds{kStickSeconds};
    Destroy(&gameObject());
}

// A monster's own volumes (a reach, say) are not its body.
void ArrowController::OnTriggerEnter(Collider& other) {
    if (!other.isTrigger && other.gameObject().GetComponent<EnemyController>()) enemyInRange.push_back(&other.gameObject());
}

void ArrowController::OnTriggerExit(Collider& other) {
    GameObject* go = &other.gameObject();
    const auto found = std::find_if(enemyInRange.begin(), enemyInRange.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
    if (found != enemyInRange.end()) enemyInRange.erase(found);
}

void ArrowController::Describe(ClassInfo<ArrowController>& c) {
    using A = ArrowController;
    c.field("atk", &A::atk)
        .field("explosionEffect", &A::explosionEffect)
        .field("enemyInRange", &A::enemyInRange)
        .field("tower", &A::tower)
        .op("SetTarget", &A::SetTarget)
        .op("HitTarget", &A::HitTarget)
        .op<void>("WaitAndDisappear", std::function<void(A&)>([](A& a) { a.StartRoutine(a.WaitAndDisappear()); }));
}

}  // namespace qv
