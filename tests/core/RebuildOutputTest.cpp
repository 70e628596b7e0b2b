// What the listeners hear while the engine is rebuilt: the processed voice fading out and in,
// never the device's own input.

#include "PluginProcessor.h"
#include "support/ProcessorHarness.h"
#include <measure/SyntheticVoice.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <iostream>
#include <thread>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
// Between two harmonics of the 220 Hz voice below; within one block-long window they still leak
// into the marker's measure at up to about 0.03, where a leaked input shows at the full 0.5.
constexpr float kMarkerHz = 3000.0f;
constexpr float kMarkerLevel = 0.5f;
constexpr float kVoiceHz = 220.0f;

float sine (float hz, long long sample)
{
    const double phase = std::fmod (static_cast<double> (hz) * static_cast<double> (sample) / kRate, 1.0);
    return static_cast<float> (std::sin (2.0 * M_PI * phase));
}

/** Amplitude of the marker tone in a block that started at sample `start` (Hann-windowed lock-in). */
float markerAmplitude (const float* block, int n, long long start)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (i + 0.5) / n);
        const double phase = 2.0 * M_PI * std::fmod (kMarkerHz * static_cast<double> (start + i) / kRate, 1.0);
        sum += w * static_cast<double> (block[i]) * std::polar (1.0, -phase);
        windowSum += w;
    }
    return static_cast<float> (2.0 * std::abs (sum) / windowSum);
}

/** Holds the processor lock a while in every call, as a slow editor panel would. */
struct SlowListener : VarnolithAudioProcessor::ProcessorListener
{
    explicit SlowListener (VarnolithAudioProcessor& p) : processor (p) { processor.listeners.push_back (this); }
    ~SlowListener() override { processor.listeners.erase (std::find (processor.listeners.begin(), processor.listeners.end(), this)); }

    void settingReassign() override { hold(); }
    void settingReassigned() override { hold(); }
    void hold()
    {
        holding = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        holding = false;
    }

    VarnolithAudioProcessor& processor;
    std::atomic<bool> holding { false };
};

/** Longest run of output samples after `from` whose 2 ms neighbourhood stays below a tenth of
    the steady level before it. */
int silentGapAfter (const std::vector<float>& output, std::size_t from)
{
    const auto window = static_cast<std::size_t> (0.002 * kRate);
    float steady = 0.0f;
    for (std::size_t i = from - static_cast<std::size_t> (0.1 * kRate); i < from; ++i)
        steady = std::max (steady, std::abs (output[i]));

    int longest = 0, run = 0;
    for (std::size_t i = from; i + window < output.size(); ++i)
    {
        float peak = 0.0f;
        for (std::size_t j = i; j < i + window; ++j)
            peak = std::max (peak, std::abs (output[j]));
        run = peak < 0.1f * steady ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return longest;
}
} // namespace

TEST (RebuildOutputThreads, NoInputSampleReachesTheOutputDuringRebuilds)
{
    // A silent voice must give exact silence; with a voice, the marker on the second input
    // channel must stay out of every block.
    for (const bool voiced : { false, true })
    {
        VarnolithAudioProcessor processor;
        testing_support::prepare (processor, kRate, kBlock);
        SlowListener slow (processor);

        std::atomic<bool> running { true };
        std::atomic<int> blocksInRebuild { 0 };
        float worstMarker = 0.0f, worstSilence = 0.0f;
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, kBlock);
            juce::MidiBuffer midi;
            for (long long start = 0; running.load(); start += kBlock)
            {
                for (int i = 0; i < kBlock; ++i)
                {
                    buffer.setSample (0, i, voiced ? 0.3f * sine (kVoiceHz, start + i) : 0.0f);
                    buffer.setSample (1, i, kMarkerLevel * sine (kMarkerHz, start + i));
                }
                const bool before = slow.holding.load();
                processor.processBlock (buffer, midi);
                if (before && slow.holding.load())
                    blocksInRebuild.fetch_add (1);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto* out = buffer.getReadPointer (ch);
                    worstMarker = std::max (worstMarker, markerAmplitude (out, kBlock, start));
                    if (! voiced)
                        worstSilence = std::max (worstSilence, buffer.getMagnitude (ch, 0, kBlock));
                }
            }
        });

        for (int rebuild = 0; rebuild < 40; ++rebuild)
        {
            testing_support::setParameter (processor, "new_quality", static_cast<float> (rebuild % 6));
            processor.reassignParameter();
        }
        running = false;
        audio.join();

        std::cout << (voiced ? "voice" : "silence") << " on the first input: " << blocksInRebuild.load()
                  << " blocks met a rebuild, marker on the output " << worstMarker << std::endl;
        EXPECT_GT (blocksInRebuild.load(), 0) << "no block met a rebuild; voiced " << voiced;
        EXPECT_LT (worstMarker, 0.1f * kMarkerLevel) << "voiced " << voiced;
        EXPECT_EQ (worstSilence, 0.0f);
    }
}

TEST (RebuildOutput, AConfigCloseSilencesTheVoiceBriefly)
{
    // A steady voice; the rebuild comes between two blocks, as a Config close does.
    const auto voice = measure::makeVoice (kRate, { { 1.5, 160.0, 160.0 } }).samples;
    constexpr int block = 512;
    const std::size_t rebuildAt = static_cast<std::size_t> (kRate) / block * block;

    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, block);
    const std::vector<float> first (voice.begin(), voice.begin() + static_cast<std::ptrdiff_t> (rebuildAt));
    const std::vector<float> second (voice.begin() + static_cast<std::ptrdiff_t> (rebuildAt), voice.end());
    auto output = testing_support::render (processor, first, block);
    processor.reassignParameter();
    const auto after = testing_support::render (processor, second, block);
    output.insert (output.end(), after.begin(), after.end());

    const int gap = silentGapAfter (output, rebuildAt);
    std::cout << "silent gap after a Config close: " << gap << " samples (" << 1000.0 * gap / kRate << " ms)" << std::endl;
    EXPECT_LE (gap, static_cast<int> (0.005 * kRate));
}

TEST (RebuildOutput, ADeviceStartPlaysNothingOfTheInputBeforeIt)
{
    // The device stopped and starts again: what the history holds is from before, and must not be heard.
    const auto voice = measure::makeVoice (kRate, { { 0.5, 160.0, 160.0 } }).samples;
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, 512);
    EXPECT_GT (measure::rms (testing_support::render (processor, voice, 512)), 0.01);

    testing_support::prepare (processor, kRate, 512);
    const auto restarted = testing_support::render (processor, std::vector<float> (voice.size(), 0.0f), 512);
    EXPECT_EQ (measure::rms (restarted), 0.0);
}
