#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/navigation/NavAgent.h"
#include "host/navigation/NavGround.h"
#include "host/navigation/Navigation.h"

namespace {
using namespace qv;

constexpr float kIslandHalf = 12.5f;

// The whole island: 25 chunks of 5 x 5, a dozen rocks and huts standing on it. With `closedLand`,
// as the second cycle starts: the centre and the corners open, the rest restricted ground a step
// lower (closed land, which only monsters walk).
void BuildIsland(Engine& engine, bool closedLand = false) {
    GameObject* island = engine.CreateObject("Island");
    for (int cx = 0; cx < 5; ++cx)
        for (int cz = 0; cz < 5; ++cz) {
            GameObject* chunk = engine.CreateObject("Chunk_" + std::to_string(cx) + "_" + std::to_string(cz), island);
            chunk->transform().SetLocalPosition({cx * 5.0f + 2.5f - kIslandHalf, -0.5f, cz * 5.0f + 2.5f - kIslandHalf});
            auto* ground = chunk->AddComponent<NavGround>();
            ground->size = {5.0f, 1.0f, 5.0f};
            const bool open = (cx == 2 && cz == 2) || ((cx == 0 || cx == 4) && (cz == 0 || cz == 4));
            if (closedLand && !open) {
                ground->area = NavArea::Restricted;
                chunk->transform().SetLocalPosition(chunk->transform().localPosition() - Vec3(0, 0.12f, 0));
            }
        }
    const Vec3 spots[] = {{-9, 0, -8}, {-4, 0, -10}, {3, 0, -9}, {9, 0, -6}, {-10, 0, 0}, {-3, 0, -2},
                          {4, 0, 1},   {10, 0, 3},   {-8, 0, 8}, {-1, 0, 7}, {5, 0, 9},   {9, 0, 10}};
    int k = 0;
    for (const Vec3& spot : spots) {
        GameObject* rock = engine.CreateObject("Rock", island);
        rock->transform().SetLocalPosition(spot + Vec3(0, 1, 0));
        rock->transform().SetLocalEulerAngles({0, 30.0f * k, 0});
        rock->AddComponent<NavObstacle>()->size = {1.0f + 0.25f * (k % 4), 2.0f, 1.5f};
        ++k;
    }
}

// A fixed sequence of places on the island, the same every run.
class Places {
public:
    Vec3 Next() {
        const float x = Unit() * 2.0f * (kIslandHalf - 1.0f) - (kIslandHalf - 1.0f);
        const float z = Unit() * 2.0f * (kIslandHalf - 1.0f) - (kIslandHalf - 1.0f);
        return {x, 0.0f, z};
    }

private:
    float Unit() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    std::uint64_t state_ = 12345;
};

// The argument is the cell size in hundredths; 15 is the default.
void BM_RebuildIsland(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    NavigationWorld world;
    world.settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    BuildIsland(engine);
    for (auto _ : state) world.Rebuild();
    state.counters["polygons"] = world.polygonCount();
}
BENCHMARK(BM_RebuildIsland)->ArgName("cell")->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// The island of the second cycle's start, at the default cell size.
void BM_RebuildIslandWithClosedLand(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    NavigationWorld world;
    BuildIsland(engine, true);
    for (auto _ : state) world.Rebuild();
    state.counters["polygons"] = world.polygonCount();
}
BENCHMARK(BM_RebuildIslandWithClosedLand)->Unit(benchmark::kMillisecond);

// One frame of 300 agents walking between places on the island; each one that arrives is given
// the next place, as the game's workers would be.
void BM_CrowdOf300(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    NavigationWorld world;
    world.SetAvoidanceQuality(static_cast<AvoidanceQuality>(state.range(0)));
    BuildIsland(engine);
    world.Rebuild();
    Places places;
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = engine.CreateObject("Worker");
        o->transform().SetPosition(places.Next());
        agents.push_back(o->AddComponent<NavAgent>());
        agents.back()->SetDestination(places.Next());
    }
    for (int i = 0; i < 120; ++i) world.FrameStep(1.0f / 60.0f);  // into their stride
    for (auto _ : state) {
        world.FrameStep(1.0f / 60.0f);
        for (NavAgent* a : agents)
            if (!a->hasPath()) a->SetDestination(places.Next());
    }
    int walking = 0;
    for (NavAgent* a : agents) walking += glm::length(a->velocity()) > 0.5f ? 1 : 0;
    state.counters["walking"] = walking;
    state.counters["per_agent_frame"] =
        benchmark::Counter(300.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdOf300)->DenseRange(0, 4)->ArgName("avoidance")->Unit(benchmark::kMicrosecond);

}  // namespace
