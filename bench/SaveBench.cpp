// A save inside a level, as the autosave makes one every 5 s: the real island with every chunk
// bought, a tower and a worker house built, the snapshot taken from the live level, 186 keys
// written and one flush to a store file in a folder of its own. One iteration is one save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameIsland.h"
#include "combat/TowerController.h"
#include "core/SaveManager.h"
#include "host/audio/NullAudio.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/platform/Platform.h"
#include "host/storage/Storage.h"
#include "world/WorkerHouseController.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

void BM_SaveInALevel(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("qv-bench-save-" + std::to_string(getpid()));
    fs::remove_all(folder);
    Application::SetDataDirectory(folder);
    Storage::Close();
    {
        Engine engine;
        PlatformSystems systems(std::make_unique<NullAudio>());
        bench::OpenTheIsland(engine);
        GameManager& gm = *GameManager::Instance();
        gm.EnterLevel();  // in a level, as the scene flow leaves the manager
        GameObject::Find("Island/Chunk_2_0/RealPart/TowerSite_1")->GetComponent<TowerController>()->BuildTower();
        GameObject::Find("Island/Chunk_-1_1/RealPart/WoodWorkerHouse")->GetComponent<WorkerHouseController>()->Build();
        SaveManager& save = *gm.saveManager();
        Log::SetEcho(false);  // each save writes its line; the terminal is not part of it
        for (auto _ : state) save.Save();
        Log::SetEcho(true);
        engine.Shutdown();
    }
    Storage::Close();
    Application::SetDataDirectory({});
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveInALevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
