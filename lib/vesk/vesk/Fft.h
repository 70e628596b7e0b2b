#pragma once

#include "AlignedMemory.h"
#include "Dispatch.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

// Complex FFT on split arrays (real parts in one array, imaginary parts in
// another), in place, power-of-two lengths 2^0 .. 2^kMaxFftOrder.
// Forward: X[k] = sum x[n] e^(-2 pi i n k / N); inverse: the same with +i.
// Neither direction scales, so inverse (forward (x)) = N x.
//
// The plan is an iterative Stockham autosort transform of radix-4 passes
// (plus one radix-2 pass for odd orders) over precomputed twiddles, ping-
// ponging between the data and a work buffer; its passes run four lanes wide
// on SSE2, and eight wide with AVX2/FMA where the processor has them.
namespace vesk::sig
{
/** Largest supported transform order (2^20 points). */
inline constexpr int kMaxFftOrder = 20;

/** Byte counts a plan needs: its spec and its work buffer, both kAlignment-aligned. */
struct FftSizes
{
    std::size_t specBytes = 0;
    std::size_t workBytes = 0;
};

namespace detail
{
    inline constexpr int kMaxFftStages = kMaxFftOrder / 2 + 1;

    // Radices of the passes for 2^order points, first pass first; returns the pass count.
    // (Radix-8 passes were tried: their sixteen streams, 2^k floats apart, thrash the L1 sets
    // from 2^13 points on.)
    inline int planRadices (int order, int (&radices)[kMaxFftStages]) noexcept
    {
        int count = 0;
        int left = order;
        for (; left >= 2; left -= 2)
            radices[count++] = 4;
        if (left == 1)
            radices[count++] = 2;
        return count;
    }

    inline std::size_t twiddleFloats (int radix, int m) noexcept
    {
        return radix == 2 ? 0 : 2 * static_cast<std::size_t> (radix - 1) * static_cast<std::size_t> (m);
    }

    struct FftStage
    {
        int radix = 4;                   // 4, or 2 for the last pass of odd orders
        int stride = 1;                  // s: distance between the elements of one butterfly group
        int quarter = 1;                 // m: butterflies per group (span / radix)
        const float* twiddles = nullptr; // w^rp for r = 1 .. radix - 1 and p < m: cos row, then sin row, per r
    };

    inline std::size_t roundUpToAlignment (std::size_t bytes) noexcept
    {
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }
} // namespace detail

/** A built plan living inside its spec memory (see fftInit). */
struct FftSpec
{
    int order = 0;
    int length = 1;
    int stageCount = 0;
    detail::FftStage stages[detail::kMaxFftStages];
};

/** Sizes for a plan of 2^order points; false (sizes 0) for orders outside 0..kMaxFftOrder. */
inline bool fftGetSize (int order, FftSizes& sizes) noexcept
{
    sizes = {};
    if (order < 0 || order > kMaxFftOrder)
        return false;

    int radices[detail::kMaxFftStages];
    const int count = detail::planRadices (order, radices);
    std::size_t bytes = detail::roundUpToAlignment (sizeof (FftSpec));
    for (int k = 0, span = 1 << order; k < count; span /= radices[k++])
        bytes += detail::roundUpToAlignment (detail::twiddleFloats (radices[k], span / radices[k]) * sizeof (float));

    sizes.specBytes = bytes;
    sizes.workBytes = 2 * detail::roundUpToAlignment ((std::size_t { 1 } << order) * sizeof (float));
    return true;
}

/** Builds the plan for 2^order points into specMemory (kAlignment-aligned, fftGetSize's specBytes long).
    Returns the plan, which lives as long as specMemory, or nullptr for a bad order or memory. */
inline const FftSpec* fftInit (int order, void* specMemory) noexcept
{
    FftSizes sizes;
    if (! fftGetSize (order, sizes) || specMemory == nullptr
        || reinterpret_cast<std::uintptr_t> (specMemory) % kAlignment != 0)
        return nullptr;

    auto* spec = new (specMemory) FftSpec();
    spec->order = order;
    spec->length = 1 << order;

    auto* cursor = static_cast<std::uint8_t*> (specMemory) + detail::roundUpToAlignment (sizeof (FftSpec));
    int radices[detail::kMaxFftStages];
    spec->stageCount = detail::planRadices (order, radices);

    for (int k = 0, span = spec->length, stride = 1; k < spec->stageCount; ++k)
    {
        auto& stage = spec->stages[k];
        const int radix = radices[k];
        const int m = span / radix;
        stage.radix = radix;
        stage.stride = stride;
        stage.quarter = m;

        if (radix != 2)
        {
            auto* tw = reinterpret_cast<float*> (cursor);
            for (int r = 1; r < radix; ++r)
            {
                for (int p = 0; p < m; ++p)
                {
                    const double angle = -6.283185307179586476925 * static_cast<double> (r * p) / static_cast<double> (span);
                    tw[(2 * (r - 1)) * m + p] = static_cast<float> (std::cos (angle));
                    tw[(2 * (r - 1) + 1) * m + p] = static_cast<float> (std::sin (angle));
                }
            }
            stage.twiddles = tw;
            cursor += detail::roundUpToAlignment (detail::twiddleFloats (radix, m) * sizeof (float));
        }

        span /= radix;
        stride *= radix;
    }

    return spec;
}

namespace detail
{
    using Vec4 = float __attribute__ ((vector_size (16)));
    using Vec8 = float __attribute__ ((vector_size (32)));

