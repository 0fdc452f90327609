#include "audio/SoundChoice.h"

namespace qv {

int SoundChoice::Index(int count) {
    if (count < 2) return 0;
    // splitmix64, then the top 32 bits scaled to the range.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<int>(((z >> 32) * static_cast<std::uint64_t>(count)) >> 32);
}

}  // namespace qv
