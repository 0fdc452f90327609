#pragma once
// Sums and products of the game's 32-bit numbers (counters, prices, glory, yields) that wrap
// round as a 32-bit register does. The ledger's rules count on that wrap: a counter pushed past
// the top turns negative, its text reads "(T_T)", and DealOverflow sets it back to the ceiling.
// Plain int arithmetic would leave the overflow undefined; unsigned arithmetic wraps by rule and
// its conversion back to int is two's complement.
#include <cstdint>

namespace qv {

inline int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline int WrappingSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline int WrappingMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace qv