    // One radix-4 Stockham pass, vectorised along q (requires s to be a multiple of the width).
    // Loads and stores go through memcpy so the arrays need no particular alignment. Kept free of
    // vector parameters and results so it can be inlined into the AVX entry below unchanged.
    template <typename V>
    [[gnu::always_inline]] inline void radix4PassAlongQ (const float* xr, const float* xi, float* yr, float* yi,
                                                         int s, int m, const float* tw) noexcept
    {
        constexpr int width = static_cast<int> (sizeof (V) / sizeof (float));

        for (int p = 0; p < m; ++p)
        {
            const V w1r = V {} + tw[p], w1i = V {} + tw[m + p];
            const V w2r = V {} + tw[2 * m + p], w2i = V {} + tw[3 * m + p];
            const V w3r = V {} + tw[4 * m + p], w3i = V {} + tw[5 * m + p];

            const std::ptrdiff_t in = static_cast<std::ptrdiff_t> (s) * p;
            const std::ptrdiff_t gap = static_cast<std::ptrdiff_t> (s) * m;
            const std::ptrdiff_t out = static_cast<std::ptrdiff_t> (4 * s) * p;

            for (int q = 0; q < s; q += width)
            {
                V ar, ai, br, bi, cr, ci, dr, di;
                std::memcpy (&ar, xr + in + q, sizeof (V));
                std::memcpy (&ai, xi + in + q, sizeof (V));
                std::memcpy (&br, xr + in + gap + q, sizeof (V));
                std::memcpy (&bi, xi + in + gap + q, sizeof (V));
                std::memcpy (&cr, xr + in + 2 * gap + q, sizeof (V));
                std::memcpy (&ci, xi + in + 2 * gap + q, sizeof (V));
                std::memcpy (&dr, xr + in + 3 * gap + q, sizeof (V));
                std::memcpy (&di, xi + in + 3 * gap + q, sizeof (V));

                const V apcR = ar + cr, apcI = ai + ci, amcR = ar - cr, amcI = ai - ci;
                const V bpdR = br + dr, bpdI = bi + di, bmdR = br - dr, bmdI = bi - di;

                const V y0R = apcR + bpdR, y0I = apcI + bpdI;
                const V t2R = apcR - bpdR, t2I = apcI - bpdI;
                const V t1R = amcR + bmdI, t1I = amcI - bmdR; // (a - c) - i (b - d)
                const V t3R = amcR - bmdI, t3I = amcI + bmdR; // (a - c) + i (b - d)

                const V y1R = t1R * w1r - t1I * w1i, y1I = t1R * w1i + t1I * w1r;
                const V y2R = t2R * w2r - t2I * w2i, y2I = t2R * w2i + t2I * w2r;
                const V y3R = t3R * w3r - t3I * w3i, y3I = t3R * w3i + t3I * w3r;

                std::memcpy (yr + out + q, &y0R, sizeof (V));
                std::memcpy (yi + out + q, &y0I, sizeof (V));
                std::memcpy (yr + out + s + q, &y1R, sizeof (V));
                std::memcpy (yi + out + s + q, &y1I, sizeof (V));
                std::memcpy (yr + out + 2 * s + q, &y2R, sizeof (V));
                std::memcpy (yi + out + 2 * s + q, &y2I, sizeof (V));
                std::memcpy (yr + out + 3 * s + q, &y3R, sizeof (V));
                std::memcpy (yi + out + 3 * s + q, &y3I, sizeof (V));
            }
        }
    }

