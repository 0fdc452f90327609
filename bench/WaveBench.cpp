// The heaviest standard wave: cycle 5, wave 20, on the real island with every chunk open, started
// by the island's wave window, from the four corner generators, 72 monsters each of the wave's
// mix, one from each every half second. They march to the warehouse, the town centre and the
// main chunk's barriers (stood up for the fight; all kept standing, so the whole crowd strikes),
// the town centre shoots and the hero by the warehouse fights what comes into their reach, thirty
// robots are called home as a wave start calls them. From 40 s on, when the whole wave is
// out, the oldest living monster falls every eighth of a second (the rate they came out at), and
// the bodies are removed as the game removes them; the run ends with the wave over.
//
// One iteration is one frame (1/60 s, headless), timed around the frame alone, in the thread's
// processor time (the machine is shared: others' use of the cores is not the frame's).
// Reported: the wave's mean frame, its costliest second of game time (the budget: within 2 ms a
// frame) and its costliest frame, each split into game logic (first frames, Update, routines),
// physics with its triggers, navigation and removal; the peak crowd and the trigger pairs then;
// and how the march went: the monsters that reached a target and struck, and their mean time
// from release to the first strike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameIsland.h"
#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/FightFunction.h"
#include "combat/WaveManager.h"
#include "host/audio/NullAudio.h"
#include "host/platform/Platform.h"

namespace qv {
namespace {

using bench::kFrame;

constexpr int kCycle = 5;
constexpr int kWave = 20;
constexpr int kRobots = 30;
constexpr double kFirstFall = 40.0;     // seconds into the wave; the last release is at 35.5
constexpr double kFallEvery = 0.125;    // the four generators' release rate
constexpr double kWaveSeconds = 82.0;   // releases, march, strikes, falls, and the last removal
constexpr float kFelling = 1e9f;        // a hit no monster outlives

// The main chunk's barriers stand only in the endless mode; here they are put up for the fight.
void StandBarriers(GameManager& gm) {
    for (const Ref<GameObject>& each : gm.barriers)
        if (GameObject* go = each.get()) {
            go->SetActive(true);
            go->GetComponent<BarrierController>()->Build(true);
        }
}

// Buildings struck below half their health are made whole: the crowd keeps striking them.
void KeepBuildingsStanding(GameManager& gm) {
    for (const Ref<GameObject>& each : gm.buildings)
        if (GameObject* go = each.get())
            if (auto* building = go->GetComponent<BuildingFunction>();
                building && building->state == BuildingState::Normal && building->nowHP < building->maxHp / 2)
                building->Revive();
}

void FellOldest(GameManager& gm) {
    for (const Ref<GameObject>& each : gm.enemies)
        if (GameObject* go = each.get())
            if (auto* fight = go->GetComponent<FightFunction>(); fight && !fight->IsDead()) {
                fight->GetHit(kFelling);
                return;
            }
}

// When each monster came out and first struck, in game seconds.
class MarchLog {
public:
    void Look(const GameManager& gm, double now) {
        for (const Ref<GameObject>& each : gm.enemies) {
            GameObject* go = each.get();
            if (!go) continue;
            const std::uint64_t key = (static_cast<std::uint64_t>(each.id().slot) << 32) | each.id().generation;
            Entry& e = entries_.try_emplace(key, Entry{now, -1.0}).first->second;
            if (e.struck < 0.0 && !go->GetComponent<FightFunction>()->isAtkReady) e.struck = now;
        }
    }
    int struck() const {
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.struck >= 0.0; }));
    }
    double meanSecondsToStrike() const {
        double sum = 0.0;
        for (const auto& [id, e] : entries_)
            if (e.struck >= 0.0) sum += e.struck - e.released;
        return struck() > 0 ? sum / struck() : 0.0;
    }

private:
    struct Entry {
        double released;
        double struck;
    };
    std::map<std::uint64_t, Entry> entries_;  // by object id
};

// A stretch of frames: its time and each phase's.
struct Span {
    int frames = 0;
    double total = 0.0;
    PhaseTimes phases;

