#pragma once

#include "FlexiblePitchDetector.h"
#include "FlexibleTransPitch.h"

#include <corla/WaveShaper.h>
#include <vesk/FixedArray.h>
#include <vesk/Resampler.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

/** The voice engine, built for fixed settings. Per chunk of processSize samples it detects F0,
    oversamples, looks up the formant factor on the F0-to-formant curve, transposes by overlap-add
    of pitch-synchronous grains and resamples back, so that F0 moves by pitchRatio and the
    spectral envelope by formantRatio.

    Thread safety: construction and destruction on the message thread while the audio thread
    is kept out; process runs on the audio thread; the atomics below cross threads unlocked. */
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
        /** Samples between two pitch detections (the chunk length at large blocks); shorter
            chunks, as small blocks bring, share one detection. 0 means every chunk. */
        int detectionHop = 0;
    };

    /** Chunk buffers: the chunk as received (later as output), oversampled, and transposed. */
    struct BufferData
    {
        BufferData (int chunkLength, int oversamplingFactor, float maxRatio);

        vesk::container::fixed_array<float> input;
        vesk::container::fixed_array<float> oversampled;
        vesk::container::fixed_array<float> shifted;
    };

    /** Builds the whole engine; allocates everything process will use. Message thread. */
    explicit FlexibleVoiceTransformer (const InitializeData& data);

    /** Transforms numSamples samples of input into output; any block size works. Audio thread only. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Sets formantRatio and the transposer's ratios from the curve at pitchHz; keeps the previous
        factor when the curve is busy. Audio thread, once per chunk. */
    void formantShaping (float pitchHz) noexcept;

    /** Sets the transposer's synthesisRatio to pitchRatio / formantRatio: the resampler moves
        everything by the formant factor, so the grains make up the rest of the pitch factor.
        Called wherever either factor changes. */
    void updateSynthesisRatio() noexcept;

    /** Delay from input to output in samples at the device rate, for hosts to compensate. */
    [[nodiscard]] int getLatencySamples() const noexcept;

    const bool lowLatencyMode;
    const int fftOrder;
    const int tableOrder;
    const int internalQuality;
    const int fftSize;
    const int tableSize;
    const int oversamplingFactor;
    const int processSize;
    const float sampleRate;
    const float detectionLow;
    const float detectionHigh;
    /** log10 of the detection range ends; read by the editor. */
    std::atomic<float> logDetectionLow;
    std::atomic<float> logDetectionHigh;
    /** Pitch factor 0.5..2: written by the editor, read by the audio thread. */
    std::atomic<float> pitchRatio;
    /** Formant factor 0.5..2: written by the audio thread once per chunk, read by the editor. */
    std::atomic<float> formantRatio;
    /** Latest F0 estimate in Hz: written by the audio thread, read by the editor. */
    std::atomic<float> detectedPitch;

private:
    void processChunk (const float* in, float* out) noexcept;
    void detectPitch (const float* chunk) noexcept;
    void oversample() noexcept;

    BufferData buffers;
    vesk::sig::StreamResampler resampler;

    // Chunks shorter than the detection hop gather here until the detector runs on all of them.
    const int detectionHop;
    int detectionFill = 0;
    vesk::container::fixed_array<float> detectionInput;

    // Carries partial chunks when blocks are not whole multiples of processSize; see process.
    bool fifoMode;
    int fifoFill = 0;
    vesk::container::fixed_array<float> fifoInput;
    vesk::container::fixed_array<float> fifoOutput;

    // Members are built in the order declared and destroyed in reverse, so the access blocks keep
    // that order: the resampler sizes itself from buffers, and the shaper, destroyed first, stops
    // its sampler's worker before anything else goes.
public:
    FlexibleTransPitch transposer;
    FlexiblePitchDetector detector;

private:
    vesk::sig::StreamResampler oversampler;

public:
    /** The F0-to-formant curve; edited by the editor under its points mutex. */
    corla::WaveShaper<float> shaper;
};
