#include "SliderManager.h"

#include "CurveState.h"
#include "EditorColours.h"
#include "FormantCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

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

/** Truncates toward zero, except that a value within float noise of a whole number is that
    number: 105 % typed is the slider value 0.525, whose factor 1.05f times 100 is 104.99999. */
int wholePart (float value)
{
    const float nearest = std::round (value);
    return toInt (std::abs (value - nearest) < 1.0e-3f ? nearest : value);
}

int percentOf (float v) { return wholePart (Config::ratio (v) * 100.0f); }
int centsOf (float v) { return wholePart (std::log2 (Config::ratio (v)) * 1200.0f); }

juce::String percentText (float v) { return juce::String (percentOf (v)) + "%"; }
juce::String centText (float v) { return juce::String (centsOf (v)) + "cent"; }

float valueOf (const juce::Slider& slider)
{
    return static_cast<float> (slider.getValue());
}

/** The number typed into a field, bare or followed by its unit; nothing for any other text and
    for a number no float can hold. */
std::optional<double> typedNumber (const juce::String& typed, const juce::String& unit)
{
    auto text = typed.trim();
    if (text.endsWithIgnoreCase (unit))
        text = text.dropLastCharacters (unit.length()).trimEnd();
    if (text.startsWithChar ('+'))
        text = text.substring (1);

    const auto chars = text.toStdString();
    double value = 0.0;
    const auto* end = chars.data() + chars.size();
    const auto [stop, error] = std::from_chars (chars.data(), end, value);
    if (chars.empty() || error != std::errc() || stop != end
        || ! std::isfinite (value) || ! std::isfinite (static_cast<float> (value)))
        return std::nullopt;
    return value;
}

/** Whether the slider stands where setting it to value would put it. */
bool showsValue (const juce::Slider& slider, double value)
{
    const juce::NormalisableRange<double> range (slider.getMinimum(), slider.getMaximum(), slider.getInterval());
    return range.snapToLegalValue (value) == slider.getValue();
}
} // namespace

void SliderManager::ValueField::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (cause == focusChangedByTabKey && onTabbedInto != nullptr)
        onTabbedInto();
}

void SliderManager::ValueField::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    // With no component taking over, the window itself lost the focus: the edit waits for its return.
    if (getCurrentlyFocusedComponent() != nullptr && onFocusLeft != nullptr)
        onFocusLeft();
}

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
    followCurve();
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

void SliderManager::setUpField (ValueField& field)
{
    field.addListener (this);
    // Arriving by Tab edits the field; leaving it for another control commits what was typed.
    field.onTabbedInto = [this, &field] { startEditing (field); };
    field.onFocusLeft = [this, &field] { commit (field); };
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
                engine->updateSynthesisRatio();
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
            shiftCurve (*engine);
    }
}

void SliderManager::followCurve()
{
    auto* engine = processor.engine.get();
    if (engine == nullptr)
        return;

    // Notified, so the field and the parameter follow too; the slider then already shows the
    // curve, and shiftCurve leaves the curve alone.
    if (const auto value = FormantCurve::valueOf (engine->shaper))
        formantSlider.setValue (formantSlider.proportionOfLengthToValue (*value), juce::sendNotificationSync);
}

void SliderManager::shiftCurve (FlexibleVoiceTransformer& engine)
{
    auto& shaper = engine.shaper;
    const auto current = FormantCurve::valueOf (shaper);

    // Within one step of the slider it already shows the curve: only a real move shifts it.
    if (! current || showsValue (formantSlider, formantSlider.proportionOfLengthToValue (*current)))
        return;

    CurveState::followFormant (shaper, formantSlider.valueToProportionOfLength (formantSlider.getValue()));

    // Where the curve could not follow all the way, the slider springs back to where it went.
    followCurve();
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

    // A press inside the field being edited only places the caret, which the field does itself.
    for (auto* field : { &pitchField, &formantField, &gainField })
    {
        if (! field->isMouseButtonDown (false))
            commit (*field);
        else if (left && field->isReadOnly())
            startEditing (*field);
    }
}

void SliderManager::textEditorReturnKeyPressed (juce::TextEditor&)
{
    for (auto* field : { &pitchField, &formantField, &gainField })
        commit (*field);
}

void SliderManager::textEditorEscapeKeyPressed (juce::TextEditor& field)
{
    stopEditing (field);
}

juce::Slider& SliderManager::sliderOf (const juce::TextEditor& field)
{
    if (&field == &gainField)
        return gainSlider;
    return &field == &pitchField ? pitchSlider : formantSlider;
}

juce::String SliderManager::valueText (const juce::TextEditor& field)
{
    const float v = valueOf (sliderOf (field));
    return &field == &gainField ? gainText (v) : ratioText (v);
}

void SliderManager::startEditing (juce::TextEditor& field)
{
    // First, so the field that loses the focus commits before this one starts.
    field.grabKeyboardFocus();

    if (&field == &gainField)
    {
        const auto* raw = processor.parameters.getRawParameterValue (juce::String (Config::kGain.id));
        const float g = raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
        field.setText (juce::String (std::floor (10.0f * g) / 10.0f), false);
    }
    else
    {
        const float v = valueOf (sliderOf (field));
        field.setText (juce::String (percentMode ? percentOf (v) : centsOf (v)), false);
    }

    textWhenEditingStarted = field.getText();
    field.setReadOnly (false);
    // Typing replaces the value; a further click places the caret.
    field.selectAll();
}

void SliderManager::stopEditing (juce::TextEditor& field)
{
    if (field.isReadOnly())
        return;

    field.setReadOnly (true);
    field.setText (valueText (field), false);
}

void SliderManager::commit (juce::TextEditor& field)
{
    if (field.isReadOnly())
        return;

    const auto typed = field.getText();
    const bool isGain = &field == &gainField;
    const auto number = typedNumber (typed, isGain ? "dB" : (percentMode ? "%" : "cent"));

    // Text that is not a number, or the value as it was offered, leaves the value alone.
    if (number && typed != textWhenEditingStarted)
    {
        if (isGain)
            commitGain (*number);
        else
            commitRatio (field, *number);
    }

    stopEditing (field);
}

void SliderManager::commitRatio (juce::TextEditor& field, double typed)
{
    const double factor = percentMode ? typed / 100.0 : std::pow (2.0, typed / 1200.0);
    const auto r = static_cast<float> (std::clamp (factor, 0.5, 2.0));
    sliderOf (field).setValue (Config::positionOfRatio (r), juce::sendNotificationAsync);
}

void SliderManager::commitGain (double typed)
{
    const auto range = Config::kGain.range;
    gainSlider.setValue (std::clamp (typed, static_cast<double> (range.getStart()), static_cast<double> (range.getEnd())),
                         juce::sendNotificationAsync);
}
