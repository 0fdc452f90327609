#include "host/core/Random.h"

#include <algorithm>
#include <utility>

namespace qv {
namespace {

// PCG32 (XSH RR output over a 64-bit LCG): small, fast, and the same on every platform.
class Pcg32 {
public:
    void seed(std::uint64_t initialState) {
        state_ = 0;
        next();
        state_ += initialState;
        next();
    }

    std::uint32_t next() {
        std::uint64_t old = state_;
        state_ = old * kMultiplier + kIncrement;
        auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
    static constexpr std::uint64_t kStream = 54;  // any fixed stream; odd increment derived below
    static constexpr std::uint64_t kIncrement = (kStream << 1u) | 1u;
    std::uint64_t state_ = 0;
};

struct RandomState {
    RandomState() { engine.seed(seed); }
    std::uint64_t seed = Random::kDefaultSeed;
    Pcg32 engine;
};

RandomState& state() {
    static RandomState s;
    return s;
}

// Unbiased draw in [0, bound) by Lemire's multiply-and-reject; bound > 0.
std::uint32_t below(std::uint32_t bound) {
    std::uint64_t product = std::uint64_t{state().engine.next()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{state().engine.next()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32u);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state().seed = seed;
    state().engine.seed(seed);
}

std::uint64_t Random::seed() { return state().seed; }

std::uint32_t Random::NextUInt() { return state().engine.next(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The widest int range still fits 32 unsigned bits.
    auto span = static_cast<std::uint32_t>(std::int64_t{maxExclusive} - minInclusive);
    return static_cast<int>(minInclusive + std::int64_t{below(span)});
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    constexpr float kTop = 0xffffff;
    return static_cast<float>(NextUInt() >> 8u) / kTop;
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
    // Double keeps the width finite even for the widest float ranges.
    double low = minInclusive;
    double high = maxInclusive;
    double picked = low + (high - low) * static_cast<double>(Value());
    return static_cast<float>(std::clamp(picked, low, high));
}

}  // namespace qv
