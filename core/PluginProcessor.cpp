/*
 * Builds the parameter set and runs the audio callback around the voice engine. processBlock
 * zeroes non-finite input, applies the gain and hands the first channel to processChannels, which
 * records it in the history and runs the engine. outputFade then passes the result on, or replaces
 * it with a fade when the engine could not run. prepareToPlay has to come before mono processing,
 * because it sizes the scratch buffer used there.
 */
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// With a range of 0 to 3, a stored 2.9 therefore still counts as 2, and 3 is reached only at the
// very top.
template <typename T>
std::unique_ptr<juce::AudioParameterFloat> makeIntParameter (const ParameterConfig<T>& config)
{
    // Stored as a continuous float; every reader truncates it toward zero.
    const ParameterConfig<float> asFloat { config.id, config.name, static_cast<float> (config.defaultValue), { static_cast<float> (config.range.getStart()), static_cast<float> (config.range.getEnd()) }, config.strFunc };
    return asFloat.makeParameter();
}

// The order of the add calls is the order of the processor's parameter list.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { juce::String (Config::kLowLatencyMode.id), 1 },
        juce::String (Config::kLowLatencyMode.name),
        Config::kLowLatencyMode.defaultValue,
        juce::AudioParameterBoolAttributes().withLabel ({})));
    layout.add (makeIntParameter (Config::kQuality));
    layout.add (Config::kDetectionHzLow.makeParameter());
    layout.add (Config::kDetectionHzHigh.makeParameter());
    layout.add (Config::kNoisegateThreshold.makeParameter());
    layout.add (makeIntParameter (Config::kZerocrossThreshold));
    layout.add (Config::kGain.makeParameter());
    layout.add (Config::kFormant.makeParameter());
    layout.add (Config::kPitch.makeParameter());
    return layout;
}

void replaceNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace

VarnolithAudioProcessor::VarnolithAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Varnolith"), makeParameterLayout())
{
}

VarnolithAudioProcessor::~VarnolithAudioProcessor() = default;

// Accepts mono to mono and stereo to stereo only; a disabled main bus fails the first test.
bool VarnolithAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// Gives the value in the parameter's own range, not normalised to 0..1; an unknown identifier
// reads as 0.
float VarnolithAudioProcessor::rawParameter (const juce::String& id) const
{
    const auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void VarnolithAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0)
        return;

    const int inputs = std::min (getTotalNumInputChannels(), channels);
    for (int ch = inputs; ch < std::min (getTotalNumOutputChannels(), channels); ++ch)
        buffer.clear (ch, 0, n);

    // A NaN or infinity would poison the filters and rings for good.
    for (int ch = 0; ch < inputs; ++ch)
        replaceNonFinite (buffer.getWritePointer (ch), n);

    const auto gainDb = gainDecibels.load (std::memory_order_relaxed);
    // Only channel 0 is scaled: it is the engine's input, while channel 1 is overwritten with the
    // output. A gain of 6 dB roughly doubles the samples.
    buffer.applyGain (0, 0, n, juce::Decibels::decibelsToGain (gainDb));

    if (channels >= 2)
    {
        auto* output = buffer.getWritePointer (1);
        if (processChannels (buffer.getWritePointer (0), output, n))
            outputFade.processed (output, n);
        else
            outputFade.unprocessed (output, n);
        buffer.copyFrom (0, 0, buffer, 1, 0, n);
        return;
    }

    // Mono: the scratch channel plays the part of the second channel.
    const int scratchSize = monoScratch.getNumSamples();
    // A step of zero samples would keep the loop below from ever ending.
    if (scratchSize == 0)
        return;

    auto* mono = buffer.getWritePointer (0);
    for (int start = 0; start < n; start += scratchSize)
    {
        // A block of 1200 samples with a scratch of 512 runs as 512, 512 and 176.
        const int count = std::min (scratchSize, n - start);
        auto* scratch = monoScratch.getWritePointer (0);
        if (processChannels (mono + start, scratch, count))
            outputFade.processed (scratch, count);
        else
            outputFade.unprocessed (scratch, count);
        juce::FloatVectorOperations::copy (mono + start, scratch, count);
    }
}

bool VarnolithAudioProcessor::processChannels (float* input, float* output, int numSamples) noexcept
{
    // Waiting here would stall the audio for as long as a rebuild holds the lock. The pointers are
    // tested only once the lock is owned, since they may be replaced until then.
    std::unique_lock<std::mutex> lock (processorLock, std::try_to_lock);
    if (! lock.owns_lock() || engine == nullptr || history == nullptr)
        return false;

    {
        std::unique_lock<std::mutex> historyGuard (historyLock, std::try_to_lock);
        if (historyGuard.owns_lock())
        {
            // The history receives the input after the gain and before the engine. When its lock
            // is busy the engine still runs, and historyWritten leaves the block out, so the count
            // matches what was pushed.
            history->push (input, static_cast<std::size_t> (numSamples));
            historyWritten += static_cast<std::uint64_t> (numSamples);
        }
    }

    engine->process (input, output, numSamples);
    return true;
}

void VarnolithAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    blockSize = samplesPerBlock;
    outputFade.start (getSampleRate());
    // At least one sample, so the mono loop can always advance.
    monoScratch.setSize (1, std::max (samplesPerBlock, 1), false, true, false);

    rebuild (false);

    // Listeners are told last, after the rebuild, so they do not set themselves up from the
    // previous engine.
    for (auto* listener : listeners)
        listener->prepareToPlay (sampleRate, samplesPerBlock);
}
