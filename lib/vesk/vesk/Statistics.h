#pragma once

#include <emmintrin.h>

#include <cmath>
#include <limits>

// Reductions over float vectors: sums, dot product and extremes. All are
// noexcept, allocate nothing and may run on the audio thread. Lengths of 0 or
// below are empty ranges. NaN entries never take part in an extreme; a range
// without any number (empty or all NaN) has the extreme 0 at index 0.
namespace vesk::sig
{
/** Sum of src[0, len), accumulated in double; 0 for an empty range. */
inline float sum (const float* src, int len) noexcept
{
    int i = 0;
    auto acc0 = _mm_setzero_pd();
    auto acc1 = _mm_setzero_pd();
    for (; i + 4 <= len; i += 4)
    {
        const auto x = _mm_loadu_ps (src + i);
        acc0 = _mm_add_pd (acc0, _mm_cvtps_pd (x));
        acc1 = _mm_add_pd (acc1, _mm_cvtps_pd (_mm_movehl_ps (x, x)));
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, _mm_add_pd (acc0, acc1));
    double total = lanes[0] + lanes[1];
    for (; i < len; ++i)
        total += src[i];
    return static_cast<float> (total);
}

/** Sum of a[i] * b[i], accumulated in double; 0 for an empty range. */
inline float dotProd (const float* a, const float* b, int len) noexcept
{
    int i = 0;
    auto acc0 = _mm_setzero_pd();
    auto acc1 = _mm_setzero_pd();
    for (; i + 4 <= len; i += 4)
    {
        const auto x = _mm_loadu_ps (a + i);
        const auto y = _mm_loadu_ps (b + i);
        acc0 = _mm_add_pd (acc0, _mm_mul_pd (_mm_cvtps_pd (x), _mm_cvtps_pd (y)));
        acc1 = _mm_add_pd (acc1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (x, x)),
                                             _mm_cvtps_pd (_mm_movehl_ps (y, y))));
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, _mm_add_pd (acc0, acc1));
    double total = lanes[0] + lanes[1];
    for (; i < len; ++i)
        total += static_cast<double> (a[i]) * b[i];
    return static_cast<float> (total);
}

namespace detail
{
    inline float horizontalMin (__m128 v) noexcept
    {
        v = _mm_min_ps (v, _mm_movehl_ps (v, v));
        v = _mm_min_ss (v, _mm_shuffle_ps (v, v, 1));
        return _mm_cvtss_f32 (v);
    }

    inline float horizontalMax (__m128 v) noexcept
    {
        v = _mm_max_ps (v, _mm_movehl_ps (v, v));
        v = _mm_max_ss (v, _mm_shuffle_ps (v, v, 1));
        return _mm_cvtss_f32 (v);
    }

    // minps/maxps return their second operand when either is NaN, so the
    // accumulator (second) survives NaN entries.
    inline void rawMinMax (const float* src, int len, float& lo, float& hi) noexcept
    {
        constexpr auto inf = std::numeric_limits<float>::infinity();
        auto vlo = _mm_set1_ps (inf);
        auto vhi = _mm_set1_ps (-inf);
        int i = 0;
        for (; i + 4 <= len; i += 4)
        {
            const auto x = _mm_loadu_ps (src + i);
            vlo = _mm_min_ps (x, vlo);
            vhi = _mm_max_ps (x, vhi);
        }

        lo = horizontalMin (vlo);
        hi = horizontalMax (vhi);
        for (; i < len; ++i)
        {
            if (src[i] < lo)
                lo = src[i];
            if (src[i] > hi)
                hi = src[i];
        }
    }

    inline int firstIndexOf (const float* src, int len, float value) noexcept
    {
        const auto v = _mm_set1_ps (value);
        int i = 0;
        for (; i + 4 <= len; i += 4)
            if (const int mask = _mm_movemask_ps (_mm_cmpeq_ps (_mm_loadu_ps (src + i), v)); mask != 0)
                return i + __builtin_ctz (static_cast<unsigned> (mask));
        for (; i < len; ++i)
            if (src[i] == value)
                return i;
        return 0;
    }
} // namespace detail

/** Smallest and largest entry of src[0, len); both 0 when the range holds no number. */
inline void minMax (const float* src, int len, float& minValue, float& maxValue) noexcept
{
    detail::rawMinMax (src, len, minValue, maxValue);

    // Both extremes keep their infinite start values only when no entry is a number.
    if (minValue > maxValue)
    {
        minValue = 0.0f;
        maxValue = 0.0f;
    }
}

/** Smallest entry of src[0, len); 0 when the range holds no number. */
inline float min (const float* src, int len) noexcept
{
    float lo, hi;
    minMax (src, len, lo, hi);
    return lo;
}

/** Smallest entry and the first index holding it; 0 at index 0 when the range holds no number. */
inline float minIndex (const float* src, int len, int& index) noexcept
{
    const float lo = min (src, len);
    index = detail::firstIndexOf (src, len, lo);
    return lo;
}
} // namespace vesk::sig
