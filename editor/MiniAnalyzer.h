#pragma once

#include "Analyzer.h"
#include "PluginProcessor.h"

#include <memory>
#include <utility>

/** The small input spectrum under the curve editor: the F0 detection range widened on both
    sides, an automatically scaled line that fades out towards both edges, and a frequency ruler.
    Rebuilds its analyzer after every engine rebuild. Message thread. */
class MiniAnalyzer : public juce::Component,
                     public VarnolithAudioProcessor::ProcessorListener,
                     private juce::Timer
{
public:
    /** Adds itself to the processor's listeners and starts its 60 Hz feed. */
    explicit MiniAnalyzer (VarnolithAudioProcessor& processor);
    ~MiniAnalyzer() override;

    /** (Re)creates the analyzer for the current sample rate and detection range; none at rate 0. */
    void prepareAnalyzer();
    /** Removes and deletes the analyzer. */
    void removeAnalyzer();

    /** Before a rebuild, under processorLock: drops the analyzer. */
    void settingReassign() override { removeAnalyzer(); }
    /** After a rebuild, under processorLock: builds a new one. */
    void settingReassigned() override { prepareAnalyzer(); }

    void resized() override;
    /** Feeds the analyzer the input history. */
    void timerCallback() override;

    [[nodiscard]] Analyzer* getAnalyzer() const noexcept { return analyzer.get(); }

    /** The displayed range in Hz for a detection range lowHz..highHz: 0.213 of its log span wider on each side. */
    [[nodiscard]] static juce::Range<float> displayRange (float lowHz, float highHz) noexcept;
    /** (window order, FFT order) of the analysis at a sample rate in Hz. */
    [[nodiscard]] static std::pair<int, int> ordersFor (double sampleRate) noexcept;

private:
    VarnolithAudioProcessor& processor;
    std::unique_ptr<Analyzer> analyzer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniAnalyzer)
};
