#pragma once
// Which clip of a list sounds. Drawn apart from the game's dice (host Random): whether sound is
// muted, and when a track ends on the sound device's clock, must never change how a game plays
// out under its seed.
#include <cstdint>

namespace qv {

class SoundChoice {
public:
    // Uniform in [0, count); 0 when count is below 2.
    static int Index(int count);
    static void Seed(std::uint64_t seed) { state_ = seed; }

private:
    static inline std::uint64_t state_ = 0x536f756e64436875ull;
};

}  // namespace qv
