// The game manager's in-level snapshot: what a save keeps of a level in progress (bought chunks,
// built facilities, their menus' levels, the counters), taken from the live level, and the
// level rebuilt from it by buying everything again through the level's own menus for free.
#include <functional>
#include <span>
#include <string>

#include "audio/SfxManager.h"
#include "combat/TowerController.h"
#include "combat/WaveManager.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "host/core/Log.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/HeroUpgradeMenuManager.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/UiManager.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"
#include "world/BlacksmithController.h"
#include "world/ChunkController.h"
#include "world/HeroHouseController.h"
#include "world/WorkerHouseController.h"
#include "world/WorkerUpgradeHouseController.h"

namespace qv {

namespace {

constexpr int kChunkReach = 2;  // the snapshot holds chunks -2 to 2 on both axes
// No menu of this game needs this many purchases of one upgrade; a saved level still out of
// reach after them (a foreign save, a step of 0) is given up.
constexpr int kMaxReplayPurchases = 1000;
constexpr int kFreeBarrierRebuilds = 4;
constexpr float kWaveStartCountdown = 0.01f;

template <class T>
T* ComponentOn(const Ref<GameObject>& go) {
    GameObject* o = go.get();
    return o ? o->GetComponent<T>() : nullptr;
}

// The menu of kind T on the UI manager's field `go`; none without a UI manager or menu.
template <class T>
T* MenuOn(UiManager* ui, Ref<GameObject> UiManager::*go) {
    return ui ? ComponentOn<T>(ui->*go) : nullptr;
}

template <class T>
T* MenuAt(UiManager* ui, UiManager::ObjectArray UiManager::*list, int index) {
    if (!ui || index < 0 || index >= static_cast<int>((ui->*list).size())) return nullptr;
    return ComponentOn<T>((ui->*list)[static_cast<std::size_t>(index)]);
}

WorkerMenuManager* WorkerMenu(UiManager* ui, int resID) {
    return MenuAt<WorkerMenuManager>(ui, &UiManager::workerMenuGo, resID);
}
TowerUpgradeMenuManager* TowerMenu(UiManager* ui, int index) {
    return MenuAt<TowerUpgradeMenuManager>(ui, &UiManager::towerUpgradeMenuGo, index);
}

// Whether the facility building on `go` stands, whichever kind it is.
bool IsBuilt(GameObject* go) {
    if (!go) return false;
    if (auto* house = go->GetComponent<WorkerHouseController>()) return house->isActivated;
    if (auto* house = go->GetComponent<WorkerUpgradeHouseController>()) return house->isActivated;
    if (auto* house = go->GetComponent<HeroHouseController>()) return house->isActivated;
    if (auto* house = go->GetComponent<BlacksmithController>()) return house->isActivated;
    if (auto* tower = go->GetComponent<TowerController>()) return tower->isActivated;
    return false;
}

// Puts the facility building on `go` up without payment.
void Build(GameObject* go) {
    if (!go) return;
    if (auto* house = go->GetComponent<WorkerHouseController>()) house->Build();
    else if (auto* house = go->GetComponent<WorkerUpgradeHouseController>()) house->Build();
    else if (auto* house = go->GetComponent<HeroHouseController>()) house->Build();
    else if (auto* house = go->GetComponent<BlacksmithController>()) house->Build();
    else if (auto* tower = go->GetComponent<TowerController>()) tower->BuildTower();
}

// A facility's row: whether its building stands, then its menu's levels 1 to row's end. A
// missing menu leaves a row of nothing built.
void FillRow(std::span<int> row, const UpgradeMenu* menu, GameObject* building) {
    row[0] = IsBuilt(building) ? 1 : 0;
    for (std::size_t id = 1; id < row.size(); ++id)
        row[id] = menu && id < menu->upgradeEffect.size() ? menu->upgradeEffect[id] : 0;
}

// Buys upgrade `id` through `buy` until the menu's level for it reaches `level`.
void ReplayUpgrade(const UpgradeMenu& menu, int id, int level, const std::function<void(int)>& buy) {
    const auto slot = static_cast<std::size_t>(id);
    if (slot >= menu.upgradeEffect.size()) {
        if (level > 0) Log::Info("恢复关卡: " + menu.gameObject().name + " 没有升级 " + std::to_string(id) + "，跳过");
        return;
    }
    for (int tries = 0; menu.upgradeEffect[slot] < level; ++tries) {
        // No counter reaches past the ceiling, so no player bought on from there: a saved level
        // beyond it comes from a foreign or damaged save (and could hire robots by the thousand).
        if (slot < menu.upgradePrice.size() && menu.upgradePrice[slot] >= UpgradeMenu::kPriceCeiling) {
            Log::Info("恢复关卡: " + menu.gameObject().name + " 的升级 " + std::to_string(id) + " 价格已到上限，停在 " +
                      std::to_string(menu.upgradeEffect[slot]) + "（存档为 " + std::to_string(level) + "）");
            return;
        }
        if (tries == kMaxReplayPurchases) {
            Log::Info("恢复关卡: " + menu.gameObject().name + " 的升级 " + std::to_string(id) + " 购买 " +
                      std::to_string(kMaxReplayPurchases) + " 次仍未达到 " + std::to_string(level) + "，停止");
            return;
        }
        buy(id);
    }
}

// The building first where the row says it stood, then the levels 1 to the row's end.
void ReplayFacility(std::span<const int> row, const UpgradeMenu* menu, GameObject* building,
                    const std::function<void(int)>& buy) {
    if (!menu) return;
    if (row[0] == 1 && !IsBuilt(building)) Build(building);
    for (std::size_t id = 1; id < row.size(); ++id) ReplayUpgrade(*menu, static_cast<int>(id), row[id], buy);
}

}  // namespace

void GameManager::GetInLevelData() {
    for (std::size_t x = 0; x < Chunks.size(); ++x)
        for (std::size_t z = 0; z < Chunks[x].size(); ++z) {
            auto* chunk = ComponentOn<ChunkController>(Chunks[x][z]);
            isChunkAct[x][z] = chunk && chunk->state == ChunkState::Active;
        }
    UiManager* ui = uiManager();
    for (int i = 2; i <= 4; ++i) {
        WorkerMenuManager* menu = WorkerMenu(ui, i);
        FillRow(std::span(workerMenuEffect[i]).first(4), menu, menu ? menu->houseGo.get() : nullptr);
    }
    WorkerUpgradeMenuManager* workerUpgrade = MenuOn<WorkerUpgradeMenuManager>(ui, &UiManager::workerUpgradeMenuGo);
    FillRow(std::span(workerUpgradeMenuEffect).first(4), workerUpgrade, workerUpgrade ? workerUpgrade->houseGo.get() : nullptr);
    for (int i = 1; i <= 4; ++i) {
        TowerUpgradeMenuManager* menu = TowerMenu(ui, i);
        FillRow(std::span(towerEffect[i]).first(9), menu, menu ? menu->towerGo.get() : nullptr);
    }
    HeroUpgradeMenuManager* hero = MenuOn<HeroUpgradeMenuManager>(ui, &UiManager::heroUpgradeMenuGo);
    FillRow(std::span(heroEffect).first(4), hero, hero ? hero->houseGo.get() : nullptr);
    BlacksmithMenuController* blacksmith = MenuOn<BlacksmithMenuController>(ui, &UiManager::blacksmithMenuGo);
    FillRow(std::span(blacksmithEffect).first(4), blacksmith, blacksmith ? blacksmith->houseGo.get() : nullptr);
    BarrierUpgradeMenuManager* barrier = MenuOn<BarrierUpgradeMenuManager>(ui, &UiManager::barrierMenuGo);
    for (std::size_t id = 1; id <= 2; ++id)
        barrierEffect[id] = barrier && id < barrier->upgradeEffect.size() ? barrier->upgradeEffect[id] : 0;
    ResourceManager* ledger = resourceManager();
    for (int kind = 1; kind <= 5; ++kind) resStorage[static_cast<std::size_t>(kind)] = ledger ? ledger->GetResource(kind) : 0;
}

// Silent: the effect volume is 0 while the level is bought again. The counters come last, so
// nothing the replay spent or granted stays.
void GameManager::ApplyInLevelData() {
    SfxManager* effects = sfxManager();
    const float volume = effects ? effects->defaultVolume : 0.0f;
    if (effects) effects->defaultVolume = 0.0f;

    for (int x = -kChunkReach; x <= kChunkReach; ++x)
        for (int z = -kChunkReach; z <= kChunkReach; ++z) {
            if (!isChunkAct[x + 5][z + 5]) continue;
            auto* chunk = ComponentOn<ChunkController>(Chunks[x + 5][z + 5]);
            if (chunk && !chunk->IsActive()) chunk->SetState(ChunkState::Active);
        }

    UiManager* ui = uiManager();
    for (int i = 2; i <= 4; ++i) {
        WorkerMenuManager* menu = WorkerMenu(ui, i);
        ReplayFacility(std::span(workerMenuEffect[i]).first(4), menu, menu ? menu->houseGo.get() : nullptr,
                       [menu](int id) { menu->BuyUpgrade(id, true); });
    }
    auto* workerUpgrade = MenuOn<WorkerUpgradeMenuManager>(ui, &UiManager::workerUpgradeMenuGo);
    ReplayFacility(std::span(workerUpgradeMenuEffect).first(4), workerUpgrade,
                   workerUpgrade ? workerUpgrade->houseGo.get() : nullptr,
                   [workerUpgrade](int id) { workerUpgrade->BuyUpgrade(id, true); });
    for (int i = 1; i <= 4; ++i) {
        TowerUpgradeMenuManager* menu = TowerMenu(ui, i);
        ReplayFacility(std::span(towerEffect[i]).first(9), menu, menu ? menu->towerGo.get() : nullptr,
                       [menu](int id) { menu->BuyUpgrade(id, true); });
    }
    auto* hero = MenuOn<HeroUpgradeMenuManager>(ui, &UiManager::heroUpgradeMenuGo);
    ReplayFacility(std::span(heroEffect).first(4), hero, hero ? hero->houseGo.get() : nullptr,
                   [hero](int id) { hero->BuyUpgrade(id, true); });
    auto* blacksmith = MenuOn<BlacksmithMenuController>(ui, &UiManager::blacksmithMenuGo);
    ReplayFacility(std::span(blacksmithEffect).first(4), blacksmith, blacksmith ? blacksmith->houseGo.get() : nullptr,
                   [blacksmith](int id) { blacksmith->BuyUpgrade(id, true); });

    // Barriers have no built flag: a save taken as a wave started has its ruined barriers
    // rebuilt for free, once the schedule had begun.
    if (auto* barrier = MenuOn<BarrierUpgradeMenuManager>(ui, &UiManager::barrierMenuGo)) {
        WaveManager* waves = waveManager();
        if (waves && isMonsterAct && waves->waveTimeDown < kWaveStartCountdown) barrier->rebuildNum = kFreeBarrierRebuilds;
        for (int id = 1; id <= 2; ++id)
            ReplayUpgrade(*barrier, id, barrierEffect[static_cast<std::size_t>(id)],
                          [barrier](int upgrade) { barrier->BuyUpgrade(upgrade, true, false); });
    }

    if (ResourceManager* ledger = resourceManager())
        for (int kind = 1; kind <= 5; ++kind) ledger->SetResource(kind, resStorage[static_cast<std::size_t>(kind)]);
    if (ui) ui->HideExploreMenu();
    if (effects) effects->defaultVolume = volume;
}

}  // namespace qv
