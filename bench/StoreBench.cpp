/*
 * Times the key-value store by itself, against a file in a temporary folder named after the
 * process id.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

// One save of a whole progress record: 186 integer keys changed, then one flush.
void BM_FlushOf186ChangedInts(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("qv-bench-store-" + std::to_string(getpid()));
    fs::remove_all(folder);
    // Built before the timed loop, so making the strings is not measured.
    std::vector<std::string> keys;
    for (int k = 0; k < 186; ++k) keys.push_back("k" + std::to_string(k));
    {
        // The inner block destroys the store before its folder is removed.
        qv::KeyValueStore store(folder / "bench.db");
        int round = 0;
        for (auto _ : state) {
            // Rounds count 1, 2, 3, so each key's value differs from the one last flushed.
            ++round;
            for (const std::string& key : keys) store.SetInt(key, round);
            store.Flush();
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_FlushOf186ChangedInts)->Unit(benchmark::kMicrosecond);

}  // namespace
