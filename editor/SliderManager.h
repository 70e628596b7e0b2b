#pragma once

#include "PluginProcessor.h"

#include <functional>
#include <memory>

/** The left column: the Gain knob and the vertical Pitch and Formant sliders, each with a label
    and a value field that shows the value and can be typed into. The sliders are bound to their
    parameters and also act at once on the running processor. Message thread. */
class SliderManager : public juce::Component,
                      public juce::Slider::Listener,
                      public juce::TextEditor::Listener
{
public:
    /** trackLength: travel of the vertical sliders in pixels. */
    SliderManager (int trackLength, VarnolithAudioProcessor& processor);

    /** Rewrites all three fields from the sliders' values. */
    void setText();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    const int trackLength;

public:
    /** Shift of the Gain group in pixels; set by the editor before the first layout. */
    juce::Point<int> knobOffset;

private:
    VarnolithAudioProcessor& processor;
    juce::Label gainLabel { "gain_label", "Gain" };
    juce::Slider gainSlider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::TextEditor gainField;
    juce::Label pitchLabel { "pitch_label", "Pitch" };
    juce::Slider pitchSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    juce::TextEditor pitchField;
    juce::Label formantLabel { "formant_label", "Formant" };

public:
    /** Kept at 1 - y of the curve's first point by the formant-shaping panel. */
    juce::Slider formantSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

private:
    juce::TextEditor formantField;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> pitchAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> formantAttachment;
    bool percentMode = true;
    std::function<juce::String (float)> ratioText;

    void setUpSlider (juce::Slider& slider, const juce::String& id,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                      double low, double high, double step);
    void setUpLabel (juce::Label& label);
    void setUpField (juce::TextEditor& field);

    void shiftCurve();
    void startEditing (juce::TextEditor& field);
    void commit (juce::TextEditor& field);
    void commitRatio (juce::TextEditor& field, juce::Slider& slider);
    void commitGain();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderManager)
};
