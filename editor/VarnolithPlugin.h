#pragma once

#include "PluginProcessor.h"

/** The program's plug-in: the core's processor with its editor, which the core does not know.
    The plug-in factory createPluginFilter makes this one. */
class VarnolithPlugin : public VarnolithAudioProcessor
{
public:
    bool hasEditor() const override { return true; }
    /** Message thread; the caller owns the editor. */
    juce::AudioProcessorEditor* createEditor() override;
};
