/*
 * Hosts the processor's editor, lays the banner over its top edge and turns the mute switch into a
 * notice. Size passes from the editor to this component and back through resized(), and the
 * exchange ends once both agree. Changes of the switch arrive in valueChanged() and end in
 * inputMutedChanged(), which posts, renews or closes the notice. The banner comes from the window
 * and is only borrowed as a child.
 */
#include "MainContentComponent.h"

#include "CustomStandaloneFilterWindow.h"

namespace
{
const char* const kMutedNotice = u8"ミュート状態です。解除するには Mute audio input チェックを外してください。";
constexpr int kHoverOpeningSize = 8;
} // namespace

juce::String MainContentComponent::mutedNoticeText()
{
    // juce::String reads a plain const char* as ASCII, so the Japanese bytes must be decoded
    // explicitly.
    return juce::String::fromUTF8 (kMutedNotice);
}

MainContentComponent::MainContentComponent (CustomStandaloneFilterWindow& ownerToUse)
    : owner (ownerToUse),
      notification (owner.getNotification()),
      mediator (notification.getMediator())
{
    auto* holder = owner.getPluginHolder();

    if (holder->processor != nullptr)
        editor.reset (holder->processor->createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addAndMakeVisible (notification);

    if (holder->processorHasPotentialFeedbackLoop)
    {
        muteSwitch.referTo (holder->shouldMuteInput);
        muteSwitch.addListener (this);
        inputMuted = static_cast<bool> (muteSwitch.getValue());
    }

    // Adding a listener reports nothing by itself, so the starting state is applied here; without
    // a feedback loop it is false and no notice is posted.
    inputMutedChanged (inputMuted);
}

MainContentComponent::~MainContentComponent()
{
    muteSwitch.removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);

        // The processor keeps a pointer to its active editor and must drop it before the editor is
        // deleted.
        if (auto* processor = owner.getPluginHolder()->processor.get())
            processor->editorBeingDeleted (editor.get());

        editor = nullptr;
    }

    removeChildComponent (&notification);
}

void MainContentComponent::inputMutedChanged (bool newInputMuted)
{
    if (newInputMuted)
    {
        // After a close the old key stays here, but it no longer matches, so muting again posts a
        // fresh notice.
        if (mediator.hasNotification (key))
        {
            mediator.renotify (key);
        }
        else
        {
            // The banner may keep the notice longer than this component lives: act through the window.
            auto& window = owner;
            key = mediator.setNotification (
                mutedNoticeText(),
                Notification::Priority::Warning,
                [&window] {
                    if (auto* holder = window.getPluginHolder())
                        holder->showAudioSettingsDialog();
                },
                false);
        }
    }
    else if (mediator.hasNotification (key))
    {
        mediator.requestToClose (key, false);
    }

    if (editor != nullptr)
        setSize (editor->getWidth(), editor->getHeight());
}

void MainContentComponent::valueChanged (juce::Value& value)
{
    inputMuted = static_cast<bool> (value.getValue());
    inputMutedChanged (inputMuted);
}

void MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && editor != nullptr)
        setSize (editor->getWidth(), editor->getHeight());
}

void MainContentComponent::resized()
{
    const auto r = getLocalBounds();
    // The bounds come first, because the hover size is taken off the banner's current height.
    notification.setBounds (r.getX(), r.getY(), r.getWidth(), kBannerHeight);
    notification.setHoverOpeningSize (kHoverOpeningSize);

    if (editor != nullptr)
        editor->setBounds (r);
}
