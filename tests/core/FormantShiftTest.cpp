/*
 * Checks that the formant factor scales the spectral envelope of a voice and that the pitch factor
 * leaves the envelope in place. A synthetic glide is rendered through the engine, the envelopes of
 * input and output are compared to get a stretch, and the pitch of the same output is scored
 * against the known track. The output level is printed but not asserted.
 */
#include "EngineHarness.h"
#include <measure/SpectralEnvelope.h>

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
// Relative error: with a formant factor of 0.8 the measured stretch may lie between 0.76 and 0.84.
constexpr double kEnvelopeTolerance = 0.05;
constexpr double kMedianLimitCents = 10.0;

struct FormantCase
{
    double pitch;
    double formant;
};
} // namespace

TEST (EngineFormant, EnvelopeMovesByTheFormantFactor)
{
    std::printf ("rate   mode  pitch formant  envelope-factor  error   F0-median-cents  level(out/in)\n");
    for (const double rate : { 44100.0, 48000.0 })
    {
        // A wide glide smears the harmonics into the envelope of the long-term spectrum.
        const auto voice = measure::makeVoice (rate, { { 1.6, 110.0, 230.0 } });
        // Input and output skip the same first 0.4 s, which keeps the start of the render out of
        // the comparison.
        const auto from = static_cast<std::size_t> (0.4 * rate);
        const auto reference = measure::spectralEnvelope (voice.samples, from, voice.samples.size(), rate);

        for (const int quality : { 0, 3 })
        {
            // Two cases move the envelope at constant pitch; the last moves the pitch alone, so
            // its expected stretch is 1.0.
            for (const FormantCase c : { FormantCase { 1.0, 0.8 }, FormantCase { 1.0, 1.25 }, FormantCase { 1.5, 1.0 } })
            {
                RenderSetup s;
                s.rate = rate;
                s.quality = quality;
                s.pitch = c.pitch;
                s.formant = c.formant;
                const auto output = render (s, voice.samples);

                const auto envelope = measure::spectralEnvelope (output, from, output.size(), rate);
                const double stretch = measure::envelopeStretch (reference, envelope, rate);
                const double error = stretch / c.formant - 1.0;
                const auto pitch = bestPitchScore (voice, output, c.pitch, 4000.0);
                const double level = measure::rms (output, from) / measure::rms (voice.samples, from);
                std::printf ("%.0f  Q%d    %.2f  %.2f     %.3f          %+.3f   %6.2f           %.3f\n", rate, quality,
                             c.pitch, c.formant, stretch, error, pitch.medianCents, level);

                EXPECT_LE (std::abs (error), kEnvelopeTolerance) << s.name();
                EXPECT_LE (pitch.medianCents, kMedianLimitCents) << s.name();
            }
        }
    }
}
