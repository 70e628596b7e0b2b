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
    previousEndWallNs = 0;
    reference = {};
    hasReference = true;
    anyStartLagNs = waitedStartLagNs = std::numeric_limits<double>::infinity();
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

    if (samplesInWindow * 2 >= windowSamples)
    {
        // A start the device made the program wait for is where the device stood; one right
        // after the previous callback only shows that the device had audio ready.
        const auto waitedNs = start.wallNs - previousEndWallNs;
        considerStart (start, static_cast<double> (waitedNs) * 4.0 >= audioNsOf (static_cast<std::int64_t> (samples)));
    }

    previousEndWallNs = wallNs;

    // Windows run through the warm-up as well, unrecorded, so the first recorded one has a
    // reference; it starts where the warm-up ends.
    const bool recording = deliveredSamples >= warmupSamples;

    if (! recording)
    {
        deliveredSamples += samples;

        if (deliveredSamples >= warmupSamples)
        {
            const auto& point = hasSteadyStart() ? steadyStart() : reference;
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
        const auto& steadiest = steadyStart();
        const bool lateAtItsSteadiestStart = static_cast<double> (steadiest.wallNs - reference.wallNs)
                                             > kTolerance * audioNsOf (steadiest.samples - reference.samples);

        const Point next { steadiest.wallNs - wallNs, steadiest.samples - static_cast<std::int64_t> (samplesInWindow) };
        closeWindow (lateAtItsEnd && lateAtItsSteadiestStart, recording);
        reference = next;
    }
}

void BusyDetector::considerStart (Point start, bool waitedFor) noexcept
{
    // Against a clock 5 % slower than real time, so that of two starts about equally on time the
    // later wins (the measure then ends near the window's end) unless it woke up notably late.
    const auto lagNs = static_cast<double> (start.wallNs) - kSelectionSlope * audioNsOf (start.samples);

    if (lagNs <= anyStartLagNs)
    {
        anyStartLagNs = lagNs;
        anyStart = start;
    }

    if (waitedFor && lagNs <= waitedStartLagNs)
    {
        waitedStartLagNs = lagNs;
        waitedStart = start;
    }
}

bool BusyDetector::hasSteadyStart() const noexcept
{
    return anyStartLagNs < std::numeric_limits<double>::infinity();
}

const BusyDetector::Point& BusyDetector::steadyStart() const noexcept
{
    // A device that never made the program wait is running flat out; any start then has to do.
    return waitedStartLagNs < std::numeric_limits<double>::infinity() ? waitedStart : anyStart;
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
    previousEndWallNs = 0;
    anyStartLagNs = waitedStartLagNs = std::numeric_limits<double>::infinity();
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
