/*
 * Runs the processor's audio callback directly, without a host or device. processBlock works in
 * place, so a test fills a buffer, calls it and then reads the output from the same buffer. Signal
 * tests must first prepare the processor through the harness, because without an engine the output
 * is silence. The shared history buffer and its write position show what was taken in from the
 * input, while processorLock and historyLock let a test play the part of a busy rebuild or reader.
 */
#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// A disabled set adds no bus at all, so layout (stereo, disabled) has one input bus and an empty
// output list.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    if (! in.isDisabled())
        l.inputBuses.add (in);
    if (! out.isDisabled())
        l.outputBuses.add (out);
    return l;
}

// The phase starts at zero on every call, so blocks filled one after another do not join smoothly:
// at 300 Hz, 512 samples hold about 3.48 periods. The pitch is right only for a processor running
// at kRate.
void fillSine (juce::AudioBuffer<float>& buffer, int channel, float frequency, float amplitude)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * frequency * static_cast<float> (i) / static_cast<float> (kRate)));
}
} // namespace

TEST (Processor, BusLayouts)
{
    VarnolithAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (mono, mono)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (stereo, juce::AudioChannelSet::disabled())));
}

TEST (Processor, TrivialQueries)
{
    VarnolithAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Tavrosen"));
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Indices outside the single program, here -1 and 7, must give an empty name too.
    for (int index : { -1, 0, 7 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi() || processor.producesMidi() || processor.isMidiEffect());
    EXPECT_EQ (processor.parameters.state.getType().toString(), juce::String ("Varnolith"));
}

TEST (Processor, WithoutEngineTheOutputIsSilent)
{
    // Never prepared, or prepared at a rate no engine runs at: the device's input stays off the output.
    for (const double rate : { 0.0, 4000.0 })
    {
        // Rate 0.0 is only a marker for the case that skips prepare; the processor never sees it.
        VarnolithAudioProcessor processor;
        if (rate > 0.0)
            testing_support::prepare (processor, rate, kBlock);
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        fillSine (buffer, 0, 300.0f, 0.25f);
        fillSine (buffer, 1, 1000.0f, 0.5f);

        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, kBlock), 0.0f) << rate << " channel " << ch;
    }
}

TEST (Processor, GainScalesTheEngineInput)
{
    // Pairs of decibels and expected linear factor, 10^(dB / 20): 30 dB gives 31.62, so the 0.01
    // impulse is stored as about 0.316. The -100 dB entry is expected to be plain zero.
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { 30.0f, 31.6227766f }, { -100.0f, 0.0f }, { -6.0f, 0.5011872f } };
    for (const auto& [decibels, factor] : cases)
    {
        VarnolithAudioProcessor processor;
        testing_support::prepare (processor, kRate, kBlock);
        processor.gainDecibels = decibels;

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        buffer.clear();
        buffer.setSample (0, 0, 0.01f);
        processor.processBlock (buffer, midi);

        // The lock is declared after the processor, so it is released before the processor and its
        // mutex are destroyed. A fresh history is written from index 0, which is why the impulse
        // is found at data[0].
        std::lock_guard<std::mutex> lock (processor.historyLock);
        EXPECT_NEAR (processor.history->data[0], 0.01f * factor, 1.0e-6f) << decibels;
    }
}

