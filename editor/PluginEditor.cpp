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

void VarnolithAudioProcessorEditor::timerCallback()
{
    repaint();
}
