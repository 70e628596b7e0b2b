#include "FlexibleVoiceTransformer.h"

#include "Config.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxOrder = 14;
constexpr int kMaxProcessSize = 1 << 16;
constexpr int kMaxStages = 4;
constexpr int kMaxTableOrder = 14;
// Formant factors are clamped to [kMinRatio, kMaxRatio], which bounds every buffer below.
constexpr float kMinRatio = 0.5f;
constexpr float kMaxRatio = 2.0f;
constexpr float kMinSampleRate = 1000.0f;
constexpr float kMaxSampleRate = 768000.0f;

float usableRate (float rate) noexcept
{
    return std::isfinite (rate) ? std::clamp (rate, kMinSampleRate, kMaxSampleRate) : 44100.0f;
}

// The detection range must leave room for two periods per grain and stay below Nyquist.
float usableLow (const FlexibleVoiceTransformer::InitializeData& d) noexcept
{
    const float nyquist = usableRate (d.sampleRate) * 0.5f;
    return std::isfinite (d.detectionLow) ? std::clamp (d.detectionLow, 20.0f, nyquist * 0.25f) : 50.0f;
}

float usableHigh (const FlexibleVoiceTransformer::InitializeData& d) noexcept
{
    const float nyquist = usableRate (d.sampleRate) * 0.5f;
    const float low = usableLow (d);
    return std::isfinite (d.detectionHigh) ? std::clamp (d.detectionHigh, low, nyquist * 0.5f) : std::max (low, 800.0f);
}

// The curve's proportion y (0..1) as a factor 0.5..2; 0.5 gives 1.
float ratioOf (float y) noexcept
{
    const float r = Config::ratio (y);
    return std::isfinite (r) ? std::clamp (r, kMinRatio, kMaxRatio) : 1.0f;
}
} // namespace

FlexibleVoiceTransformer::BufferData::BufferData (int chunkLength, int oversamplingFactor, float maxRatio)
    : input (static_cast<std::size_t> (chunkLength)),
      oversampled (static_cast<std::size_t> (chunkLength * oversamplingFactor)),
      shifted (static_cast<std::size_t> (static_cast<int> (std::ceil (static_cast<float> (chunkLength) * maxRatio))
                                         * oversamplingFactor))
{
}

FlexibleVoiceTransformer::FlexibleVoiceTransformer (const InitializeData& data)
    : lowLatencyMode (data.lowLatencyMode),
      fftOrder (std::clamp (data.fftOrder, 4, kMaxOrder)),
      tableOrder (std::min (fftOrder + 2, kMaxTableOrder)),
      internalQuality (std::clamp (data.internalQuality, 0, kMaxStages)),
      fftSize (1 << fftOrder),
      tableSize (1 << tableOrder),
      oversamplingFactor (1 << internalQuality),
      processSize (std::clamp (data.processSize, 1, kMaxProcessSize)),
      sampleRate (usableRate (data.sampleRate)),
      detectionLow (usableLow (data)),
      detectionHigh (usableHigh (data)),
      logDetectionLow (std::log10 (detectionLow)),
      logDetectionHigh (std::max (std::log10 (detectionHigh), std::log10 (detectionLow))),
      pitchRatio (std::isfinite (data.pitchRatio) ? std::clamp (data.pitchRatio, kMinRatio, kMaxRatio) : 1.0f),
      formantRatio (std::isfinite (data.formantRatio) ? std::clamp (data.formantRatio, kMinRatio, kMaxRatio) : 1.0f),
      detectedPitch ((detectionLow + detectionHigh) * 0.5f),
      buffers (processSize, oversamplingFactor, kMaxRatio),
      resampler (static_cast<float> (oversamplingFactor) * kMaxRatio, static_cast<int> (buffers.shifted.size)),
      detectionHop (std::clamp (data.detectionHop, processSize, kMaxProcessSize)),
      detectionInput (static_cast<std::size_t> (detectionHop > processSize ? detectionHop + processSize : 0)),
      fifoMode (data.blockSize <= 0 || data.blockSize % processSize != 0),
      fifoInput (static_cast<std::size_t> (processSize)),
      fifoOutput (static_cast<std::size_t> (processSize)),
      transposer (lowLatencyMode, fftSize, oversamplingFactor, processSize, sampleRate, detectionLow, detectionHigh,
                  kMaxRatio),
      detector (fftOrder, data.extraOrder, sampleRate, detectionLow, detectionHigh),
      oversampler (1.0f, processSize),
      shaper (corla::PointsData::defaultCurve(), 1024)
{
    shaper.setTransformType (2);
    shaper.setTableSize (static_cast<std::size_t> (tableSize));

    transposer.resampleRatio = formantRatio.load (std::memory_order_relaxed);
    updateSynthesisRatio();
}

