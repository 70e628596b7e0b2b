#include "PluginProcessor.h"

#include "CurveState.h"
#include "EngineSettings.h"
#include "FormantCurve.h"

namespace
{
    int truncated (float value) noexcept
    {
        int result = 0;
        return Config::truncateToInt (value, result) ? result : 0;
    }
} // namespace

void VarnolithAudioProcessor::reassignParameter()
{
    for (auto* listener : listeners)
    {
        std::lock_guard<std::mutex> lock (processorLock);
        listener->settingReassign();
    }

    EngineParameters params;
    params.lowLatencyMode = rawParameter (Config::kLowLatencyMode.id) != 0.0f;
    params.quality = rawParameter (Config::kQuality.id);
    params.detectionHzLow = rawParameter (Config::kDetectionHzLow.id);
    params.detectionHzHigh = rawParameter (Config::kDetectionHzHigh.id);
    params.pitch = rawParameter (Config::kPitch.id);
    params.formant = rawParameter (Config::kFormant.id);
    gainDecibels.store (rawParameter (Config::kGain.id), std::memory_order_relaxed);

    {
        std::lock_guard<std::mutex> lock (processorLock);
        try
        {
            replaceEngine (EngineSettings::makeRecord (params, blockSize, getSampleRate()));
        }
        catch (const std::exception&)
        {
            // Whatever ran before keeps running; the listeners still hear that the rebuild is over.
        }
    }

    setLatencySamples (engine != nullptr ? engine->getLatencySamples() : 0);

    // The curve may have come from a loaded state; the Formant control shows what it asks for.
    if (engine != nullptr)
        FormantCurve::matchParameter (parameters, engine->shaper);

    for (auto* listener : listeners)
    {
        std::lock_guard<std::mutex> lock (processorLock);
        listener->settingReassigned();
    }
}

void VarnolithAudioProcessor::replaceEngine (const FlexibleVoiceTransformer::InitializeData& record)
{
    // The drawn curve survives the rebuild through the parameter tree.
    storeRunningCurve();

    if (! EngineSettings::isUsableSampleRate (record.sampleRate))
    {
        // No engine at a rate it cannot be built for: the processor passes audio through.
        engine.reset();
        history.reset();
        analysisSnapshot.reset();
        return;
    }

    auto fresh = std::make_unique<FlexibleVoiceTransformer> (record);
    const auto length = static_cast<std::size_t> (EngineSettings::historyLength (EngineSettings::rateShift (record.sampleRate)));
    auto freshSnapshot = std::make_unique<vesk::container::fixed_array<float>> (length);
    auto freshHistory = std::make_unique<RingBuffer> (length);

    std::swap (engine, fresh); // the new engine is in place before the old one is destroyed
    fresh.reset();

    engine->detector.zeroCrossThreshold.store (truncated (rawParameter (Config::kZerocrossThreshold.id)), std::memory_order_relaxed);
    engine->detector.noiseGateThreshold.store (rawParameter (Config::kNoisegateThreshold.id), std::memory_order_relaxed);

    if (const auto curve = CurveState::read (parameters.state))
    {
        engine->shaper.replacePoints (*curve);
        engine->shaper.refillAll();
    }

    analysisSnapshot = std::move (freshSnapshot);
    history = std::move (freshHistory);
}
