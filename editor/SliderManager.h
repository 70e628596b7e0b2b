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

    /** Puts the Formant slider, its field and the "formant" parameter at the value the curve asks
        for (1 - y of its first point), without moving the curve; nothing without an engine. */
    void followCurve();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    /** A value field that tells its panel when the keyboard focus arrives by Tab and when it
        leaves for another control. */
    class ValueField : public juce::TextEditor
    {
    public:
        std::function<void()> onTabbedInto;
        std::function<void()> onFocusLeft;

        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
    };

    const int trackLength;

public:
    /** Shift of the Gain group in pixels; set by the editor before the first layout. */
    juce::Point<int> knobOffset;

private:
    VarnolithAudioProcessor& processor;
    juce::Label gainLabel { "gain_label", "Gain" };
    juce::Slider gainSlider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    ValueField gainField;
    juce::Label pitchLabel { "pitch_label", "Pitch" };
    juce::Slider pitchSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    ValueField pitchField;
    juce::Label formantLabel { "formant_label", "Formant" };

    // Members are destroyed in reverse order: each slider must outlive the attachment declared
    // after it, which detaches itself from the slider when it goes; hence the blocks in this order.
public:
    /** Kept at 1 - y of the curve's first point (followCurve, called by the formant-shaping panel). */
    juce::Slider formantSlider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };

private:
    ValueField formantField;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> pitchAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> formantAttachment;
    bool percentMode = true;
    std::function<juce::String (float)> ratioText;
    // The text the writable field started with: committed unchanged, it changes nothing.
    juce::String textWhenEditingStarted;

    void setUpSlider (juce::Slider& slider, const juce::String& id,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                      double low, double high, double step);
    void setUpLabel (juce::Label& label);
    void setUpField (ValueField& field);

    void shiftCurve (FlexibleVoiceTransformer& engine);
    juce::Slider& sliderOf (const juce::TextEditor& field);
    juce::String valueText (const juce::TextEditor& field);
    void startEditing (juce::TextEditor& field);
    void stopEditing (juce::TextEditor& field);
    void commit (juce::TextEditor& field);
    void commitRatio (juce::TextEditor& field, double typed);
    void commitGain (double typed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderManager)
};
