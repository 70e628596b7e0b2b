#include "FlexibleTransPitch.h"

#include <vesk/Statistics.h>
#include <vesk/VectorOps.h>
#include <vesk/Windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTwoPi = 6.2831853f;
// Bounds of the level correction of one grain; a grain whose repeats cancel (a pure tone
// shifted by an octave) is not raised further.
constexpr float kMinLevelGain = 0.25f;
constexpr float kMaxLevelGain = 4.0f;
// The period of the voice is looked for this far (a fraction) around the detected one: the
// detector's lag behind a glide, never an octave.
constexpr float kPeriodSearchRange = 0.1f;
// The period search compares samples at about this rate (Hz), whatever the oversampling.
constexpr int kPeriodSearchRate = 32000;
// Normalised difference between two periods above which the input shows no clear period.
constexpr float kMaxPeriodDifference = 0.3f;
// A period's energy is taken to have a centre when the circular mean of its distribution
// reaches this share of the total: a clear pulse, not two lumps of formant ringing.
constexpr float kMinConcentration = 0.5f;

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
      // Two periods behind the analysis position: normal grains reach one period back from the
      // previous mark, and the period search compares the period before it with the one after.
      grainReach (2 * maxPeriod),
      ringLength (chunkLength + latency + grainReach),
      markPosition (latency + grainReach),
      lastAnalysisPitch ((detectionLow + detectionHigh) * 0.5f),
      lastSynthesisPitch ((detectionLow + detectionHigh) * 0.5f),
      lowLatency (lowLatencyMode),
      minPitch (detectionLow),
      maxPitch (detectionHigh),
      searchStride (std::max (1, oversampledRate / kPeriodSearchRate)),
      searchSamples (static_cast<std::size_t> (2 * (maxPeriod / searchStride + 2))),
      searchEnergy (static_cast<std::size_t> (2 * (maxPeriod / searchStride + 2) + 1)),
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
    const float scale = std::isfinite (synthesis) ? std::clamp (synthesis, 0.25f, 4.0f) : 1.0f;
    const float target = f * scale;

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

    // A grain cut one period of the input long is repeated at that period over the ratio, so the
    // output's pitch follows the very periods it is made of; others follow the detected pitch.
    const auto synthesisStep = [&] (int at) {
        return alignedPeriod > 0.0f ? scale / alignedPeriod : synthesisStart + static_cast<float> (at) * synthesisSlope;
    };

    int l = 0;
    const auto synthesiseUpTo = [&] (int end) {
        for (; l < end; ++l)
        {
            float q = synthesisPhase + synthesisStep (l);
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
            // The phase is moved to where the mark lands, so the next one is due a period after it.
            const int due = k + grainReach;
            const int mark = alignMark (due);
            const float step = analysisStart + static_cast<float> (k) * analysisSlope;
            if (mark > ringLength)
            {
                // The period after the previous mark has not all arrived: wait for it.
                p = 0.5f - static_cast<float> (mark - due) * step;
            }
            else
            {
                // A grain cut just after a repeat point would wait almost a period to be laid, and
                // the output would trail the input by that much more; it takes the place of the
                // grain laid there instead, if none of that grain has been played yet.
                const float synthesisPeriod = 1.0f / synthesisStep (std::min (l, d - 1));
                const int reach = std::max (grainHalf, std::min (mark - markPosition, maxPeriod));
                const bool replaces = grainLaid && static_cast<float> (l - laidIndex) < 0.5f * synthesisPeriod
                                      && laidIndex + maxPeriod - reach >= 0;
                if (replaces)
                    withdrawGrain (laidIndex);
                cutGrain (mark - grainReach, synthesisPeriod, atAnalysisRate);
                if (replaces)
                    layGrain (laidIndex);
                p -= 1.0f + static_cast<float> (mark - due) * step;
            }
        }
        analysisPhase = p;

        const int end = static_cast<int> (static_cast<float> (k + 1) * ratio + outputCarry);
        synthesiseUpTo (std::min (end, d));
    }
    synthesiseUpTo (d);

    lastAnalysisPitch = f;
    markPosition -= chunkLength;
    laidIndex -= d;
    lastSynthesisPitch = synthesisStep (d - 1) * static_cast<float> (oversampledRate);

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

