#include "FlexibleTransPitch.h"

#include <vesk/Statistics.h>
#include <vesk/VectorOps.h>
#include <vesk/Windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Bounds of the level correction of one grain; a grain whose repeats cancel (a pure tone
    // shifted by an octave) is not raised further.
    constexpr float kMinLevelGain = 0.25f;
    constexpr float kMaxLevelGain = 4.0f;

    int ceilToInt (float x) noexcept { return static_cast<int> (std::ceil (x)); }

    // Symmetric Hann window of n points, zero at both ends; a grain too short to have a middle is
    // silent, even when its samples are not finite.
    void applyHann (float* x, int n) noexcept
    {
        if (n < 3)
            std::fill_n (x, std::max (n, 0), 0.0f);
        else
            vesk::sig::winHannInPlace (x, n);
    }
} // namespace

FlexibleTransPitch::FlexibleTransPitch (bool lowLatencyMode, int fftSize, int oversamplingFactor, int processSize,
                                        float sampleRate, float detectionLow, float detectionHigh, float maxRatio)
    : chunkLength (processSize * oversamplingFactor),
      latency (lowLatencyMode ? 0 : fftSize * oversamplingFactor / 2),
      oversampledRate (static_cast<int> (static_cast<float> (oversamplingFactor) * sampleRate)),
      maxPeriod (ceilToInt (static_cast<float> (oversampledRate) / detectionLow)),
      grainReach (lowLatencyMode ? maxPeriod : 2 * maxPeriod),
      ringLength (chunkLength + latency + grainReach),
      markPosition (latency + grainReach),
      lastAnalysisPitch ((detectionLow + detectionHigh) * 0.5f),
      lastSynthesisPitch ((detectionLow + detectionHigh) * 0.5f),
      lowLatency (lowLatencyMode),
      minPitch (detectionLow),
      maxPitch (detectionHigh),
      grain (static_cast<std::size_t> (2 * maxPeriod)),
      periodBuffer (static_cast<std::size_t> (maxPeriod)),
      foldBuffer (static_cast<std::size_t> (2 * maxPeriod)),
      outputCapacity (ceilToInt (static_cast<float> (chunkLength) * maxRatio)),
      accumulatorLength (outputCapacity + 2 * maxPeriod),
      accumulatorBuffer (static_cast<std::size_t> (2 * accumulatorLength)),
      historyBuffer (static_cast<std::size_t> (2 * ringLength))
{
}

int FlexibleTransPitch::transpose (const float* oversampled, float pitchHz, float* shifted) noexcept
{
    // Out-of-range ratios or pitches would move marks and grains outside their arrays.
    const float ratio = std::isfinite (resampleRatio) ? std::clamp (resampleRatio, 0.5f, 2.0f) : 1.0f;
    const float f = std::isfinite (pitchHz) ? std::clamp (pitchHz, minPitch, maxPitch) : lastAnalysisPitch;
    const float synthesis = synthesisRatio.load (std::memory_order_relaxed);
    const float target = f * (std::isfinite (synthesis) ? std::clamp (synthesis, 0.25f, 4.0f) : 1.0f);

    // Grains laid along the analysis marks' own F0 add back up to the input, noise and all.
    const bool atAnalysisRate = target == f && lastSynthesisPitch == lastAnalysisPitch;

    const float produced = static_cast<float> (chunkLength) * ratio + outputCarry;
    const int d = std::clamp (static_cast<int> (produced), 1, outputCapacity);

    appendToHistory (oversampled);

    // The frequency moves linearly over the chunk from the previous chunk's value to the new one.
    const float g = 1.0f / static_cast<float> (oversampledRate);
    const float analysisStart = lastAnalysisPitch * g;
    const float analysisSlope = (f - lastAnalysisPitch) / static_cast<float> (chunkLength) * g;
    const float synthesisStart = lastSynthesisPitch * g;
    const float synthesisSlope = (target - lastSynthesisPitch) / static_cast<float> (d) * g;

    int l = 0;
    const auto synthesiseUpTo = [&] (int end)
    {
        for (; l < end; ++l)
        {
            float q = synthesisPhase + (synthesisStart + static_cast<float> (l) * synthesisSlope);
            if (synthesisPhase < 0.5f && q >= 0.5f)
            {
                layGrain (l);
                q -= 1.0f;
            }
            synthesisPhase = q;
        }
    };

    for (int k = 0; k < chunkLength; ++k)
    {
        float p = analysisPhase + (analysisStart + static_cast<float> (k) * analysisSlope);
        if (analysisPhase < 0.5f && p >= 0.5f)
        {
            const float increment = synthesisStart + static_cast<float> (std::min (l, d - 1)) * synthesisSlope;
            cutGrain (k, 1.0f / increment, atAnalysisRate);
            p -= 1.0f;
        }
        analysisPhase = p;

        const int end = static_cast<int> (static_cast<float> (k + 1) * ratio + outputCarry);
        synthesiseUpTo (std::min (end, d));
    }
    synthesiseUpTo (d);

    lastAnalysisPitch = f;
    markPosition -= chunkLength;
    lastSynthesisPitch = target;

    emitOutput (shifted, d);

    outputCarry = std::clamp (produced - static_cast<float> (d), 0.0f, 0.999999f);
    return d;
}

