/*
 * Builds the main window around a plug-in holder and an editor component, and turns the Options
 * menu and the close button into calls on the holder and the application. The holder is created
 * before the content, which reaches it through the window, and is destroyed after it; a reset to
 * default state follows the same order while swapping the processor. Settings are reached through
 * the holder, so whatever is stored here must be stored while the holder still exists.
 */
#include "CustomStandaloneFilterWindow.h"

#include "MainContentComponent.h"
#include "WindowPlacement.h"

namespace
{
// Stands for "no saved position": it is the default when a key is missing or there are no
// settings, and if either coordinate has this value the window is centred.
constexpr int kCentred = -100;

// The menu opens this far right of the press, so that releasing that press without moving
// lands on no item.
constexpr int kMenuOffsetFromPress = 4;

// Ids start at 1 because a popup menu reports 0 when it is dismissed without a choice.
enum MenuItem
{
    audioSettings = 1,
    saveState,
    loadState,
    resetState
};
} // namespace

CustomStandaloneFilterWindow::CustomStandaloneFilterWindow (const juce::String& title,
                                                            juce::Colour backgroundColour,
                                                            juce::PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const juce::String& preferredDefaultDeviceName,
                                                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const juce::Array<CustomStandalonePluginHolder::PluginInOuts>& constrainToConfiguration,
                                                            bool autoOpenMidiDevices)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      optionsButton ("Options")
{
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<CustomStandalonePluginHolder> (notification.getMediator(),
                                                                   settingsToUse,
                                                                   takeOwnershipOfSettings,
                                                                   preferredDefaultDeviceName,
                                                                   preferredSetupOptions,
                                                                   constrainToConfiguration,
                                                                   autoOpenMidiDevices);

    // Passing true resizes the window to fit the content, so the width and height used below to
    // place the window are already the final ones.
    setContentOwned (new MainContentComponent (*this), true);

    auto* settings = pluginHolder->settings.get();
    const auto x = settings != nullptr ? settings->getIntValue ("windowX", kCentred) : kCentred;
    const auto y = settings != nullptr ? settings->getIntValue ("windowY", kCentred) : kCentred;

    // A position saved on a display that has gone since must not hide the window.
    if (x != kCentred && y != kCentred)
        setBoundsConstrained (WindowPlacement::onConnectedDisplays ({ x, y, getWidth(), getHeight() }));
    else
        centreWithSize (getWidth(), getHeight());

    // Listening on the whole desktop is what lets the window hear a press on its close button
    // while a modal component blocks it.
    juce::Desktop::getInstance().addGlobalMouseListener (&blockedCloseButton);
}

CustomStandaloneFilterWindow::~CustomStandaloneFilterWindow()
{
    // The desktop keeps a bare pointer to this member, so it has to be taken back before the
    // member is destroyed.
    juce::Desktop::getInstance().removeGlobalMouseListener (&blockedCloseButton);
    storeWindowPosition();

    // The dialog must go before the content and the holder it refers to.
    pluginHolder->closeAudioSettingsDialog();
    // The player lets go of the processor first, then the content with its editor goes, and last
    // the holder that owns the processor.
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

void CustomStandaloneFilterWindow::closeButtonPressed()
{
    // The application ends every orderly quit alike: settings written, modal components closed.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void CustomStandaloneFilterWindow::BlockedCloseButton::mouseDown (const juce::MouseEvent& event)
{
    // Only presses that a modal component blocks: the close button handles the others itself.
    if (event.eventComponent == window.getCloseButton() && event.mods.isLeftButtonDown()
        && window.isCurrentlyBlockedByAnotherModalComponent())
        window.closeButtonPressed();
}

// This fills the property set; the application's saveIfNeeded(), called right after it on the way
// out, writes the file.
void CustomStandaloneFilterWindow::storeSettings()
{
    pluginHolder->savePluginState();
    storeWindowPosition();
    pluginHolder->saveAudioDeviceState();
}

void CustomStandaloneFilterWindow::storeWindowPosition()
{
    if (auto* settings = pluginHolder->settings.get())
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
    }
}

void CustomStandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    // The height follows the title bar: a bar of 26 gives a button of 18, from y = 6 to 24.
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void CustomStandaloneFilterWindow::buttonClicked (juce::Button*)
{
    juce::PopupMenu menu;
    menu.addItem (audioSettings, juce::translate ("Audio Settings..."));
    menu.addSeparator();
    menu.addItem (saveState, juce::translate ("Save current state..."));
    menu.addItem (loadState, juce::translate ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetState, juce::translate ("Reset to default state"));

    const auto press = juce::Desktop::getMousePosition();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ press.x, press.y, kMenuOffsetFromPress, 1 }),
                        juce::ModalCallbackFunction::forComponent (menuCallback, this));
}

// The menu is asynchronous, so the window may be deleted while it is open; forComponent() then
// passes a null window.
void CustomStandaloneFilterWindow::menuCallback (int result, CustomStandaloneFilterWindow* window)
{
    if (window != nullptr && result != 0)
        window->handleMenuResult (result);
}

void CustomStandaloneFilterWindow::handleMenuResult (int result)
{
    switch (result)
    {
        case audioSettings: pluginHolder->showAudioSettingsDialog(); break;
        case saveState: pluginHolder->askUserToSaveState ({}); break;
        case loadState: pluginHolder->askUserToLoadState ({}); break;
        case resetState: resetToDefaultState(); break;
        default: break;
    }
}

// The editor must be gone before its processor is deleted, and the new content is built only once
// the new processor exists. Playback resumes last, so the audio thread does not meet a
// half-replaced plug-in. The audio device stays open throughout and runs without a processor in
// between.
void CustomStandaloneFilterWindow::resetToDefaultState()
{
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder->deletePlugin();

    if (auto* settings = pluginHolder->settings.get())
        settings->removeValue ("filterState");

    pluginHolder->createPlugin();
    setContentOwned (new MainContentComponent (*this), true);
    pluginHolder->startPlaying();
}

CustomStandalonePluginHolder* CustomStandaloneFilterWindow::getPluginHolder()
{
    return pluginHolder.get();
}
