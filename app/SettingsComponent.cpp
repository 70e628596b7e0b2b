#include "SettingsComponent.h"

#include <limits>

namespace
{
constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 550;
} // namespace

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
    setOpaque (true);

    shouldMuteButton.setClickingTogglesState (true);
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

        shouldMuteButton.setBounds (static_cast<int> (static_cast<float> (strip.getWidth()) * 0.35f),
                                    space,
                                    static_cast<int> (static_cast<float> (strip.getWidth()) * 0.6f),
                                    itemHeight);

        r.removeFromTop (juce::jmin (space, r.getHeight()));
    }

    deviceSelector.setBounds (r);
}

void CustomStandalonePluginHolder::showAudioSettingsDialog()
{
    auto minIns = std::numeric_limits<int>::max(), maxIns = 0;
    auto minOuts = std::numeric_limits<int>::max(), maxOuts = 0;

    const auto update = [] (int& minimum, int& maximum, int value)
    {
        minimum = juce::jmin (minimum, value);
        maximum = juce::jmax (maximum, value);
    };

    if (! channelConfiguration.isEmpty())
    {
        update (minIns, maxIns, channelConfiguration[0].numIns);
        update (minOuts, maxOuts, channelConfiguration[0].numOuts);
    }

    if (processor != nullptr)
    {
        if (auto* bus = processor->getBus (true, 0))
            update (minIns, maxIns, bus->getDefaultLayout().size());

        if (auto* bus = processor->getBus (false, 0))
            update (minOuts, maxOuts, bus->getDefaultLayout().size());
    }

    minIns = juce::jmin (minIns, maxIns);
    minOuts = juce::jmin (minOuts, maxOuts);

    // One dialog at a time: a second request brings the open one to the front.
    if (settingsDialog != nullptr)
    {
        settingsDialog->toFront (true);
        return;
    }

    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, minIns, maxIns, minOuts, maxOuts);
    content->setSize (kDialogWidth, kDialogHeight);

    juce::DialogWindow::LaunchOptions launch;
    launch.dialogTitle = juce::translate ("Audio/MIDI Settings");
    launch.dialogBackgroundColour = content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    launch.content.setOwned (content.release());
    launch.escapeKeyTriggersCloseButton = true;
    launch.useNativeTitleBar = false;
    launch.resizable = false;

    settingsDialog = launch.launchAsync();
}

void CustomStandalonePluginHolder::closeAudioSettingsDialog()
{
    if (auto* dialog = settingsDialog.getComponent())
    {
        dialog->exitModalState (0);
        delete dialog;
    }
}
