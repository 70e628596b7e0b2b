#include "FlexibleVoiceTransformer.h"

#include <algorithm>

FlexibleVoiceTransformer::FlexibleVoiceTransformer (const InitializeData& data)
{
    detectedPitch.store ((data.detectionLow + data.detectionHigh) * 0.5f, std::memory_order_relaxed);
    pitchRatio.store (data.pitchRatio, std::memory_order_relaxed);
    formantRatio.store (data.formantRatio, std::memory_order_relaxed);
}

void FlexibleVoiceTransformer::process (const float* input, float* output, int numSamples) noexcept
{
    std::copy_n (input, std::max (numSamples, 0), output);
}
