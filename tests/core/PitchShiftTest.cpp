/*
 * Renders voices through the engine with different pitch factors and checks that the output F0
 * equals the input F0 times the factor. The synthetic test knows its F0 track by construction; the
 * recorded test builds one from a reference tracker and accepts a wider error. In both,
 * bestPitchScore compares the output with that track, and levels are printed for information.
 */
#include "EngineHarness.h"
#include <measure/Recordings.h>

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
// Ten cents is a ratio of about 1.0058, or 0.9 Hz at 150 Hz.
constexpr double kMedianLimitCents = 10.0;
// The median alone would pass with almost half of the frames far off; this share also limits the
// outliers to one frame in ten.
constexpr double kWithin50Required = 0.9;

// Two gentle glides with an unvoiced gap: a known F0 track.
measure::SyntheticVoice testVoice (double rate)
{
    return measure::makeVoice (rate, { { 0.9, 130.0, 175.0 }, { 0.12, 0.0, 0.0 }, { 0.8, 190.0, 150.0 } });
}

} // namespace

TEST (EnginePitch, OutputF0FollowsThePitchFactor)
{
    std::printf ("rate   mode      factor  median-cents  within-50  delay  level(out/in)\n");
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto voice = testVoice (rate);
        // Quality 0 and 3 in normal mode, then quality 0 again in low-latency mode.
        for (const Mode mode : { Mode { 0, false }, Mode { 3, false }, Mode { 0, true } })
        {
            for (const double factor : { 0.5, 0.75, 1.26, 1.5, 2.0 })
            {
                RenderSetup s;
                s.rate = rate;
                s.quality = mode.quality;
                s.lowLatency = mode.lowLatency;
                s.pitch = factor;
                const auto output = render (s, voice.samples);

                // Filled in by bestPitchScore through the pointer; it is printed to help read a
                // failure and not asserted.
                double delay = 0.0;
                const auto score = bestPitchScore (voice, output, factor, 4000.0, &delay);
                const double level = measure::rms (output, static_cast<std::size_t> (0.4 * rate))
                                     / measure::rms (voice.samples, static_cast<std::size_t> (0.4 * rate));
                std::printf ("%.0f  Q%d%s  %5.2f   %8.2f     %6.3f    %5.0f   %.3f\n", rate, mode.quality,
                             mode.lowLatency ? " LL  " : "     ", factor, score.medianCents, score.within50, delay, level);

                // The median and the share mean little over a handful of frames, so a minimum
                // number of scored frames is required first.
                EXPECT_GT (score.frames, 50) << s.name();
                EXPECT_LE (score.medianCents, kMedianLimitCents) << s.name();
                EXPECT_GE (score.within50, kWithin50Required) << s.name();
            }
        }
    }
}

TEST (EnginePitch, RecordedVoiceIsShifted)
{
    std::printf ("recording          factor  median-cents  within-50  frames  level(out/in)\n");
    for (const auto& name : measure::recordingNames())
    {
        const auto input = measure::loadRecording (name, 44100.0);
        ASSERT_FALSE (input.empty()) << "missing " << name << " (Debian package alsa-utils)";

        // The reference tracker's confident frames of the input stand in for a known F0 track.
        measure::SyntheticVoice truth;
        // Only the rate and the F0 track are filled in; the sample buffer of this voice stays as
        // constructed.
        truth.sampleRate = 44100.0;
        truth.f0.assign (input.size(), 0.0f);
        const measure::F0Tracker tracker (44100.0, 50.0, 800.0, 0.1);
        // Positions before the start wrap to huge values in the cast and fail the same bound test
        // as those past the end. Samples that no frame covers keep 0, the mark for unvoiced.
        for (const auto& frame : tracker.track (input, 64))
            for (int i = -32; i < 32; ++i)
                if (const auto at = static_cast<std::size_t> (frame.centre + i); at < input.size())
                    truth.f0[at] = static_cast<float> (frame.f0);

        for (const double factor : { 0.75, 1.5 })
        {
            // The rate is left at the RenderSetup default, which has to agree with the 44.1 kHz at
            // which the recording was loaded.
            RenderSetup s;
            s.pitch = factor;
            const auto output = render (s, input);
            const auto score = bestPitchScore (truth, output, factor, 4000.0);
            std::printf ("%-18s %5.2f   %8.2f     %6.3f    %4d    %.3f\n", name.c_str(), factor, score.medianCents,
                         score.within50, score.frames, measure::rms (output) / measure::rms (input));
            EXPECT_GT (score.frames, 5) << name;
            // The limit is 25 cents instead of 10, since the truth is itself an estimate here.
            EXPECT_LE (score.medianCents, 25.0) << name << " " << factor;
        }
    }
}
