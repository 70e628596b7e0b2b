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

    vesk::sig::BiquadTaps lowPassAtNyquist (float sampleRate, float stageRate) noexcept
    {
        // Audio EQ Cookbook low-pass, Q = 1/sqrt 2, cut-off at the device Nyquist frequency.
        const float w = 6.2831855f * (0.5f * sampleRate) / stageRate;
        const float s = std::sin (w);
        const float c = std::cos (w);
        const float alpha = s / 1.4142135f;
        vesk::sig::BiquadTaps taps;
        taps.b0 = (1.0f - c) * 0.5f;
        taps.b1 = 1.0f - c;
        taps.b2 = (1.0f - c) * 0.5f;
        taps.a0 = 1.0f + alpha;
        taps.a1 = -2.0f * c;
        taps.a2 = 1.0f - alpha;
        return taps;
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
      resampleSourceLength (processSize),
      resampleIndex (static_cast<std::size_t> (processSize)),
      resampleFraction (static_cast<std::size_t> (processSize)),
      fifoMode (data.blockSize <= 0 || data.blockSize % processSize != 0),
      fifoInput (static_cast<std::size_t> (processSize)),
      fifoOutput (static_cast<std::size_t> (processSize)),
      transposer (lowLatencyMode, fftSize, oversamplingFactor, processSize, sampleRate, detectionLow, detectionHigh,
                  kMaxRatio),
      detector (fftOrder, data.extraOrder, sampleRate, detectionLow, detectionHigh),
      stageCount (internalQuality),
      oversampleWork (static_cast<std::size_t> (processSize * oversamplingFactor)),
      shaper (corla::PointsData::defaultCurve(), 1024)
{
    buildResampleTables (processSize);

    stages.reserve (static_cast<std::size_t> (stageCount));
    for (int j = 0; j < stageCount; ++j)
        stages.emplace_back (lowPassAtNyquist (sampleRate, static_cast<float> (2 << j) * sampleRate));

    shaper.setTransformType (2);
    shaper.setTableSize (static_cast<std::size_t> (tableSize));

    const float formant = formantRatio.load (std::memory_order_relaxed);
    transposer.resampleRatio = formant;
    transposer.synthesisRatio.store (pitchRatio.load (std::memory_order_relaxed) / formant, std::memory_order_relaxed);
}

int FlexibleVoiceTransformer::getLatencySamples() const noexcept
{
    // The analysis position trails the input by half the base frame (not in low-latency mode) and
    // every grain is laid one longest period ahead of its synthesis mark. A grain's content is
    // centred one period before its mark (half a period in low-latency mode); the period taken is
    // that of a voice at the log-centre of the detection range. A chunk FIFO adds one chunk less a
    // sample when blocks are not whole chunks.
    const double factor = oversamplingFactor;
    const double analysis = transposer.getAnalysisDelay() / factor;
    const double grains = transposer.getMaxPeriod() / factor;
    const double period = sampleRate / std::sqrt (static_cast<double> (detectionLow) * detectionHigh);
    const double content = lowLatencyMode ? 0.5 * period : period;
    return static_cast<int> (std::lround (analysis + grains + content)) + (fifoMode ? processSize - 1 : 0);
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

    detector.detect (buffers.input.data, processSize);
    const float pitch = detector.getCurrentPitch();
    detectedPitch.store (pitch, std::memory_order_relaxed);

    oversample();
    formantShaping (pitch);

    const int d = transposer.transpose (buffers.oversampled.data, pitch, buffers.shifted.data);
    resample (d);

    std::copy_n (buffers.input.data, processSize, out);
}

void FlexibleVoiceTransformer::oversample() noexcept
{
    if (stageCount == 0)
    {
        std::copy_n (buffers.input.data, processSize, buffers.oversampled.data);
        return;
    }

    // Each stage doubles the rate by zero stuffing and low-passes at the device Nyquist frequency.
    float* work = oversampleWork.data;
    std::copy_n (buffers.input.data, processSize, work);
    int length = processSize;
    for (int j = 0; j < stageCount; ++j)
    {
        for (int i = length - 1; i >= 0; --i)
        {
            work[2 * i] = work[i];
            work[2 * i + 1] = 0.0f;
        }
        length *= 2;
        stages[static_cast<std::size_t> (j)].processInPlace (work, length);
    }

    const auto gain = static_cast<float> (oversamplingFactor);
    for (int i = 0; i < length; ++i)
        buffers.oversampled[static_cast<std::size_t> (i)] = work[i] * gain;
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
    transposer.synthesisRatio.store (pitchRatio.load (std::memory_order_relaxed) / r, std::memory_order_relaxed);
}

void FlexibleVoiceTransformer::buildResampleTables (int sourceLength) noexcept
{
    resampleSourceLength = sourceLength;
    const float step = static_cast<float> (sourceLength) / static_cast<float> (processSize);
    for (int k = 0; k < processSize; ++k)
    {
        const float position = static_cast<float> (k) * step;
        const auto index = static_cast<std::int32_t> (position);
        resampleIndex[static_cast<std::size_t> (k)] = index;
        resampleFraction[static_cast<std::size_t> (k)] = position - static_cast<float> (index);
    }

    // Outputs that reach the last source sample take it exactly.
    for (int k = processSize - 1; k >= 0 && resampleIndex[static_cast<std::size_t> (k)] >= sourceLength - 1; --k)
    {
        resampleIndex[static_cast<std::size_t> (k)] = std::max (sourceLength - 2, 0);
        resampleFraction[static_cast<std::size_t> (k)] = sourceLength >= 2 ? 1.0f : 0.0f;
    }
}

void FlexibleVoiceTransformer::resample (int sourceLength) noexcept
{
    const float* source = buffers.shifted.data;
    float* dest = buffers.input.data;
    sourceLength = std::clamp (sourceLength, 1, static_cast<int> (buffers.shifted.size));

    if (sourceLength == processSize)
    {
        std::copy_n (source, processSize, dest);
        return;
    }

    if (sourceLength != resampleSourceLength)
        buildResampleTables (sourceLength);

    if (sourceLength < 2)
    {
        std::fill_n (dest, processSize, source[0]);
        return;
    }

    for (int k = 0; k < processSize; ++k)
    {
        const auto i = static_cast<std::size_t> (resampleIndex[static_cast<std::size_t> (k)]);
        const float w = resampleFraction[static_cast<std::size_t> (k)];
        dest[k] = source[i] * (1.0f - w) + source[i + 1] * w;
    }
}
