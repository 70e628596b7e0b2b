/*
 * Connects the processor to its editor and makes the plug-in instance.
 */
#include "VarnolithPlugin.h"

#include "PluginEditor.h"

juce::AudioProcessorEditor* VarnolithPlugin::createEditor()
{
    return new VarnolithAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnolithPlugin();
}
