#pragma once

#include "PluginProcessor.h"
#include "SliderManager.h"

#include <corla/WaveEditor.h>

#include <memory>
#include <mutex>

/** The "Formant Shaping" panel: the curve editor for the running engine's F0-to-formant curve
    over a shaded edit area. Follows engine rebuilds, and keeps the Formant slider at 1 minus the
    first point's y whatever moves the curve. Message thread.

    Lock order: processorLock, the curve editor's local mutex, its paint lock, the points mutex. */
class FormantShaping : public juce::Component,
                       public VarnolithAudioProcessor::ProcessorListener,
                       public corla::WaveShaper<float>::Listener
{
public:
    /** The curve editor with a local lock that the panel's teardown takes before it goes. */
    class LocalWaveEditor : public corla::WaveEditor<float>
    {
    public:
        using corla::WaveEditor<float>::WaveEditor;
        ~LocalWaveEditor() override;

        /** Paints as the curve editor does unless a teardown holds the local lock. */
        void paint (juce::Graphics& g) override;

        std::mutex localMutex;
    };

    /** Makes the curve editor under processorLock and joins the processor's listeners. */
    FormantShaping (VarnolithAudioProcessor& processor, SliderManager& sliderManager);
    ~FormantShaping() override;

    /** Makes a curve editor for the current engine's curve (none without an engine). */
    void prepareWaveEditor();
    /** Drops the curve editor. */
    void removeWaveEditor();

    /** Before a rebuild, under processorLock. */
    void settingReassign() override { removeWaveEditor(); }
    /** After a rebuild, under processorLock. */
    void settingReassigned() override;

    /** After an interactive edit: the Formant control follows the first point. */
    void pointChanged() override;
    /** After a refill (a restored or shifted curve too): the Formant control follows the first point. */
    void valueChanged() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] LocalWaveEditor* getWaveEditor() const noexcept { return waveEditor.get(); }

private:
    VarnolithAudioProcessor& processor;
    SliderManager& sliderManager;
    juce::Label label { "formant_shaping_label", "Formant Shaping" };
    std::unique_ptr<LocalWaveEditor> waveEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FormantShaping)
};