void FlexibleTransPitch::appendToHistory (const float* chunk) noexcept
{
    if (historyStart + ringLength + chunkLength > static_cast<int> (historyBuffer.size))
    {
        vesk::sig::copy (historyBuffer.data + historyStart, historyBuffer.data, ringLength);
        historyStart = 0;
    }
    vesk::sig::copy (chunk, historyBuffer.data + historyStart + ringLength, chunkLength);
    historyStart += chunkLength;
}

void FlexibleTransPitch::emitOutput (float* shifted, int d) noexcept
{
    float* window = accumulatorBuffer.data + accumulatorStart;
    vesk::sig::copy (window, shifted, d);

    const auto capacity = static_cast<int> (accumulatorBuffer.size);
    if (accumulatorStart + d + accumulatorLength <= capacity)
    {
        accumulatorStart += d;
        return;
    }
    const int pending = accumulatorLength - d;
    vesk::sig::copy (window + d, accumulatorBuffer.data, pending);
    vesk::sig::zero (accumulatorBuffer.data + pending, capacity - pending);
    accumulatorStart = 0;
}

void FlexibleTransPitch::cutGrain (int markIndex, float synthesisPeriod, bool atAnalysisRate) noexcept
{
    const float* unrolled = historyBuffer.data + historyStart;
    const int c = markIndex + grainReach; // trails sample markIndex by latency
    const int dist = c - markPosition;
    int start = markPosition >= 0 ? std::min (ringLength - dist, markPosition) : 0;
    start = std::clamp (start, 0, ringLength);

    int half = dist < 0 ? 0 : std::min (dist, maxPeriod);

    if (! lowLatency)
    {
        // Two periods centred on the previous mark.
        half = std::min ({ half, start, ringLength - start });
        std::copy_n (unrolled + (start - half), 2 * half, grain.data);
    }
    else
    {
        // The period after the previous mark, laid twice with blended ends.
        half = std::min (half, ringLength - start);
        float* period = periodBuffer.data;
        std::copy_n (unrolled + start, half, period);
        // The blend below loses a little power; the level is taken from the period as cut.
        inputPower = half > 0 ? vesk::sig::dotProd (period, period, half) / static_cast<float> (half) : 0.0f;

        const int fade = std::max (2, static_cast<int> (std::round (static_cast<float> (half) * crossFadeFraction)));
        if (2 * fade <= half)
        {
            for (int i = 0; i < fade; ++i)
            {
                const float w = 0.5f * static_cast<float> (i) / static_cast<float> (fade);
                const float a = period[fade - 1 - i];
                const float b = period[half - fade + i];
                period[fade - 1 - i] = b * w + (1.0f - w) * a;
                period[half - fade + i] = a * w + (1.0f - w) * b;
            }
        }
        std::copy_n (period, half, grain.data);
        std::copy_n (period, half, grain.data + half);
    }

    grainHalf = half;
    applyHann (grain.data, 2 * grainHalf);
    if (! lowLatency)
    {
        // The input's power under the window. The grain folded onto its own period gives the same
        // for a voice that repeats exactly at the marks, but up to a quarter less for breath,
        // consonants and a period that drifts from the marks, which left those quieter.
        const float* source = unrolled + (start - half);
        inputPower = half > 0 ? vesk::sig::dotProd (grain.data, source, 2 * half) / static_cast<float> (half) : 0.0f;
    }
    if (lowLatency || ! atAnalysisRate)
        vesk::sig::mulCInPlace (levelGain (synthesisPeriod, inputPower), grain.data, 2 * grainHalf);
    markPosition = c;
}

float FlexibleTransPitch::levelGain (float synthesisPeriod, float reference) noexcept
{
    // Grains repeated at the analysis period add back up to the input. Repeated at another period
    // they overlap more or less, and their sum is louder or quieter: the steady output of one
    // grain repeated every P samples is the grain folded onto P samples. The gain brings that
    // power back to the input's: the two periods of a grain folded onto one, or the single
    // period a low-latency grain repeats.
    if (grainHalf < 2)
        return 1.0f;
    if (! lowLatency && ! (std::abs (synthesisPeriod - static_cast<float> (grainHalf)) > 1.0f))
        return 1.0f;

    const float repeated = foldedPower (std::max (1, static_cast<int> (std::lround (synthesisPeriod))));
    if (! (repeated > 0.0f && reference > 0.0f))
        return 1.0f;
    return std::clamp (std::sqrt (reference / repeated), kMinLevelGain, kMaxLevelGain);
}

float FlexibleTransPitch::foldedPower (int period) noexcept
{
    const int length = 2 * grainHalf;
    if (period >= length)
        return vesk::sig::dotProd (grain.data, grain.data, length) / static_cast<float> (period);

    float* fold = foldBuffer.data;
    vesk::sig::copy (grain.data, fold, period);
    for (int offset = period; offset < length; offset += period)
        vesk::sig::addInPlace (grain.data + offset, fold, std::min (period, length - offset));
    return vesk::sig::dotProd (fold, fold, period) / static_cast<float> (period);
}

void FlexibleTransPitch::layGrain (int outputIndex) noexcept
{
    const int length = 2 * grainHalf;
    const int begin = outputIndex + maxPeriod - grainHalf;
    if (length <= 0 || begin < 0 || begin + length > accumulatorLength)
        return;

    vesk::sig::addInPlace (grain.data, accumulatorBuffer.data + accumulatorStart + begin, length);
}
