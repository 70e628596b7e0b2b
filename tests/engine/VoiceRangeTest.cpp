#include "EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
    constexpr double kVibratoCents = 20.0;
    constexpr double kSustainSeconds = 1.2;
    constexpr double kMaxDelay = 4000.0;
    constexpr double kSustainedRequired = 0.95;
    constexpr double kSpeechRequired = 0.90;
    constexpr double kHighRequired = 0.90;
    constexpr double kDetectedCents = 50.0;
    constexpr int kDetectorFrame = 2048; // the detector's long frame at 44.1 and 48 kHz
    constexpr double kHeldRequired = 0.95;
    constexpr double kLowFactor = 1.5;
    constexpr double kHighFactor = 0.75;
    constexpr float kTopOfRange = 2000.0f;
    constexpr double kNoiseRms = 0.05;

    // YIN's customary voicing threshold: grains laid at 1.5 times the period leave a dip near
    // half the output period that the looser default takes for the period now and then.
    const OutputTracking kTracking { 1600.0, 0.1 };

    struct Mode
    {
        int quality;
        bool lowLatency;
    };
    constexpr Mode kModes[] { { 0, false }, { 0, true }, { 5, false }, { 5, true } };
    constexpr double kRates[] { 44100.0, 48000.0 };

    RenderSetup setupFor (double rate, const Mode& mode, double factor)
    {
        RenderSetup s;
        s.rate = rate;
        s.quality = mode.quality;
        s.lowLatency = mode.lowLatency;
        s.pitch = factor;
        return s;
    }

    audio_support::SyntheticVoice sustained (double rate, double f0, const audio_support::VoiceTimbre& timbre = {})
    {
        return audio_support::makeVoice (rate, { { kSustainSeconds, f0, f0, 0.0, kVibratoCents } }, timbre);
    }

    // A low male voice speaking: syllables gliding between 70 and 115 Hz, parted by fricatives
    // (noise through the vocal tract) and short pauses.
    audio_support::SyntheticVoice lowSpeech (double rate)
    {
        constexpr double fricative = 0.3;
        return audio_support::makeVoice (rate, { { 0.30, 95.0, 112.0, 0.0, 15.0 }, { 0.05, 0.0, 0.0, fricative },
                                                 { 0.22, 108.0, 92.0, 0.0, 15.0 }, { 0.04, 0.0, 0.0 },
                                                 { 0.28, 90.0, 80.0, 0.0, 15.0 }, { 0.06, 0.0, 0.0, fricative },
                                                 { 0.20, 85.0, 104.0, 0.0, 15.0 }, { 0.24, 104.0, 78.0, 0.0, 15.0 },
                                                 { 0.05, 0.0, 0.0 }, { 0.26, 82.0, 74.0, 0.0, 15.0 },
                                                 { 0.06, 0.0, 0.0, fricative }, { 0.22, 76.0, 92.0, 0.0, 15.0 },
                                                 { 0.28, 90.0, 70.0, 0.0, 15.0 } });
    }

    struct Shift
    {
        double detected = 0.0; // share of fully voiced blocks whose detected pitch is within 50 cents
        double output = 0.0;   // share of voiced output frames within 50 cents of the asked F0
    };

    // Renders through the real processor, judging the detected pitch after each block against the
    // truth at the centre of the detector's short frame, and the output's F0 against truth x factor.
    Shift measureShift (const RenderSetup& s, const audio_support::SyntheticVoice& voice)
    {
        auto processor = makeProcessor (s);
        std::vector<float> output (voice.samples.size(), 0.0f);
        juce::AudioBuffer<float> buffer (2, s.block);
        juce::MidiBuffer midi;
        const auto block = static_cast<std::size_t> (s.block);
        int voicedBlocks = 0, detected = 0;
        for (std::size_t start = 0; start + block <= voice.samples.size(); start += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (voice.samples.data() + start, s.block, buffer.getWritePointer (ch));
            processor->processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), s.block, output.data() + start);

            const std::size_t end = start + block;
            if (end < kDetectorFrame)
                continue;
            bool voiced = true;
            for (std::size_t i = end - kDetectorFrame; i < end && voiced; ++i)
                voiced = voice.f0[i] > 0.0f;
            if (! voiced)
                continue;
            ++voicedBlocks;
            const double truth = voice.f0[end - kDetectorFrame / 4];
            detected += std::abs (audio_support::cents (processor->engine->detectedPitch.load(), truth)) <= kDetectedCents ? 1 : 0;
        }

        Shift shift;
        shift.detected = voicedBlocks > 0 ? static_cast<double> (detected) / voicedBlocks : 0.0;
        shift.output = bestPitchScore (voice, output, s.pitch, kMaxDelay, nullptr, kTracking).within50;
        return shift;
    }

    // Measures one case, prints it for the record and judges it.
    void expectShifted (const RenderSetup& s, const audio_support::SyntheticVoice& voice, const std::string& what,
                        double detectedRequired, double outputRequired)
    {
        const auto shift = measureShift (s, voice);
        std::printf ("%s, %s: detected %.3f, shifted %.3f\n", s.name().c_str(), what.c_str(), shift.detected, shift.output);
        EXPECT_GE (shift.detected, detectedRequired) << s.name() << ", " << what;
        EXPECT_GE (shift.output, outputRequired) << s.name() << ", " << what;
    }

    std::string f0Name (const char* prefix, double f0)
    {
        char text[48];
        std::snprintf (text, sizeof (text), "%sF0 %.0f Hz", prefix, f0);
        return text;
    }

    // Share of blocks after the first 0.1 s in which the engine's detected pitch did not move.
    double heldShare (const RenderSetup& s, const std::vector<float>& input)
    {
        auto processor = makeProcessor (s);
        juce::AudioBuffer<float> buffer (2, s.block);
        juce::MidiBuffer midi;
        const auto settle = static_cast<std::size_t> (0.1 * s.rate);
        float before = processor->engine->detectedPitch.load();
        int blocks = 0, held = 0;
        for (std::size_t start = 0; start + static_cast<std::size_t> (s.block) <= input.size();
             start += static_cast<std::size_t> (s.block))
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.data() + start, s.block, buffer.getWritePointer (ch));
            processor->processBlock (buffer, midi);
            const float now = processor->engine->detectedPitch.load();
            if (start >= settle)
            {
                ++blocks;
                held += now == before ? 1 : 0;
            }
            before = now;
        }
        return blocks > 0 ? static_cast<double> (held) / blocks : 0.0;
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
                expectShifted (setupFor (rate, mode, kLowFactor), sustained (rate, f0, audio_support::brightVoice()),
                               f0Name ("bright ", f0), kSustainedRequired, kSustainedRequired);
}

