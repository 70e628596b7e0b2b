#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Watches whether the audio device's callbacks keep pace with real time.

    The audio thread calls enter() and exit() around every callback; any thread may request a
    reset, which the audio thread applies at its next enter(). After a warm-up of about one second
    of audio, callbacks are grouped into windows of about 0.1 s of the audio they really carried
    (the device may change its block size without a restart); a window whose wall time (gaps
    between callbacks plus time inside them) exceeds that audio by more than 1 % is judged
    overloaded. The judgements of the last kHistorySize windows are kept.

    Some devices deliver callbacks in bursts (an ALSA device on a JACK server hands over a whole
    period as several blocks at once, then waits), so a window may end anywhere within a burst
    and borrow time from the next one. A window is therefore judged overloaded only when it is
    also late between steady points: from a steady start of a callback in the second half of the
    window before to one in this window. Steady starts are those the device made the program
    wait for (the first of a burst): they show where the device stands, whatever the processing
    took. A callback so late that its window alone has lost more than a whole window's budget
    closes that window at once as overloaded, so that stalls close together count one by one. */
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
    static constexpr double kSelectionSlope = 1.05;
    static constexpr std::uint64_t kOverloadThreshold = 4;

    /** Set up for 44100 Hz and 512 samples; the clock must outlive the detector. */
    explicit BusyDetector (const Clock& clock = steadyClock());

    /** Asks the audio thread to restart at this rate (Hz) and block size (samples); any thread.
        Rates or sizes below 1 are ignored. A newer request replaces one not yet applied. */
    void requestReset (double newSampleRate, int newBlockSize) noexcept;

    /** Start of a device callback; audio thread. Applies a waiting reset first. */
    void enter() noexcept;

    /** End of a device callback's processing, which carried this many samples; audio thread. */
    void exit (int numSamples) noexcept;

    /** Overloaded windows among the last kHistorySize; 0 while a reset waits. Any thread. */
    [[nodiscard]] std::uint64_t countOverloaded() const noexcept;

    /** Rate in Hz of the last applied reset, and block size in samples of the last callback
        (of the last applied reset before the first callback); any thread. */
    [[nodiscard]] std::uint64_t getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    [[nodiscard]] std::uint64_t getBlockSize() const noexcept { return blockSize.load (std::memory_order_relaxed); }

    /** Derived figures of the last applied reset, for its block size: callbacks of that size in a
        window, the wall-time budget of such a window, callbacks of that size in the warm-up.
        Audio thread, or any thread while no device runs. */
    [[nodiscard]] std::uint64_t getBlocksPerWindow() const noexcept { return blocksPerWindow; }
    [[nodiscard]] std::int64_t getAllowedWindowNs() const noexcept { return allowedWindowNs; }
    [[nodiscard]] std::uint64_t getWarmupCallbacks() const noexcept { return warmupCallbacks; }

private:
    /** A moment within a window: wall time and audio since the window began. */
    struct Point
    {
        std::int64_t wallNs = 0;
        std::int64_t samples = 0;
    };

    void applyReset (std::uint64_t rate, std::uint64_t size) noexcept;
    void considerStart (Point start, bool waitedFor) noexcept;
    [[nodiscard]] bool hasSteadyStart() const noexcept;
    [[nodiscard]] const Point& steadyStart() const noexcept;
    void closeWindow (bool overloaded, bool record) noexcept;
    [[nodiscard]] double audioNsOf (std::int64_t samples) const noexcept { return static_cast<double> (samples) * nsPerSample; }

    const Clock& clock;

    std::atomic<std::uint64_t> sampleRate { 44100 }; // written by the audio thread, read by the notifier
    std::atomic<std::uint64_t> blockSize { 512 };

    // Audio thread only once the device runs.
    double blockSeconds = 0.0;
    double rateHz = 44100.0;
    double nsPerSample = 0.0;
    std::uint64_t blocksPerWindow = 1;
    std::int64_t allowedWindowNs = 0;
    std::uint64_t warmupCallbacks = 0;
    std::uint64_t windowSamples = 1;    // audio that fills a window
    std::uint64_t warmupSamples = 0;    // audio after a reset that is not measured
    std::uint64_t deliveredSamples = 0; // since the reset, counted until the warm-up is over
    bool started = false;
    std::uint64_t writeIndex = 0;
    std::array<WindowRecord, kHistorySize> history;

    // The current window.
    std::uint64_t samplesInWindow = 0;
    std::int64_t processingNs = 0;
    std::int64_t gapNs = 0;
    // The least late starts of callbacks in the window's second half, with their lags: wall time
    // less kSelectionSlope times the audio time.
    Point waitedStart; // among starts the device made the program wait for
    double waitedStartLagNs = 0.0;
    Point anyStart; // among all starts
    double anyStartLagNs = 0.0;
    std::int64_t previousEndWallNs = 0; // end of the callback before, since the window began
    Point reference;                    // steadyStart() of the window before, counted from this one's start
    bool hasReference = true;           // false from a stall to the next callback
    std::int64_t lastTimestamp = 0;

    // Written by the requester (values first, then the flag with release order).
    std::atomic<bool> resetRequested { false };
    std::atomic<std::uint64_t> requestedSampleRate { 44100 };
    std::atomic<std::uint64_t> requestedBlockSize { 512 };
};