    // The final radix-2 pass of odd orders: one group, unit twiddles, s = N / 2.
    template <typename V>
    [[gnu::always_inline]] inline void radix2PassAlongQ (const float* xr, const float* xi, float* yr, float* yi, int s) noexcept
    {
        constexpr int width = static_cast<int> (sizeof (V) / sizeof (float));

        for (int q = 0; q < s; q += width)
        {
            V ar, ai, br, bi;
            std::memcpy (&ar, xr + q, sizeof (V));
            std::memcpy (&ai, xi + q, sizeof (V));
            std::memcpy (&br, xr + s + q, sizeof (V));
            std::memcpy (&bi, xi + s + q, sizeof (V));
            const V sumR = ar + br, sumI = ai + bi, difR = ar - br, difI = ai - bi;
            std::memcpy (yr + q, &sumR, sizeof (V));
            std::memcpy (yi + q, &sumI, sizeof (V));
            std::memcpy (yr + s + q, &difR, sizeof (V));
            std::memcpy (yi + s + q, &difI, sizeof (V));
        }
    }

    __attribute__ ((target ("avx2,fma"))) inline void radix4PassAvx (const float* xr, const float* xi, float* yr, float* yi,
                                                                     int s, int m, const float* tw) noexcept
    {
        radix4PassAlongQ<Vec8> (xr, xi, yr, yi, s, m, tw);
    }

    __attribute__ ((target ("avx2,fma"))) inline void radix2PassAvx (const float* xr, const float* xi, float* yr, float* yi, int s) noexcept
    {
        radix2PassAlongQ<Vec8> (xr, xi, yr, yi, s);
    }

    __attribute__ ((target ("avx2,fma"))) inline void storeInterleaved (float* out, __m256 r0, __m256 r1, __m256 r2, __m256 r3) noexcept
    {
        const auto t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpacklo_ps (r2, r3);
        const auto t2 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
        const auto u0 = _mm256_shuffle_ps (t0, t1, 0x44), u1 = _mm256_shuffle_ps (t0, t1, 0xee);
        const auto u2 = _mm256_shuffle_ps (t2, t3, 0x44), u3 = _mm256_shuffle_ps (t2, t3, 0xee);
        _mm256_storeu_ps (out, _mm256_permute2f128_ps (u0, u1, 0x20));
        _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (u2, u3, 0x20));
        _mm256_storeu_ps (out + 16, _mm256_permute2f128_ps (u0, u1, 0x31));
        _mm256_storeu_ps (out + 24, _mm256_permute2f128_ps (u2, u3, 0x31));
    }

