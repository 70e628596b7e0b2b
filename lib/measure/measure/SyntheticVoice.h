#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace measure
{

/** One stretch of a synthetic voice: F0 glides log-linearly from startHz to endHz, with a sine
    vibrato of vibratoCents depth at vibratoHz on top; an F0 of 0 makes the stretch an unvoiced gap
    (silence, or noise when noiseLevel > 0). */
struct VoiceSegment
{
    double seconds;
    double startHz;
    double endHz;
    double noiseLevel = 0.0;
    double vibratoCents = 0.0;
    double vibratoHz = 5.5;
};

/** A formant resonance: centre frequency and bandwidth in Hz. */
struct Formant
{
    double hz;
    double bandwidth;
};

/** How a synthetic voice sounds: the source's spectral tilt (harmonic k has amplitude k^-tilt),
    the formants of the vocal tract and the peak level. */
struct VoiceTimbre
{
    double tilt = 1.0;
    std::vector<Formant> formants { { 700.0, 110.0 }, { 1220.0, 120.0 }, { 2600.0, 160.0 }, { 3400.0, 250.0 } };
    double peak = 0.3;
};

/** A rendered voice with its true F0 per sample (0 where unvoiced). */
struct SyntheticVoice
{
    double sampleRate = 44100.0;
    std::vector<float> samples;
    std::vector<float> f0;
};

/** A bright voice (shallow source tilt) and a darker one (steep tilt). */
inline VoiceTimbre brightVoice() { return VoiceTimbre { 0.6, VoiceTimbre {}.formants, 0.3 }; }
inline VoiceTimbre darkVoice() { return VoiceTimbre { 1.6, VoiceTimbre {}.formants, 0.3 }; }

namespace detail
{
    // Two-pole resonator with unit gain at its centre frequency.
    struct Resonator
    {
        Resonator (const Formant& f, double rate)
        {
            const double r = std::exp (-M_PI * f.bandwidth / rate);
            const double w = 2.0 * M_PI * f.hz / rate;
            a1 = 2.0 * r * std::cos (w);
            a2 = -r * r;
            // |H(e^jw)| at the centre, to normalise.
            const double re = 1.0 - a1 * std::cos (w) - a2 * std::cos (2.0 * w);
            const double im = a1 * std::sin (w) + a2 * std::sin (2.0 * w);
            gain = std::sqrt (re * re + im * im);
        }

        double process (double x) noexcept
        {
            const double y = gain * x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }

        double a1 = 0.0, a2 = 0.0, gain = 1.0, y1 = 0.0, y2 = 0.0;
    };
} // namespace detail

/** Glottal pulses (a band-limited harmonic source with the timbre's tilt) through a cascade of
    formant resonators, segment by segment, normalised to the timbre's peak. */
inline SyntheticVoice makeVoice (double sampleRate, const std::vector<VoiceSegment>& segments,
                                 const VoiceTimbre& timbre = {}, std::uint32_t seed = 1)
{
    SyntheticVoice voice;
    voice.sampleRate = sampleRate;
    std::vector<detail::Resonator> tract;
    for (const auto& f : timbre.formants)
        tract.emplace_back (f, sampleRate);

    std::mt19937 random (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);
    const double maxHarmonicHz = std::min (6000.0, 0.45 * sampleRate);
    double phase = 0.0;
    std::vector<double> amplitude (static_cast<std::size_t> (maxHarmonicHz / 20.0) + 2);
    for (std::size_t k = 1; k < amplitude.size(); ++k)
        amplitude[k] = std::pow (static_cast<double> (k), -timbre.tilt);

    for (const auto& segment : segments)
    {
        const auto count = static_cast<std::size_t> (segment.seconds * sampleRate);
        for (std::size_t i = 0; i < count; ++i)
        {
            const double t = static_cast<double> (i) / static_cast<double> (count);
            double source = 0.0;
            double f0 = 0.0;
            if (segment.startHz > 0.0)
            {
                const double vibrato = std::sin (2.0 * M_PI * segment.vibratoHz * static_cast<double> (i) / sampleRate);
                f0 = segment.startHz * std::pow (segment.endHz / segment.startHz, t)
                     * std::pow (2.0, segment.vibratoCents * vibrato / 1200.0);
                phase = std::fmod (phase + 2.0 * M_PI * f0 / sampleRate, 2.0 * M_PI);
                // sin (k phase) by the Chebyshev recurrence, one cosine per sample.
                const int harmonics = std::clamp (static_cast<int> (maxHarmonicHz / f0), 1, static_cast<int> (amplitude.size()) - 1);
                const double c2 = 2.0 * std::cos (phase);
                double previous = 0.0, current = std::sin (phase);
                for (int k = 1; k <= harmonics; ++k)
                {
                    source += current * amplitude[static_cast<std::size_t> (k)];
                    const double next = c2 * current - previous;
                    previous = current;
                    current = next;
                }
            }
            else
            {
                source = segment.noiseLevel * gauss (random);
            }

            double y = source;
            for (auto& r : tract)
                y = r.process (y);
            voice.samples.push_back (static_cast<float> (y));
            voice.f0.push_back (static_cast<float> (f0));
        }
    }

    double peak = 0.0;
    for (const float s : voice.samples)
        peak = std::max (peak, static_cast<double> (std::abs (s)));
    if (peak > 0.0)
        for (auto& s : voice.samples)
            s = static_cast<float> (s * timbre.peak / peak);
    return voice;
}

/** White noise at an RMS level: whispered input carries no period. */
inline std::vector<float> makeNoise (double seconds, double sampleRate, double rms, std::uint32_t seed = 7)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> gauss (0.0, rms);
    std::vector<float> out (static_cast<std::size_t> (seconds * sampleRate));
    for (auto& s : out)
        s = static_cast<float> (gauss (random));
    return out;
}

/** Pink (1/f) noise at an RMS level: white noise through Paul Kellet's economy filter. */
inline std::vector<float> makePinkNoise (double seconds, double sampleRate, double rms, std::uint32_t seed = 11)
{
    auto out = makeNoise (seconds, sampleRate, 1.0, seed);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double sum = 0.0;
    for (auto& s : out)
    {
        const double white = s;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const double pink = b0 + b1 + b2 + white * 0.1848;
        s = static_cast<float> (pink);
        sum += pink * pink;
    }
    const double scale = sum > 0.0 ? rms / std::sqrt (sum / static_cast<double> (out.size())) : 0.0;
    for (auto& s : out)
        s = static_cast<float> (s * scale);
    return out;
}

/** Root mean square of x[begin, end). */
inline double rms (const std::vector<float>& x, std::size_t begin = 0, std::size_t end = SIZE_MAX)
{
    end = std::min (end, x.size());
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (end - begin));
}

} // namespace measure
