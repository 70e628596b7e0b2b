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
    rebuild (true);
}

void VarnolithAudioProcessor::rebuild (bool whilePlaying)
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

    try
    {
        replaceEngine (EngineSettings::makeRecord (params, blockSize, getSampleRate()), whilePlaying);
        setLatencySamples (engine != nullptr ? engine->getLatencySamples() : 0);
    }
    catch (const std::exception&)
    {
        // Whatever ran before keeps running; the listeners still hear that the rebuild is over.
    }

    // The curve may have come from a loaded state; the Formant control shows what it asks for.
    if (engine != nullptr)
        FormantCurve::matchParameter (parameters, engine->shaper);

    for (auto* listener : listeners)
    {
        std::lock_guard<std::mutex> lock (processorLock);
        listener->settingReassigned();
    }
}

std::uint64_t VarnolithAudioProcessor::primeFromHistory (FlexibleVoiceTransformer& fresh, std::uint64_t since)
{
    std::vector<float> recent;
    std::uint64_t written = 0;
    {
        std::lock_guard<std::mutex> lock (historyLock);
        written = historyWritten;
        const auto count = static_cast<std::size_t> (std::min<std::uint64_t> (written - since, history->size));
        recent.resize (count);
        // Oldest first: the newest `count` samples end just before the write position.
        for (std::size_t i = 0, read = (history->writePos + history->size - count) % history->size; i < count; ++i)
        {
            recent[i] = history->data[read];
            read = read + 1 == history->size ? 0 : read + 1;
        }
    }

    // Whole chunks only, newest last, so the engine stays on its chunk grid.
    const auto chunk = static_cast<std::size_t> (fresh.processSize);
    const auto whole = recent.size() / chunk * chunk;
    std::vector<float> discarded (std::max<std::size_t> (whole, 1));
    fresh.process (recent.data() + (recent.size() - whole), discarded.data(), static_cast<int> (whole));
    return written;
}

void VarnolithAudioProcessor::replaceEngine (const FlexibleVoiceTransformer::InitializeData& record, bool whilePlaying)
{
    // The drawn curve survives the rebuild through the parameter tree.
    storeRunningCurve();

    // Everything new is built while the old engine plays on: the audio thread, which can only
    // fade out while it is kept away, is kept away just for the exchange.
    std::unique_ptr<FlexibleVoiceTransformer> fresh;
    std::unique_ptr<vesk::container::fixed_array<float>> freshSnapshot;
    std::unique_ptr<RingBuffer> freshHistory;
    // At a rate no engine can be built for there is none, and the output stays silent.
    if (EngineSettings::isUsableSampleRate (record.sampleRate))
    {
        fresh = std::make_unique<FlexibleVoiceTransformer> (record);
        fresh->detector.zeroCrossThreshold.store (truncated (rawParameter (Config::kZerocrossThreshold.id)), std::memory_order_relaxed);
        fresh->detector.noiseGateThreshold.store (rawParameter (Config::kNoisegateThreshold.id), std::memory_order_relaxed);
        if (const auto curve = CurveState::read (parameters.state))
        {
            fresh->shaper.replacePoints (*curve);
            fresh->shaper.refillAll();
        }

        const auto length = static_cast<std::size_t> (EngineSettings::historyLength (EngineSettings::rateShift (record.sampleRate)));
        freshSnapshot = std::make_unique<vesk::container::fixed_array<float>> (length);
        freshHistory = std::make_unique<RingBuffer> (length);
    }

    // While playing at the same rate the new engine first hears the recent input, so that the
    // voice goes on instead of falling silent for the new engine's latency: most of it while the
    // old engine still plays, the few blocks that came meanwhile with the audio thread kept out.
    // A device that starts again has only stale input in the history.
    const bool primed = whilePlaying && fresh != nullptr && engine != nullptr && history != nullptr && engine->sampleRate == fresh->sampleRate;
    const auto primedUpTo = primed ? primeFromHistory (*fresh, 0) : 0;

    {
        std::lock_guard<std::mutex> lock (processorLock);
        if (primed)
            primeFromHistory (*fresh, primedUpTo);
        std::swap (engine, fresh);
        std::swap (history, freshHistory);
        std::swap (analysisSnapshot, freshSnapshot);
        historyWritten = 0;
        outputFade.crossFadeNext();
    }
    // The old engine, ring and snapshot are destroyed here, with the audio thread on the new ones.
}
