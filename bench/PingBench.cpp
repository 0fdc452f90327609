#include <benchmark/benchmark.h>

#include <string>

#include "ads/UsagePing.h"
#include "host/web/WebClient.h"

namespace {

// What the start-up ping costs the frame that sends it: the address built with its values
// escaped and the GET handed to the worker (to a loopback port where nothing listens).
void BM_StartPingOnTheMainThread(benchmark::State& state) {
    const qv::UsagePing::Identity identity{"0123456789abcdef0123456789abcdef", "net.quorvale.game", "Quorvale Île 岛"};
    qv::WebClient client;
    for (auto _ : state) {
        const std::string url = qv::UsagePing::StartUrl("http", "127.0.0.1:1", identity);
        benchmark::DoNotOptimize(client.Get(url, {}));
    }
}
BENCHMARK(BM_StartPingOnTheMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
