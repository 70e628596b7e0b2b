#include "SliderManager.h"

#include "CurveState.h"
#include "EditorColours.h"

#include <cmath>

namespace
{
    juce::String gainText (float decibels)
    {
        return juce::String (decibels, 1) + "dB";
    }

    /** Truncates toward zero; a value no int can hold reads as 0. */
    int toInt (float value)
    {
        int result = 0;
        return Config::truncateToInt (value, result) ? result : 0;
    }

    int percentOf (float v) { return toInt (Config::ratio (v) * 100.0f); }
    int centsOf (float v) { return toInt (std::log2 (Config::ratio (v)) * 1200.0f); }

    juce::String percentText (float v) { return juce::String (percentOf (v)) + "%"; }
    juce::String centText (float v) { return juce::String (centsOf (v)) + "cent"; }

    /** The slider value 0..1 whose factor is r. */
    float positionOfRatio (float r)
    {
        const float v = r < 1.0f ? (r - 0.5f) * 2.0f * 0.5f : (r - 1.0f) * 0.5f + 0.5f;
        if (! (v > 0.0f))
            return 0.0f;
        return v > 1.0f ? 1.0f : v;
    }

    float valueOf (const juce::Slider& slider)
    {
        return static_cast<float> (slider.getValue());
    }
} // namespace

SliderManager::SliderManager (int length, VarnolithAudioProcessor& p)
    : trackLength (length), processor (p), ratioText (percentText)
{
    const auto gainRange = Config::kGain.range;
    setUpSlider (gainSlider, juce::String (Config::kGain.id), gainAttachment, gainRange.getStart(), gainRange.getEnd(), 0.1);
    gainSlider.setSkewFactorFromMidPoint (6.0);
    setUpLabel (gainLabel);
    setUpField (gainField);

    setUpSlider (pitchSlider, juce::String (Config::kPitch.id), pitchAttachment, 0.0, 1.0, 0.0001);
    setUpLabel (pitchLabel);
    setUpField (pitchField);

    setUpSlider (formantSlider, juce::String (Config::kFormant.id), formantAttachment, 0.0, 1.0, 0.0001);
    setUpLabel (formantLabel);
    setUpField (formantField);

    // Any press on a label, slider or field reaches mouseDown, which commits the other fields.
    addMouseListener (this, true);

    setText();
}

