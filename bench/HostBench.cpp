// The host's heaviest case: agents (100, 300 or 600) walking across the 25 x 25 island among 10
// tower-range triggers and 100 pick-up triggers, with crowd avoidance; a frame (1/60 s) is the
// crowd update, the agents' own small step, and the physics steps due at the game's 50 Hz with
// their trigger dispatch. Reported per frame, per second of game time and per physics step
// (frame cost over the steps a frame runs on average). The crowd steers at the game's rate
// (PlatformSystems::kCrowdRate). The budget: 300 agents within 0.85 ms a physics step.
#include <benchmark/benchmark.h>

#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/navigation/NavAgent.h"
#include "host/navigation/NavGround.h"
#include "host/navigation/Navigation.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Platform.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kPhysicsStep = 0.02;  // the game's 50 Hz

// Walks to the far side of the island and back, and counts the triggers it meets.
class Walker : public Component {
public:
    Vec3 a{0.0f}, b{0.0f};
    bool toB = true;
    int enters = 0;
    void Start() override { GetComponent()->SetDestination(b); }
    void Update() override {
        NavAgent* agent = GetComponent();
        if (agent->remainingDistance() < 0.5f && !agent->pathPending()) {
            toB = !toB;
            agent->SetDestination(toB ? b : a);
        }
    }
    void OnTriggerEnter(Collider&) override { ++enters; }

private:
    NavAgent* GetComponent() { return gameObject().GetComponent<NavAgent>(); }
};

Vec3 RandomOnIsland(float margin) {
    return {Random::Range(-12.5f + margin, 12.5f - margin), 0.0f, Random::Range(-12.5f + margin, 12.5f - margin)};
}

struct Island {
    Engine engine;
    NavigationWorld navigation;
    PhysicsWorld physics;

    explicit Island(int agents) {
        Random::Seed(7);
        engine.clock().fixedDeltaTime = static_cast<float>(kPhysicsStep);
        navigation.SetCrowdRate(PlatformSystems::kCrowdRate);
        for (int x = -2; x <= 2; ++x) {
            for (int z = -2; z <= 2; ++z) {
                GameObject* chunk = engine.CreateObject("Chunk");
                chunk->transform().SetPosition({x * 5.0f, -0.1f, z * 5.0f});
                chunk->AddComponent<NavGround>()->size = {5.0f, 0.2f, 5.0f};
                chunk->AddComponent<BoxCollider>()->size = {5.0f, 0.2f, 5.0f};
            }
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* tower = engine.CreateObject("Tower");
            tower->transform().SetPosition(RandomOnIsland(2.0f));
            tower->AddComponent<NavObstacle>()->size = {0.8f, 2.0f, 0.8f};
            auto* range = tower->AddComponent<CapsuleCollider>();
            range->isTrigger = true;
            range->radius = 3.0f;
            range->height = 6.0f;
        }
        for (int i = 0; i < 100; ++i) {
            GameObject* piece = engine.CreateObject("Piece");
            piece->transform().SetPosition(RandomOnIsland(0.5f) + Vec3(0, 0.3f, 0));
            auto* pick = piece->AddComponent<SphereCollider>();
            pick->isTrigger = true;
            pick->radius = 0.3f;
        }
        navigation.Rebuild();
        for (int i = 0; i < agents; ++i) {
            GameObject* monster = engine.CreateObject("Monster");
            const Vec3 from = RandomOnIsland(0.5f);
            monster->transform().SetPosition(from);
            auto* agent = monster->AddComponent<NavAgent>();
            agent->speed = 2.0f;
            agent->radius = 0.3f;
            monster->AddComponent<Rigidbody>()->isKinematic = true;
            auto* body = monster->AddComponent<CapsuleCollider>();
            body->radius = 0.3f;
            body->height = 1.2f;
            body->center = {0.0f, 0.6f, 0.0f};
            auto* walker = monster->AddComponent<Walker>();
            walker->a = from;
            walker->b = Vec3(-from.x, 0.0f, -from.z);
        }
        for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);  // everyone walking
    }
};

void BM_HostFrame(benchmark::State& state) {
    Island island(static_cast<int>(state.range(0)));
    for (auto _ : state) island.engine.RunFrame(kFrame);
    const double gameSeconds = static_cast<double>(state.iterations()) * kFrame;
    state.counters["triggerPairs"] = static_cast<double>(island.physics.triggerPairCount());
    state.counters["perGameSecond"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["perPhysicsStep"] =
        benchmark::Counter(gameSeconds / kPhysicsStep, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostFrame)->ArgName("agents")->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
