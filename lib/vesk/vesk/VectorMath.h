#pragma once

#include "SimdLoops.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

// Element-wise functions, clipping and normalisation of float vectors. All are
// noexcept, allocate nothing and may run on the audio thread; lengths of 0 or
// below do nothing; src and dst may be the same array.
namespace vesk::sig
{
namespace detail
{
    // Truncation toward zero for |x| < 2^23; larger values (already integers), infinities and
    // NaN are flagged in `keep` so callers can pass them through.
    inline __m128 truncSmall (__m128 x, __m128& keep) noexcept
    {
        const auto absX = _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
        keep = _mm_cmpnlt_ps (absX, _mm_set1_ps (8388608.0f));
        return _mm_cvtepi32_ps (_mm_cvttps_epi32 (x));
    }
} // namespace detail

/** dst[i] = sqrt (a[i]^2 + b[i]^2) in single precision (overflows to +inf above about 1.8e19). */
inline void hypot (const float* a, const float* b, float* dst, int len) noexcept
{
    detail::binaryLoop (
        a, b, dst, len,
        [] (__m128 x, __m128 y) { return _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (x, x), _mm_mul_ps (y, y))); },
        [] (float x, float y) { return std::sqrt (x * x + y * y); });
}

/** dst[i] = log10 (src[i]): 0 gives -inf, negative values and NaN give NaN. */
inline void log10 (const float* src, float* dst, int len) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = std::log10 (src[i]);
}

/** dst[i] = the smallest integer not below src[i]; infinities and NaN pass through. */
inline void ceil (const float* src, float* dst, int len) noexcept
{
    detail::unaryLoop (
        src, dst, len,
        [] (__m128 x) {
            __m128 keep;
            auto t = detail::truncSmall (x, keep);
            t = _mm_add_ps (t, _mm_and_ps (_mm_cmplt_ps (t, x), _mm_set1_ps (1.0f)));
            return _mm_or_ps (_mm_and_ps (keep, x), _mm_andnot_ps (keep, t));
        },
        [] (float x) { return std::ceil (x); });
}

/** dst[i] = src[i] - trunc (src[i]), keeping the sign of src[i]; infinities and NaN give NaN. */
inline void frac (const float* src, float* dst, int len) noexcept
{
    detail::unaryLoop (
        src, dst, len,
        [] (__m128 x) {
            __m128 keep;
            const auto t = detail::truncSmall (x, keep);
            return _mm_sub_ps (x, _mm_or_ps (_mm_and_ps (keep, x), _mm_andnot_ps (keep, t)));
        },
        [] (float x) { return std::isfinite (x) ? x - std::trunc (x) : x - x; });
}

/** dst[i] = (src[i] - subtrahend) / divisor; writes zeros when |divisor| is below FLT_MIN or NaN. */
inline void normalize (const float* src, float* dst, int len, float subtrahend, float divisor) noexcept
{
    if (! (std::abs (divisor) >= FLT_MIN))
    {
        for (int i = 0; i < len; ++i)
            dst[i] = 0.0f;
        return;
    }

    const auto vs = _mm_set1_ps (subtrahend);
    const auto vd = _mm_set1_ps (divisor);
    detail::unaryLoop (
        src, dst, len, [vs, vd] (__m128 x) { return _mm_div_ps (_mm_sub_ps (x, vs), vd); },
        [subtrahend, divisor] (float x) { return (x - subtrahend) / divisor; });
}

/** srcDst[i] = (srcDst[i] - subtrahend) / divisor; zeros when |divisor| is below FLT_MIN or NaN. */
inline void normalizeInPlace (float* srcDst, int len, float subtrahend, float divisor) noexcept
{
    normalize (srcDst, srcDst, len, subtrahend, divisor);
}

/** dst[i] = level where src[i] < level, else src[i] (NaN stays NaN). */
inline void thresholdLT (const float* src, float* dst, int len, float level) noexcept
{
    const auto vl = _mm_set1_ps (level);
    // maxps returns its second operand when one is NaN, so NaN entries pass through.
    detail::unaryLoop (
        src, dst, len, [vl] (__m128 x) { return _mm_max_ps (vl, x); },
        [level] (float x) { return x < level ? level : x; });
}

/** srcDst[i] = level where srcDst[i] < level (NaN stays NaN). */
inline void thresholdLTInPlace (float* srcDst, int len, float level) noexcept
{
    thresholdLT (srcDst, srcDst, len, level);
}

/** dst[i] = level where src[i] > level, else src[i] (NaN stays NaN). */
inline void thresholdGT (const float* src, float* dst, int len, float level) noexcept
{
    const auto vl = _mm_set1_ps (level);
    detail::unaryLoop (
        src, dst, len, [vl] (__m128 x) { return _mm_min_ps (vl, x); },
        [level] (float x) { return x > level ? level : x; });
}

/** srcDst[i] = level where srcDst[i] > level (NaN stays NaN). */
inline void thresholdGTInPlace (float* srcDst, int len, float level) noexcept
{
    thresholdGT (srcDst, srcDst, len, level);
}

/** srcDst[i] = level where srcDst[i] > level. */
inline void thresholdGTInPlace (std::int32_t* srcDst, int len, std::int32_t level) noexcept
{
    for (int i = 0; i < len; ++i)
        srcDst[i] = srcDst[i] > level ? level : srcDst[i];
}
} // namespace vesk::sig
