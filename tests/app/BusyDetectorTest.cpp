#include "BusyDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>

namespace
{
/** A clock the test moves by hand, so windows are judged by frame and not by sleeping. */
class ManualClock final : public BusyDetector::Clock
{
public:
    std::int64_t nowNs() const noexcept override { return now.load (std::memory_order_relaxed); }
    void advance (std::int64_t ns) noexcept { now.fetch_add (ns, std::memory_order_relaxed); }
    void set (std::int64_t ns) noexcept { now.store (ns, std::memory_order_relaxed); }

    std::atomic<std::int64_t> now { 1'000'000'000 };
};

/** Runs callbacks of this many samples that each take periodNs from one start to the next,
    spending processingNs inside. */
void runCallbacks (BusyDetector& detector, ManualClock& clock, int count, int samples, std::int64_t periodNs, std::int64_t processingNs)
{
    for (int i = 0; i < count; ++i)
    {
        detector.enter();
        clock.advance (processingNs);
        detector.exit (samples);
        clock.advance (periodNs - processingNs);
    }
}

std::int64_t blockNs (double rate, int block)
{
    return static_cast<std::int64_t> (std::llround (static_cast<double> (block) / rate * 1.0e9));
}

void applyReset (BusyDetector& detector, ManualClock& clock, double rate, int block)
{
    detector.requestReset (rate, block);
    // The reset takes effect at the next callback's start; that callback is then warm-up.
    detector.enter();
    clock.advance (1000);
    detector.exit (block);
}

struct ArithmeticCase
{
    double rate;
    int block;
    std::uint64_t blocksPerWindow;
    std::int64_t allowedWindowNs;
    std::uint64_t warmupCallbacks;
};
} // namespace

TEST (BusyDetector, ConstructionIsSetUpFor44100And512)
{
    ManualClock clock;
    BusyDetector detector (clock);

    EXPECT_EQ (detector.getSampleRate(), 44100u);
    EXPECT_EQ (detector.getBlockSize(), 512u);
    EXPECT_EQ (detector.getBlocksPerWindow(), 9u);
    EXPECT_EQ (detector.getAllowedWindowNs(), 105534693);
    EXPECT_EQ (detector.getWarmupCallbacks(), 86u);
    EXPECT_EQ (detector.countOverloaded(), 0u);
}

TEST (BusyDetector, ArithmeticPerRateAndBlock)
{
    const ArithmeticCase cases[] = {
        { 44100.0, 512, 9, 105534693, 86 },
        { 48000.0, 512, 10, 107733333, 93 },
        { 44100.0, 128, 35, 102603174, 344 },
        { 48000.0, 128, 38, 102346666, 375 },
        { 96000.0, 1, 9600, 101000000, 96000 },
        { 8000.0, 8192, 1, 1034240000, 0 },
        { 192000.0, 64, 300, 101000000, 3000 },
        { 44100.9, 512, 9, 105534693, 86 }, // the rate is truncated to whole hertz
    };

    for (const auto& c : cases)
    {
        ManualClock clock;
        BusyDetector detector (clock);
        applyReset (detector, clock, c.rate, c.block);

        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.block << " samples");
        EXPECT_EQ (detector.getSampleRate(), static_cast<std::uint64_t> (c.rate));
        EXPECT_EQ (detector.getBlockSize(), static_cast<std::uint64_t> (c.block));
        EXPECT_EQ (detector.getBlocksPerWindow(), c.blocksPerWindow);
        EXPECT_NEAR (static_cast<double> (detector.getAllowedWindowNs()), static_cast<double> (c.allowedWindowNs), 1.0);
        EXPECT_EQ (detector.getWarmupCallbacks(), c.warmupCallbacks);
    }
}

TEST (BusyDetector, IgnoresRatesAndBlocksBelowOne)
{
    const std::pair<double, int> bad[] = { { 0.0, 512 }, { -48000.0, 512 }, { 0.5, 512 }, { 48000.0, 0 }, { 48000.0, -64 }, { std::nan (""), 512 }, { 1.0e300, 512 } };

    for (const auto& [rate, block] : bad)
    {
        ManualClock clock;
        BusyDetector detector (clock);
        applyReset (detector, clock, rate, block);

        SCOPED_TRACE (testing::Message() << rate << " Hz, " << block << " samples");
        EXPECT_EQ (detector.getSampleRate(), 44100u);
        EXPECT_EQ (detector.getBlockSize(), 512u);
        EXPECT_EQ (detector.getBlocksPerWindow(), 9u);
    }
}