void SliderManager::setUpSlider (juce::Slider& slider, const juce::String& id,
                                 std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                 double low, double high, double step)
{
    // Attach first: the attachment installs the parameter's continuous range, and the settings
    // below are the ones that stay.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, id, slider);
    slider.setRange (low, high, step);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

void SliderManager::setUpLabel (juce::Label& label)
{
    label.setFont (juce::Font (16.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, Editor::kTextColour);
    addAndMakeVisible (label);
}

void SliderManager::setUpField (juce::TextEditor& field)
{
    field.addListener (this);
    field.setJustification (juce::Justification::centred);
    field.setMultiLine (false);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha (0.0f));
    field.setColour (juce::TextEditor::textColourId, Editor::kTextColour);
    field.setReadOnly (true);
    field.setColour (juce::TextEditor::backgroundColourId, getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    addAndMakeVisible (field);
}

void SliderManager::setText()
{
    gainField.setText (gainText (valueOf (gainSlider)), false);
    pitchField.setText (ratioText (valueOf (pitchSlider)), false);
    formantField.setText (ratioText (valueOf (formantSlider)), false);
}

void SliderManager::resized()
{
    const int half = getWidth() / 2;
    const int fieldWidth = half - 20;
    const int h = getHeight();

    pitchLabel.setBounds (0, 2, half, 16);
    pitchSlider.setBounds (0, 19, half, trackLength + 23);
    pitchField.setBounds (10, trackLength + 38, fieldWidth, 16);
    formantLabel.setBounds (half, 2, half, 16);
    formantSlider.setBounds (half, 19, half, trackLength + 23);
    formantField.setBounds (half + 10, trackLength + 38, fieldWidth, 16);

    gainLabel.setBounds (knobOffset.x, h + knobOffset.y - 90, 90, 90);
    gainSlider.setBounds (half + knobOffset.x, h + knobOffset.y - 88, 74, 74);
    const auto knob = gainSlider.getBounds();
    gainField.setBounds (knob.getX() + knob.getWidth() / 2 - fieldWidth / 2, h + knobOffset.y - 24, fieldWidth, 16);
}

void SliderManager::paint (juce::Graphics& g)
{
    g.setColour (pitchSlider.findColour (juce::Slider::rotarySliderOutlineColourId));
    for (const auto* slider : { &pitchSlider, &formantSlider })
    {
        const auto b = slider->getBounds();
        const float cx = static_cast<float> (b.getX() + b.getWidth() / 2);
        const float cy = static_cast<float> (b.getY() + b.getHeight() / 2);
        g.drawLine (cx - 10.0f, cy, cx + 10.0f, cy, 2.0f);
    }

    const auto f = formantSlider.getBounds().toFloat();
    const auto p = static_cast<float> (formantSlider.valueToProportionOfLength (formantSlider.getValue()));
    const float mx = f.getX() + 0.8f * f.getWidth();
    const float my = f.getY() + 12.0f + static_cast<float> (trackLength) * (1.0f - p);
    constexpr float radius = 4.0f;

    juce::Path marker;
    marker.addTriangle (mx + radius, my,
                        mx + radius * std::cos (juce::MathConstants<float>::twoPi / 3.0f),
                        my + radius * std::sin (juce::MathConstants<float>::twoPi / 3.0f),
                        mx + radius * std::cos (2.0f * juce::MathConstants<float>::twoPi / 3.0f),
                        my + radius * std::sin (2.0f * juce::MathConstants<float>::twoPi / 3.0f));
    g.setColour (pitchSlider.findColour (juce::Slider::thumbColourId));
    g.fillPath (marker);
}

void SliderManager::sliderValueChanged (juce::Slider* slider)
{
    const float v = valueOf (*slider);
    auto* engine = processor.engine.get();

    if (slider == &gainSlider)
    {
        processor.gainDecibels.store (v, std::memory_order_relaxed);
        gainField.setText (gainText (v), false);
    }
    else if (slider == &pitchSlider)
    {
        if (engine != nullptr)
        {
            const float r = Config::ratio (v);
            if (r != engine->pitchRatio.load (std::memory_order_relaxed))
            {
                engine->pitchRatio.store (r, std::memory_order_relaxed);
                engine->transposer.synthesisRatio.store (r / engine->formantRatio.load (std::memory_order_relaxed),
                                                         std::memory_order_relaxed);
            }
        }

        if (pitchField.isReadOnly())
            pitchField.setText (ratioText (v), false);
    }
    else if (slider == &formantSlider)
    {
        if (formantField.isReadOnly())
            formantField.setText (ratioText (v), false);

        if (engine != nullptr)
            shiftCurve();
    }
}

void SliderManager::shiftCurve()
{
    const double p = formantSlider.valueToProportionOfLength (formantSlider.getValue());
    const double reached = CurveState::followFormant (processor.engine->shaper, p);

    // Spring back to where the curve can follow; neither this handler nor the attachment hears it.
    if (reached != p)
        formantSlider.setValue (formantSlider.proportionOfLengthToValue (reached), juce::dontSendNotification);
}

void SliderManager::mouseDown (const juce::MouseEvent& e)
{
    const bool left = e.mods.isLeftButtonDown();

    if (left && pitchField.isReadOnly() && formantField.isReadOnly()
        && (pitchLabel.isMouseButtonDown (false) || formantLabel.isMouseButtonDown (false)))
    {
        ratioText = percentMode ? centText : percentText;
        percentMode = ! percentMode;
        pitchField.setText (ratioText (valueOf (pitchSlider)), false);
        formantField.setText (ratioText (valueOf (formantSlider)), false);
    }

    for (auto* field : { &pitchField, &formantField, &gainField })
    {
        if (left && field->isMouseButtonDown (false))
            startEditing (*field);
        else
            commit (*field);
    }
}

void SliderManager::textEditorReturnKeyPressed (juce::TextEditor&)
{
    for (auto* field : { &pitchField, &formantField, &gainField })
        if (! field->isReadOnly())
            commit (*field);
}

void SliderManager::startEditing (juce::TextEditor& field)
{
    if (&field == &gainField)
    {
        const auto* raw = processor.parameters.getRawParameterValue (juce::String (Config::kGain.id));
        const float g = raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
        field.setText (juce::String (std::floor (10.0f * g) / 10.0f), false);
    }
    else
    {
        const float v = valueOf (&field == &pitchField ? pitchSlider : formantSlider);
        field.setText (juce::String (percentMode ? percentOf (v) : centsOf (v)), false);
    }

    field.setReadOnly (false);
    field.grabKeyboardFocus();
}

void SliderManager::commit (juce::TextEditor& field)
{
    if (&field == &gainField)
        commitGain();
    else
        commitRatio (field, &field == &pitchField ? pitchSlider : formantSlider);
}

void SliderManager::commitRatio (juce::TextEditor& field, juce::Slider& slider)
{
    const int n = field.getText().getIntValue();
    const float r = percentMode ? static_cast<float> (n) / 100.0f
                                : std::pow (2.0f, static_cast<float> (n) / 1200.0f);

    field.setText (juce::String (n) + (percentMode ? "%" : "cent"), false);
    slider.setValue (positionOfRatio (r), juce::sendNotificationAsync);
    field.setReadOnly (true);
}

void SliderManager::commitGain()
{
    const float f = gainField.getText().getFloatValue();

    // "nan", "inf" or an overflowing number leave the gain where it is.
    if (! std::isfinite (f))
    {
        gainField.setText (gainText (valueOf (gainSlider)), false);
        gainField.setReadOnly (true);
        return;
    }

    const auto range = Config::kGain.range;
    gainField.setText (juce::String (f) + "dB", false);
    gainSlider.setValue (f < range.getStart() ? range.getStart() : std::min (f, range.getEnd()), juce::sendNotificationAsync);
    gainField.setReadOnly (true);
}
