#pragma once

#include "CustomStandalonePluginHolder.h"

/** Content of the "Audio/MIDI Settings" dialog: JUCE's device selector and the holder's
    "Mute audio input" switch. Message thread. */
class SettingsComponent : public juce::Component
{
public:
    SettingsComponent (CustomStandalonePluginHolder& owner,
                       juce::AudioDeviceManager& deviceManager,
                       int minAudioInputChannels,
                       int maxAudioInputChannels,
                       int minAudioOutputChannels,
                       int maxAudioOutputChannels);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CustomStandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label shouldMuteLabel;
    juce::ToggleButton shouldMuteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
