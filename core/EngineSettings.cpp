/*
 * Turns user parameters, host block size and sample rate into the record an engine is built from.
 * Most sizes follow from rateShift, the number of octaves the rate lies above 44.1 or 48 kHz, so
 * that windows cover similar time spans at higher rates.
 */
#include "EngineSettings.h"

#include "Config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace EngineSettings
{
namespace
{
    constexpr int kTopQuality = 5;
    constexpr int kMaxOrder = 14;

    int truncatedQuality (float quality) noexcept
    {
        int q = 0;
        return Config::truncateToInt (quality, q) ? q : 0;
    }
} // namespace

int rateShift (double sampleRate) noexcept
{
    // Rejects NaN and huge rates before the integer cast.
    if (! (sampleRate >= 1.0 && sampleRate < 1.0e9))
        return 0;

    const auto sr = static_cast<std::int64_t> (sampleRate);
    std::int64_t base = 0;
    if (sr % 44100 == 0)
        base = 44100;
    else if (sr % 48000 == 0)
        base = 48000;
    else
        return 0;

    auto k = sr / base;
    int shift = 0;
    // Counts halvings, rounding down: 88200 gives 1, 192000 gives 2, and 132300, three times the
    // base, gives 1.
    while (k > 1 || k < -1)
    {
        k /= 2;
        ++shift;
    }
    return shift;
}

int internalQuality (int quality, int shift) noexcept
{
    // Quality 4 ignores the rate, while the others drop one step per octave: quality 5 gives 4 at
    // shift 1 and 3 at shift 2.
    if (quality == 4)
        return 4;
    return std::clamp (quality - shift, 0, 4);
}

int processSize (int quality, int blockSize, int shift) noexcept
{
    if (quality == kTopQuality)
        return kMinProcessSize;

    // Halve the block while it stays even and at least 2^(shift + 8 - quality) after halving.
    const int exponent = std::clamp (shift + (kTopQuality - 1 - quality) + 4, 0, 30);
    // At quality 0 and shift 0 the floor is 256: a block of 512 becomes 256, but 480 stays whole
    // because 240 is too small. An odd block is never split.
    const std::int64_t floorSize = std::int64_t { 1 } << exponent;
    std::int64_t p = std::max (blockSize, 1);
    while (p % 2 == 0 && p / 2 >= floorSize)
        p /= 2;

    return std::max (static_cast<int> (p), kMinProcessSize);
}

int historyLength (int shift) noexcept
{
    // Gives 2048 samples at shift 0 and stops growing at 16384, from shift 3 on.
    return 1 << std::min (shift + 11, kMaxOrder);
}

bool isUsableSampleRate (double sampleRate) noexcept
{
    return sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
}

FlexibleVoiceTransformer::InitializeData makeRecord (const EngineParameters& params, int blockSize,
                                                     double sampleRate) noexcept
{
    const int shift = rateShift (sampleRate);
    const int q = truncatedQuality (params.quality);

    FlexibleVoiceTransformer::InitializeData record {};
    record.lowLatencyMode = params.lowLatencyMode;
    record.blockSize = blockSize;
    record.processSize = processSize (q, blockSize, shift);
    record.internalQuality = internalQuality (q, shift);
    record.fftOrder = std::min (shift + 10, kMaxOrder);
    // The two orders together stay within kMaxOrder: shift 0 gives 10 and 2, shift 3 gives 13 and
    // 1, shift 4 gives 14 and 0.
    record.extraOrder = shift + 10 > kMaxOrder ? 0 : std::min (shift + 12, kMaxOrder) - record.fftOrder;
    record.detectionLow = params.detectionHzLow;
    // Keeps the range from being inverted when the low limit is above the high one.
    record.detectionHigh = std::max (params.detectionHzHigh, params.detectionHzLow);
    record.firstRatioRange = { 0.5f, 2.0f };
    record.secondRatioRange = { 0.5f, 2.0f };
    record.sampleRate = static_cast<float> (sampleRate);
    record.pitchRatio = Config::ratio (params.pitch);
    record.formantRatio = Config::ratio (params.formant);
    // A huge power of two halves all the way to the floor, so the hop depends on quality and rate
    // but not on the host's block size.
    record.detectionHop = processSize (q, 1 << 30, shift);
    return record;
}
} // namespace EngineSettings