TEST (Processor, ABusyLockFadesTheVoiceOutAndTheNextBlockIn)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, kBlock);
    const int fadeLength = static_cast<int> (std::round (kRate * OutputFade::kFadeSeconds));

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    // Twenty blocks are 10240 samples, about 232 ms, which gives the engine time to deliver a
    // steady voice before its level is measured.
    for (int block = 0; block < 20; ++block)
    {
        fillSine (buffer, 0, 300.0f, 0.25f);
        processor.processBlock (buffer, midi);
    }
    const float lastHeard = buffer.getSample (0, kBlock - 1);
    const float level = buffer.getMagnitude (0, 0, kBlock);
    // The bounds below scale with level. If the engine were still silent they would shrink to
    // almost nothing and prove little, so the test stops here.
    ASSERT_GT (level, 0.05f);

    // The second input carries a loud tone; none of it may come out.
    fillSine (buffer, 0, 300.0f, 0.25f);
    fillSine (buffer, 1, 1000.0f, 0.5f);
    const auto writeBefore = processor.history->writePos;
    {
        std::lock_guard<std::mutex> held (processor.processorLock);
        processor.processBlock (buffer, midi);
    }
    // A block that meets the busy lock is not added to the history either.
    EXPECT_EQ (processor.history->writePos, writeBefore);
    EXPECT_NEAR (buffer.getSample (0, 0), lastHeard, 0.02f * level) << "the fade-out continues what was heard";
    // The ceiling falls in a straight line from level at i = 0, through half of it midway, to
    // level / fadeLength on the last faded sample. The 1e-6 absorbs rounding.
    for (int i = 0; i < fadeLength; ++i)
        ASSERT_LE (std::abs (buffer.getSample (0, i)), level * static_cast<float> (fadeLength - i) / static_cast<float> (fadeLength) + 1.0e-6f) << i;
    // After the fade the rest of the block must be exactly zero, which also rules out any trace of
    // the loud second input.
    EXPECT_EQ (buffer.getMagnitude (0, fadeLength, kBlock - fadeLength), 0.0f);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));

    // The engine's next output comes in from silence.
    fillSine (buffer, 0, 300.0f, 0.25f);
    processor.processBlock (buffer, midi);
    // The rising ceiling starts at 1e-6, so the first sample is practically silent. The factor 4
    // leaves room for returning output that is louder than the level measured earlier.
    for (int i = 0; i < fadeLength; ++i)
        ASSERT_LE (std::abs (buffer.getSample (0, i)), 4.0f * level * static_cast<float> (i) / static_cast<float> (fadeLength) + 1.0e-6f) << i;
}

TEST (Processor, BusyHistoryLockOnlySkipsTheAppend)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    fillSine (buffer, 0, 300.0f, 0.25f);

    std::lock_guard<std::mutex> held (processor.historyLock);
    processor.processBlock (buffer, midi);
    // The history starts at write position 0, and appending these 512 samples would have moved it.
    EXPECT_EQ (processor.history->writePos, 0u);
}

TEST (Processor, NonFiniteInputIsSilenced)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, kBlock);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 4, std::numeric_limits<float>::infinity());
    buffer.setSample (0, 5, -std::numeric_limits<float>::infinity());
    // The buffer is not refilled, so each later block takes the previous output as its input.
    // Eight blocks make 4096 samples, enough for a bad value kept in the processor's state to come
    // back out after the first block.
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
    }
}

TEST (Processor, MonoLayoutNeverTouchesASecondChannel)
{
    VarnolithAudioProcessor processor;
    // The layout has to be set before prepare, which then sets the processor up for one channel.
    // The buffers below have no channel 1 to read or write.
    ASSERT_TRUE (processor.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    testing_support::prepare (processor, kRate, kBlock);

    // Larger than prepared, and odd: the scratch channel is used in pieces.
    for (int n : { 1, kBlock, 4095 })
    {
        juce::AudioBuffer<float> buffer (1, n);
        juce::MidiBuffer midi;
        buffer.clear();
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 0, n))) << n;
    }
}

TEST (ProcessorThreads, ProcessBlockAllocatesNothingAndNeverWaits)
{
    // The sizes cover a single sample, less than the prepared 512, exactly that, and 4095, which
    // is seven full blocks plus 511 samples.
    for (const int block : { 1, 480, kBlock, 4095 })
    {
        VarnolithAudioProcessor processor;
        testing_support::prepare (processor, kRate, kBlock);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        fillSine (buffer, 0, 220.0f, 0.3f);

        {
            // The buffers are created before the counter, and the thread below starts after its
            // scope ends, so neither adds to the count.
            testing_support::ScopedAllocationCounter allocations;
            for (int i = 0; i < 20; ++i)
                processor.processBlock (buffer, midi);
            EXPECT_EQ (allocations.count(), 0) << "block " << block;
        }

        // A lock held by this thread: the call must return rather than wait for it.
        std::lock_guard<std::mutex> held (processor.processorLock);
        std::thread audio ([&] { processor.processBlock (buffer, midi); });
        // The lock is still held here. If processBlock waited for it, join would never return and
        // the test would hang instead of reporting a failed check.
        audio.join();
    }
}
