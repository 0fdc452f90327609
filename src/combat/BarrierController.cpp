/*
 * Runs a barrier through its two states, standing and ruined, and keeps its looks, health and
 * thorns in step. The first Update registers the barrier and either builds it or switches it off;
 * later ones spend rebuilds granted through the shared menu. Build and Destroyed are the two ends
 * of the cycle: Build revives the BuildingFunction on the same object, which calls Destroyed when
 * its health runs out. isActivated records which state holds and keeps Build from running twice.
 */
#include "combat/BarrierController.h"

#include "combat/BuildingFunction.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/SaveManager.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr int kBarrierUpgrade = 3;       // endless: barriers stand and are rebuilt
constexpr int kBarrierHealthUpgrade = 10;  // endless: barrier health in percent

bool BarriersOwned() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isInEndless && SaveManager::EndlessLevel(kBarrierUpgrade) != 0;
}

void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* o = go.get()) o->SetActive(shown);
}

}  // namespace

BuildingFunction* BarrierController::Building() const { return gameObject().GetComponent<BuildingFunction>(); }

BarrierUpgradeMenuManager* BarrierController::upCon() {
    // A failed lookup is not remembered, so each call tries again until the menu exists.
    if (!upConIns) {
        GameManager* gm = GameManager::Instance();
        UiManager* ui = gm ? gm->uiManager() : nullptr;
        GameObject* menu = ui ? ui->barrierMenuGo.get() : nullptr;
        if (menu) upConIns = menu->GetComponent<BarrierUpgradeMenuManager>();
    }
    return upConIns.get();
}

void BarrierController::Start() {
    Log::Info("拒马启动:" + gameObject().name);
    StartRoutine(AutoUpdateAttributes());
}

void BarrierController::Update() {
    if (isfirstFrame) return FirstFrame();
    // A restored save grants free rebuilds of ruined barriers, one each.
    BarrierUpgradeMenuManager* menu = upCon();
    if (menu && menu->rebuildNum > 0 && !isActivated) {
        // The flag lets the build through during a wave. rebuildNum is shared by the barriers, and
        // isActivated is now true, so one barrier takes no more than one.
        Build(true);
        --menu->rebuildNum;
    }
}

void BarrierController::FirstFrame() {
    isfirstFrame = false;
    SetShown(realPart, false);
    SetShown(basementPart, true);
    GameManager* gm = GameManager::Instance();
    if (gm) gm->RegisterBarrier(&gameObject());
    if (BarriersOwned()) {
        // Building comes before the health upgrade below: Build fills the health to the old
        // maximum, and SetMaxHP then keeps that full share.
        Build(false);
    } else {
        gameObject().SetActive(false);
    }
    const int health = SaveManager::EndlessLevel(kBarrierHealthUpgrade);
    if (gm && gm->isInEndless && health > 100) {
        if (BuildingFunction* b = Building()) {
            b->SetMaxHP(static_cast<float>(health) / 100.0f);
            // The base is raised as well, because the menu's values are later applied to it. With
            // a level of 150, a base of 100 becomes 150, and a menu value of 120 then gives 180.
            b->oriMaxHP *= static_cast<float>(health) / 100.0f;
        }
    }
}

// Pays the barrier price without looking at the stock: automatic builds pay too and may take a
// stock below zero.
void BarrierController::Build(bool isAdmin) {
    GameManager* gm = GameManager::Instance();
    if ((gm && gm->isEnemyWaveIn && !isAdmin) || isActivated) return;
    SetShown(realPart, true);
    SetShown(basementPart, false);
    isActivated = true;
    BuildingFunction::Emphasize(gameObject(), 1.5f);
    if (BuildingFunction* b = Building()) {
        // The state has to be set here, since Revive restores only the health, and a building
        // still marked Dead takes no hits and does not heal.
        b->state = BuildingState::Normal;
        b->Revive();
    }
    if (gm) gm->Pay(gm->barrierCost);
}

void BarrierController::Rebuild() {
    // Before the first frame has run, a build would be undone in looks: FirstFrame hides the real
    // part, and its own Build then returns early because isActivated is set.
    if (!isfirstFrame && BarriersOwned()) Build(false);
}

void BarrierController::Destroyed() {
    // Clearing this lets Build run again.
    isActivated = false;
    SetShown(realPart, false);
    SetShown(basementPart, true);
}

void BarrierController::OnTriggerEnter(Collider& other) {
    if (other.isTrigger || !other.gameObject().CompareTag("Player")) return;
    GameManager* gm = GameManager::Instance();
    if (isActivated) {
        if (UiManager* ui = gm ? gm->uiManager() : nullptr) ui->OpenBarrierMenu();
        return;
    }
    // During a wave Build(false) returns without building or paying, so touching a ruin then has
    // no effect.
    if (gm && gm->CanAfford(gm->barrierCost)) Build(false);
}

// One such routine runs per barrier, each setting every barrier from the shared menu.
Routine BarrierController::AutoUpdateAttributes() {
    co_await WaitSeconds{1.0};
    Ref<BarrierUpgradeMenuManager> menu = upCon();
    co_await WaitSeconds{1.0};
    // Without a barrier menu there is nothing to take.
    while (menu) {
        TakeMenuValues(*menu);
        co_await WaitSeconds{1.0};
    }
}

void BarrierController::TakeMenuValues(const BarrierUpgradeMenuManager& menu) {
    if (menu.upgradeEffect.size() < BarrierUpgradeMenuManager::kSlots) return;
    // Slot 1 holds the thorns in percent and slot 2 the health in percent, so 150 becomes a rate
    // of 1.5. SetMaxHP applies the rate to the base maximum, so repeating this each second does
    // not compound it.
    const int thorns = menu.upgradeEffect[1];
    const float health = static_cast<float>(menu.upgradeEffect[2]) / 100.0f;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Works on a copy, so a change to the manager's list cannot disturb the loop.
    const GameManager::ObjectList barriers = gm->barriers;
    for (const Ref<GameObject>& go : barriers) {
        GameObject* o = go.get();
        if (!o) continue;
        if (auto* barrier = o->GetComponent<BarrierController>()) barrier->thornRate = thorns;
        if (auto* building = o->GetComponent<BuildingFunction>()) building->SetMaxHP(health);
    }
}

void BarrierController::Describe(ClassInfo<BarrierController>& c) {
    using B = BarrierController;
    c.field("realPart", &B::realPart)
        .field("basementPart", &B::basementPart)
        .field("GeneratePoint", &B::GeneratePoint)
        .field("thornRate", &B::thornRate)
        .field("isActivated", &B::isActivated)
        .field("isfirstFrame", &B::isfirstFrame)
        .op<void>("Build", std::function<void(B&)>([](B& b) { b.Build(); }))
        .op<void, bool>("Build", std::function<void(B&, bool)>([](B& b, bool admin) { b.Build(admin); }))
        .op("Rebuild", &B::Rebuild)
        .op("Destroyed", &B::Destroyed);
}

}  // namespace qv
