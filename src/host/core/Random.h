#pragma once
// The game's one random number source. Everything that rolls dice draws from here, so a run
// repeats exactly under the same seed. The engine and every mapping are our own code, never a
// standard library distribution, so the numbers do not change with the toolchain.
// Not thread-safe: draw from the main thread.
#include <cstdint>

namespace qv {

class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 0x51756f7276616c65ull;

    static void Seed(std::uint64_t seed);
    // The last seed given (kDefaultSeed until someone seeds).
    static std::uint64_t seed();

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in the closed range [min, max]; the ends are swapped when given backwards.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    static float Value();
    static std::uint32_t NextUInt();
};

}  // namespace qv
