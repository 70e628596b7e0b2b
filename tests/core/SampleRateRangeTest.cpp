#include "VoiceMeasures.h"

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
constexpr double kSeconds = 0.8;
constexpr double kVibratoCents = 20.0;
constexpr double kFactor = 0.75;
constexpr float kTopOfRange = 2000.0f;
constexpr double kRequired = 0.90;
constexpr double kHeldRequired = 0.95;
constexpr double kNoiseRms = 0.05;

struct RateCase
{
    double rate;
    // The lowest Quality whose output is right up to the top of the range. Quality 0 runs the
    // grain transposer at the device rate, and below 32 kHz its whole-sample grain marks leave a
    // high voice too few samples per period; the oversampling of a higher Quality gives them room.
    int shiftingQuality;
};
constexpr RateCase kRateCases[] { { 8000.0, 3 }, { 11025.0, 2 }, { 16000.0, 1 }, { 22050.0, 1 }, { 32000.0, 0 }, { 44100.0, 0 }, { 48000.0, 0 }, { 96000.0, 0 }, { 192000.0, 0 } };
// The highest voices: at 8 kHz only two harmonics of 1750 Hz and one of 1950 Hz lie below Nyquist.
constexpr double kF0s[] { 1000.0, 1750.0, 1950.0 };

RenderSetup setupFor (double rate, int quality)
{
    RenderSetup s;
    s.rate = rate;
    s.quality = quality;
    s.pitch = kFactor;
    s.detectionHigh = kTopOfRange;
    return s;
}

std::string f0Name (double f0)
{
    char text[32];
    std::snprintf (text, sizeof (text), "F0 %.0f Hz", f0);
    return text;
}
} // namespace

TEST (EngineSampleRates, HighVoicesAreDetectedAtEveryRate)
{
    for (const auto& c : kRateCases)
        for (const double f0 : kF0s)
        {
            const auto s = setupFor (c.rate, 0);
            const auto voice = measure::makeVoice (c.rate, { { kSeconds, f0, f0, 0.0, kVibratoCents } });
            const auto shift = measureShift (s, voice);
            std::printf ("%s, %s: detected %.3f\n", s.name().c_str(), f0Name (f0).c_str(), shift.detected);
            EXPECT_GE (shift.detected, kRequired) << s.name() << ", " << f0Name (f0);
        }
}

TEST (EngineSampleRates, HighVoicesAreShiftedAtEveryRate)
{
    for (const auto& c : kRateCases)
        for (const bool lowLatency : { false, true })
            for (const double f0 : kF0s)
            {
                auto s = setupFor (c.rate, c.shiftingQuality);
                s.lowLatency = lowLatency;
                expectShifted (s, measure::makeVoice (c.rate, { { kSeconds, f0, f0, 0.0, kVibratoCents } }),
                               f0Name (f0), kRequired, kRequired);
            }
}

TEST (EngineSampleRates, NoiseHoldsThePitchAtEveryRate)
{
    for (const auto& c : kRateCases)
    {
        const auto s = setupFor (c.rate, 0);
        const double share = heldShare (s, measure::makeNoise (kSeconds, c.rate, kNoiseRms));
        std::printf ("%s, white noise: %.3f held\n", s.name().c_str(), share);
        EXPECT_GE (share, kHeldRequired) << s.name() << ", white noise";
    }
}
