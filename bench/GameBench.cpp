// The game in a calm build-up phase: the main scene with every chunk open, the hero walking
// round the island (and cutting what it passes), no monsters; one frame of game logic, physics
// and navigation, headless (no rendering). And the same island with forty worker robots at work.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/GameClasses.h"
#include "core/GameManager.h"
#include "host/audio/NullAudio.h"
#include "host/core/Engine.h"
#include "host/platform/Platform.h"
#include "host/scene/SceneLoader.h"
#include "world/ChunkController.h"
#include "world/RobotController.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The main scene with every chunk bought.
void OpenTheIsland(Engine& engine) {
    GameManager::isAppQuiting = false;
    GameManager::m_Instance = nullptr;
    RegisterGameClasses();
    engine.LoadFirstScene("MainScene");
    engine.RunFrame(kFrame);
    for (auto& row : GameManager::Instance()->Chunks)
        for (const Ref<GameObject>& cell : row)
            if (GameObject* go = cell.get()) go->GetComponent<ChunkController>()->BuyChunk(true);
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);  // the pulses settle, the mesh is rebuilt
}

void BM_CalmFrame(benchmark::State& state) {
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    OpenTheIsland(engine);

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

// Robots of the three kinds (forty, against none for the island's own cost), made in the middle
// of the chunks as worker houses would make them, and given half a minute to spread out: cutting,
// gathering, carrying and delivering.
void BM_RobotsGathering(benchmark::State& state) {
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    OpenTheIsland(engine);
    const ResType kinds[] = {ResType::Wood, ResType::Stone, ResType::Crystal};
    for (int i = 0; i < state.range(0); ++i) {
        const int chunk = i % 25;
        const Vec3 at(5.0f * (chunk % 5 - 2) + 0.5f * (i / 25), 0.0f, 5.0f * (chunk / 5 - 2));
        GameObject* made = Instantiate(TemplateRef{"WorkerRobot"}, at);
        made->FindChild("Robot")->GetComponent<RobotController>()->robotType = kinds[i % 3];
    }
    for (int i = 0; i < 1800; ++i) engine.RunFrame(kFrame);
    for (auto _ : state) engine.RunFrame(kFrame);
    state.counters["triggerPairs"] = static_cast<double>(systems.physics.triggerPairCount());
    engine.Shutdown();
}
BENCHMARK(BM_RobotsGathering)->ArgName("robots")->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qv
