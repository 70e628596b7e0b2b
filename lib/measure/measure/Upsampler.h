#pragma once

#include "SyntheticVoice.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace measure
{

/** x at `factor` times its rate by windowed-sinc interpolation (Blackman window over `halfTaps`
    input samples either side, cut-off at `cutoff` times the input's Nyquist frequency). A tracker
    that compares whole-sample lags cannot follow a period of a few samples; at the higher rate
    the same signal has periods it can. */
inline std::vector<float> upsample (const std::vector<float>& x, int factor, int halfTaps = 24, double cutoff = 0.9)
{
    if (factor <= 1)
        return x;

    // taps[p][m]: weight of input i + m in output i + p / factor.
    std::vector<std::vector<double>> taps (static_cast<std::size_t> (factor));
    for (int p = 0; p < factor; ++p)
        for (int m = -halfTaps + 1; m <= halfTaps; ++m)
        {
            const double t = static_cast<double> (p) / factor - static_cast<double> (m);
            const double a = M_PI * cutoff * t;
            const double sinc = t == 0.0 ? 1.0 : std::sin (a) / a;
            const double u = (t + halfTaps) / (2.0 * halfTaps);
            const double window = 0.42 - 0.5 * std::cos (2.0 * M_PI * u) + 0.08 * std::cos (4.0 * M_PI * u);
            taps[static_cast<std::size_t> (p)].push_back (cutoff * sinc * window);
        }

    const auto n = static_cast<std::ptrdiff_t> (x.size());
    std::vector<float> y (x.size() * static_cast<std::size_t> (factor), 0.0f);
    for (std::ptrdiff_t i = 0; i < n; ++i)
        for (int p = 0; p < factor; ++p)
        {
            const auto& weights = taps[static_cast<std::size_t> (p)];
            double sum = 0.0;
            for (int m = -halfTaps + 1; m <= halfTaps; ++m)
                if (i + m >= 0 && i + m < n)
                    sum += weights[static_cast<std::size_t> (m + halfTaps - 1)] * x[static_cast<std::size_t> (i + m)];
            y[static_cast<std::size_t> (i * factor + p)] = static_cast<float> (sum);
        }
    return y;
}

/** The voice at `factor` times its rate: its samples interpolated, its true F0 held over each
    input sample's span. */
inline SyntheticVoice upsample (const SyntheticVoice& voice, int factor)
{
    SyntheticVoice up;
    up.sampleRate = voice.sampleRate * factor;
    up.samples = upsample (voice.samples, factor);
    up.f0.reserve (voice.f0.size() * static_cast<std::size_t> (std::max (factor, 1)));
    for (const float f : voice.f0)
        up.f0.insert (up.f0.end(), static_cast<std::size_t> (std::max (factor, 1)), f);
    return up;
}

} // namespace measure
