// The game in a calm build-up phase: the main scene with every chunk open, the hero walking
// round the island (and cutting what it passes), no monsters; one frame of game logic, physics
// and navigation, headless (no rendering). The variant with a pile has cut pieces heaped by the
// hero's starting place, as a long spell of cutting with a full pocket leaves them, settled
// before the measuring starts: resting pieces should cost next to nothing.
// And the same island with forty worker robots at work.
#include <benchmark/benchmark.h>

#include <memory>

#include "GameIsland.h"
#include "host/audio/NullAudio.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Platform.h"

namespace qv {
namespace {

using bench::kFrame;
using bench::OpenTheIsland;

// Pieces dropped in layers behind the hero's start; they spread to a heap of about 5 x 5 that
// the hero's laps pass by.
std::vector<Ref<Rigidbody>> DropPile(int pieces) {
    std::vector<Ref<Rigidbody>> bodies;
    const Vec3 corner(-1.2f, 0.3f, 7.0f);
    for (int i = 0; i < pieces; ++i) {
        const int layer = i / 40, row = (i % 40) / 5, column = i % 5;
        const Vec3 at = corner + Vec3(0.7f * column + 0.1f * (layer % 2), 0.35f * layer, 0.3f * row);
        GameObject* piece = Instantiate(TemplateRef{"WoodPiece"}, at, glm::angleAxis(0.3f * layer, Vec3(0, 1, 0)));
        bodies.push_back(piece->GetComponent<Rigidbody>());
    }
    return bodies;
}

int Awake(const std::vector<Ref<Rigidbody>>& pile) {
    int awake = 0;
    for (const Ref<Rigidbody>& body : pile) awake += body && !body->isSleeping() ? 1 : 0;
    return awake;
}

void BM_CalmFrame(benchmark::State& state) {
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    OpenTheIsland(engine);
    const std::vector<Ref<Rigidbody>> pile = DropPile(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3600 && Awake(pile) > 0; ++i) engine.RunFrame(kFrame);

    Transform& hero = GameObject::Find("MainPlayer")->transform();
    const Vec3 start = hero.position();
    int frame = 0;
    for (auto _ : state) {
        // Round and round: a quarter turn of the stick every two seconds, each lap from the start
        // (sliding along the shore would have the laps wander).
        if (frame % 480 == 0) hero.SetPosition(start);
        const int quarter = (frame++ / 120) % 4;
        const Vec2 sticks[4] = {{5, 0}, {0, 5}, {-5, 0}, {0, -5}};
        systems.input.SetJoystick(sticks[quarter]);
        engine.RunFrame(kFrame);
    }
    int left = 0, asleep = 0;
    for (const Ref<Rigidbody>& body : pile) {
        left += body ? 1 : 0;
        asleep += body && body->isSleeping() ? 1 : 0;
    }
    state.counters["pieces"] = left;
    state.counters["triggerPairs"] = static_cast<double>(PhysicsWorld::current().triggerPairCount());
    state.counters["piecesAsleep"] = asleep;
    // What a second of play costs, whatever the frame rate.
    state.counters["perGameSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine.Shutdown();
}
BENCHMARK(BM_CalmFrame)->ArgName("pile")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(4800);

// Robots of the three kinds (forty, against none for the island's own cost), made in the middle
// of the chunks as worker houses would make them, and given half a minute to spread out: cutting,
// gathering, carrying and delivering.
void BM_RobotsGathering(benchmark::State& state) {
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    OpenTheIsland(engine);
    bench::MakeRobots(static_cast<int>(state.range(0)));
    for (int i = 0; i < 1800; ++i) engine.RunFrame(kFrame);
    for (auto _ : state) engine.RunFrame(kFrame);
    state.counters["triggerPairs"] = static_cast<double>(systems.physics.triggerPairCount());
    engine.Shutdown();
}
BENCHMARK(BM_RobotsGathering)->ArgName("robots")->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qv
