#pragma once

#include "FlexibleVoiceTransformer.h"

/** The parameter values that shape an engine, as the rebuild reads them (raw, not normalised). */
struct EngineParameters
{
    bool lowLatencyMode = false;
    float quality = 0.0f;
    float detectionHzLow = 50.0f;
    float detectionHzHigh = 800.0f;
    float pitch = 0.5f;
    float formant = 0.5f;
};

namespace EngineSettings
{
/** The lowest and highest device rates an engine is built for. */
constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 768000.0;
/** Chunks shorter than this would leave the transposer with next to nothing to work on. */
constexpr int kMinProcessSize = 16;

/** How many times the rate is a doubling of 44.1 or 48 kHz (0 for any other rate). */
[[nodiscard]] int rateShift (double sampleRate) noexcept;

/** Number of x2 oversampling stages for a quality step 0..5 at a rate shift. */
[[nodiscard]] int internalQuality (int quality, int shift) noexcept;

/** Chunk length at the device rate for a quality, block size and rate shift. */
[[nodiscard]] int processSize (int quality, int blockSize, int shift) noexcept;

/** Length of the input history ring and the analysis snapshot. */
[[nodiscard]] int historyLength (int shift) noexcept;

/** Whether an engine can be built at this rate at all. */
[[nodiscard]] bool isUsableSampleRate (double sampleRate) noexcept;

/** The engine's construction record for these parameters, block size and rate. */
[[nodiscard]] FlexibleVoiceTransformer::InitializeData makeRecord (const EngineParameters& params,
                                                                   int blockSize, double sampleRate) noexcept;
} // namespace EngineSettings
