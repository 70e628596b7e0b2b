#pragma once

#include "FixedArray.h"
#include "VectorOps.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::sig
{
namespace detail
{
    inline float horizontalSum (__m128 v) noexcept
    {
        const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
    }

    /** Sum of taps[i] * x[i] in single precision: the kernel is short and its taps well scaled. */
    inline float tapDot (const float* taps, const float* x, int len) noexcept
    {
        __m128 acc = _mm_setzero_ps();
        int i = 0;
        for (; i + 4 <= len; i += 4)
            acc = _mm_add_ps (acc, _mm_mul_ps (_mm_loadu_ps (taps + i), _mm_loadu_ps (x + i)));
        float sum = horizontalSum (acc);
        for (; i < len; ++i)
            sum += taps[i] * x[i];
        return sum;
    }

    /** tapDot of two rows of taps over the same samples, in one pass. */
    inline void tapDotPair (const float* first, const float* second, const float* x, int len, float& a, float& b) noexcept
    {
        __m128 accA = _mm_setzero_ps();
        __m128 accB = _mm_setzero_ps();
        int i = 0;
        for (; i + 4 <= len; i += 4)
        {
            const __m128 v = _mm_loadu_ps (x + i);
            accA = _mm_add_ps (accA, _mm_mul_ps (_mm_loadu_ps (first + i), v));
            accB = _mm_add_ps (accB, _mm_mul_ps (_mm_loadu_ps (second + i), v));
        }
        a = horizontalSum (accA);
        b = horizontalSum (accB);
        for (; i < len; ++i)
        {
            a += first[i] * x[i];
            b += second[i] * x[i];
        }
    }
} // namespace detail

/** Band-limited resampler for a stream that arrives in blocks of varying length and leaves in
    blocks of a fixed length: each call takes `sourceLength` samples and spreads them evenly over
    `outputLength` outputs. A Kaiser-windowed sinc removes everything above the lower of the two
    Nyquist frequencies, so neither shrinking (decimation) nor stretching (interpolation) folds
    partials back into the band. The read position trails the newest source sample by a fixed
    number of source samples (getLagSamples), which keeps it continuous when the ratio changes.

    Construction allocates; process is noexcept, allocates nothing and may run on the audio thread. */
class StreamResampler
{
public:
    /** Kernel half width in samples of the slower rate; with the transition band from 0.38 to 0.5
        of that rate it leaves the stopband about 60 dB down. */
    static constexpr int kHalfWidth = 16;

    /** maxStep: the largest sourceLength / outputLength a call will use; maxSourceLength: the
        longest block a call will take. */
    StreamResampler (float maxStep, int maxSourceLength)
        : maxScale (std::max (1.0f, maxStep)),
          reach (static_cast<int> (std::ceil (static_cast<float> (kHalfWidth) * maxScale)) + 1),
          lag (reach + 1),
          keep (lag + reach + 2),
          kernel (static_cast<std::size_t> (kHalfWidth * kTableResolution + 2)),
          bank (static_cast<std::size_t> ((kPhases + 1) * (2 * reach + 1))),
          buffer (static_cast<std::size_t> (2 * (keep + std::max (maxSourceLength, 1)))),
          end (keep)
    {
        buildKernel();
    }

    /** Source samples by which the read position trails the newest source sample. */
    [[nodiscard]] int getLagSamples() const noexcept { return lag; }

    /** Appends sourceLength samples and writes outputLength resampled ones. */
    void process (const float* source, int sourceLength, float* output, int outputLength) noexcept
    {
        if (outputLength <= 0)
            return;
        sourceLength = std::clamp (sourceLength, 0, static_cast<int> (buffer.size) - keep);
        append (source, sourceLength);

        const float* base = buffer.data + (end - sourceLength - lag);
        if (sourceLength == outputLength)
        {
            copy (base, output, outputLength); // every output lands on a source sample
            return;
        }

        const std::int64_t d = sourceLength;
        const std::int64_t n = outputLength;
        const float step = static_cast<float> (sourceLength) / static_cast<float> (outputLength);
        prepareBank (std::clamp (step, 1.0f, maxScale));
        const int length = 2 * bankWidth + 1;

        // Taps between two neighbouring phases of the bank are blended linearly.
        for (std::int64_t k = 0; k < n; ++k)
        {
            const std::int64_t position = k * d;
            const float* x = base + position / n - bankWidth;
            const float phase = static_cast<float> (position % n) / static_cast<float> (n) * kPhases;
            const auto row = static_cast<std::ptrdiff_t> (phase);
            const float blend = phase - static_cast<float> (row);
            const float* taps = bank.data + row * length;
            if (blend == 0.0f)
            {
                output[k] = detail::tapDot (taps, x, length);
                continue;
            }
            float a = 0.0f, b = 0.0f;
            detail::tapDotPair (taps, taps + length, x, length, a, b);
            output[k] = a + blend * (b - a);
        }
    }

private:
    static constexpr int kTableResolution = 256;
    static constexpr int kPhases = 64; // a multiple of every oversampling factor, so their phases are exact
    // A bank built for a slightly larger step cuts a little lower and still serves.
    static constexpr float kBankTolerance = 1.01f;
    static constexpr double kBeta = 6.0;
    static constexpr double kCutoff = 0.44; // of the slower rate, the middle of the transition band

    void append (const float* source, int length) noexcept
    {
        if (end + length > static_cast<int> (buffer.size))
        {
            copy (buffer.data + end - keep, buffer.data, keep);
            end = keep;
        }
        copy (source, buffer.data + end, length);
        end += length;
    }

    // kernel[i] is the impulse response at i / kTableResolution samples of the slower rate.
    void buildKernel() noexcept
    {
        const auto besselI0 = [] (double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 32; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };

        const int last = kHalfWidth * kTableResolution;
        for (int i = 0; i < last; ++i)
        {
            const double u = static_cast<double> (i) / kTableResolution;
            const double x = 2.0 * kCutoff * u;
            const double sinc = i == 0 ? 1.0 : std::sin (M_PI * x) / (M_PI * x);
            const double r = u / kHalfWidth;
            const double window = besselI0 (kBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kBeta);
            kernel[static_cast<std::size_t> (i)] = static_cast<float> (2.0 * kCutoff * sinc * window);
        }
    }

    // Taps for fractions 0, 1 / kPhases, ... 1 of a source sample at a step of `scale`.
    void prepareBank (float scale) noexcept
    {
        if (bankScale >= scale && bankScale <= scale * kBankTolerance)
            return;
        bankScale = scale;
        bankWidth = std::min (reach, static_cast<int> (std::ceil (static_cast<float> (kHalfWidth) * scale)) + 1);
        const int length = 2 * bankWidth + 1;
        for (int p = 0; p <= kPhases; ++p)
            buildTaps (static_cast<float> (p) / kPhases, scale, bankWidth, bank.data + p * length);
    }

    // Taps for an output `fraction` of a source sample past base[0], over base[-width, width].
    void buildTaps (float fraction, float scale, int width, float* dest) noexcept
    {
        const float toTable = static_cast<float> (kTableResolution) / scale;
        const float limit = static_cast<float> (kHalfWidth * kTableResolution);
        const float gain = 1.0f / scale;
        for (int m = -width; m <= width; ++m)
        {
            const float u = std::min (std::abs (fraction - static_cast<float> (m)) * toTable, limit);
            const auto i = static_cast<int> (u);
            const float a = kernel[static_cast<std::size_t> (i)];
            const float b = kernel[static_cast<std::size_t> (i + 1)];
            dest[m + width] = gain * (a + (u - static_cast<float> (i)) * (b - a));
        }
    }

    const float maxScale;
    const int reach; // source samples a kernel reaches on either side at the largest step
    const int lag;
    const int keep; // history kept in front of each new block
    container::fixed_array<float> kernel;
    container::fixed_array<float> bank; // kPhases + 1 rows of taps for bankScale
    float bankScale = 0.0f;
    int bankWidth = 0;
    container::fixed_array<float> buffer;
    int end; // where the next source sample goes
};
} // namespace vesk::sig
