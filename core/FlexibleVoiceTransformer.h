#pragma once

#include <atomic>
#include <utility>

/** The voice engine: built for fixed settings, it transforms the voice chunk by chunk. */
class FlexibleVoiceTransformer
{
public:
    /** Every setting an engine is built from; a change of any field means a new engine. */
    struct InitializeData
    {
        bool lowLatencyMode;
        int blockSize;
        int processSize;
        int internalQuality;
        int fftOrder;
        int extraOrder;
        float detectionLow;
        float detectionHigh;
        std::pair<float, float> firstRatioRange;
        std::pair<float, float> secondRatioRange;
        float sampleRate;
        float pitchRatio;
        float formantRatio;
    };

    explicit FlexibleVoiceTransformer (const InitializeData& data);

    /** Transforms numSamples samples of input into output. Audio thread only. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Delay from input to output in samples at the device rate. */
    [[nodiscard]] int getLatencySamples() const noexcept { return 0; }

    std::atomic<float> detectedPitch { 0.0f }; // written by the audio thread, read by the editor
    std::atomic<float> pitchRatio { 1.0f };    // written by the editor, read by the audio thread
    std::atomic<float> formantRatio { 1.0f };  // written by the audio thread
};
