#pragma once

#include "Config.h"
#include "FlexibleVoiceTransformer.h"
#include "OutputFade.h"
#include "RingBuffer.h"

#include <corla/PointsData.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <vesk/FixedArray.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/** The program's audio processor: gain, the voice engine, the input history and the saved state. */
class VarnolithAudioProcessor : public juce::AudioProcessor
{
public:
    /** An editor panel that points into the engine and follows its rebuilds (message thread). */
    class ProcessorListener
    {
    public:
        virtual ~ProcessorListener() = default;
        /** Before the engine is replaced, with processorLock held: drop what points into it. */
        virtual void settingReassign() = 0;
        /** After the engine was replaced, with processorLock held: rebuild what was dropped. */
        virtual void settingReassigned() = 0;
        /** At the end of the processor's prepareToPlay, without a lock. */
        virtual void prepareToPlay (double /*sampleRate*/, int /*samplesPerBlock*/) {}
    };

    VarnolithAudioProcessor();
    ~VarnolithAudioProcessor() override;

    const juce::String getName() const override { return "Tavrosen"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** The core knows no editor: VarnolithPlugin, in the editor layer, adds it. */
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Whether setStateInformation would take these bytes; a state it ignores is not one. */
    [[nodiscard]] bool isLoadableState (const void* data, int sizeInBytes) const;

    /** Rebuilds the engine, history and snapshot from the parameters. Message thread only. */
    void reassignParameter();

    juce::AudioProcessorValueTreeState parameters;
    /** Guards engine, history and snapshot while they are replaced; the audio thread only try-locks it
        and skips its processing when it cannot get it. */
    std::mutex processorLock;
    /** Guards the history contents; the audio thread only try-locks it around its append. */
    std::mutex historyLock;
    std::unique_ptr<vesk::container::fixed_array<float>> analysisSnapshot;
    std::unique_ptr<RingBuffer> history;
    std::unique_ptr<FlexibleVoiceTransformer> engine;
    std::vector<ProcessorListener*> listeners; // message thread only; not owning
    int blockSize = 512;
    /** Input gain in dB: written by the message thread, read once per block by the audio thread. */
    std::atomic<float> gainDecibels { 0.0f };

private:
    /** Runs the engine from input into output; false when it could not (lock busy, no engine). */
    bool processChannels (float* input, float* output, int numSamples) noexcept;
    /** The rebuild; whilePlaying: the audio went on before it (a Config close), not a device start. */
    void rebuild (bool whilePlaying);
    void replaceEngine (const FlexibleVoiceTransformer::InitializeData& record, bool whilePlaying);
    /** Runs a new engine over the input history written after `since` samples; returns the count written so far. */
    std::uint64_t primeFromHistory (FlexibleVoiceTransformer& fresh, std::uint64_t since);
    float rawParameter (const juce::String& id) const;
    /** The parameter tree held by state bytes; invalid when they are not a state of this processor. */
    juce::ValueTree readState (const void* data, int sizeInBytes) const;
    corla::PointsData runningCurve() const;
    /** Writes the running engine's curve into the parameter tree (no engine: nothing). */
    void storeRunningCurve();

    // Stands in for the second channel when the layout is mono; sized in prepareToPlay.
    juce::AudioBuffer<float> monoScratch;
    // Samples pushed into the history since it was made; guarded by historyLock.
    std::uint64_t historyWritten = 0;
    // Audio thread: what goes out when the engine cannot run is the processed voice fading away.
    OutputFade outputFade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnolithAudioProcessor)
};
