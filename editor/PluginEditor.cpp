#include "PluginEditor.h"

VarnolithAudioProcessorEditor::VarnolithAudioProcessorEditor (VarnolithAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (640, 480);
}

void VarnolithAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
