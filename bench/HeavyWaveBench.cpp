// The heaviest load of a standard game, set up by the console script tools/load/heavy-wave.qvs
// (written by tools/load/heavy_wave.py, the same script the window's frame-rate check runs):
// cycle 5, every chunk open, thirty robots at work on the three resources, the four towers
// standing with their cannons and five arrows, the town centre, six hired gunners; then wave 20
// from the four corner generators, 288 monsters, with every building kept standing (the no-damage
// cheat) so the whole crowd stays and strikes.
//
// One iteration is one frame of game logic, physics and navigation (1/60 s, headless), timed on
// the wall clock around the frame alone. Calm: twenty seconds of the build-up with everything
// above at work and no monster. Wave: the wave at its height, from 30 s after its start (the
// releases nearly done) to 50 s, while 230 to 270 monsters are on the island. Reported: the mean
// frame (the benchmark's time; the budget is 2 ms), its p50 and p99, the speed in game seconds
// per wall second (the goal: 500 calm, 100 in the wave), the crowd, and the process's peak
// resident memory so far.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameIsland.h"
#include "host/audio/NullAudio.h"
#include "host/console/Console.h"
#include "host/console/FrameTimes.h"
#include "host/core/Log.h"
#include "host/platform/Platform.h"

namespace qv {
namespace {

using bench::kFrame;
using WallClock = std::chrono::steady_clock;

constexpr const char* kWaveMarker = "# the wave";  // where the script's build-up ends
constexpr double kHeightFrom = 30.0;                // seconds into the wave
constexpr double kHeightSeconds = 20.0;
constexpr double kCalmSeconds = 20.0;

// Runs the script's lines (up to the wave's marker unless `withWave`); any refused line is an error.
void RunScript(Console& console, bool withWave) {
    std::ifstream script(QUORVALE_HEAVY_WAVE_SCRIPT);
    if (!script) throw std::runtime_error(std::string("cannot read ") + QUORVALE_HEAVY_WAVE_SCRIPT);
    for (std::string line; std::getline(script, line);) {
        if (!withWave && line.starts_with(kWaveMarker)) return;
        for (const std::string& answer : console.Run(line))
            if (answer.starts_with("error")) throw std::runtime_error(line + ": " + answer);
    }
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Where a frame's time went, in milliseconds of the thread's processor time.
void ReportPhases(benchmark::State& state, const PhaseTimes& p, long frames) {
    const double perFrame = frames > 0 ? 1e3 / static_cast<double>(frames) : 0.0;
    state.counters["logicMs"] = (p.starts + p.updates + p.routines) * perFrame;
    state.counters["physicsMs"] = p.physics * perFrame;
    state.counters["navMs"] = p.navigation * perFrame;
    state.counters["removalMs"] = p.destruction * perFrame;
}

void RunHeavyLoad(benchmark::State& state, bool withWave, double leadIn) {
    Log::SetEcho(false);
    GameManager::isAppQuiting = false;
    GameManager::m_Instance = nullptr;
    Engine engine;
    PlatformSystems systems(std::make_unique<NullAudio>());
    RegisterGameClasses();
    Console console(engine, systems.input, kFrame);
    engine.LoadFirstScene("MainScene");
    try {
        RunScript(console, withWave);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    console.AdvanceFrames(static_cast<long>(leadIn / kFrame));

    GameManager& gm = *GameManager::Instance();
    engine.ResetPhaseTimes();
    engine.SetPhaseTiming(true);
    FrameTimes frames;
    double wall = 0.0;
    std::size_t crowdLeast = gm.enemies.size(), crowdMost = 0;
    for (auto _ : state) {
        const WallClock::time_point start = WallClock::now();
        engine.RunFrame(kFrame);
        const double took = std::chrono::duration<double>(WallClock::now() - start).count();
        state.SetIterationTime(took);
        frames.Record(took);
        wall += took;
        crowdLeast = std::min(crowdLeast, gm.enemies.size());
        crowdMost = std::max(crowdMost, gm.enemies.size());
    }
    engine.SetPhaseTiming(false);
    ReportPhases(state, engine.phaseTimes(), frames.frames());
    state.counters["p50Ms"] = frames.Percentile(50) * 1e3;
    state.counters["p99Ms"] = frames.Percentile(99) * 1e3;
    state.counters["maxMs"] = frames.maxSeconds() * 1e3;
    state.counters["xRealTime"] = static_cast<double>(frames.frames()) * kFrame / wall;
    state.counters["crowdLeast"] = static_cast<double>(crowdLeast);
    state.counters["crowdMost"] = static_cast<double>(crowdMost);
    state.counters["robots"] = static_cast<double>(gm.robots.size());
    state.counters["gunners"] = static_cast<double>(gm.gunners.size());
    state.counters["peakRssMB"] = PeakResidentMegabytes();
    engine.Shutdown();
}

void BM_HeavyLoadCalm(benchmark::State& state) { RunHeavyLoad(state, false, 0.0); }
BENCHMARK(BM_HeavyLoadCalm)->UseManualTime()->Iterations(static_cast<int>(kCalmSeconds * 60))->Unit(benchmark::kMillisecond);

void BM_HeavyWaveAtItsHeight(benchmark::State& state) { RunHeavyLoad(state, true, kHeightFrom); }
BENCHMARK(BM_HeavyWaveAtItsHeight)->UseManualTime()->Iterations(static_cast<int>(kHeightSeconds * 60))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
