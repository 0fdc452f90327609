// Continuing a level far into its build-up: every chunk open, every facility built, each upgrade
// of every menu bought ten times (robots and gunners hired with them), saved; then one load of
// that save into a freshly loaded main scene: the keys read and the whole level rebuilt through
// its menus' free purchases (the continue button's cost, all within one frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameIsland.h"
#include "core/SaveManager.h"
#include "core/StartScene.h"
#include "host/audio/NullAudio.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/platform/Platform.h"
#include "host/storage/Storage.h"
#include "ui/BarrierUpgradeMenuManager.h"
#include "ui/BlacksmithMenuController.h"
#include "ui/HeroUpgradeMenuManager.h"
#include "ui/TowerUpgradeMenuManager.h"
#include "ui/UiManager.h"
#include "ui/WorkerMenuManager.h"
#include "ui/WorkerUpgradeMenuManager.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using bench::kFrame;

constexpr int kPurchases = 10;

template <class Menu>
void BuyEach(GameObject* go, int slots) {
    Menu* menu = go ? go->GetComponent<Menu>() : nullptr;
    if (!menu) return;
    for (int round = 0; round < kPurchases; ++round)
        for (int id = 1; id <= slots; ++id) menu->BuyUpgrade(id, true);
}

// Every facility built (through the snapshot's built flags) and every menu bought up.
void BuildUpTheLevel(GameManager& gm) {
    for (int i = 2; i <= 4; ++i) gm.workerMenuEffect[i][0] = 1;
    for (int i = 1; i <= 4; ++i) gm.towerEffect[i][0] = 1;
    gm.workerUpgradeMenuEffect[0] = gm.heroEffect[0] = gm.blacksmithEffect[0] = 1;
    gm.ApplyInLevelData();
    UiManager& ui = *gm.uiManager();
    for (int i = 2; i <= 4; ++i) BuyEach<WorkerMenuManager>(ui.workerMenuGo[static_cast<std::size_t>(i)].get(), 3);
    for (int i = 1; i <= 4; ++i)
        BuyEach<TowerUpgradeMenuManager>(ui.towerUpgradeMenuGo[static_cast<std::size_t>(i)].get(), 8);
    BuyEach<WorkerUpgradeMenuManager>(ui.workerUpgradeMenuGo.get(), 3);
    BuyEach<HeroUpgradeMenuManager>(ui.heroUpgradeMenuGo.get(), 3);
    BuyEach<BlacksmithMenuController>(ui.blacksmithMenuGo.get(), 3);
    BuyEach<BarrierUpgradeMenuManager>(ui.barrierMenuGo.get(), 2);
    gm.isInLevel = true;
}

struct SavedLevel {
    const fs::path folder = fs::temp_directory_path() / ("qv-bench-save-" + std::to_string(getpid()));
    Engine engine;
    PlatformSystems systems{std::make_unique<NullAudio>()};

    SavedLevel() {
        fs::remove_all(folder);
        Application::SetDataDirectory(folder);
        Storage::Close();
        bench::OpenTheIsland(engine);
        BuildUpTheLevel(*GameManager::Instance());
        for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
    }
    ~SavedLevel() {
        engine.Shutdown();
        Storage::Close();
        Application::SetDataDirectory({});
        fs::remove_all(folder);
    }
    SaveManager& save() { return *GameManager::Instance()->saveManager(); }
};

void BM_LoadWithReplay(benchmark::State& state) {
    SavedLevel level;
    level.save().Save();
    Log::SetEcho(false);  // the load's lines; the terminal is not part of it
    for (auto _ : state) {
        state.PauseTiming();
        StartScene::EnterAsTheFlowWould("MainScene");
        level.engine.LoadScene("MainScene");
        for (int i = 0; i < 3; ++i) level.engine.RunFrame(kFrame);
        state.ResumeTiming();
        level.save().Load();
    }
    Log::SetEcho(true);
    state.counters["robots"] = static_cast<double>(GameManager::Instance()->robots.size());
}
BENCHMARK(BM_LoadWithReplay)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace qv
