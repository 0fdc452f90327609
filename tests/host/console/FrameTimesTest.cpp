// The arithmetic behind `perf`: nearest-rank percentiles, the summary line, and the thinning that
// keeps a long run's samples an even spread within a bounded buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console/FrameTimes.h"

namespace qv::test {
namespace {

constexpr double kMs = 1e-3;

FrameTimes Recorded(const std::vector<double>& ms, std::size_t maxSamples = FrameTimes::kMaxSamples) {
    FrameTimes times(maxSamples);
    for (double each : ms) times.Record(each * kMs);
    return times;
}

std::vector<double> OneTo(int n, bool backwards) {
    std::vector<double> ms;
    for (int i = 1; i <= n; ++i) ms.push_back(backwards ? n + 1 - i : i);
    return ms;
}

TEST(FrameTimes, SummariesOfKnownFrames) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        std::string summary;
    };
    const Case cases[] = {
        {"no frames", {}, "frames 0 p50 0.000 p90 0.000 p99 0.000 max 0.000"},
        {"one frame is every percentile", {2.5}, "frames 1 p50 2.500 p90 2.500 p99 2.500 max 2.500"},
        {"1 to 100 ms", OneTo(100, false), "frames 100 p50 50.000 p90 90.000 p99 99.000 max 100.000"},
        {"in any order", OneTo(100, true), "frames 100 p50 50.000 p90 90.000 p99 99.000 max 100.000"},
        // Nearest rank: with ten frames the 99th percentile is the costliest.
        {"ten frames", OneTo(10, false), "frames 10 p50 5.000 p90 9.000 p99 10.000 max 10.000"},
        {"one slow frame among many", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 40},
         "frames 20 p50 1.000 p90 1.000 p99 40.000 max 40.000"},
        {"to the microsecond", {1.2346, 0.0004}, "frames 2 p50 0.000 p90 1.235 p99 1.235 max 1.235"},
    };
    for (const Case& c : cases) EXPECT_EQ(Recorded(c.ms).Summary(), c.summary) << c.name;
}

// With room for 4, frames 1..8 ms keep those of frames 0, 2, 4 and 6 (1, 3, 5, 7 ms); the count
// and the costliest stay exact. Full again, the buffer keeps one frame in four: frame 8, not 9.
TEST(FrameTimes, AFullBufferKeepsEveryOtherFrameAndTheCountStaysExact) {
    FrameTimes times = Recorded(OneTo(8, false), 4);
    EXPECT_EQ(times.keptSamples(), 4u);
    EXPECT_EQ(times.Summary(), "frames 8 p50 3.000 p90 7.000 p99 7.000 max 8.000");
    for (double ms : {0.5, 100.0}) times.Record(ms * kMs);
    EXPECT_EQ(times.keptSamples(), 3u);  // 1, 5 and 0.5 ms
    EXPECT_EQ(times.Summary(), "frames 10 p50 1.000 p90 5.000 p99 5.000 max 100.000");

    FrameTimes many = Recorded(std::vector<double>(100000, 1.0));
    EXPECT_LE(many.keptSamples(), FrameTimes::kMaxSamples);
    EXPECT_EQ(many.frames(), 100000);
}

TEST(FrameTimes, AResetForgetsEverything) {
    FrameTimes times = Recorded(OneTo(9, false), 4);
    times.Reset();
    EXPECT_EQ(times.Summary(), "frames 0 p50 0.000 p90 0.000 p99 0.000 max 0.000");
    times.Record(3 * kMs);
    EXPECT_EQ(times.Summary(), "frames 1 p50 3.000 p90 3.000 p99 3.000 max 3.000");
}

}  // namespace
}  // namespace qv