TEST (BusyDetector, FirstWindowIsJudgedAfterWarmup)
{
    ManualClock clock;
    BusyDetector detector (clock);
    const auto slow = blockNs (44100.0, 512) * 2;

    // 86 warm-up callbacks and 8 of the first window, all far too slow: nothing is judged yet.
    runCallbacks (detector, clock, 86 + 8, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u);

    // The 95th callback completes the window of callbacks 87 to 95.
    runCallbacks (detector, clock, 1, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 1u);
}

TEST (BusyDetector, JudgementAtTheBudgetEdge)
{
    // At 8000 Hz and 8192 samples a window is one callback and there is no warm-up, so each
    // callback's gap before it plus its processing is the whole window.
    for (const auto extra : { -1000, 0, 1, 1000 })
    {
        ManualClock clock;
        BusyDetector detector (clock);
        applyReset (detector, clock, 8000.0, 8192);
        const auto budget = detector.getAllowedWindowNs();
        const auto period = blockNs (8000.0, 8192);

        // One callback on time, then one that arrives late: its wall time, from the end of the
        // one before, is the whole window.
        runCallbacks (detector, clock, 1, 8192, period, 1000);
        clock.advance (budget + extra - period);
        detector.enter();
        clock.advance (1000);
        detector.exit (8192);

        SCOPED_TRACE (testing::Message() << "wall time budget " << (extra >= 0 ? "+" : "") << extra << " ns");
        EXPECT_EQ (detector.countOverloaded(), extra > 0 ? 1u : 0u);
    }
}

TEST (BusyDetector, ExactTimeNeverOverloads)
{
    for (const auto& [rate, block] : { std::pair { 44100.0, 512 }, { 48000.0, 128 }, { 96000.0, 64 }, { 8000.0, 1 } })
    {
        ManualClock clock;
        BusyDetector detector (clock);
        applyReset (detector, clock, rate, block);
        const auto period = blockNs (rate, block);

        runCallbacks (detector, clock, static_cast<int> (detector.getWarmupCallbacks() + 30 * detector.getBlocksPerWindow()),
                      block, period, period / 2);
        SCOPED_TRACE (testing::Message() << rate << " Hz, " << block << " samples");
        EXPECT_EQ (detector.countOverloaded(), 0u);
    }
}

TEST (BusyDetector, TwoPercentSlowWindowsAreCounted)
{
    ManualClock clock;
    BusyDetector detector (clock);
    applyReset (detector, clock, 48000.0, 512);
    const auto period = blockNs (48000.0, 512);
    const auto slow = period * 102 / 100;
    const auto window = static_cast<int> (detector.getBlocksPerWindow());

    runCallbacks (detector, clock, static_cast<int> (detector.getWarmupCallbacks()), 512, period, 1000);

    // Three slow windows, then exact ones: below the threshold of 4.
    runCallbacks (detector, clock, 3 * window, 512, slow, 1000);
    runCallbacks (detector, clock, 5 * window, 512, period, 1000);
    EXPECT_EQ (detector.countOverloaded(), 3u);

    runCallbacks (detector, clock, window, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), BusyDetector::kOverloadThreshold);

    // Only the last 20 windows count: 20 exact windows push the slow ones out.
    runCallbacks (detector, clock, 20 * window, 512, period, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u);
}

TEST (BusyDetector, ResetClearsJudgementsAndRestartsWarmup)
{
    ManualClock clock;
    BusyDetector detector (clock);
    const auto slow = blockNs (44100.0, 512) * 2;

    runCallbacks (detector, clock, 86 + 9 * 6, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 6u);

    detector.requestReset (48000.0, 512);
    EXPECT_EQ (detector.countOverloaded(), 0u) << "a waiting reset hides the old judgements";

    runCallbacks (detector, clock, 93, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u) << "warm-up after the reset";
    runCallbacks (detector, clock, 10, 512, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 1u);
}

TEST (BusyDetectorThreads, ResetsAndReadsDuringCallbacks)
{
    ManualClock clock;
    BusyDetector detector (clock);
    std::atomic<bool> running { true };

    std::thread audio ([&] {
        while (running.load (std::memory_order_relaxed))
            runCallbacks (detector, clock, 64, 64, blockNs (48000.0, 64) * 3, 1000);
    });

    std::uint64_t maxSeen = 0;

    for (int i = 0; i < 2000; ++i)
    {
        if (i % 100 == 0)
            detector.requestReset (i % 200 == 0 ? 48000.0 : 44100.0, 64);

        maxSeen = std::max (maxSeen, detector.countOverloaded());
        EXPECT_LE (detector.getSampleRate(), 48000u);
        std::this_thread::yield();
    }

    running = false;
    audio.join();
    EXPECT_LE (maxSeen, BusyDetector::kHistorySize);
}

