/*
 * Checks the seeded random generator through its static calls. Each test seeds first, because the
 * generator is shared and its next result depends on the draws made since the last seeding. The
 * integer tests hold ranges to a lower bound that can come up and an upper bound that cannot, even
 * at the limits of int. The float test allows both ends and takes the bounds in either order. The
 * statistical checks use fixed seeds, so a result does not change from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <vector>

#include "host/core/Random.h"

namespace qv {
namespace {

// A mix of every kind of draw, so any call that consumes the engine differently shows up.
std::vector<double> drawMix(std::uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        // A double holds any 32-bit integer and any float exactly, so comparing two of these
        // vectors compares the draws bit for bit in value.
        out.push_back(Random::NextUInt());
        out.push_back(Random::Range(-100, 100));
        out.push_back(Random::Range(-1.5f, 2.5f));
        out.push_back(Random::Value());
        out.push_back(Random::Range(INT_MIN, INT_MAX));
    }
    return out;
}

TEST(RandomSeed, SameSeedRepeatsAndDifferentSeedsDiffer) {
    EXPECT_EQ(drawMix(42), drawMix(42));
    EXPECT_NE(drawMix(42), drawMix(43));
    // Zero must be a seed of its own, not quietly replaced by 1.
    EXPECT_NE(drawMix(0), drawMix(1));
    Random::Seed(987654321);
    EXPECT_EQ(Random::seed(), 987654321u);
}

// The sequence is part of the game's behaviour (replays, seeded levels): pin the raw engine to
// the published PCG32 reference output for state 42, stream 54.
TEST(RandomSeed, EngineMatchesReferenceOutput) {
    Random::Seed(42);
    const std::array<std::uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                   0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t value : expected) EXPECT_EQ(Random::NextUInt(), value);
}

// An empty or reversed integer range gives back its first bound: 5..3 yields 5. A range one wide
// has a single possible result, as the upper bound is excluded.
TEST(RandomIntRange, EmptyAndSingleValueRanges) {
    struct Case {
        int min, max, expected;
    };
    const Case cases[] = {
        {5, 5, 5}, {5, 3, 5}, {0, 1, 0}, {-7, -6, -7},
        {INT_MAX, INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1, INT_MIN}, {INT_MAX - 1, INT_MAX, INT_MAX - 1},
    };
    Random::Seed(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
}

TEST(RandomIntRange, StaysInsideAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 6}, {-10, -5}, {-3, 3}, {INT_MAX - 4, INT_MAX}, {INT_MIN, INT_MIN + 4}};
    Random::Seed(11);
    for (const Case& c : cases) {
        // One counter per possible value: -10..-5 makes five, for -10 to -6. The subtraction is
        // done in int, so a range wider than INT_MAX does not belong in this table.
        std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            // These two must stop the test on failure, since v - c.min is used as an index just
            // below.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[static_cast<std::size_t>(v - c.min)];
        }
        for (int count : seen) EXPECT_GT(count, 0) << c.min << ".." << c.max;
    }
}

TEST(RandomIntRange, FullIntRangeDoesNotOverflow) {
    Random::Seed(3);
    // Started at the opposite limits, so the first draw replaces both.
    int negatives = 0, positives = 0, lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        (v < 0 ? negatives : positives)++;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // About 5000 of each sign are expected with a deviation near 50, so 4000 leaves ample room.
    EXPECT_GT(negatives, 4000);
    EXPECT_GT(positives, 4000);
    // Spread across the whole range, not folded into a corner of it.
    EXPECT_LT(lowest, INT_MIN / 8 * 7);
    // Dividing before multiplying keeps the bound within int. Each outer band is about a sixteenth
    // of the range, so some 625 of the 10000 draws should land there.
    EXPECT_GT(highest, INT_MAX / 8 * 7);
}

TEST(RandomIntRange, RoughlyUniform) {
    Random::Seed(2024);
    constexpr int kBuckets = 10, kDraws = 100000;
    std::array<int, kBuckets> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(Random::Range(0, kBuckets))];
    // Expected 10000 each with a deviation near 95: 5% is far outside chance.
    for (int count : counts) {
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
}

TEST(RandomFloat, ValueAndRangeStayInsideClosedBounds) {
    struct Case {
        float min, max;
    };
    // The width of -FLT_MAX..FLT_MAX is too large for a float, so a plain max - min would become
    // infinite.
    const Case cases[] = {{0.f, 1.f}, {-2.5f, 7.25f}, {3.f, -1.f}, {-FLT_MAX, FLT_MAX}, {1e-30f, 1e30f}};
    Random::Seed(5);
    for (const Case& c : cases) {
        float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        float smallest = high, largest = low;
        for (int i = 0; i < 5000; ++i) {
            float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, low) << c.min << ".." << c.max;
            ASSERT_LE(v, high) << c.min << ".." << c.max;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Spread over the range, whichever way round it was given.
        double width = double{high} - double{low};
        // About 50 of the 5000 draws should fall in each outer hundredth. The sum is done in
        // double, where twice FLT_MAX still fits.
        EXPECT_LT(smallest, low + 0.01 * width) << c.min << ".." << c.max;
        EXPECT_GT(largest, high - 0.01 * width) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);

    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
    }
    // The mean of 10000 uniform draws strays by about 0.003, so 0.02 is near seven deviations.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
}  // namespace qv
