#include "BusyDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** A clock the test moves by hand, so windows are judged by frame and not by sleeping. */
class ManualClock final : public BusyDetector::Clock
{
public:
    std::int64_t nowNs() const noexcept override { return now.load (std::memory_order_relaxed); }
    void advance (std::int64_t ns) noexcept { now.fetch_add (ns, std::memory_order_relaxed); }

    std::atomic<std::int64_t> now { 1'000'000'000 };
};

/** Runs callbacks that each take periodNs from one start to the next, spending processingNs inside. */
void runCallbacks (BusyDetector& detector, ManualClock& clock, int count, std::int64_t periodNs, std::int64_t processingNs)
{
    for (int i = 0; i < count; ++i)
    {
        detector.enter();
        clock.advance (processingNs);
        detector.exit();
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
    detector.exit();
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
    const std::pair<double, int> bad[] = { { 0.0, 512 }, { -48000.0, 512 }, { 0.5, 512 }, { 48000.0, 0 },
                                           { 48000.0, -64 }, { std::nan (""), 512 }, { 1.0e300, 512 } };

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
    runCallbacks (detector, clock, 86 + 8, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u);

    // The 95th callback completes the window of callbacks 87 to 95.
    runCallbacks (detector, clock, 1, slow, 1000);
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

        detector.enter(); // the first callback's gap is the time since the reset callback ended
        clock.advance (budget + extra);
        detector.exit();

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
                      period, period / 2);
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

    runCallbacks (detector, clock, static_cast<int> (detector.getWarmupCallbacks()), period, 1000);

    // Three slow windows, then exact ones: below the threshold of 4.
    runCallbacks (detector, clock, 3 * window, slow, 1000);
    runCallbacks (detector, clock, 5 * window, period, 1000);
    EXPECT_EQ (detector.countOverloaded(), 3u);

    runCallbacks (detector, clock, window, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), BusyDetector::kOverloadThreshold);

    // Only the last 20 windows count: 20 exact windows push the slow ones out.
    runCallbacks (detector, clock, 20 * window, period, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u);
}

TEST (BusyDetector, ResetClearsJudgementsAndRestartsWarmup)
{
    ManualClock clock;
    BusyDetector detector (clock);
    const auto slow = blockNs (44100.0, 512) * 2;

    runCallbacks (detector, clock, 86 + 9 * 6, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 6u);

    detector.requestReset (48000.0, 512);
    EXPECT_EQ (detector.countOverloaded(), 0u) << "a waiting reset hides the old judgements";

    runCallbacks (detector, clock, 93, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 0u) << "warm-up after the reset";
    runCallbacks (detector, clock, 10, slow, 1000);
    EXPECT_EQ (detector.countOverloaded(), 1u);
}

TEST (BusyDetectorThreads, ResetsAndReadsDuringCallbacks)
{
    ManualClock clock;
    BusyDetector detector (clock);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        while (running.load (std::memory_order_relaxed))
            runCallbacks (detector, clock, 64, blockNs (48000.0, 64) * 3, 1000);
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
