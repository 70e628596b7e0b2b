#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Conversions between float, int32 and uint8 vectors. Float sources are first
// multiplied by 2^-scaleFactor (scaleFactor limited to -126..126), rounded by
// the chosen mode and saturated to the target range; NaN converts to 0. All
// are noexcept, allocate nothing and may run on the audio thread; lengths of
// 0 or below do nothing.
namespace vesk::sig
{
/** Rounding of float to integer conversions. */
enum class RoundMode
{
    towardZero, ///< truncation: 2.7 -> 2, -2.7 -> -2
    nearest     ///< nearest integer, halves to even: 0.5 -> 0, 1.5 -> 2, -2.5 -> -2
};

namespace detail
{
    // The processor's default rounding (nearest, halves to even) serves RoundMode::nearest;
    // nobody in the program changes it.
    inline __m128i roundToInt32 (__m128 x, RoundMode mode) noexcept
    {
        const auto tooBig = _mm_cmpge_ps (x, _mm_set1_ps (2147483648.0f));
        const auto isNumber = _mm_cmpord_ps (x, x);
        // Out-of-range lanes convert to INT32_MIN: that is right below the range; above it,
        // flipping every bit gives INT32_MAX.
        auto r = mode == RoundMode::towardZero ? _mm_cvttps_epi32 (x) : _mm_cvtps_epi32 (x);
        r = _mm_xor_si128 (r, _mm_castps_si128 (tooBig));
        return _mm_and_si128 (r, _mm_castps_si128 (isNumber));
    }

    inline float scaleOf (int scaleFactor) noexcept
    {
        return std::ldexp (1.0f, -std::clamp (scaleFactor, -126, 126));
    }

    template <typename Store>
    inline void convertLoop (const float* src, int len, float scale, Store store) noexcept
    {
        const auto vs = _mm_set1_ps (scale);
        int i = 0;
        for (; i + 4 <= len; i += 4)
            store (i, _mm_mul_ps (_mm_loadu_ps (src + i), vs), 4);

        if (i < len)
        {
            alignas (16) float tail[4] = {};
            std::memcpy (tail, src + i, static_cast<std::size_t> (len - i) * sizeof (float));
            store (i, _mm_mul_ps (_mm_load_ps (tail), vs), len - i);
        }
    }
} // namespace detail

/** dst[i] = saturate_int32 (round (src[i] * 2^-scaleFactor)). */
inline void convertToInt32 (const float* src, std::int32_t* dst, int len, RoundMode mode, int scaleFactor) noexcept
{
    detail::convertLoop (src, len, detail::scaleOf (scaleFactor), [dst, mode] (int i, __m128 x, int count)
    {
        const auto r = detail::roundToInt32 (x, mode);
        if (count == 4)
        {
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + i), r);
        }
        else
        {
            alignas (16) std::int32_t lanes[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (lanes), r);
            std::memcpy (dst + i, lanes, static_cast<std::size_t> (count) * sizeof (std::int32_t));
        }
    });
}

/** dst[i] = round (src[i] * 2^-scaleFactor) saturated to 0..255. */
inline void convertToUInt8 (const float* src, std::uint8_t* dst, int len, RoundMode mode, int scaleFactor) noexcept
{
    detail::convertLoop (src, len, detail::scaleOf (scaleFactor), [dst, mode] (int i, __m128 x, int count)
    {
        // maxps hands back its second operand for NaN, so NaN lanes become 0 here.
        x = _mm_min_ps (_mm_max_ps (x, _mm_setzero_ps()), _mm_set1_ps (255.0f));
        const auto r = detail::roundToInt32 (x, mode);
        const auto bytes = _mm_packus_epi16 (_mm_packs_epi32 (r, r), _mm_setzero_si128());
        const auto packed = static_cast<std::uint32_t> (_mm_cvtsi128_si32 (bytes));
        std::memcpy (dst + i, &packed, static_cast<std::size_t> (count));
    });
}

/** dst[i] = float (src[i]), rounded to nearest for magnitudes above 2^24. */
inline void convertToFloat (const std::int32_t* src, float* dst, int len) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
        _mm_storeu_ps (dst + i, _mm_cvtepi32_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i))));
    for (; i < len; ++i)
        dst[i] = static_cast<float> (src[i]);
}
} // namespace vesk::sig