void FlexibleVoiceTransformer::updateSynthesisRatio() noexcept
{
    transposer.synthesisRatio.store (pitchRatio.load (std::memory_order_relaxed) / formantRatio.load (std::memory_order_relaxed),
                                     std::memory_order_relaxed);
}

int FlexibleVoiceTransformer::getLatencySamples() const noexcept
{
    // The analysis position trails the input by half the base frame (not in low-latency mode) and
    // every grain is laid one longest period ahead of its synthesis mark. A grain's content is
    // centred one period before its mark (half a period in low-latency mode); the period taken is
    // that of a voice at the log-centre of the detection range. The oversampler and the resampler
    // read behind their newest sample (taken at a formant factor of 1). A chunk FIFO adds one chunk less
    // a sample when blocks are not whole chunks.
    const double factor = oversamplingFactor;
    const double analysis = transposer.getAnalysisDelay() / factor;
    const double grains = transposer.getMaxPeriod() / factor;
    const double period = sampleRate / std::sqrt (static_cast<double> (detectionLow) * detectionHigh);
    const double content = lowLatencyMode ? 0.5 * period : period;
    const double resampling = resampler.getLagSamples() / factor + (oversamplingFactor > 1 ? oversampler.getLagSamples() : 0);
    return static_cast<int> (std::lround (analysis + grains + content + resampling)) + (fifoMode ? processSize - 1 : 0);
}

void FlexibleVoiceTransformer::process (const float* input, float* output, int numSamples) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    if (numSamples <= 0)
        return;

    const int n = processSize;
    if (! fifoMode && numSamples % n == 0)
    {
        for (int o = 0; o < numSamples; o += n)
            processChunk (input + o, output + o);
        return;
    }

    // From the first block that is not whole chunks on, every sample goes through the FIFO,
    // delayed by n - 1 samples: the output of a chunk is played while the next one fills.
    fifoMode = true;
    int i = 0;
    while (i < numSamples)
    {
        const int take = std::min (numSamples - i, n - fifoFill);
        std::copy_n (input + i, take, fifoInput.data + fifoFill);

        if (fifoFill + take < n)
        {
            std::copy_n (fifoOutput.data + fifoFill + 1, take, output + i);
            fifoFill += take;
        }
        else
        {
            std::copy_n (fifoOutput.data + fifoFill + 1, take - 1, output + i);
            processChunk (fifoInput.data, fifoOutput.data);
            output[i + take - 1] = fifoOutput[0];
            fifoFill = 0;
        }
        i += take;
    }
}

void FlexibleVoiceTransformer::processChunk (const float* in, float* out) noexcept
{
    std::copy_n (in, processSize, buffers.input.data);

    detectPitch (buffers.input.data);
    const float pitch = detector.getCurrentPitch();
    detectedPitch.store (pitch, std::memory_order_relaxed);

    oversample();
    formantShaping (pitch);

    const int d = transposer.transpose (buffers.oversampled.data, pitch, buffers.shifted.data);
    resampler.process (buffers.shifted.data, d, buffers.input.data, processSize);

    std::copy_n (buffers.input.data, processSize, out);
}

void FlexibleVoiceTransformer::detectPitch (const float* chunk) noexcept
{
    if (detectionHop == processSize)
    {
        detector.detect (chunk, processSize);
        return;
    }

    // The detector's work does not shrink with the chunk: small blocks would pay it per chunk.
    std::copy_n (chunk, processSize, detectionInput.data + detectionFill);
    detectionFill += processSize;
    if (detectionFill >= detectionHop)
    {
        detector.detect (detectionInput.data, detectionFill);
        detectionFill = 0;
    }
}

void FlexibleVoiceTransformer::oversample() noexcept
{
    // Band-limited interpolation: images of the input above the device Nyquist frequency would
    // be moved into the band by a formant factor below 1.
    if (oversamplingFactor == 1)
        std::copy_n (buffers.input.data, processSize, buffers.oversampled.data);
    else
        oversampler.process (buffers.input.data, processSize, buffers.oversampled.data, processSize * oversamplingFactor);
}

void FlexibleVoiceTransformer::formantShaping (float pitchHz) noexcept
{
    // The curve's x axis is F0 on a log scale across the detection range.
    const float low = logDetectionLow.load (std::memory_order_relaxed);
    const float span = logDetectionHigh.load (std::memory_order_relaxed) - low;
    float x = span > 0.0f ? (std::log10 (pitchHz) - low) / span : 0.0f;
    x = x > 0.0f ? std::min (1.0f, x) : 0.0f; // NaN becomes 0 too

    float y = 0.0f;
    if (! shaper.tryValue (x, y))
        return; // the curve is being edited right now: keep this chunk's factor

    const float r = ratioOf (y);
    if (r == formantRatio.load (std::memory_order_relaxed))
        return;

    formantRatio.store (r, std::memory_order_relaxed);
    transposer.resampleRatio = r;
    updateSynthesisRatio();
}