TEST (EngineVoiceRange, LowMaleSpeechIsShiftedAtTheDefaults)
{
    for (const double rate : kRates)
    {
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
                s.detectionHigh = kTopOfRange;
                expectShifted (s, sustained (rate, f0), f0Name ("", f0), kHighRequired, kHighRequired);
            }
}

TEST (EngineVoiceRange, WhisperAndNoiseHoldThePitch)
{
    for (const double rate : kRates)
    {
        const auto whisper = audio_support::makeVoice (rate, { { 1.5, 0.0, 0.0, 1.0 } }, audio_support::VoiceTimbre {}, 3).samples;
        const auto white = audio_support::makeNoise (1.5, rate, kNoiseRms);
        const auto pink = audio_support::makePinkNoise (1.5, rate, kNoiseRms);
        const std::pair<const char*, const std::vector<float>*> signals[] { { "whispered vowel", &whisper },
                                                                            { "white noise", &white },
                                                                            { "pink noise", &pink } };
        for (const Mode& mode : kModes)
            for (const auto& [what, input] : signals)
                for (const float top : { 800.0f, kTopOfRange })
                {
                    auto s = setupFor (rate, mode, kLowFactor);
                    s.detectionHigh = top;
                    const double share = heldShare (s, *input);
                    std::printf ("%s, %s: %.3f held\n", s.name().c_str(), what, share);
                    EXPECT_GE (share, kHeldRequired) << s.name() << ", " << what;
                }
    }
}
