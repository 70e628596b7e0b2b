#pragma once

#include "ParameterSliderLookAndFeel.h"
#include "PluginProcessor.h"
#include "ToolWindowPlacement.h"

#include <functional>
#include <memory>

/** Top-level window with the six settings the engine reads at its next rebuild, two of them with
    live meters. The window manager owns it; the close button only runs onClose. Message thread. */
class ConfigWindow : public juce::DocumentWindow
{
public:
    /** Puts the window on the desktop with a 500 x 200 content area, where placement says. */
    ConfigWindow (VarnolithAudioProcessor& processor, std::function<void()> onClose,
                  const ToolWindowPlacement& placement = {});
    ~ConfigWindow() override;

    /** Runs onClose, which may delete this window. */
    void closeButtonPressed() override;

    /** The rows of labels and controls bound to the parameters. */
    class ContentComponent : public juce::Component,
                             public juce::Slider::Listener
    {
    public:
        explicit ContentComponent (VarnolithAudioProcessor& processor);

        void resized() override;
        /** Shows whole numbers: snaps the slider silently, the parameter keeps the exact value. */
        void sliderValueChanged (juce::Slider* slider) override;

        /** A right-aligned label and the control it names. */
        template <typename T>
        class ParameterLine : public juce::Component
        {
        public:
            explicit ParameterLine (const juce::String& labelText);

            /** Takes the control and shows it. */
            void setControl (std::unique_ptr<T> newControl);
            void resized() override;

            juce::Label label;
            std::unique_ptr<T> control;
            const float labelFraction = 0.3f;
        };

        /** A row repainted at the timer's rate, so its meter follows the engine. */
        template <typename T>
        class TimerParameterLine : public ParameterLine<T>,
                                   public juce::Timer
        {
        public:
            using ParameterLine<T>::ParameterLine;
            ~TimerParameterLine() override { juce::Timer::stopTimer(); }

            void timerCallback() override { this->repaint(); }
        };

    private:
        float levelProportion() const;
        float peakCountProportion() const;
        template <typename T>
        void addSliderRow (ParameterLine<juce::Slider>& line, const ParameterConfig<T>& config,
                           std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
        std::unique_ptr<ParameterSliderLookAndFeel> makeMeter (std::function<float()> source);

        VarnolithAudioProcessor& processor;
        std::unique_ptr<ParameterSliderLookAndFeel> noisegateLookAndFeel;
        std::unique_ptr<ParameterSliderLookAndFeel> zerocrossLookAndFeel;

        ParameterLine<juce::ToggleButton> lowLatencyModeLine { "Low Latency Mode:" };
        ParameterLine<juce::Slider> qualityLine { "Quality:" };
        ParameterLine<juce::Slider> detectionHzLowLine { "Min F0 Hz:" };
        ParameterLine<juce::Slider> detectionHzHighLine { "Max F0 Hz:" };
        TimerParameterLine<juce::Slider> noisegateThresholdLine { "NoiseGate:" };
        TimerParameterLine<juce::Slider> zerocrossThresholdLine { "SASAYAKI Threshold:" };

        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lowLatencyModeAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> qualityAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> detectionHzLowAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> detectionHzHighAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> noisegateThresholdAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> zerocrossThresholdAttachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
    };

private:
    std::unique_ptr<ContentComponent> content;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigWindow)
};
