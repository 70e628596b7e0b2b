#pragma once

#include "PluginProcessor.h"

/** The processor's editor window content (640 x 480). */
class VarnolithAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VarnolithAudioProcessorEditor (VarnolithAudioProcessor&);

    void paint (juce::Graphics&) override;

private:
    VarnolithAudioProcessor& audioProcessor;
};
