#pragma once

#include "RingBuffer.h"

#include <vesk/FixedArray.h>
#include <vesk/Fft.h>
#include <vesk/Spectrum.h>

#include <atomic>

/** Meters the input level and estimates F0 once per chunk: a spectral peak count tells voiced
    from whispered input, a lag function of the band-limited spectrum gives the period, and peak
    searches on a long and a short spectrum refine it. Quiet, unvoiced or doubtful chunks hold the
    previous estimate, so the estimate always lies inside the detection range or at its middle. */
class FlexiblePitchDetector
{
public:
    FlexiblePitchDetector (int fftOrder, int extraOrder, float sampleRate, float detectionLow, float detectionHigh);

    /** Analyses one chunk of device-rate samples. Audio thread only; allocates nothing. */
    void detect (const float* chunk, int length) noexcept;

    /** The current (new or held) F0 estimate in Hz. Audio thread. */
    [[nodiscard]] float getCurrentPitch() const noexcept { return currentPitch; }
    /** True when the last chunk was analysed and gave a new estimate; false when it held. Audio thread. */
    [[nodiscard]] bool acceptedLastChunk() const noexcept { return accepted; }

    /** The lag function of a band-normalised half spectrum (paddedLength / 2 entries) into lag
        (lagLength entries, lagStep of them per sample of period), normalised to [0, 1]; false when
        it is flat. Uses lagReal and lagImag. */
    bool computeLag (const float* halfSpectrum, float* lag) noexcept;

    const int baseOrder;
    const int longOrder;
    const int paddedOrder;
    const int baseLength;
    const int longLength;
    const int paddedLength;
    const int sampleRate;
    const float detectionLow;
    const float detectionHigh;

    /** Peak count above which a chunk counts as unvoiced; written by the rebuild before the first chunk. */
    std::atomic<int> zeroCrossThreshold { 15 };
    /** Peak count of the last analysed chunk: written by the audio thread, read by the editor. */
    std::atomic<int> zeroCrossCount { 0 };
    const int rmsLength;
    /** Noise gate level in dB, kept for the editor; written by the rebuild. */
    std::atomic<float> noiseGateThreshold { -60.0f };
    /** Level of the last rmsLength samples in dB (-100 for silence): audio thread writes, editor reads. */
    std::atomic<float> inputLevelDb { -100.0f };

    /** Band limits of the analysis, in bins of the padded spectrum: peaks are counted in
        [peakBegin, peakEnd), the lag search starts below peakEnd, and the spectrum is normalised
        over [bandBegin, bandEnd). */
    const int peakBegin;
    const int peakEnd;
    const int bandBegin;
    const int bandEnd;
    /** Bins of the band-normalised spectrum that the lag function sees: the whole band, so that
        a voice near the top of the detection range still brings a harmonic into it. */
    const int lagBins;
    /** Lag function entries per sample of period: more than one where the top of the detection
        range has a period of only a few samples. */
    const int lagStep;
    /** Entries of the lag function: paddedLength x lagStep. */
    const int lagLength;

private:
    bool measureLevel (const float* chunk, int length) noexcept;
    bool analyse() noexcept;
    int countPeaks (float low, float range, float period) noexcept;
    [[nodiscard]] float findPeriod (const float* lag) const noexcept;

    float currentPitch;
    bool accepted = false;
    RingBuffer squareRing;
    vesk::container::fixed_array<float> squareFrame;
    vesk::sig::Spectrum longSpectrum;
    vesk::sig::Spectrum shortSpectrum;
    vesk::simd::ipp::fft<float> lagFft;
    vesk::container::fixed_array<float> lagReal;
    vesk::container::fixed_array<float> lagImag;
    vesk::container::fixed_array<float> bandSpectrum;
    vesk::container::fixed_array<float> lagGain;
    float lagZero = 0.0f; // where the normalised lag function of the last chunk crosses zero
    RingBuffer longRing;
    vesk::container::fixed_array<float> longFrame;
    vesk::container::fixed_array<float> longMagnitude;
    RingBuffer shortRing;
    vesk::container::fixed_array<float> shortFrame;
    vesk::container::fixed_array<float> shortMagnitude;
};