    // w[0] in the low four lanes, w[1] in the high four.
    __attribute__ ((target ("avx2,fma"))) inline __m256 broadcastPair (const float* w) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_set1_ps (w[0])), _mm_set1_ps (w[1]), 1);
    }

    __attribute__ ((target ("avx2,fma"))) inline void storeHalves (float* out, __m256 v) noexcept
    {
        _mm_storeu_ps (out, _mm256_castps256_ps128 (v));
        _mm_storeu_ps (out + 16, _mm256_extractf128_ps (v, 1));
    }

    // The first pass (s = 1) eight wide along p: an in-lane 4 x 4 transpose and a swap of 128-bit
    // halves put the four outputs of each butterfly next to each other. Requires m % 8 == 0.
    __attribute__ ((target ("avx2,fma"))) inline void radix4FirstPassAvx (const float* xr, const float* xi, float* yr, float* yi,
                                                                          int m, const float* tw) noexcept
    {
        for (int p = 0; p < m; p += 8)
        {
            const auto ar = _mm256_loadu_ps (xr + p), ai = _mm256_loadu_ps (xi + p);
            const auto br = _mm256_loadu_ps (xr + m + p), bi = _mm256_loadu_ps (xi + m + p);
            const auto cr = _mm256_loadu_ps (xr + 2 * m + p), ci = _mm256_loadu_ps (xi + 2 * m + p);
            const auto dr = _mm256_loadu_ps (xr + 3 * m + p), di = _mm256_loadu_ps (xi + 3 * m + p);

            const auto apcR = _mm256_add_ps (ar, cr), apcI = _mm256_add_ps (ai, ci);
            const auto amcR = _mm256_sub_ps (ar, cr), amcI = _mm256_sub_ps (ai, ci);
            const auto bpdR = _mm256_add_ps (br, dr), bpdI = _mm256_add_ps (bi, di);
            const auto bmdR = _mm256_sub_ps (br, dr), bmdI = _mm256_sub_ps (bi, di);

            const auto y0R = _mm256_add_ps (apcR, bpdR), y0I = _mm256_add_ps (apcI, bpdI);
            const auto t2R = _mm256_sub_ps (apcR, bpdR), t2I = _mm256_sub_ps (apcI, bpdI);
            const auto t1R = _mm256_add_ps (amcR, bmdI), t1I = _mm256_sub_ps (amcI, bmdR);
            const auto t3R = _mm256_sub_ps (amcR, bmdI), t3I = _mm256_add_ps (amcI, bmdR);

            const auto w1r = _mm256_loadu_ps (tw + p), w1i = _mm256_loadu_ps (tw + m + p);
            const auto w2r = _mm256_loadu_ps (tw + 2 * m + p), w2i = _mm256_loadu_ps (tw + 3 * m + p);
            const auto w3r = _mm256_loadu_ps (tw + 4 * m + p), w3i = _mm256_loadu_ps (tw + 5 * m + p);

            const auto y1R = _mm256_fmsub_ps (t1R, w1r, _mm256_mul_ps (t1I, w1i));
            const auto y1I = _mm256_fmadd_ps (t1R, w1i, _mm256_mul_ps (t1I, w1r));
            const auto y2R = _mm256_fmsub_ps (t2R, w2r, _mm256_mul_ps (t2I, w2i));
            const auto y2I = _mm256_fmadd_ps (t2R, w2i, _mm256_mul_ps (t2I, w2r));
            const auto y3R = _mm256_fmsub_ps (t3R, w3r, _mm256_mul_ps (t3I, w3i));
            const auto y3I = _mm256_fmadd_ps (t3R, w3i, _mm256_mul_ps (t3I, w3r));

            storeInterleaved (yr + 4 * p, y0R, y1R, y2R, y3R);
            storeInterleaved (yi + 4 * p, y0I, y1I, y2I, y3I);
        }
    }

    // The second pass (s = 4) eight wide: each vector holds the four q of two neighbouring p, which
    // sit next to each other in the input; the outputs go out in 128-bit halves. Requires m % 2 == 0.
    __attribute__ ((target ("avx2,fma"))) inline void radix4SecondPassAvx (const float* xr, const float* xi, float* yr, float* yi,
                                                                           int m, const float* tw) noexcept
    {
        const int gap = 4 * m;

        for (int p = 0; p < m; p += 2)
        {
            const int in = 4 * p;
            const auto ar = _mm256_loadu_ps (xr + in), ai = _mm256_loadu_ps (xi + in);
            const auto br = _mm256_loadu_ps (xr + in + gap), bi = _mm256_loadu_ps (xi + in + gap);
            const auto cr = _mm256_loadu_ps (xr + in + 2 * gap), ci = _mm256_loadu_ps (xi + in + 2 * gap);
            const auto dr = _mm256_loadu_ps (xr + in + 3 * gap), di = _mm256_loadu_ps (xi + in + 3 * gap);

            const auto apcR = _mm256_add_ps (ar, cr), apcI = _mm256_add_ps (ai, ci);
            const auto amcR = _mm256_sub_ps (ar, cr), amcI = _mm256_sub_ps (ai, ci);
            const auto bpdR = _mm256_add_ps (br, dr), bpdI = _mm256_add_ps (bi, di);
            const auto bmdR = _mm256_sub_ps (br, dr), bmdI = _mm256_sub_ps (bi, di);

            const auto y0R = _mm256_add_ps (apcR, bpdR), y0I = _mm256_add_ps (apcI, bpdI);
            const auto t2R = _mm256_sub_ps (apcR, bpdR), t2I = _mm256_sub_ps (apcI, bpdI);
            const auto t1R = _mm256_add_ps (amcR, bmdI), t1I = _mm256_sub_ps (amcI, bmdR);
            const auto t3R = _mm256_sub_ps (amcR, bmdI), t3I = _mm256_add_ps (amcI, bmdR);

            const auto w1r = broadcastPair (tw + p), w1i = broadcastPair (tw + m + p);
            const auto w2r = broadcastPair (tw + 2 * m + p), w2i = broadcastPair (tw + 3 * m + p);
            const auto w3r = broadcastPair (tw + 4 * m + p), w3i = broadcastPair (tw + 5 * m + p);

            const auto y1R = _mm256_fmsub_ps (t1R, w1r, _mm256_mul_ps (t1I, w1i));
            const auto y1I = _mm256_fmadd_ps (t1R, w1i, _mm256_mul_ps (t1I, w1r));
            const auto y2R = _mm256_fmsub_ps (t2R, w2r, _mm256_mul_ps (t2I, w2i));
            const auto y2I = _mm256_fmadd_ps (t2R, w2i, _mm256_mul_ps (t2I, w2r));
            const auto y3R = _mm256_fmsub_ps (t3R, w3r, _mm256_mul_ps (t3I, w3i));
            const auto y3I = _mm256_fmadd_ps (t3R, w3i, _mm256_mul_ps (t3I, w3r));

            const int out = 16 * p;
            storeHalves (yr + out, y0R);
            storeHalves (yi + out, y0I);
            storeHalves (yr + out + 4, y1R);
            storeHalves (yi + out + 4, y1I);
            storeHalves (yr + out + 8, y2R);
            storeHalves (yi + out + 8, y2I);
            storeHalves (yr + out + 12, y3R);
            storeHalves (yi + out + 12, y3I);
        }
    }

    // The first pass (s = 1), vectorised along p; a 4 x 4 transpose puts the four outputs of each
    // butterfly next to each other. Requires m to be a multiple of 4.
    inline void radix4FirstPassSse (const float* xr, const float* xi, float* yr, float* yi, int m, const float* tw) noexcept
    {
        for (int p = 0; p < m; p += 4)
        {
            const auto ar = _mm_loadu_ps (xr + p), ai = _mm_loadu_ps (xi + p);
            const auto br = _mm_loadu_ps (xr + m + p), bi = _mm_loadu_ps (xi + m + p);
            const auto cr = _mm_loadu_ps (xr + 2 * m + p), ci = _mm_loadu_ps (xi + 2 * m + p);
            const auto dr = _mm_loadu_ps (xr + 3 * m + p), di = _mm_loadu_ps (xi + 3 * m + p);

            const auto apcR = _mm_add_ps (ar, cr), apcI = _mm_add_ps (ai, ci);
            const auto amcR = _mm_sub_ps (ar, cr), amcI = _mm_sub_ps (ai, ci);
            const auto bpdR = _mm_add_ps (br, dr), bpdI = _mm_add_ps (bi, di);
            const auto bmdR = _mm_sub_ps (br, dr), bmdI = _mm_sub_ps (bi, di);

            auto y0R = _mm_add_ps (apcR, bpdR), y0I = _mm_add_ps (apcI, bpdI);
            const auto t2R = _mm_sub_ps (apcR, bpdR), t2I = _mm_sub_ps (apcI, bpdI);
            const auto t1R = _mm_add_ps (amcR, bmdI), t1I = _mm_sub_ps (amcI, bmdR);
            const auto t3R = _mm_sub_ps (amcR, bmdI), t3I = _mm_add_ps (amcI, bmdR);

            const auto w1r = _mm_load_ps (tw + p), w1i = _mm_load_ps (tw + m + p);
            const auto w2r = _mm_load_ps (tw + 2 * m + p), w2i = _mm_load_ps (tw + 3 * m + p);
            const auto w3r = _mm_load_ps (tw + 4 * m + p), w3i = _mm_load_ps (tw + 5 * m + p);

            auto y1R = _mm_sub_ps (_mm_mul_ps (t1R, w1r), _mm_mul_ps (t1I, w1i));
            auto y1I = _mm_add_ps (_mm_mul_ps (t1R, w1i), _mm_mul_ps (t1I, w1r));
            auto y2R = _mm_sub_ps (_mm_mul_ps (t2R, w2r), _mm_mul_ps (t2I, w2i));
            auto y2I = _mm_add_ps (_mm_mul_ps (t2R, w2i), _mm_mul_ps (t2I, w2r));
            auto y3R = _mm_sub_ps (_mm_mul_ps (t3R, w3r), _mm_mul_ps (t3I, w3i));
            auto y3I = _mm_add_ps (_mm_mul_ps (t3R, w3i), _mm_mul_ps (t3I, w3r));

            _MM_TRANSPOSE4_PS (y0R, y1R, y2R, y3R);
            _MM_TRANSPOSE4_PS (y0I, y1I, y2I, y3I);

            float* outR = yr + 4 * p;
            float* outI = yi + 4 * p;
            _mm_storeu_ps (outR, y0R);
            _mm_storeu_ps (outR + 4, y1R);
            _mm_storeu_ps (outR + 8, y2R);
            _mm_storeu_ps (outR + 12, y3R);
            _mm_storeu_ps (outI, y0I);
            _mm_storeu_ps (outI + 4, y1I);
            _mm_storeu_ps (outI + 8, y2I);
            _mm_storeu_ps (outI + 12, y3I);
        }
    }

    // Any radix-4 pass one element at a time: the small sizes where no vector fits.
    inline void radix4PassScalar (const float* xr, const float* xi, float* yr, float* yi, int s, int m, const float* tw) noexcept
    {
        for (int p = 0; p < m; ++p)
        {
            const float w1r = tw[p], w1i = tw[m + p], w2r = tw[2 * m + p], w2i = tw[3 * m + p];
            const float w3r = tw[4 * m + p], w3i = tw[5 * m + p];

            for (int q = 0; q < s; ++q)
            {
                const int a = q + s * p, b = a + s * m, c = b + s * m, d = c + s * m;
                const float apcR = xr[a] + xr[c], apcI = xi[a] + xi[c], amcR = xr[a] - xr[c], amcI = xi[a] - xi[c];
                const float bpdR = xr[b] + xr[d], bpdI = xi[b] + xi[d], bmdR = xr[b] - xr[d], bmdI = xi[b] - xi[d];
                const float t1R = amcR + bmdI, t1I = amcI - bmdR, t2R = apcR - bpdR, t2I = apcI - bpdI;
                const float t3R = amcR - bmdI, t3I = amcI + bmdR;
                const int o = q + 4 * s * p;
                yr[o] = apcR + bpdR;
                yi[o] = apcI + bpdI;
                yr[o + s] = t1R * w1r - t1I * w1i;
                yi[o + s] = t1R * w1i + t1I * w1r;
                yr[o + 2 * s] = t2R * w2r - t2I * w2i;
                yi[o + 2 * s] = t2R * w2i + t2I * w2r;
                yr[o + 3 * s] = t3R * w3r - t3I * w3i;
                yi[o + 3 * s] = t3R * w3i + t3I * w3r;
            }
        }
    }

    inline void radix2PassScalar (const float* xr, const float* xi, float* yr, float* yi, int s) noexcept
    {
        for (int q = 0; q < s; ++q)
        {
            const float ar = xr[q], ai = xi[q], br = xr[q + s], bi = xi[q + s];
            yr[q] = ar + br;
            yi[q] = ai + bi;
            yr[q + s] = ar - br;
            yi[q + s] = ai - bi;
        }
    }

    inline void runPass (const FftStage& stage, const float* xr, const float* xi, float* yr, float* yi, bool avx) noexcept
    {
        const int s = stage.stride;

        if (stage.radix == 2)
        {
            if (avx && s % 8 == 0)
                radix2PassAvx (xr, xi, yr, yi, s);
            else if (s % 4 == 0)
                radix2PassAlongQ<Vec4> (xr, xi, yr, yi, s);
            else
                radix2PassScalar (xr, xi, yr, yi, s);
            return;
        }

        const int m = stage.quarter;

        if (avx && s % 8 == 0)
            radix4PassAvx (xr, xi, yr, yi, s, m, stage.twiddles);
        else if (avx && s == 4 && m % 2 == 0)
            radix4SecondPassAvx (xr, xi, yr, yi, m, stage.twiddles);
        else if (avx && s == 1 && m % 8 == 0)
            radix4FirstPassAvx (xr, xi, yr, yi, m, stage.twiddles);
        else if (s % 4 == 0)
            radix4PassAlongQ<Vec4> (xr, xi, yr, yi, s, m, stage.twiddles);
        else if (s == 1 && m % 4 == 0)
            radix4FirstPassSse (xr, xi, yr, yi, m, stage.twiddles);
        else
            radix4PassScalar (xr, xi, yr, yi, s, m, stage.twiddles);
    }
} // namespace detail

