// The game in a calm build-up phase: the main scene with every chunk open, the hero walking
// round the island (and cutting what it passes), no monsters; one frame of game logic, physics
// and navigation, headless (no rendering).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/GameClasses.h"
#include "core/GameManager.h"
#include "host/audio/NullAudio.h"
#include "host/core/Engine.h"
#include "host/platform/Platform.h"
#include "world/ChunkController.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_CalmFrame(benchmark::State& state) {
    GameManager::isAppQuiting = false;
    GameManager::m_Instance = nullptr;
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    RegisterGameClasses();
    engine.LoadFirstScene("MainScene");
    engine.RunFrame(kFrame);
    for (auto& row : GameManager::Instance()->Chunks)
        for (const Ref<GameObject>& cell : row)
            if (GameObject* go = cell.get()) go->GetComponent<ChunkController>()->BuyChunk(true);
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);  // the pulses settle, the mesh is rebuilt

    int frame = 0;
    for (auto _ : state) {
        // Round and round: a quarter turn of the stick every two seconds.
        const int quarter = (frame++ / 120) % 4;
        const Vec2 sticks[4] = {{5, 0}, {0, 5}, {-5, 0}, {0, -5}};
        systems.input.SetJoystick(sticks[quarter]);
        engine.RunFrame(kFrame);
    }
    engine.Shutdown();
}
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qv