int FlexibleTransPitch::alignMark (int due) noexcept
{
    // Marks spaced by the detected pitch alone drift against the voice wherever the detector
    // trails it (a glide, vibrato), and each new grain then joins the output with a jump in phase
    // that breaks its period. The mark is put one period of the input itself after the previous
    // one: the lag, near the detected period, at which the period before the previous mark best
    // matches the one after it. Input without a clear period keeps the mark where it was due.
    const int previous = markPosition;
    const int expected = due - previous;
    const int s = searchStride;
    const float range = static_cast<float> (expected) * kPeriodSearchRange;
    const int shortest = std::max (2, ceilToInt (static_cast<float> (expected) - range) / s);
    const int longest = std::min ({ static_cast<int> (static_cast<float> (expected) + range) / s, maxPeriod / s,
                                    std::max (previous, 0) / s });
    const int window = std::min ((expected + s - 1) / s, (ringLength - 1 - previous) / s + 1);
    alignedPeriod = 0.0f;
    if (previous < 0 || expected > maxPeriod || longest - shortest < 2 || 2 * window < expected / s)
        return due;

    // x[m] is unrolled[previous + (m - longest) s]: x + longest is the previous mark.
    const float* unrolled = historyBuffer.data + historyStart;
    float* x = searchSamples.data;
    float* energy = searchEnergy.data;
    const int count = longest + window;
    energy[0] = 0.0f;
    for (int m = 0; m < count; ++m)
    {
        x[m] = unrolled[previous + (m - longest) * s];
        energy[m + 1] = energy[m] + x[m] * x[m];
    }

    const float* after = x + longest;
    const float afterEnergy = energy[count] - energy[longest];
    if (! (afterEnergy > 0.0f))
        return due;
    const auto difference = [&] (int lag) {
        const float total = afterEnergy + energy[longest - lag + window] - energy[longest - lag];
        return 1.0f - 2.0f * vesk::sig::dotProd (after - lag, after, window) / total;
    };

    int best = shortest;
    float least = difference (shortest);
    for (int lag = shortest + 1; lag <= longest; ++lag)
    {
        const float value = difference (lag);
        if (value < least)
        {
            least = value;
            best = lag;
        }
    }
    // A least difference on the edge of the range is a period outside it: the detector is off.
    if (best == shortest || best == longest || ! (least < kMaxPeriodDifference))
        return due;

    const float left = difference (best - 1);
    const float right = difference (best + 1);
    const float curvature = left - 2.0f * least + right;
    const float offset = curvature > 0.0f ? std::clamp (0.5f * (left - right) / curvature, -0.5f, 0.5f) : 0.0f;
    alignedPeriod = (static_cast<float> (best) + offset) * static_cast<float> (s);

    // The mark also moves onto the centre of the period's energy (the glottal pulse): a grain
    // centred between pulses, where neighbouring harmonics are in opposite phase, loses the odd
    // harmonics of the output once it is laid 1.5 times as often, which then sounds an octave up.
    const float* period = after - best;
    const float w = kTwoPi / static_cast<float> (best);
    float re = 0.0f, im = 0.0f;
    for (int j = 0; j < best; ++j)
    {
        const float e = period[j] * period[j];
        re += e * std::cos (w * static_cast<float> (j));
        im += e * std::sin (w * static_cast<float> (j));
    }
    float shift = 0.0f;
    const float total = energy[longest] - energy[longest - best];
    if (std::hypot (re, im) >= kMinConcentration * total)
        shift = std::atan2 (im, re) / kTwoPi * alignedPeriod; // from the mark, within half a period
    return previous + static_cast<int> (std::lround (alignedPeriod + shift));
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

        // The period's end is blended into the input that came just before its start, so the
        // second copy follows the first as the input itself continued.
        const int fade = std::max (2, static_cast<int> (std::round (static_cast<float> (half) * crossFadeFraction)));
        if (fade < half && start >= fade)
        {
            const float* before = unrolled + start - fade;
            for (int i = 0; i < fade; ++i)
            {
                const float w = static_cast<float> (i + 1) / static_cast<float> (fade + 1);
                period[half - fade + i] += w * (before[i] - period[half - fade + i]);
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
    const bool repeatedAtItsPeriod = ! lowLatency && ! (std::abs (synthesisPeriod - static_cast<float> (half)) > 1.0f);
    shortenGrain (unrolled + start, synthesisPeriod);
    if (! repeatedAtItsPeriod && (lowLatency || ! atAnalysisRate))
        vesk::sig::mulCInPlace (levelGain (synthesisPeriod, inputPower), grain.data, 2 * grainHalf);
    markPosition = c;
    grainLaid = false;
}

void FlexibleTransPitch::shortenGrain (const float* centre, float synthesisPeriod) noexcept
{
    // A grain of two input periods repeated more often than once a period overlaps itself
    // several times, and the overlap cancels every harmonic that is not a multiple of the ratio:
    // on a voice whose fundamental stands well above the rest, an octave up came out 1-2 dB quiet
    // and more. Two synthesis periods around the same centre overlap only with their neighbours.
    const int half = static_cast<int> (std::lround (synthesisPeriod));
    if (half < 2 || half >= grainHalf)
        return;
    if (lowLatency)
    {
        // The period laid twice, seen around its seam.
        const float* period = periodBuffer.data;
        std::copy_n (period + grainHalf - half, half, grain.data);
        std::copy_n (period, half, grain.data + half);
    }
    else
    {
        std::copy_n (centre - half, 2 * half, grain.data);
    }
    grainHalf = half;
    applyHann (grain.data, 2 * grainHalf);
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
    laidIndex = outputIndex;
    grainLaid = true;
}

void FlexibleTransPitch::withdrawGrain (int outputIndex) noexcept
{
    const int length = 2 * grainHalf;
    const int begin = outputIndex + maxPeriod - grainHalf;
    if (length > 0 && begin >= 0 && begin + length <= accumulatorLength)
        vesk::sig::subInPlace (grain.data, accumulatorBuffer.data + accumulatorStart + begin, length);
}
