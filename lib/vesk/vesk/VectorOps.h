#pragma once

#include "SimdLoops.h"

#include <cmath>
#include <cstring>

// Element-wise arithmetic and logarithms on float vectors. Every function is
// noexcept, does not allocate and may run on the audio thread. A length of 0 or
// below does nothing. Unless a parameter is named srcDst, sources and
// destination may be the same array but must not overlap otherwise.
namespace vesk::sig
{
/** dst[i] = src[i]; the ranges may overlap (the result is a copy of src as it was). */
inline void copy (const float* src, float* dst, int len) noexcept
{
    if (len > 0 && src != dst)
        std::memmove (dst, src, static_cast<std::size_t> (len) * sizeof (float));
}

/** dst[i] = 0. */
inline void zero (float* dst, int len) noexcept
{
    if (len > 0)
        std::memset (dst, 0, static_cast<std::size_t> (len) * sizeof (float));
}

/** dst[i] = a[i] + b[i]. */
inline void add (const float* a, const float* b, float* dst, int len) noexcept
{
    detail::binaryLoop (
        a, b, dst, len, [] (__m128 x, __m128 y) { return _mm_add_ps (x, y); },
        [] (float x, float y) { return x + y; });
}

/** srcDst[i] += src[i]. */
inline void addInPlace (const float* src, float* srcDst, int len) noexcept
{
    add (srcDst, src, srcDst, len);
}

/** dst[i] = a[i] - b[i] (a is the minuend, unlike the vendor operand order). */
inline void sub (const float* a, const float* b, float* dst, int len) noexcept
{
    detail::binaryLoop (
        a, b, dst, len, [] (__m128 x, __m128 y) { return _mm_sub_ps (x, y); },
        [] (float x, float y) { return x - y; });
}

/** srcDst[i] -= src[i]. */
inline void subInPlace (const float* src, float* srcDst, int len) noexcept
{
    sub (srcDst, src, srcDst, len);
}

/** dst[i] = src[i] * c. */
inline void mulC (const float* src, float c, float* dst, int len) noexcept
{
    const auto vc = _mm_set1_ps (c);
    detail::unaryLoop (
        src, dst, len, [vc] (__m128 x) { return _mm_mul_ps (x, vc); },
        [c] (float x) { return x * c; });
}

/** srcDst[i] *= c. */
inline void mulCInPlace (float c, float* srcDst, int len) noexcept
{
    mulC (srcDst, c, srcDst, len);
}

/** dst[i] = log10 (src[i]): 0 gives -inf, negative values and NaN give NaN. */
inline void log10 (const float* src, float* dst, int len) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = std::log10 (src[i]);
}
} // namespace vesk::sig
