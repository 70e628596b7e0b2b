/*
 * Smooths the joins where processed sound starts, stops or is replaced. Requests wait in atomic
 * flags until the next block, which goes through either processed or unprocessed. Both record what
 * they finally output, and a fade-out plays that record backwards while its gain falls, so it
 * starts at the last sample heard.
 */
#include "OutputFade.h"

#include <algorithm>
#include <cmath>

OutputFade::OutputFade()
    : fadeLength (static_cast<int> (44100.0 * kFadeSeconds)),
      heard (kMaxLength),
      fadeSource (kMaxLength)
{
}

void OutputFade::start (double sampleRate) noexcept
{
    // A rate that is not finite gives 0, which the clamp raises to 1, so the divisions by the
    // length stay valid.
    const double length = std::isfinite (sampleRate) ? std::round (sampleRate * kFadeSeconds) : 0.0;
    fadeLength.store (static_cast<int> (std::clamp (length, 1.0, static_cast<double> (kMaxLength))),
                      std::memory_order_relaxed);
    restartPending.store (true, std::memory_order_relaxed);
}

void OutputFade::takeRequests (int length) noexcept
{
    if (restartPending.load (std::memory_order_relaxed) && restartPending.exchange (false, std::memory_order_relaxed))
    {
        std::fill (heard.data.begin(), heard.data.end(), 0.0f);
        // kMaxLength is at least any fade length, so no old tail plays after a restart.
        fadeOutPosition = kMaxLength;
        fadeInPosition = 0;
        inGap = true;
        crossFadePending.store (false, std::memory_order_relaxed);
    }

    // The exchange comes before the inGap test, so a request made during a gap is used up without
    // effect.
    if (crossFadePending.load (std::memory_order_relaxed) && crossFadePending.exchange (false, std::memory_order_relaxed) && ! inGap)
        startFadeOut (length);
}

void OutputFade::startFadeOut (int length) noexcept
{
    std::size_t read = heard.writePos;
    for (int j = 0; j < length; ++j)
    {
        read = (read == 0 ? heard.size : read) - 1;
        fadeSource[static_cast<std::size_t> (j)] = heard.data[read];
    }
    fadeOutPosition = 0;
    fadeInPosition = 0;
    inGap = true;
}

void OutputFade::processed (float* output, int numSamples) noexcept
{
    const int length = fadeLength.load (std::memory_order_relaxed);
    takeRequests (length);
    inGap = false;

    if (fadeInPosition < length || fadeOutPosition < length)
    {
        // With length 4 the new sound gets gains 0, 0.25, 0.5, 0.75 and the tail 1, 0.75, 0.5,
        // 0.25, which always add up to 1.
        const float step = 1.0f / static_cast<float> (length);
        for (int i = 0; i < numSamples; ++i)
        {
            float y = output[i];
            if (fadeInPosition < length)
                y *= static_cast<float> (fadeInPosition++) * step;
            if (fadeOutPosition < length)
            {
                y += fadeSource[static_cast<std::size_t> (fadeOutPosition)] * static_cast<float> (length - fadeOutPosition) * step;
                ++fadeOutPosition;
            }
            output[i] = y;
        }
    }

    const int kept = std::min (numSamples, kMaxLength);
    heard.push (output + numSamples - kept, static_cast<std::size_t> (kept));
}

void OutputFade::unprocessed (float* output, int numSamples) noexcept
{
    const int length = fadeLength.load (std::memory_order_relaxed);
    takeRequests (length);
    // Only the first block of a gap starts the tail; later ones continue it, then give silence.
    if (! inGap)
        startFadeOut (length);

    const float step = 1.0f / static_cast<float> (length);
    int i = 0;
    for (; i < numSamples && fadeOutPosition < length; ++i, ++fadeOutPosition)
        output[i] = fadeSource[static_cast<std::size_t> (fadeOutPosition)] * static_cast<float> (length - fadeOutPosition) * step;
    std::fill (output + i, output + numSamples, 0.0f);

    const int kept = std::min (numSamples, kMaxLength);
    heard.push (output + numSamples - kept, static_cast<std::size_t> (kept));
}