namespace detail
{
    // The transform with the kernels chosen explicitly, so tests can cover the SSE2-only path.
    inline void fftForwardUsing (const FftSpec* spec, float* re, float* im, void* work, bool avx) noexcept
    {
        if (spec == nullptr || work == nullptr || spec->stageCount == 0)
            return;

        const auto n = static_cast<std::size_t> (spec->length);
        auto* workR = static_cast<float*> (work);
        auto* workI = workR + roundUpToAlignment (n * sizeof (float)) / sizeof (float);

        // The last pass has a single group (m = 1) whose outputs land on the indices of its inputs,
        // so it can run in place; with an odd pass count it does, and the passes before it end
        // back in the data arrays without a final copy.
        const int pingPongPasses = spec->stageCount % 2 == 0 ? spec->stageCount : spec->stageCount - 1;
        const float* xr = re;
        const float* xi = im;
        float* yr = workR;
        float* yi = workI;

        for (int k = 0; k < pingPongPasses; ++k)
        {
            runPass (spec->stages[k], xr, xi, yr, yi, avx);
            const bool inWork = (yr == workR);
            xr = yr;
            xi = yi;
            yr = inWork ? re : workR;
            yi = inWork ? im : workI;
        }

        if (pingPongPasses < spec->stageCount)
            runPass (spec->stages[pingPongPasses], re, im, re, im, avx);
    }
} // namespace detail

