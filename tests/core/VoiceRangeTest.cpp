/*
 * Renders synthetic voices and noises through the processor over a grid of sample rates and modes,
 * and requires a minimum share of good blocks or frames. Voiced material goes through
 * expectShifted, which judges both the detected pitch and the pitch of the output. Unvoiced
 * material goes through heldShare, which looks at the detected pitch alone. Each case gets its own
 * processor, so no detection state passes from one to the next.
 */
#include "VoiceMeasures.h"

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
constexpr double kVibratoCents = 20.0;
constexpr double kSustainSeconds = 1.2;
constexpr double kSustainedRequired = 0.95;
constexpr double kSpeechRequired = 0.90;
constexpr double kHighRequired = 0.90;
constexpr double kHeldRequired = 0.95;
// Low voices are shifted up and high ones down: 60 Hz should come out at 90 Hz, and 1950 Hz at
// 1462.5 Hz.
constexpr double kLowFactor = 1.5;
constexpr double kHighFactor = 0.75;
constexpr float kTopOfRange = 2000.0f;
constexpr double kNoiseRms = 0.05;

// Both ends of the tested qualities, each with and without low latency. With the two rates, a
// voice is rendered in eight settings.
constexpr Mode kModes[] { { 0, false }, { 0, true }, { 5, false }, { 5, true } };
constexpr double kRates[] { 44100.0, 48000.0 };

// Leaves the detection range untouched, which the tests at the defaults rely on. Tests that need a
// higher top set it on the returned setup.
RenderSetup setupFor (double rate, const Mode& mode, double factor)
{
    RenderSetup s;
    s.rate = rate;
    s.quality = mode.quality;
    s.lowLatency = mode.lowLatency;
    s.pitch = factor;
    return s;
}

// Start and end F0 are equal, so vibrato is the one thing that moves the pitch. 20 cents above 770
// Hz is about 779 Hz, still below 800 Hz.
measure::SyntheticVoice sustained (double rate, double f0, const measure::VoiceTimbre& timbre = {})
{
    return measure::makeVoice (rate, { { kSustainSeconds, f0, f0, 0.0, kVibratoCents } }, timbre);
}

// A low male voice speaking: syllables gliding between 70 and 115 Hz, parted by fricatives
// (noise through the vocal tract) and short pauses.
measure::SyntheticVoice lowSpeech (double rate)
{
    constexpr double fricative = 0.3;
    // An F0 of 0 marks an unvoiced stretch, with noise for a fricative and without for a pause. Of
    // 2.26 s in all, 2.0 s are voiced. measureShift judges detection just where the detector's
    // whole long frame is voiced, so the gaps do not count as misses.
    return measure::makeVoice (rate, { { 0.30, 95.0, 112.0, 0.0, 15.0 }, { 0.05, 0.0, 0.0, fricative }, { 0.22, 108.0, 92.0, 0.0, 15.0 }, { 0.04, 0.0, 0.0 }, { 0.28, 90.0, 80.0, 0.0, 15.0 }, { 0.06, 0.0, 0.0, fricative }, { 0.20, 85.0, 104.0, 0.0, 15.0 }, { 0.24, 104.0, 78.0, 0.0, 15.0 }, { 0.05, 0.0, 0.0 }, { 0.26, 82.0, 74.0, 0.0, 15.0 }, { 0.06, 0.0, 0.0, fricative }, { 0.22, 76.0, 92.0, 0.0, 15.0 }, { 0.28, 90.0, 70.0, 0.0, 15.0 } });
}

std::string f0Name (const char* prefix, double f0)
{
    char text[48];
    std::snprintf (text, sizeof (text), "%sF0 %.0f Hz", prefix, f0);
    return text;
}
} // namespace

TEST (EngineVoiceRange, SustainedVoicesAreShiftedAtTheDefaults)
{
    // From the lowest voice the goal covers to just under the default top of the range (800 Hz),
    // vibrato included.
    for (const double rate : kRates)
        for (const Mode& mode : kModes)
            for (const double f0 : { 60.0, 65.0, 80.0, 100.0, 140.0, 250.0, 500.0, 770.0 })
                expectShifted (setupFor (rate, mode, kLowFactor), sustained (rate, f0), f0Name ("", f0), kSustainedRequired,
                               kSustainedRequired);
}

TEST (EngineVoiceRange, BrightLowVoicesAreShiftedAtTheDefaults)
{
    // A shallow source tilt keeps many harmonics above the peak floor: the most peaks a voice brings.
    for (const double rate : kRates)
        for (const Mode& mode : kModes)
            for (const double f0 : { 60.0, 75.0, 95.0 })
                expectShifted (setupFor (rate, mode, kLowFactor), sustained (rate, f0, measure::brightVoice()),
                               f0Name ("bright ", f0), kSustainedRequired, kSustainedRequired);
}

TEST (EngineVoiceRange, LowMaleSpeechIsShiftedAtTheDefaults)
{
    for (const double rate : kRates)
    {
        // The voice depends on the rate but not on the mode, so one signal serves all four modes.
        const auto voice = lowSpeech (rate);
        for (const Mode& mode : kModes)
            expectShifted (setupFor (rate, mode, kLowFactor), voice, "low speech", kSpeechRequired, kSpeechRequired);
    }
}

TEST (EngineVoiceRange, HighVoicesAreShiftedUpToTheTopOfTheRange)
{
    for (const double rate : kRates)
        for (const Mode& mode : kModes)
            for (const double f0 : { 900.0, 1300.0, 1600.0, 1950.0 })
            {
                auto s = setupFor (rate, mode, kHighFactor);
                // These voices lie above the default top of 800 Hz, so the range must be widened
                // before the processor is made. 1950 Hz raised by 20 cents is about 1973 Hz, just
                // inside it.
                s.detectionHigh = kTopOfRange;
                expectShifted (s, sustained (rate, f0), f0Name ("", f0), kHighRequired, kHighRequired);
            }
}

TEST (EngineVoiceRange, WhisperAndNoiseHoldThePitch)
{
    for (const double rate : kRates)
    {
        // An F0 of 0 with full noise gives a vowel without any pitch, so a detector that moves has
        // followed something that is not there.
        const auto whisper = measure::makeVoice (rate, { { 1.5, 0.0, 0.0, 1.0 } }, measure::VoiceTimbre {}, 3).samples;
        const auto white = measure::makeNoise (1.5, rate, kNoiseRms);
        const auto pink = measure::makePinkNoise (1.5, rate, kNoiseRms);
        // The table points to the three vectors above instead of copying them, so they must
        // outlive the loops.
        const std::pair<const char*, const std::vector<float>*> signals[] { { "whispered vowel", &whisper },
                                                                            { "white noise", &white },
                                                                            { "pink noise", &pink } };
        for (const Mode& mode : kModes)
            for (const auto& [what, input] : signals)
                for (const float top : { 800.0f, kTopOfRange })
                {
                    // Each noise is tried with both range tops, since a wider range admits shorter
                    // periods that noise could be mistaken for. That makes 24 runs per rate.
                    auto s = setupFor (rate, mode, kLowFactor);
                    s.detectionHigh = top;
                    const double share = heldShare (s, *input);
                    std::printf ("%s, %s: %.3f held\n", s.name().c_str(), what, share);
                    // Held means exactly equal to the value after the previous block, so even a
                    // tiny drift counts as a move. Of 100 judged blocks, at most five may differ.
                    EXPECT_GE (share, kHeldRequired) << s.name() << ", " << what;
                }
    }
}
