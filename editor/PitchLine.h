#pragma once

#include "PluginProcessor.h"

/** Transparent marker of the detected pitch on the log10 detection range; redrawn by the
    editor's repaint, clicks pass through to what lies beneath. Message thread. */
class PitchLine : public juce::Component
{
public:
    explicit PitchLine (VarnolithAudioProcessor& processor);

    void paint (juce::Graphics&) override;

private:
    VarnolithAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchLine)
};
