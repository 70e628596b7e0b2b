#include "BusyDetector.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>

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
    rateHz = static_cast<double> (rate);
    nsPerSample = 1.0e9 / rateHz;
    blocksPerWindow = static_cast<std::uint64_t> (std::ceil (kWindowSeconds / blockSeconds));
    allowedWindowNs = static_cast<std::int64_t> (((static_cast<double> (blocksPerWindow) * blockSeconds) * kTolerance) * 1.0e9);
    warmupCallbacks = static_cast<std::uint64_t> (static_cast<float> (rate) / static_cast<float> (size));
    windowSamples = blocksPerWindow * size;
    warmupSamples = warmupCallbacks * size;
    deliveredSamples = 0;

    for (auto& record : history)
    {
        record.overloaded.store (false, std::memory_order_relaxed);
        record.processingNs = record.gapNs = record.totalNs = 0;
    }

    samplesInWindow = 0;
    processingNs = gapNs = 0;
    reference = {};
    hasReference = true;
    furthestLagNs = -std::numeric_limits<double>::infinity();
    lastTimestamp = clock.nowNs();
    started = false;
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

    gapNs += t0 - lastTimestamp;
    lastTimestamp = t0;
}

void BusyDetector::exit (int numSamples) noexcept
{
    const auto t1 = clock.nowNs();
    const auto samples = static_cast<std::uint64_t> (std::max (numSamples, 0));

    if (samples != 0 && samples != blockSize.load (std::memory_order_relaxed))
        blockSize.store (samples, std::memory_order_relaxed);

    const auto entryTimestamp = lastTimestamp;
    processingNs += t1 - lastTimestamp;
    lastTimestamp = t1;
    samplesInWindow += samples;

    const auto wallNs = gapNs + processingNs;

    const Point start { wallNs - (t1 - entryTimestamp), static_cast<std::int64_t> (samplesInWindow - samples) };

    // After a stall, the first callback that follows is the one on time.
    if (! hasReference)
    {
        reference = start;
        hasReference = true;
    }

    // A callback that ends in the window's second half offers its start and its end.
    if (samplesInWindow * 2 >= windowSamples)
    {
        considerPoint (start);
        considerPoint ({ wallNs, static_cast<std::int64_t> (samplesInWindow) });
    }

    // Windows run through the warm-up as well, unrecorded, so the first recorded one has a
    // reference; it starts where the warm-up ends.
    const bool recording = deliveredSamples >= warmupSamples;

    if (! recording)
    {
        deliveredSamples += samples;

        if (deliveredSamples >= warmupSamples)
        {
            const auto& point = furthestLagNs > -std::numeric_limits<double>::infinity() ? furthestBehind : reference;
            const Point next { point.wallNs - wallNs, point.samples - static_cast<std::int64_t> (samplesInWindow) };
            closeWindow (false, false);
            reference = next;
            return;
        }
    }

    if (static_cast<double> (wallNs) - audioNsOf (static_cast<std::int64_t> (samplesInWindow)) > static_cast<double> (allowedWindowNs))
    {
        // No burst of later callbacks makes up for that much: the device has lost audio.
        closeWindow (true, recording);
        hasReference = false;
    }
    else if (samplesInWindow >= windowSamples)
    {
        const auto budgetNs = static_cast<std::int64_t> (((static_cast<double> (samplesInWindow) / rateHz) * kTolerance) * 1.0e9);
        const bool lateAtItsEnd = wallNs > budgetNs;
        const bool lateAtItsFurthestBehind = static_cast<double> (furthestBehind.wallNs - reference.wallNs)
                                             > kTolerance * audioNsOf (furthestBehind.samples - reference.samples);

        const Point next { furthestBehind.wallNs - wallNs, furthestBehind.samples - static_cast<std::int64_t> (samplesInWindow) };
        closeWindow (lateAtItsEnd && lateAtItsFurthestBehind, recording);
        reference = next;
    }
}

void BusyDetector::considerPoint (Point point) noexcept
{
    const auto lagNs = static_cast<double> (point.wallNs) - audioNsOf (point.samples);

    if (lagNs >= furthestLagNs)
    {
        furthestLagNs = lagNs;
        furthestBehind = point;
    }
}

void BusyDetector::closeWindow (bool overloaded, bool record) noexcept
{
    if (record)
    {
        auto& entry = history[writeIndex];
        entry.processingNs = processingNs;
        entry.gapNs = gapNs;
        entry.totalNs = processingNs + gapNs;
        entry.overloaded.store (overloaded, std::memory_order_relaxed);
        writeIndex = (writeIndex + 1) % kHistorySize;
    }

    samplesInWindow = 0;
    processingNs = gapNs = 0;
    furthestLagNs = -std::numeric_limits<double>::infinity();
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
