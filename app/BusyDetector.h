#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Watches whether the audio device's callbacks keep pace with real time.

    The audio thread calls enter() and exit() around every callback; any thread may request a
    reset, which the audio thread applies at its next enter(). After a warm-up of about one second,
    callbacks are grouped into windows of about 0.1 s of audio; a window whose wall time (gaps
    between callbacks plus time inside them) exceeds its audio duration by more than 1 % is judged
    overloaded. The judgements of the last kHistorySize windows are kept. */
class BusyDetector
{
public:
    /** Source of steady time in nanoseconds; injectable so that windows can be tested by frame. */
    class Clock
    {
    public:
        virtual ~Clock() = default;
        /** Steady time in ns; called on the audio thread, must not block or allocate. */
        [[nodiscard]] virtual std::int64_t nowNs() const noexcept = 0;
    };

    /** The process's steady clock. */
    static const Clock& steadyClock() noexcept;

    struct WindowRecord
    {
        std::atomic<bool> overloaded { false }; // written by the audio thread, read by the notifier
        std::int64_t processingNs = 0;
        std::int64_t gapNs = 0;
        std::int64_t totalNs = 0;
    };

    static constexpr std::size_t kHistorySize = 20;
    static constexpr double kWindowSeconds = 0.1;
    static constexpr double kTolerance = 1.01;
    static constexpr std::uint64_t kOverloadThreshold = 4;

    /** Set up for 44100 Hz and 512 samples; the clock must outlive the detector. */
    explicit BusyDetector (const Clock& clock = steadyClock());

    /** Asks the audio thread to restart at this rate (Hz) and block size (samples); any thread.
        Rates or sizes below 1 are ignored. A newer request replaces one not yet applied. */
    void requestReset (double newSampleRate, int newBlockSize) noexcept;

    /** Start of a device callback; audio thread. Applies a waiting reset first. */
    void enter() noexcept;

    /** End of a device callback's processing; audio thread. */
    void exit() noexcept;

    /** Overloaded windows among the last kHistorySize; 0 while a reset waits. Any thread. */
    [[nodiscard]] std::uint64_t countOverloaded() const noexcept;

    /** Rate in Hz and block size in samples of the last applied reset; any thread. */
    [[nodiscard]] std::uint64_t getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    [[nodiscard]] std::uint64_t getBlockSize() const noexcept { return blockSize.load (std::memory_order_relaxed); }

    /** Derived figures of the last applied reset; audio thread, or any thread while no device runs. */
    [[nodiscard]] std::uint64_t getBlocksPerWindow() const noexcept { return blocksPerWindow; }
    [[nodiscard]] std::int64_t getAllowedWindowNs() const noexcept { return allowedWindowNs; }
    [[nodiscard]] std::uint64_t getWarmupCallbacks() const noexcept { return warmupCallbacks; }

private:
    void applyReset (std::uint64_t rate, std::uint64_t size) noexcept;

    const Clock& clock;

    std::atomic<std::uint64_t> sampleRate { 44100 }; // written by the audio thread, read by the notifier
    std::atomic<std::uint64_t> blockSize { 512 };

    // Audio thread only once the device runs.
    double blockSeconds = 0.0;
    std::uint64_t blocksPerWindow = 1;
    std::int64_t allowedWindowNs = 0;
    std::uint64_t warmupCallbacks = 0;
    bool started = false;
    std::uint64_t callbackCount = 0;
    std::uint64_t writeIndex = 0;
    std::array<WindowRecord, kHistorySize> history;
    std::int64_t processingNs = 0;
    std::int64_t gapNs = 0;
    std::int64_t lastTimestamp = 0;

    // Written by the requester (values first, then the flag with release order).
    std::atomic<bool> resetRequested { false };
    std::atomic<std::uint64_t> requestedSampleRate { 44100 };
    std::atomic<std::uint64_t> requestedBlockSize { 512 };
};
