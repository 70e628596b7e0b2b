#pragma once

#include <cstdint>

// Bitwise logic on byte vectors; noexcept, no allocation, audio-thread safe;
// lengths of 0 or below do nothing. (`and` and `xor` are reserved words in
// C++, hence the names.)
namespace vesk::sig
{
/** srcDst[i] &= src[i]. */
inline void andInPlace (const std::uint8_t* src, std::uint8_t* srcDst, int len) noexcept
{
    for (int i = 0; i < len; ++i)
        srcDst[i] = static_cast<std::uint8_t> (srcDst[i] & src[i]);
}

/** dst[i] = a[i] ^ b[i]; dst may be a or b. */
inline void bitXor (const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, int len) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = static_cast<std::uint8_t> (a[i] ^ b[i]);
}
} // namespace vesk::sig
