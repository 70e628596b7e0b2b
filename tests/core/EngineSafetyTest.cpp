/*
 * Drives the transposer and the engine with values they should not normally meet: NaN, infinite
 * and extreme ratios, pitches, curve points and samples. The checks are on bounds, finite output
 * and recovery rather than on sound quality. The last test concerns threads: the audio side must
 * go on with its old formant factor while another thread holds the curve's points.
 */
#include "EngineHarness.h"
#include "FlexibleTransPitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

using namespace engine_tests;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A curve listener that always reports an edit in progress, so the engine must read the points.
struct BusyListener : corla::WaveShaper<float>::Listener
{
    bool isUpdating() override { return true; }
};

// Starting at `from` lets a caller leave out a stretch where bad values are tolerated; a start
// past the end gives true.
bool allFinite (const std::vector<float>& x, std::size_t from = 0)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (! std::isfinite (x[i]))
            return false;
    return true;
}
} // namespace

TEST (EngineSafety, TransposerStaysInsideItsBuffersForAnyRatio)
{
    for (const bool lowLatency : { false, true })
    {
        // One transposer serves the whole sweep without a reset, so anything a bad value leaves
        // behind carries over into the ordinary ratios 2.0, 0.5 and 1.37 at the end.
        FlexibleTransPitch transposer (lowLatency, 1024, 4, 64, 44100.0f, 50.0f, 800.0f, 2.0f);
        std::vector<float> chunk (static_cast<std::size_t> (transposer.chunkLength));
        std::vector<float> shifted (static_cast<std::size_t> (transposer.getOutputCapacity()));
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = std::sin (0.01f * static_cast<float> (i));

        for (const float ratio : { 1.0f, kNaN, kInf, -kInf, -1.0f, 0.0f, 1.0e-9f, 100.0f, 2.0f, 0.5f, 1.37f })
        {
            for (const float pitch : { 200.0f, kNaN, 0.0f, -5.0f, 1.0e9f, kInf })
            {
                transposer.resampleRatio = ratio;
                transposer.synthesisRatio = ratio;
                // Several chunks per pair let an error in the carried-over state build up: 11
                // ratios x 6 pitches x 8 chunks are 528 calls per mode.
                for (int i = 0; i < 8; ++i)
                {
                    const int d = transposer.transpose (chunk.data(), pitch, shifted.data());
                    // Even a ratio of zero or NaN must yield at least one sample, and never more
                    // than the buffer sized above can hold.
                    ASSERT_GE (d, 1);
                    ASSERT_LE (d, transposer.getOutputCapacity());
                }
            }
        }
    }
}

TEST (EngineSafety, FractionalOutputLengthsAverageOut)
{
    // 256 x 1.37 = 350.72: every chunk gives 350 or 351 samples, 350.72 on average.
    FlexibleTransPitch transposer (false, 1024, 1, 256, 44100.0f, 50.0f, 800.0f, 2.0f);
    transposer.resampleRatio = 1.37f;
    std::vector<float> chunk (256, 0.1f), shifted (static_cast<std::size_t> (transposer.getOutputCapacity()));
    long total = 0;
    constexpr int chunks = 100;
    for (int i = 0; i < chunks; ++i)
    {
        const int d = transposer.transpose (chunk.data(), 200.0f, shifted.data());
        EXPECT_TRUE (d == 350 || d == 351) << d;
        total += d;
    }
    // The tolerance allows 2 samples over all 100 chunks. Always giving 350 or always 351 would
    // pass the check in the loop but fail here, so the fraction has to be carried from chunk to
    // chunk.
    EXPECT_NEAR (static_cast<double> (total) / chunks, 350.72, 0.02);
}

