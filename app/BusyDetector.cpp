#include "BusyDetector.h"

#include <chrono>
#include <cmath>

namespace
{
class SteadyClock final : public BusyDetector::Clock
{
public:
    std::int64_t nowNs() const noexcept override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};
} // namespace

const BusyDetector::Clock& BusyDetector::steadyClock() noexcept
{
    static const SteadyClock clock;
    return clock;
}

BusyDetector::BusyDetector (const Clock& clockToUse)
    : clock (clockToUse)
{
    applyReset (44100, 512);
}

void BusyDetector::requestReset (double newSampleRate, int newBlockSize) noexcept
{
    // A device that reports no rate or size yet must not turn the arithmetic into a division by 0.
    if (! (newSampleRate >= 1.0) || newSampleRate > 1.0e9 || newBlockSize < 1)
        return;

    requestedSampleRate.store (static_cast<std::uint64_t> (newSampleRate), std::memory_order_relaxed);
    requestedBlockSize.store (static_cast<std::uint64_t> (newBlockSize), std::memory_order_relaxed);
    resetRequested.store (true, std::memory_order_release);
}

void BusyDetector::applyReset (std::uint64_t rate, std::uint64_t size) noexcept
{
    sampleRate.store (rate, std::memory_order_relaxed);
    blockSize.store (size, std::memory_order_relaxed);

    blockSeconds = static_cast<double> (size) / static_cast<double> (rate);
    blocksPerWindow = static_cast<std::uint64_t> (std::ceil (kWindowSeconds / blockSeconds));
    allowedWindowNs = static_cast<std::int64_t> (((static_cast<double> (blocksPerWindow) * blockSeconds) * kTolerance) * 1.0e9);
    warmupCallbacks = static_cast<std::uint64_t> (static_cast<float> (rate) / static_cast<float> (size));

    for (auto& record : history)
    {
        record.overloaded.store (false, std::memory_order_relaxed);
        record.processingNs = record.gapNs = record.totalNs = 0;
    }

    processingNs = gapNs = 0;
    lastTimestamp = clock.nowNs();
    started = false;
    callbackCount = 0;
}

void BusyDetector::enter() noexcept
{
    if (resetRequested.exchange (false, std::memory_order_acquire))
        applyReset (requestedSampleRate.load (std::memory_order_relaxed),
                    requestedBlockSize.load (std::memory_order_relaxed));

    const auto t0 = clock.nowNs();

    if (! started)
    {
        lastTimestamp = t0;
        started = true;
    }

    if (callbackCount >= warmupCallbacks)
        gapNs += t0 - lastTimestamp;

    lastTimestamp = t0;
}

void BusyDetector::exit() noexcept
{
    const auto t1 = clock.nowNs();

    if (callbackCount >= warmupCallbacks)
    {
        processingNs += t1 - lastTimestamp;

        if (callbackCount - warmupCallbacks + 1 >= blocksPerWindow)
        {
            auto& record = history[writeIndex];
            record.processingNs = processingNs;
            record.gapNs = gapNs;
            record.totalNs = processingNs + gapNs;
            record.overloaded.store (record.totalNs > allowedWindowNs, std::memory_order_relaxed);

            writeIndex = (writeIndex + 1) % kHistorySize;
            processingNs = gapNs = 0;
            callbackCount -= blocksPerWindow;
        }
    }

    lastTimestamp = t1;
    ++callbackCount;
}

std::uint64_t BusyDetector::countOverloaded() const noexcept
{
    if (resetRequested.load (std::memory_order_acquire))
        return 0;

    std::uint64_t count = 0;

    for (const auto& record : history)
        if (record.overloaded.load (std::memory_order_relaxed))
            ++count;

    return count;
}
