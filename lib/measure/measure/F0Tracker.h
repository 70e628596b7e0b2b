#pragma once

#include <vesk/Fft.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace measure
{

/** One analysis frame of the tracker: centre time in samples, F0 in Hz (0 when unvoiced) and
    the aperiodicity at the chosen lag (0 for a perfectly periodic frame). */
struct F0Frame
{
    double centre = 0.0;
    double f0 = 0.0;
    double aperiodicity = 1.0;
};

/** A reference F0 tracker independent of the engine's detector: the cumulative mean normalised
    difference function (after de Cheveigné and Kawahara) over frames of `window` samples,
    computed through FFT correlations, with parabolic refinement of the chosen lag. */
class F0Tracker
{
public:
    F0Tracker (double sampleRate, double minHz = 45.0, double maxHz = 1500.0, double voicedThreshold = 0.2)
        : rate (sampleRate),
          maxLag (static_cast<int> (std::ceil (sampleRate / minHz))),
          minLag (std::max (2, static_cast<int> (std::floor (sampleRate / maxHz)))),
          window (maxLag + 64),
          order (orderFor (2 * window + maxLag)),
          fft (order),
          threshold (voicedThreshold)
    {
    }

    /** Frames every `hop` samples over the whole signal. */
    std::vector<F0Frame> track (const std::vector<float>& x, int hop) const
    {
        std::vector<F0Frame> frames;
        const int span = window + maxLag + 2;
        for (int start = 0; start + span <= static_cast<int> (x.size()); start += hop)
            frames.push_back (analyse (x.data() + start, start));
        return frames;
    }

    /** Samples of signal each frame reads, centred on F0Frame::centre. */
    [[nodiscard]] int frameSpan() const noexcept { return window + maxLag; }

private:
    static int orderFor (int length)
    {
        int o = 0;
        while ((1 << o) < length)
            ++o;
        return o;
    }

    F0Frame analyse (const float* x, int start) const
    {
        const int n = 1 << order;
        std::vector<float> ar (static_cast<std::size_t> (n)), ai (static_cast<std::size_t> (n));
        std::vector<float> br (static_cast<std::size_t> (n)), bi (static_cast<std::size_t> (n));
        for (int j = 0; j < window; ++j)
            ar[static_cast<std::size_t> (j)] = x[j];
        for (int j = 0; j < window + maxLag + 1; ++j)
            br[static_cast<std::size_t> (j)] = x[j];

        // r(tau) = sum_j a[j] b[j + tau]: conj (A) B transformed back.
        fft.forward (ar.data(), ai.data());
        fft.forward (br.data(), bi.data());
        for (int k = 0; k < n; ++k)
        {
            const auto i = static_cast<std::size_t> (k);
            const float re = ar[i] * br[i] + ai[i] * bi[i];
            const float im = ar[i] * bi[i] - ai[i] * br[i];
            br[i] = re;
            bi[i] = im;
        }
        fft.inverse (br.data(), bi.data());

        std::vector<double> energy (static_cast<std::size_t> (window + maxLag + 2), 0.0);
        for (int j = 0; j < window + maxLag + 1; ++j)
            energy[static_cast<std::size_t> (j + 1)] = energy[static_cast<std::size_t> (j)] + static_cast<double> (x[j]) * x[j];

        std::vector<double> d (static_cast<std::size_t> (maxLag + 2), 0.0);
        for (int tau = 0; tau <= maxLag + 1; ++tau)
        {
            const double e0 = energy[static_cast<std::size_t> (window)];
            const double et = energy[static_cast<std::size_t> (tau + window)] - energy[static_cast<std::size_t> (tau)];
            const double r = static_cast<double> (br[static_cast<std::size_t> (tau)]) / n;
            d[static_cast<std::size_t> (tau)] = std::max (0.0, e0 + et - 2.0 * r);
        }

        std::vector<double> cmnd (d.size(), 1.0);
        double running = 0.0;
        for (std::size_t tau = 1; tau < d.size(); ++tau)
        {
            running += d[tau];
            cmnd[tau] = running > 0.0 ? d[tau] * static_cast<double> (tau) / running : 1.0;
        }

        F0Frame frame;
        frame.centre = start + 0.5 * (window + maxLag);
        if (energy[static_cast<std::size_t> (window)] <= 1.0e-10)
            return frame;

        // First dip below the threshold, followed down to its minimum; else the global minimum.
        int best = -1;
        for (int tau = minLag; tau <= maxLag; ++tau)
        {
            if (cmnd[static_cast<std::size_t> (tau)] < threshold)
            {
                while (tau + 1 <= maxLag && cmnd[static_cast<std::size_t> (tau + 1)] < cmnd[static_cast<std::size_t> (tau)])
                    ++tau;
                best = tau;
                break;
            }
        }
        if (best < 0)
        {
            best = minLag;
            for (int tau = minLag; tau <= maxLag; ++tau)
                if (cmnd[static_cast<std::size_t> (tau)] < cmnd[static_cast<std::size_t> (best)])
                    best = tau;
        }

        frame.aperiodicity = cmnd[static_cast<std::size_t> (best)];
        const double l = d[static_cast<std::size_t> (best - 1)];
        const double c = d[static_cast<std::size_t> (best)];
        const double r = d[static_cast<std::size_t> (best + 1)];
        const double curvature = l - 2.0 * c + r;
        const double lag = best + (curvature > 0.0 ? 0.5 * (l - r) / curvature : 0.0);
        if (frame.aperiodicity < threshold)
            frame.f0 = rate / lag;
        return frame;
    }

    double rate;
    int maxLag;
    int minLag;
    int window;
    int order;
    mutable vesk::simd::ipp::fft<float> fft;
    double threshold;
};

/** Cents from reference to value. */
inline double cents (double value, double reference) { return 1200.0 * std::log2 (value / reference); }

/** The median of values (0 for none). */
inline double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace measure
