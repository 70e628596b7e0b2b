#pragma once

#include "SimdLoops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Element-wise arithmetic on float vectors. Every function is noexcept, does
// not allocate and may run on the audio thread. A length of 0 or below does
// nothing. Unless a parameter is named srcDst, sources and destination may be
// the same array but must not overlap otherwise.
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

/** dst[i] = value. */
inline void set (float value, float* dst, int len) noexcept
{
    if (len > 0)
        std::fill (dst, dst + len, value);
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

/** dst[i] = c - src[i]. */
inline void subCRev (const float* src, float c, float* dst, int len) noexcept
{
    const auto vc = _mm_set1_ps (c);
    detail::unaryLoop (
        src, dst, len, [vc] (__m128 x) { return _mm_sub_ps (vc, x); },
        [c] (float x) { return c - x; });
}

/** srcDst[i] = c - srcDst[i]. */
inline void subCRevInPlace (float c, float* srcDst, int len) noexcept
{
    subCRev (srcDst, c, srcDst, len);
}

/** dst[i] = a[i] * b[i]. */
inline void mul (const float* a, const float* b, float* dst, int len) noexcept
{
    detail::binaryLoop (
        a, b, dst, len, [] (__m128 x, __m128 y) { return _mm_mul_ps (x, y); },
        [] (float x, float y) { return x * y; });
}

/** srcDst[i] *= src[i]. */
inline void mulInPlace (const float* src, float* srcDst, int len) noexcept
{
    mul (srcDst, src, srcDst, len);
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

/** srcDst[i] += a[i] * b[i] (product rounded, then added). */
inline void addProduct (const float* a, const float* b, float* srcDst, int len) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
        _mm_storeu_ps (srcDst + i, _mm_add_ps (_mm_loadu_ps (srcDst + i),
                                               _mm_mul_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i))));
    for (; i < len; ++i)
        srcDst[i] += a[i] * b[i];
}

/** dst[i] = src[len - 1 - i]; src == dst reverses in place, other overlaps are not allowed. */
inline void flip (const float* src, float* dst, int len) noexcept
{
    if (len <= 0)
        return;

    if (src == dst)
    {
        std::reverse (dst, dst + len);
        return;
    }

    for (int i = 0; i < len; ++i)
        dst[i] = src[len - 1 - i];
}

/** srcDst reversed in place. */
inline void flipInPlace (float* srcDst, int len) noexcept
{
    flip (srcDst, srcDst, len);
}

/** dst[i] = float (offset + slope * i), computed in double precision. */
inline void vectorSlope (float* dst, int len, double offset, double slope) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = static_cast<float> (offset + slope * static_cast<double> (i));
}

/** dst[i] = src[i] + c, scaled by 2^-scaleFactor (halves to even) and saturated to int32. */
inline void addC (const std::int32_t* src, std::int32_t c, std::int32_t* dst, int len, int scaleFactor) noexcept
{
    const int shift = std::clamp (scaleFactor, -40, 40);

    for (int i = 0; i < len; ++i)
    {
        std::int64_t v = static_cast<std::int64_t> (src[i]) + c;

        if (shift > 0)
        {
            const std::int64_t half = std::int64_t { 1 } << (shift - 1);
            const std::int64_t floorPart = v >> shift; // arithmetic shift: floor division
            const std::int64_t rest = v - floorPart * (std::int64_t { 1 } << shift);
            v = floorPart + ((rest > half || (rest == half && (floorPart & 1) != 0)) ? 1 : 0);
        }
        else if (shift < 0)
        {
            const auto limit = std::int64_t { 1 } << 31; // saturates anyway once shifted
            v = std::clamp (v, -limit, limit) * (std::int64_t { 1 } << std::min (-shift, 31));
        }

        dst[i] = static_cast<std::int32_t> (std::clamp<std::int64_t> (v, INT32_MIN, INT32_MAX));
    }
}
} // namespace vesk::sig
