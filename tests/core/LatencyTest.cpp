#include "EngineHarness.h"
#include <measure/SpectralEnvelope.h>

#include <gtest/gtest.h>

using namespace engine_tests;

namespace
{
constexpr double kToneHz = 150.0;
} // namespace

TEST (EngineLatency, OnsetDelayMatchesTheReportedLatency)
{
    std::printf ("rate   quality mode  chunk  implied  reported  measured  (samples)\n");
    for (const double rate : { 44100.0, 48000.0 })
    {
        // Silence, then a steady voice: its onset shows the delay through the whole processor.
        const auto voice = measure::makeVoice (rate, { { 0.3, 0.0, 0.0 }, { 0.6, kToneHz, kToneHz } });
        for (const bool lowLatency : { false, true })
        {
            for (int quality = 0; quality <= 5; ++quality)
            {
                RenderSetup s;
                s.rate = rate;
                s.quality = quality;
                s.lowLatency = lowLatency;
                auto processor = makeProcessor (s);
                ASSERT_NE (processor->engine, nullptr);
                const auto& engine = *processor->engine;
                const auto output = testing_support::render (*processor, voice.samples, s.block);

                // What the sizes imply: the analysis position trails by half the base frame, grains
                // are laid one longest period ahead, and the FIFO adds a chunk less one sample.
                const double maxPeriod = std::ceil (engine.oversamplingFactor * rate / engine.detectionLow);
                const double implied = (lowLatency ? 0.0 : engine.fftSize / 2.0) + maxPeriod / engine.oversamplingFactor
                                       + (s.block % engine.processSize != 0 ? engine.processSize - 1 : 0);
                const double measured = measure::onsetDelay (voice.samples, output, rate);
                std::printf ("%.0f  %d       %s  %5d  %7.0f  %8d  %8.0f\n", rate, quality, lowLatency ? "LL " : "   ",
                             engine.processSize, implied, processor->getLatencySamples(), measured);

                EXPECT_EQ (processor->getLatencySamples(), engine.getLatencySamples()) << s.name();
                // The reported value assumes a voice at the log-centre of the detection range, and the
                // first grains after an onset (two periods long, Hann-shaped) smear it further.
                EXPECT_NEAR (measured, processor->getLatencySamples(), 1.5 * rate / kToneHz) << s.name();
            }
        }
    }
}
