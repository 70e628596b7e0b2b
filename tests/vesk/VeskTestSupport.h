#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Shared inputs for the signal-layer tests: the length table and reproducible
// random vectors on the heap.
namespace vesk_test
{
/** Lengths every kernel is checked on: empty, single, a partial vector, whole vectors, long odd and long even. */
inline const std::vector<int> kLengths { 0, 1, 7, 16, 1000, 4096 };

/** len + 1 floats: len uniform values in [lo, hi) starting one element in (so vector loads are
    unaligned), the guard slot at the end is checked by callers to prove nothing is written past len. */
inline std::vector<float> randomVector (int len, float lo, float hi, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (lo, hi);
    std::vector<float> v (static_cast<std::size_t> (len) + 1);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

inline constexpr float kGuard = 12345.0f;

inline std::string lengthName (int len)
{
    return "len " + std::to_string (len);
}
} // namespace vesk_test