namespace
{
/** A device that starts a cycle of cycleSamples on a fixed grid of wall time and hands each
    cycle to the program as callbacks of callbackSamples, one right after the other. With
    callbacks as large as the cycle this is a JACK client; with smaller ones it is a bridge (an
    ALSA device on a JACK server) that delivers its blocks in bursts. A program still busy when a
    cycle starts gets the cycles the device keeps (keptCycles, newest first); older ones are lost. */
class SimulatedDevice
{
public:
    struct Shape
    {
        double rate;
        int callbackSamples;
        int cycleSamples;
        int keptCycles;
        double clockRatio = 1.0; // cycle length against real time: 1.005 is a device 0.5 % slow
    };

    SimulatedDevice (BusyDetector& detectorToFeed, ManualClock& clockToMove, Shape shapeToUse)
        : detector (detectorToFeed), clock (clockToMove), shape (shapeToUse),
          cycleNs (static_cast<double> (shape.cycleSamples) / shape.rate * 1.0e9 * shape.clockRatio),
          originNs (clock.nowNs())
    {
    }

    /** Delivers callbacks for this long; after each one, check (seconds since the start) runs. */
    template <typename Check>
    void run (double seconds, Check&& check)
    {
        const auto endNs = clock.nowNs() + static_cast<std::int64_t> (seconds * 1.0e9);

        while (clock.nowNs() < endNs)
        {
            // Cycles whose time is over are lost, except the newest keptCycles of them.
            const auto current = static_cast<std::int64_t> (std::floor (static_cast<double> (clock.nowNs() - originNs) / cycleNs));
            nextCycle = std::max (nextCycle, current - shape.keptCycles);

            const auto startNs = originNs + static_cast<std::int64_t> (static_cast<double> (nextCycle) * cycleNs) + jitter (random);
            clock.set (std::max (clock.nowNs(), startNs));

            for (int done = 0; done < shape.cycleSamples; done += shape.callbackSamples)
            {
                detector.enter();
                clock.advance (processingNs() + pendingStallNs);
                pendingStallNs = 0;
                detector.exit (shape.callbackSamples);
                check (static_cast<double> (clock.nowNs() - originNs) * 1.0e-9);
                clock.advance (5'000);
            }

            ++nextCycle;
        }
    }

    /** The next callback is held up this long inside. */
    void stallNextCallback (std::int64_t ns) noexcept { pendingStallNs = ns; }

private:
    BusyDetector& detector;
    ManualClock& clock;
    Shape shape;
    double cycleNs;
    std::int64_t originNs;
    std::int64_t nextCycle = 0;
    std::int64_t pendingStallNs = 0;
    /** About a tenth of the callback's audio, varying by half, and up to 0.2 ms of system noise,
        at most a quarter of the callback's audio. */
    std::int64_t processingNs()
    {
        const auto audioNs = static_cast<double> (shape.callbackSamples) / shape.rate * 1.0e9;
        const auto noiseNs = std::min (200'000.0, audioNs / 4.0) * unit (random);
        return static_cast<std::int64_t> (0.1 * audioNs * (0.5 + unit (random)) + noiseNs);
    }

    std::mt19937 random { 20260101 };
    // The device thread wakes up to 0.3 ms late, at most a quarter of a cycle.
    std::uniform_int_distribution<std::int64_t> jitter { 0, std::min<std::int64_t> (300'000, static_cast<std::int64_t> (cycleNs / 4)) };
    std::uniform_real_distribution<double> unit { 0.0, 1.0 };
};

std::string describe (const SimulatedDevice::Shape& shape)
{
    return std::to_string (static_cast<int> (shape.rate)) + " Hz, callbacks of " + std::to_string (shape.callbackSamples)
           + " in cycles of " + std::to_string (shape.cycleSamples) + ", device clock x" + std::to_string (shape.clockRatio);
}
} // namespace

TEST (BusyDetectorDelivery, RealTimeDevicesNeverOverloadInTenMinutes)
{
    struct Case
    {
        SimulatedDevice::Shape shape;
        int resetBlock; // what the device reported when it started
    };

    const Case cases[] = {
        // JACK clients, the callback being the server's period.
        { { 48000.0, 16, 16, 0 }, 16 },
        { { 48000.0, 128, 128, 0 }, 128 },
        { { 48000.0, 512, 512, 0 }, 512 },
        { { 48000.0, 1024, 1024, 0 }, 1024 },
        { { 48000.0, 2048, 2048, 0 }, 2048 },
        { { 44100.0, 2048, 2048, 0 }, 2048 },
        // The server's period changed while the device ran, without a restart.
        { { 48000.0, 1024, 1024, 0 }, 512 },
        { { 48000.0, 2048, 2048, 0 }, 16 },
        { { 48000.0, 16, 16, 0 }, 2048 },
        // Bursts: an ALSA device on a JACK server hands over a whole period as several blocks.
        { { 48000.0, 16, 512, 2 }, 16 },
        { { 48000.0, 128, 512, 2 }, 128 },
        { { 48000.0, 128, 1024, 2 }, 128 },
        { { 48000.0, 512, 2048, 2 }, 512 },
        { { 44100.0, 128, 2048, 2 }, 128 },
        // A device clock a little slower than the system's stays within the tolerance.
        { { 48000.0, 256, 256, 0, 1.005 }, 256 },
        { { 48000.0, 128, 1024, 2, 1.005 }, 128 },
    };

    for (const auto& c : cases)
    {
        ManualClock clock;
        BusyDetector detector (clock);
        detector.requestReset (c.shape.rate, c.resetBlock);
        SimulatedDevice device (detector, clock, c.shape);

        std::uint64_t most = 0;
        device.run (600.0, [&] (double) { most = std::max (most, detector.countOverloaded()); });

        EXPECT_EQ (most, 0u) << describe (c.shape) << ", started with " << c.resetBlock;
    }
}

TEST (BusyDetectorDelivery, StallsAreReportedWithinASecond)
{
    // The audio thread held up 150 ms five times within a second, after ten quiet seconds.
    const SimulatedDevice::Shape shapes[] = {
        { 48000.0, 512, 512, 0 },
        { 48000.0, 16, 16, 0 },
        { 48000.0, 2048, 2048, 0 },
        { 48000.0, 128, 1024, 2 },
        { 44100.0, 16, 512, 2 },
    };

    for (const auto& shape : shapes)
    {
        ManualClock clock;
        BusyDetector detector (clock);
        detector.requestReset (shape.rate, shape.callbackSamples);
        SimulatedDevice device (detector, clock, shape);

        std::uint64_t most = 0;
        device.run (10.0, [&] (double) { most = std::max (most, detector.countOverloaded()); });
        ASSERT_EQ (most, 0u) << describe (shape);

        double reportedAfter = -1.0;
        const auto stallsBegin = static_cast<double> (clock.nowNs()) * 1.0e-9;
        const auto watch = [&] (double) {
            if (reportedAfter < 0.0 && detector.countOverloaded() >= BusyDetector::kOverloadThreshold)
                reportedAfter = static_cast<double> (clock.nowNs()) * 1.0e-9 - stallsBegin;
        };

        for (int stall = 0; stall < 5; ++stall)
        {
            device.stallNextCallback (150'000'000);
            device.run (0.19, watch);
        }

        device.run (1.0, watch);
        EXPECT_GE (reportedAfter, 0.0) << describe (shape) << ": never reported";
        EXPECT_LE (reportedAfter, 1.0) << describe (shape);
    }
}

TEST (BusyDetectorDelivery, ProcessingSlowerThanRealTimeIsReported)
{
    // Every callback takes 1.3 times its audio: a JACK client then misses every other cycle.
    ManualClock clock;
    BusyDetector detector (clock);
    detector.requestReset (48000.0, 256);
    SimulatedDevice device (detector, clock, { 48000.0, 256, 256, 0 });
    device.run (5.0, [] (double) {});
    ASSERT_EQ (detector.countOverloaded(), 0u);

    const auto blockNanos = blockNs (48000.0, 256);
    const auto startNs = clock.nowNs();
    std::int64_t reportedNs = -1;

    for (int i = 0; i < 1000 && reportedNs < 0; ++i)
    {
        device.stallNextCallback (blockNanos);
        device.run (0.001, [&] (double) {
            if (reportedNs < 0 && detector.countOverloaded() >= BusyDetector::kOverloadThreshold)
                reportedNs = clock.nowNs() - startNs;
        });
    }

    ASSERT_GE (reportedNs, 0);
    EXPECT_LE (reportedNs, 1'000'000'000);
}