    void Add(double frame, const PhaseTimes& before, const PhaseTimes& after) {
        ++frames;
        total += frame;
        phases.starts += after.starts - before.starts;
        phases.updates += after.updates - before.updates;
        phases.routines += after.routines - before.routines;
        phases.physics += after.physics - before.physics;
        phases.navigation += after.navigation - before.navigation;
        phases.destruction += after.destruction - before.destruction;
    }
};

// A span's mean frame and its split, in milliseconds, under names that start with `prefix`.
void Report(benchmark::State& state, const std::string& prefix, const Span& span) {
    const double perFrame = span.frames > 0 ? 1e3 / span.frames : 0.0;
    const PhaseTimes& p = span.phases;
    state.counters[prefix + "Ms"] = span.total * perFrame;
    state.counters[prefix + "LogicMs"] = (p.starts + p.updates + p.routines) * perFrame;
    state.counters[prefix + "PhysicsMs"] = p.physics * perFrame;
    state.counters[prefix + "NavMs"] = p.navigation * perFrame;
    state.counters[prefix + "RemovalMs"] = p.destruction * perFrame;
}

void BM_HeaviestWave(benchmark::State& state) {
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    bench::OpenTheIsland(engine);
    GameManager& gm = *GameManager::Instance();
    gm.gameCycleNum = kCycle;
    bench::MakeRobots(kRobots);
    StandBarriers(gm);
    auto* waves = GameObject::Find("WaveInfo")->GetComponent<WaveManager>();
    waves->waveTimeDown = 100000.0f;                          // no wave while the robots spread out
    for (int i = 0; i < 1800; ++i) engine.RunFrame(kFrame);  // to work

    // The wave window's countdown runs out: every corner generator is told the wave's number.
    waves->waveCnt = kWave;
    waves->waveTimeDown = 0.0f;

    engine.SetPhaseTiming(true);
    MarchLog march;
    Span whole, second, costliestSecond, costliestFrame;
    std::size_t crowdPeak = 0, pairsAtPeak = 0;
    int frame = 0;
    double nextFall = kFirstFall;
    for (auto _ : state) {
        const double now = ++frame * kFrame;
        if (now >= nextFall) {
            FellOldest(gm);
            nextFall += kFallEvery;
        }
        KeepBuildingsStanding(gm);

        const PhaseTimes before = engine.phaseTimes();
        const double start = ThreadSeconds();
        engine.RunFrame(kFrame);
        const double took = ThreadSeconds() - start;
        state.SetIterationTime(took);

        Span one;
        one.Add(took, before, engine.phaseTimes());
        whole.Add(took, before, engine.phaseTimes());
        second.Add(took, before, engine.phaseTimes());
        if (took > costliestFrame.total) costliestFrame = one;
        if (frame % 60 == 0) {
            if (second.total > costliestSecond.total) costliestSecond = second;
            second = Span{};
        }
        if (gm.enemies.size() >= crowdPeak) {
            crowdPeak = gm.enemies.size();
            pairsAtPeak = systems.physics.triggerPairCount();
        }
        march.Look(gm, now);
    }
    engine.SetPhaseTiming(false);

    Report(state, "wave", whole);
    Report(state, "peakSecond", costliestSecond);
    Report(state, "peakFrame", costliestFrame);
    state.counters["generators"] = static_cast<double>(gm.monsterGen.size());
    state.counters["crowdPeak"] = static_cast<double>(crowdPeak);
    state.counters["triggerPairsAtPeak"] = static_cast<double>(pairsAtPeak);
    state.counters["crowdLeft"] = static_cast<double>(gm.enemies.size());
    state.counters["struck"] = march.struck();
    state.counters["toStrikeS"] = march.meanSecondsToStrike();
    state.counters["perGameSecondMs"] = whole.total * 1e3 / (whole.frames * kFrame);
    engine.Shutdown();
}
BENCHMARK(BM_HeaviestWave)->UseManualTime()->Iterations(static_cast<int>(kWaveSeconds * 60))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
