/*
 * Lays out the audio device selector, with a mute row above it when the holder reports a possible
 * feedback loop. The mute button shares its value with the holder, so no listener or copying is
 * needed. The constructor and resized test the same flag, which keeps the row's visibility and its
 * space in step.
 */
#include "SettingsComponent.h"

SettingsComponent::SettingsComponent (CustomStandalonePluginHolder& ownerToUse,
                                      juce::AudioDeviceManager& deviceManager,
                                      int minAudioInputChannels,
                                      int maxAudioInputChannels,
                                      int minAudioOutputChannels,
                                      int maxAudioOutputChannels)
    : owner (ownerToUse),
      deviceSelector (deviceManager,
                      minAudioInputChannels, maxAudioInputChannels,
                      minAudioOutputChannels, maxAudioOutputChannels,
                      false,
                      owner.processor != nullptr && owner.processor->producesMidi(),
                      true,
                      false),
      shouldMuteLabel ("Feedback Loop:", "Feedback Loop:"),
      shouldMuteButton ("Mute audio input")
{
    // An opaque component must cover its whole area, which the fill in paint does.
    setOpaque (true);

    shouldMuteButton.setClickingTogglesState (true);
    // Both now refer to one value: a click changes the holder's setting, and a change made there
    // shows on the button.
    shouldMuteButton.getToggleStateValue().referTo (owner.shouldMuteInput);

    addAndMakeVisible (deviceSelector);

    if (owner.processorHasPotentialFeedbackLoop)
    {
        addAndMakeVisible (shouldMuteButton);
        addAndMakeVisible (shouldMuteLabel);
        shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
    }
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void SettingsComponent::resized()
{
    auto r = getLocalBounds();

    if (owner.processorHasPotentialFeedbackLoop)
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        const auto strip = r.removeFromTop (juce::jmin (itemHeight, r.getHeight()));
        const auto space = itemHeight / 2;

        // For a width of 500 and an item height of 24, the button sits at x 175, y 12 and ends at
        // y 36, where the selector starts. The free 35% on the left is for the attached label.
        shouldMuteButton.setBounds (static_cast<int> (static_cast<float> (strip.getWidth()) * 0.35f),
                                    space,
                                    static_cast<int> (static_cast<float> (strip.getWidth()) * 0.6f),
                                    itemHeight);

        r.removeFromTop (juce::jmin (space, r.getHeight()));
    }

    deviceSelector.setBounds (r);
}
