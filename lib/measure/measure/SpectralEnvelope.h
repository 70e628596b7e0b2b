#pragma once

#include <vesk/Fft.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace measure
{

/** Long-term average power spectrum of x[begin, end) with Hann frames of 2^order samples,
    smoothed over `smoothHz` so that a gliding voice's harmonics merge into its envelope.
    Entry k stands for k * rate / 2^order Hz; values are in dB. */
inline std::vector<double> spectralEnvelope (const std::vector<float>& x, std::size_t begin, std::size_t end,
                                             double rate, int order = 11, double smoothHz = 400.0)
{
    const int n = 1 << order;
    const int half = n / 2;
    vesk::simd::ipp::fft<float> fft (order);
    std::vector<float> re (static_cast<std::size_t> (n)), im (static_cast<std::size_t> (n));
    std::vector<double> power (static_cast<std::size_t> (half), 0.0);
    end = std::min (end, x.size());

    int frames = 0;
    for (std::size_t start = begin; start + static_cast<std::size_t> (n) <= end; start += static_cast<std::size_t> (n / 4))
    {
        for (int i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / (n - 1));
            re[static_cast<std::size_t> (i)] = static_cast<float> (w * x[start + static_cast<std::size_t> (i)]);
            im[static_cast<std::size_t> (i)] = 0.0f;
        }
        fft.forward (re.data(), im.data());
        for (int k = 0; k < half; ++k)
        {
            const auto i = static_cast<std::size_t> (k);
            power[i] += static_cast<double> (re[i]) * re[i] + static_cast<double> (im[i]) * im[i];
        }
        ++frames;
    }

    const int radius = std::max (1, static_cast<int> (smoothHz * 0.5 * n / rate));
    std::vector<double> smooth (power.size(), 0.0);
    for (int k = 0; k < half; ++k)
    {
        double sum = 0.0;
        int count = 0;
        for (int j = std::max (0, k - radius); j <= std::min (half - 1, k + radius); ++j, ++count)
            sum += power[static_cast<std::size_t> (j)];
        smooth[static_cast<std::size_t> (k)] = 10.0 * std::log10 (sum / std::max (count, 1) / std::max (frames, 1) + 1.0e-20);
    }
    return smooth;
}

/** The factor a by which `shifted`'s envelope is `reference`'s stretched along frequency
    (shifted (f) ~ reference (f / a) + a constant level), searched over [lowest, highest] and
    fitted over [fromHz, toHz]. Both envelopes come from spectralEnvelope with the same order. */
inline double envelopeStretch (const std::vector<double>& reference, const std::vector<double>& shifted, double rate,
                               double fromHz = 400.0, double toHz = 3500.0, double lowest = 0.6, double highest = 1.7)
{
    const auto bins = static_cast<int> (reference.size());
    const double binHz = rate / (2.0 * bins);
    const auto at = [&] (double hz) {
        const double k = hz / binHz;
        const int i = std::clamp (static_cast<int> (k), 0, bins - 2);
        const double f = std::clamp (k - i, 0.0, 1.0);
        return reference[static_cast<std::size_t> (i)] * (1.0 - f) + reference[static_cast<std::size_t> (i + 1)] * f;
    };

    double bestFactor = 1.0;
    double bestError = 1.0e300;
    for (double a = lowest; a <= highest; a += 0.001)
    {
        // Least squares with a free level offset: the error is the variance of the difference.
        double sum = 0.0, sumSquares = 0.0;
        int count = 0;
        for (int k = static_cast<int> (fromHz / binHz); k <= static_cast<int> (toHz / binHz) && k < bins; ++k)
        {
            const double diff = shifted[static_cast<std::size_t> (k)] - at (k * binHz / a);
            sum += diff;
            sumSquares += diff * diff;
            ++count;
        }
        const double error = sumSquares / count - (sum / count) * (sum / count);
        if (error < bestError)
        {
            bestError = error;
            bestFactor = a;
        }
    }
    return bestFactor;
}

/** Delay in samples from the onset of `input` to the onset of `output`: each onset is where the
    5 ms RMS first reaches half of that signal's steady level (the median RMS after its onset). */
inline double onsetDelay (const std::vector<float>& input, const std::vector<float>& output, double rate)
{
    const auto onset = [rate] (const std::vector<float>& x) {
        const int w = std::max (1, static_cast<int> (0.005 * rate));
        std::vector<double> env (x.size(), 0.0);
        double acc = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            acc += static_cast<double> (x[i]) * x[i];
            if (i >= static_cast<std::size_t> (w))
                acc -= static_cast<double> (x[i - static_cast<std::size_t> (w)]) * x[i - static_cast<std::size_t> (w)];
            env[i] = std::sqrt (std::max (acc, 0.0) / w);
        }

        const double peak = *std::max_element (env.begin(), env.end());
        std::size_t first = 0;
        while (first < env.size() && env[first] < 0.1 * peak)
            ++first;
        std::vector<double> after (env.begin() + static_cast<std::ptrdiff_t> (std::min (first + static_cast<std::size_t> (rate * 0.1), env.size())),
                                   env.end());
        std::sort (after.begin(), after.end());
        const double steady = after.empty() ? peak : after[after.size() / 2];

        std::size_t i = 0;
        while (i < env.size() && env[i] < 0.5 * steady)
            ++i;
        // The RMS window trails the signal by half its length; sub-sample by linear interpolation.
        if (i == 0 || i >= env.size())
            return static_cast<double> (i);
        const double frac = (0.5 * steady - env[i - 1]) / std::max (env[i] - env[i - 1], 1.0e-12);
        return static_cast<double> (i - 1) + frac;
    };
    return onset (output) - onset (input);
}

} // namespace measure
