#pragma once

#include "Notification.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CustomStandaloneFilterWindow;

/** The main window's content: the processor's editor with the banner over its top 38 pixels.
    Raises and closes the muted-input notice as the mute switch changes. Message thread. */
class MainContentComponent : public juce::Component,
                             public juce::Value::Listener,
                             public juce::ComponentListener
{
public:
    /** Height in pixels of the banner laid over the editor. */
    static constexpr int kBannerHeight = 38;

    explicit MainContentComponent (CustomStandaloneFilterWindow& owner);
    ~MainContentComponent() override;

    void resized() override;
    void valueChanged (juce::Value&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Raises (muted) or withdraws the muted-input notice. */
    void inputMutedChanged (bool newInputMuted);

    /** Key of the muted-input notice this component posted, 0 if none. */
    [[nodiscard]] Notification::Key getNoticeKey() const noexcept { return key; }

    /** The text of the muted-input notice. */
    static juce::String mutedNoticeText();

private:
    CustomStandaloneFilterWindow& owner;
    Notification& notification;
    Notification::Mediator mediator;
    Notification::Key key;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool inputMuted = false;
    // Refers to the holder's switch; being our own, its listener list dies with us, so a switch
    // toggled after a state reset never calls a deleted component.
    juce::Value muteSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
