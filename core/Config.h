/*
 * Defines the parameter table, the text shown for each value and the conversions between slider
 * positions and factors. The engine settings and the processor look parameters up by the ids here,
 * and the text functions share truncateToInt, so odd float values never reach an undefined cast.
 */
#pragma once

#include "ParameterConfig.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>

namespace Config
{

/** Maps a Pitch or Formant position 0..1 to a factor 0.5..2 (0.5 gives 1). */
inline float ratio (float v) noexcept
{
    // Two straight lines meet at position 0.5: 0.25 gives 0.75 and 0.75 gives 1.5. Nothing is
    // clamped here, so a position outside 0..1 gives a factor outside 0.5..2.
    if (v < 0.5f)
        return (2.0f * v) * 0.5f + 0.5f;

    return (v - 0.5f) * 2.0f + 1.0f;
}

/** The position 0..1 whose factor is r: the inverse of ratio, clamped to the slider's range. */
inline float positionOfRatio (float r) noexcept
{
    // Picks the branch by factor, as ratio picks it by position: 1.5 gives 0.75 and 0.75 gives
    // 0.25.
    const float v = r < 1.0f ? (r - 0.5f) * 2.0f * 0.5f : (r - 1.0f) * 0.5f + 0.5f;
    // Written as a negation so that NaN also ends up at 0.
    if (! (v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

/** Truncates toward zero; values that no int32 can hold (NaN, infinities) give `fallback`. */
inline bool truncateToInt (float value, int& result) noexcept
{
    // 2^31 is exactly representable; everything strictly inside (-2^31 - 1, 2^31) truncates safely.
    constexpr float limit = 2147483648.0f;
    // The negated test also catches NaN. On false, result is not written, so callers set their own
    // default first.
    if (! (value > -limit - 1.0f && value < limit))
        return false;

    result = static_cast<int> (value);
    return true;
}

namespace StrFunc
{
    inline ParameterStringFunction qualityFunc()
    {
        return [] (float value, int) -> juce::String {
            static const char* const names[] = { "Very Low", "Low", "Middle", "High", "Very High", "Ultimate" };
            int q = -1;
            // Truncation comes before the range check, so 5.9 still reads "Ultimate" and -0.5
            // reads "Very Low".
            if (! truncateToInt (value, q) || q < 0 || q > 5)
                return "42";
            return names[q];
        };
    }

    inline ParameterStringFunction intFunc()
    {
        return [] (float value, int) -> juce::String {
            int i = 0;
            if (! truncateToInt (value, i))
                i = 0;
            return juce::String (i);
        };
    }

    inline ParameterStringFunction percentFunc()
    {
        return [] (float value, int) -> juce::String {
            // Shows the factor, not the position: 0 reads "50%", 0.5 reads "100%" and 1 reads
            // "200%".
            const float percent = ratio (value) * 100.0f;
            int p = 0;
            if (! truncateToInt (percent, p))
                p = 0;
            return juce::String (p) + "%";
        };
    }

    inline ParameterStringFunction decibelFunc()
    {
        return [] (float value, int) -> juce::String {
            std::stringstream stream;
            stream << std::fixed << std::setprecision (1) << static_cast<double> (value);
            return juce::String (stream.str()) + "dB";
        };
    }
} // namespace StrFunc

// Internal linkage on purpose: every translation unit holds its own copy of the table.
static const ParameterConfig<bool> kLowLatencyMode { "low_latency_mode", "LowLatencyMode", false };
static const ParameterConfig<int> kQuality { "new_quality", "Quality", 0, { 0, 5 }, StrFunc::qualityFunc() };
static const ParameterConfig<float> kDetectionHzLow { "detection_hz_low", "DetectionHzLow", 50.0f, { 50.0f, 200.0f }, StrFunc::intFunc() };
static const ParameterConfig<float> kDetectionHzHigh { "detection_hz_high", "DetectionHzHigh", 800.0f, { 400.0f, 2000.0f }, StrFunc::intFunc() };
static const ParameterConfig<float> kNoisegateThreshold { "noisegate_threshold", "NoisegateThreshold", -30.0f, { -60.0f, 0.0f }, StrFunc::decibelFunc() };
static const ParameterConfig<int> kZerocrossThreshold { "zerocross_threshold", "ZerocrossThreshold", 10, { 0, 100 }, StrFunc::intFunc() };
static const ParameterConfig<float> kGain { "gain", "Gain", 0.0f, { -6.0f, 30.0f }, StrFunc::decibelFunc() };
// Formant and Pitch hold slider positions, not factors; their middle, 0.5, leaves the voice
// unchanged.
static const ParameterConfig<float> kFormant { "formant", "Formant", 0.5f, { 0.0f, 1.0f }, StrFunc::percentFunc() };
static const ParameterConfig<float> kPitch { "pitch", "Pitch", 0.5f, { 0.0f, 1.0f }, StrFunc::percentFunc() };

// Forms part of the property names CurveState uses, such as "points_datawave_shaper" and
// "wave_shapersize". With another value, curves in saved states would no longer be found.
static const juce::String kWaveShaperID { "wave_shaper" };
static const juce::String kVersionID { "parameter_version" };

} // namespace Config