/** Forward transform (sign -, unscaled) of re/im in place; work holds fftGetSize's workBytes.
    Does nothing when spec or work is null. noexcept, allocation-free, audio-thread safe. */
inline void fftForward (const FftSpec* spec, float* re, float* im, void* work) noexcept
{
    detail::fftForwardUsing (spec, re, im, work, cpuFeatures().avx2Fma);
}

/** Inverse transform (sign +, unscaled) of re/im in place; otherwise as fftForward. */
inline void fftInverse (const FftSpec* spec, float* re, float* im, void* work) noexcept
{
    // Swapping the real and imaginary parts on the way in and out conjugates the kernel's sign.
    fftForward (spec, im, re, work);
}
} // namespace vesk::sig

namespace vesk::simd::ipp
{
/** Complex in-place FFT over separate real and imaginary arrays; only fft<float> exists. */
template <typename T>
class fft;

/** Unscaled complex FFT of 2^order points on split float arrays. Construction allocates (never on
    the audio thread); forward and inverse are noexcept, allocation-free and audio-thread safe, but
    one object must not run two transforms at once (they share the work buffer). */
template <>
class fft<float>
{
public:
    /** Plans 2^order points; orders outside 0..kMaxFftOrder give an empty plan whose transforms
        do nothing. Throws std::bad_alloc when memory runs out. */
    explicit fft (int fftOrder) : order (fftOrder)
    {
        sig::FftSizes sizes;
        if (! sig::fftGetSize (order, sizes))
        {
            order = -1;
            return;
        }

        specMemory = static_cast<std::uint8_t*> (alignedMalloc (sizes.specBytes));
        workBuffer = static_cast<std::uint8_t*> (alignedMalloc (sizes.workBytes));
        if (specMemory == nullptr || workBuffer == nullptr)
        {
            release();
            throw std::bad_alloc();
        }

        spec = sig::fftInit (order, specMemory);
    }