TEST (EngineSafety, FormantFactorIsClampedAndFinite)
{
    RenderSetup s;
    auto processor = makeProcessor (s);
    auto& engine = *processor->engine;

    // Relay points far outside the unit square make the quadratic segments misbehave.
    corla::PointsData points;
    for (const float x : { 0.0f, 0.3f, 1.0f })
    {
        corla::PointsData::Edit e;
        e.x = x;
        // Comparing floats with == is exact here, as x was copied from the same literal.
        e.y = x == 0.3f ? -4.0f : 3.0f;
        e.rx = 7.0f;
        e.ry = -9.0f;
        points.edits.push_back (e);
    }
    engine.shaper.replacePoints (points);
    engine.shaper.refillAll();
    // Waits at most about a second for the table to be refilled, as formantShaping() would
    // otherwise work from the earlier curve.
    for (int i = 0; i < 500 && ! engine.shaper.isSamplerIdle(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    for (const float pitch : { 50.0f, 60.0f, 100.0f, 200.0f, 425.0f, 799.0f, 800.0f, 5000.0f, 0.0f, -1.0f, kNaN })
    {
        engine.formantShaping (pitch);
        const float r = engine.formantRatio.load();
        // Both comparisons are false for NaN, so this covers finiteness as well as the range.
        EXPECT_TRUE (r >= 0.5f && r <= 2.0f) << pitch << " gave " << r;
    }
}

TEST (EngineSafety, NonFiniteInputDoesNotPoisonTheEngine)
{
    RenderSetup s;
    auto processor = makeProcessor (s);
    auto voice = measure::makeVoice (s.rate, { { 2.0, 150.0, 150.0 } }).samples;
    // 300 samples cycling through infinity, 1.0e30 and NaN. 1.0e30 is finite, but its square
    // overflows a float, so a filter for non-finite input alone would let trouble through.
    for (std::size_t i = 4000; i < 4300; ++i)
        voice[i] = (i % 3 == 0) ? kNaN : (i % 3 == 1 ? kInf : 1.0e30f);

    // Straight into the engine, past the processor's own guard.
    std::vector<float> output (voice.size());
    for (std::size_t start = 0; start + 512 <= voice.size(); start += 512)
        processor->engine->process (voice.data() + start, output.data() + start, 512);
    // The damage ends near 0.1 s and checking starts at 1.5 s, so the engine may take time to
    // recover but must do so by then. The level check rules out recovery into silence.
    EXPECT_TRUE (allFinite (output, static_cast<std::size_t> (1.5 * s.rate)));
    EXPECT_GT (measure::rms (output, static_cast<std::size_t> (1.5 * s.rate)), 0.01);
}

TEST (FormantShapingThreads, KeepsTheFactorWhileTheCurveIsLocked)
{
    RenderSetup s;
    s.formant = 1.25;
    auto processor = makeProcessor (s);
    auto& engine = *processor->engine;
    const auto voice = measure::makeVoice (s.rate, { { 0.3, 150.0, 150.0 } }).samples;
    std::vector<float> output (512);
    engine.process (voice.data(), output.data(), 512);
    // Sets the baseline: without 1.25 here, finding 1.25 later would say nothing about the lock.
    ASSERT_FLOAT_EQ (engine.formantRatio.load(), 1.25f);

    // New points for 0.8 without a refill: with an edit in progress the engine reads the points.
    BusyListener busy;
    engine.shaper.addListener (&busy);
    corla::PointsData points;
    for (const float x : { 0.0f, 1.0f })
    {
        corla::PointsData::Edit e;
        e.x = x;
        // The curve's y axis runs opposite to the slider position: ratio 0.8 is position 0.3, so y
        // is 0.7.
        e.y = 1.0f - Config::positionOfRatio (0.8f);
        points.edits.push_back (e);
    }
    engine.shaper.replacePoints (points);

    // Another thread holds the points mutex while the audio side processes.
    std::atomic<bool> locked { false }, release { false };
    std::thread holder ([&] {
        const std::lock_guard<std::mutex> lock (engine.shaper.getPointsMutex());
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    // Waits until the mutex is really held; otherwise the first blocks could still read the new
    // points.
    while (! locked)
        std::this_thread::yield();

    // The engine cannot read the points now, so it keeps its factor instead of waiting.
    for (std::size_t start = 512; start + 512 <= voice.size(); start += 512)
        engine.process (voice.data() + start, output.data(), 512);
    // An engine that waited for the mutex would hang in the loop above, because release is set
    // only afterwards. This stays an EXPECT: returning here would destroy a thread that is not
    // joined, which terminates the program.
    EXPECT_FLOAT_EQ (engine.formantRatio.load(), 1.25f);

    release = true;
    // Joining guarantees that the mutex is free, so the next block can read the points and take up
    // 0.8.
    holder.join();
    engine.process (voice.data(), output.data(), 512);
    EXPECT_FLOAT_EQ (engine.formantRatio.load(), 0.8f);
    // The listener is a local that goes out of scope before the processor, so it has to be
    // unregistered first.
    engine.shaper.removeListener (&busy);
}
