#pragma once

#include "RingBuffer.h"

#include <vesk/FixedArray.h>

#include <atomic>

/** Keeps anything but the processed voice off the output. When a block cannot be processed the
    output fades to silence from the last processed samples (played backwards, so the first one
    continues the last one heard); the next processed output fades back in. Both fades overlap
    when a gap is shorter than a fade.

    Thread safety: start and crossFadeNext on any thread; processed and unprocessed on the audio thread only. */
class OutputFade
{
public:
    /** Fade length in seconds: long enough to stay free of clicks, short enough not to be heard as one. */
    static constexpr double kFadeSeconds = 0.005;
    /** The longest fade, at the highest rate an engine is built for. */
    static constexpr int kMaxLength = 3840;

    OutputFade();

    /** The device starts (again) at this rate: the fade length follows it, and what was heard
        before is forgotten. Any thread. */
    void start (double sampleRate) noexcept;

    /** The next processed output comes from a new engine: cross-fade to it. Any thread. */
    void crossFadeNext() noexcept { crossFadePending.store (true, std::memory_order_relaxed); }

    /** Passes the processed output, fading it in after a gap. */
    void processed (float* output, int numSamples) noexcept;

    /** Overwrites output with the fade-out of what was heard last, then silence. */
    void unprocessed (float* output, int numSamples) noexcept;

private:
    void takeRequests (int length) noexcept;
    void startFadeOut (int length) noexcept;

    std::atomic<int> fadeLength;
    std::atomic<bool> restartPending { false };
    std::atomic<bool> crossFadePending { false };
    RingBuffer heard;                               // the last samples that went out
    vesk::container::fixed_array<float> fadeSource; // those samples, newest first, frozen at a gap
    int fadeOutPosition = kMaxLength;               // samples of the fade-out played so far
    int fadeInPosition = 0;                         // samples of the fade-in played so far
    bool inGap = true;
};