    ~fft() { release(); }

    fft (const fft&) = delete;
    fft& operator= (const fft&) = delete;

    /** X[k] = sum x[n] e^(-2 pi i n k / N), in place, unscaled; 2^order floats in each array. */
    void forward (float* real, float* imag) noexcept { sig::fftForward (spec, real, imag, workBuffer); }

    /** x[n] = sum X[k] e^(+2 pi i n k / N), in place, unscaled (a round trip multiplies by N). */
    void inverse (float* real, float* imag) noexcept { sig::fftInverse (spec, real, imag, workBuffer); }

    /** The order given at construction, -1 when it was out of range. */
    [[nodiscard]] int getOrder() const noexcept { return order; }

    /** Points per transform: 2^order, 0 for an empty plan. */
    [[nodiscard]] int getSize() const noexcept { return spec != nullptr ? spec->length : 0; }

private:
    void release() noexcept
    {
        alignedFree (workBuffer);
        alignedFree (specMemory);
        workBuffer = nullptr;
        specMemory = nullptr;
        spec = nullptr;
    }

    int order = 0;
    std::uint8_t* specMemory = nullptr;
    std::uint8_t* workBuffer = nullptr;
    const sig::FftSpec* spec = nullptr;
};
} // namespace vesk::simd::ipp
