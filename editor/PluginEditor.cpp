#include "PluginEditor.h"

#include "EditorColours.h"

namespace
{
constexpr int kTrackLength = 236;
constexpr int kButtonHeight = 20;
// The project's version, as the application object reports it too.
constexpr const char* kVersion = JucePlugin_VersionString;
} // namespace

VarnolithAudioProcessorEditor::VarnolithAudioProcessorEditor (VarnolithAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      processor (p),
      sliderManager (kTrackLength, p),
      windowManager (kButtonHeight, p),
      formantShaping (p, sliderManager),
      miniAnalyzer (p),
      pitchLine (p),
      versionLabel ("version_lavel", "v" + juce::String (kVersion))
{
    addAndMakeVisible (sliderManager);
    addAndMakeVisible (windowManager);
    addAndMakeVisible (formantShaping, 1);
    addAndMakeVisible (miniAnalyzer);
    addAndMakeVisible (pitchLine);

    versionLabel.setFont (juce::Font (10.0f, juce::Font::plain));
    versionLabel.setJustificationType (juce::Justification::right);
    versionLabel.setColour (juce::Label::textColourId, Editor::kVersionTextColour);
    // It overlaps the bottom of the "Config" button, which must keep its clicks.
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);

    // Sees every press inside the editor, to drop the keyboard focus ring.
    addMouseListener (this, true);

    setSize (640, 480);
    startTimerHz (60);
}

void VarnolithAudioProcessorEditor::resized()
{
    sliderManager.knobOffset = { 5, 0 };
    sliderManager.setBounds (15, 10, 160, 390);
    windowManager.setBounds (30, 412, 120, 52);
    formantShaping.setBounds (181, 10, 439, 267);
    miniAnalyzer.setBounds (181, 279, 439, 181);

    const auto f = formantShaping.getBounds();
    const int inset = static_cast<int> (static_cast<float> (f.getWidth()) * 0.3f * 0.5f);
    const int top = f.getY() + f.getHeight() - kTrackLength;
    pitchLine.setBounds (f.getX() + inset, top, f.getWidth() - 2 * inset, 460 - top);

    versionLabel.setBounds (2, getHeight() - 18, getWidth(), 20);
}

void VarnolithAudioProcessorEditor::paint (juce::Graphics& g)
{
    // No background: whatever lies behind the editor shows through.
    g.setColour (Editor::kLineColour);
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.drawLine (20.0f, 310.0f, 179.0f, 310.0f, 1.0f);
    g.drawLine (20.0f, 400.0f, 179.0f, 400.0f, 1.0f);
    g.drawLine (180.0f, 20.0f, 180.0f, h - 20.0f, 1.0f);
    g.drawLine (181.0f, 278.0f, w - 20.0f, 278.0f, 1.0f);
}

void VarnolithAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (! ringFocus || focused == nullptr || ! isParentOf (focused) || ! focused->isShowing())
        return;

    // A field being edited shows its own outline.
    if (auto* field = dynamic_cast<juce::TextEditor*> (focused); field != nullptr && ! field->isReadOnly())
        return;

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.drawRoundedRectangle (getLocalArea (focused, focused->getLocalBounds()).toFloat().expanded (2.0f), 3.0f, 2.0f);
}

bool VarnolithAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Not used up here: the window moves the focus on.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        ringFocus = true;
    return false;
}

void VarnolithAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    ringFocus = false;
}

void VarnolithAudioProcessorEditor::timerCallback()
{
    repaint();
}
