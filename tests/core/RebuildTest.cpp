/*
 * Checks what a rebuild of the engine does to everything around it: the listeners, the history,
 * the drawn curve and the audio thread. Rebuilds are started in two ways, by preparing the
 * processor with a rate and block size or by calling reassignParameter. Listeners hear
 * settingReassign before the engine is replaced and settingReassigned after it, both under the
 * processor lock, and preparing then adds prepareToPlay without the lock. A build that fails or is
 * refused must still make all these calls and leave processBlock usable.
 */
#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Records what it is told, and whether the processor lock was held at the time. */
struct RecordingListener : VarnolithAudioProcessor::ProcessorListener
{
    // The listener registers itself and keeps references to the processor and the log, so both
    // must be declared before it. Listeners that share one log show their order relative to each
    // other.
    RecordingListener (VarnolithAudioProcessor& p, std::string n, std::vector<std::string>& log)
        : processor (p), name (std::move (n)), calls (log)
    {
        processor.listeners.push_back (this);
    }

    ~RecordingListener() override
    {
        auto& list = processor.listeners;
        // The constructor put this pointer in the list, so find has an entry to return; erasing
        // end() would be undefined.
        list.erase (std::find (list.begin(), list.end(), this));
    }

    void settingReassign() override { record ("settingReassign"); }
    void settingReassigned() override
    {
        record ("settingReassigned");
        // Noted inside the callback, because the new engine has to be in place by the time
        // listeners are told, not merely once prepare has returned.
        sawEngine = processor.engine != nullptr;
    }
    void prepareToPlay (double, int) override { record ("prepareToPlay"); }

    void record (const std::string& what)
    {
        const bool locked = ! processor.processorLock.try_lock();
        if (! locked)
            processor.processorLock.unlock();
        // An entry reads like "A.settingReassign locked": listener, callback, lock state.
        calls.push_back (name + "." + what + (locked ? " locked" : " free"));
    }

    VarnolithAudioProcessor& processor;
    std::string name;
    std::vector<std::string>& calls;
    bool sawEngine = false;
};
} // namespace

TEST (Rebuild, TellsListenersInOrderUnderTheLock)
{
    VarnolithAudioProcessor processor;
    std::vector<std::string> calls;
    RecordingListener a (processor, "A", calls);
    RecordingListener b (processor, "B", calls);

    testing_support::prepare (processor, 44100.0, 512);
    // Each stage reaches all listeners before the next one begins, in the order they registered.
    const std::vector<std::string> expected {
        "A.settingReassign locked",
        "B.settingReassign locked",
        "A.settingReassigned locked",
        "B.settingReassigned locked",
        "A.prepareToPlay free",
        "B.prepareToPlay free",
    };
    EXPECT_EQ (calls, expected);
    EXPECT_TRUE (a.sawEngine && b.sawEngine);
}

TEST (Rebuild, UnusableRatesBuildNoEngineButStillTellListeners)
{
    for (const double rate : { 0.0, 4000.0, 1.0e6 })
    {
        VarnolithAudioProcessor processor;
        std::vector<std::string> calls;
        RecordingListener a (processor, "A", calls);
        testing_support::prepare (processor, rate, 512);
        EXPECT_EQ (processor.engine, nullptr) << rate;
        // Three calls, one for each callback, even though no engine was built.
        EXPECT_EQ (calls.size(), 3u) << rate;

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

TEST (Rebuild, AFailedEngineBuildKeepsTheOldEngineAndStillTellsListeners)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    // Kept only to compare addresses later, never dereferenced.
    const auto* before = processor.engine.get();

    std::vector<std::string> calls;
    // Registered after the first prepare, so the log holds only the calls of the failing one.
    RecordingListener a (processor, "A", calls);
    {
        // The engine's analysis buffers are far larger than this; everything else here is smaller.
        testing_support::ScopedAllocationFailure failing (16 * 1024);
        EXPECT_NO_THROW (testing_support::prepare (processor, 96000.0, 512));
    }
    EXPECT_EQ (processor.engine.get(), before);
    EXPECT_EQ (calls, (std::vector<std::string> { "A.settingReassign locked", "A.settingReassigned locked", "A.prepareToPlay free" }));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);
}

TEST (Rebuild, HistoryFollowsTheRate)
{
    // The length grows with the rate in powers of two: 2048 samples last about 46 ms at 44.1 kHz,
    // and 4096 about 43 ms at 96 kHz. At 32 kHz it stays at 2048 instead of shrinking.
    const std::pair<double, std::size_t> cases[] = { { 44100.0, 2048 }, { 96000.0, 4096 }, { 192000.0, 8192 }, { 32000.0, 2048 } };
    for (const auto& [rate, length] : cases)
    {
        VarnolithAudioProcessor processor;
        testing_support::prepare (processor, rate, 512);
        ASSERT_NE (processor.history, nullptr);
        EXPECT_EQ (processor.history->size, length) << rate;
        // The snapshot must have the same length as the history.
        EXPECT_EQ (processor.analysisSnapshot->size, length) << rate;
    }
}

TEST (Rebuild, TwoRebuildsKeepTheDrawnCurve)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);

    auto curve = processor.engine->shaper.copyPoints();
    corla::PointsData::Edit middle;
    middle.x = 0.3f;
    middle.y = 0.2f;
    // Inserting at index 1 puts the new point between the curve's first point and the rest.
    curve.edits.insert (curve.edits.begin() + 1, middle);
    processor.engine->shaper.replacePoints (curve);

    processor.reassignParameter();
    testing_support::prepare (processor, 48000.0, 480);
    // Fetched through processor.engine again, since a rebuild may have replaced the engine object
    // used above.
    const auto kept = processor.engine->shaper.copyPoints();
    // Three points are the original two and the inserted one. Stopping here on a mismatch keeps
    // edits[1] from being read out of range.
    ASSERT_EQ (kept.edits.size(), 3u);
    EXPECT_FLOAT_EQ (kept.edits[1].x, 0.3f);
    EXPECT_FLOAT_EQ (kept.edits[1].y, 0.2f);
}

TEST (RebuildThreads, AudioThreadNeverWaitsForARebuild)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int phase = 0;
        while (running.load())
        {
            // phase runs on across blocks, so the tone has no jumps at block edges. At 0.05
            // radians per sample it is about 351 Hz.
            for (int i = 0; i < 256; ++i, ++phase)
                buffer.setSample (0, i, 0.3f * std::sin (0.05f * static_cast<float> (phase)));
            buffer.copyFrom (1, 0, buffer, 0, 0, 256);
            processor.processBlock (buffer, midi);
            // A failed ASSERT returns from this lambda only: the audio thread ends, and the main
            // thread still finishes its rebuilds and joins it.
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            blocks.fetch_add (1);
        }
    });

    for (int rebuild = 0; rebuild < 30; ++rebuild)
    {
        // Thirty rebuilds go through the quality values 0 to 5 five times. Because 6 is even, even
        // qualities always meet low latency 0 and odd ones 1.
        testing_support::setParameter (processor, "new_quality", static_cast<float> (rebuild % 6));
        testing_support::setParameter (processor, "low_latency_mode", static_cast<float> (rebuild % 2));
        processor.reassignParameter();
    }

    running = false;
    // The thread uses the processor and the atomics by reference, so it must end before they go
    // out of scope.
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}
