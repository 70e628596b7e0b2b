#pragma once

#include <vesk/FixedArray.h>

#include <atomic>

/** Pitch-synchronous overlap-add transposer on the oversampled chunk: Hann grains cut at
    analysis marks that follow F0 are laid at synthesis marks that follow F0 x synthesisRatio. */
class FlexibleTransPitch
{
public:
    FlexibleTransPitch (bool lowLatencyMode, int fftSize, int oversamplingFactor, int processSize,
                        float sampleRate, float detectionLow, float detectionHigh, float maxRatio);

    /** Transposes one chunk of chunkLength oversampled samples; writes D samples to shifted
        (at most outputCapacity) and returns D. Audio thread only. */
    int transpose (const float* oversampled, float pitchHz, float* shifted) noexcept;

    /** Oversampled samples by which the analysis position trails the newest input. */
    [[nodiscard]] int getAnalysisDelay() const noexcept { return latency; }
    /** Oversampled samples by which every grain is laid ahead of its synthesis mark. */
    [[nodiscard]] int getMaxPeriod() const noexcept { return maxPeriod; }
    /** Largest D that transpose can return. */
    [[nodiscard]] int getOutputCapacity() const noexcept { return outputCapacity; }

    const int chunkLength;
    const int latency;
    const int oversampledRate;
    const int maxPeriod;
    const int grainReach;
    const int ringLength;

    /** Synthesis F0 over analysis F0 (pitch ratio / formant ratio): written by the editor and by the
        audio thread, read once per chunk by the audio thread. */
    std::atomic<float> synthesisRatio { 1.0f };
    /** Output samples per input sample (the formant ratio); audio thread only. */
    float resampleRatio = 1.0f;

private:
    void appendToHistory (const float* chunk) noexcept;
    /** Where the analysis mark due at unrolled index due lands: one period of the input after
        the previous mark. */
    [[nodiscard]] int alignMark (int due) noexcept;
    void cutGrain (int markIndex, float synthesisPeriod, bool atAnalysisRate) noexcept;
    /** Cuts the grain down to two synthesis periods around centre when those are shorter. */
    void shortenGrain (const float* centre, float synthesisPeriod) noexcept;
    [[nodiscard]] float levelGain (float synthesisPeriod, float reference) noexcept;
    [[nodiscard]] float foldedPower (int period) noexcept;
    void layGrain (int outputIndex) noexcept;
    /** Takes back the current grain, laid at outputIndex. */
    void withdrawGrain (int outputIndex) noexcept;
    void emitOutput (float* shifted, int d) noexcept;

    float outputCarry = 0.0f;
    int markPosition;
    float analysisPhase = 0.0f;
    float lastAnalysisPitch;
    float synthesisPhase = 0.0f;
    float lastSynthesisPitch;
    const bool lowLatency;
    const float crossFadeFraction = 0.15f;
    const float minPitch;
    const float maxPitch;
    int grainHalf = 0;
    int laidIndex = 0;          // output index where the current grain was last laid, this chunk's indices
    bool grainLaid = false;     // whether the current grain has been laid since it was cut
    float inputPower = 0.0f;    // mean square of the input the current grain was cut from
    float alignedPeriod = 0.0f; // of the last mark, in oversampled samples; 0 when it was not aligned
    const int searchStride;     // oversampled samples per step of the period search
    vesk::container::fixed_array<float> searchSamples;
    vesk::container::fixed_array<float> searchEnergy; // running sums of the squared searchSamples
    vesk::container::fixed_array<float> grain;
    vesk::container::fixed_array<float> periodBuffer;
    vesk::container::fixed_array<float> foldBuffer;
    const int outputCapacity;

    // Both windows slide over buffers twice their length and are moved back to the start only
    // when they reach the end, so a short chunk costs no copy of the whole window.
    const int accumulatorLength;
    vesk::container::fixed_array<float> accumulatorBuffer;
    int accumulatorStart = 0; // everything past the window is zero
    vesk::container::fixed_array<float> historyBuffer;
    int historyStart = 0; // ringLength samples from here: the recent input, oldest first
};
