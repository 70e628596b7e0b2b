#pragma once

#include "CustomStandalonePluginHolder.h"
#include "Notification.h"
#include "RepaintWithoutVBlank.h"

/** The program's main window: title bar with an "Options" menu, the plug-in holder, the banner,
    and the content component showing the editor. Message thread. */
class CustomStandaloneFilterWindow : public juce::DocumentWindow,
                                     public juce::Button::Listener
{
public:
    CustomStandaloneFilterWindow (const juce::String& title,
                                  juce::Colour backgroundColour,
                                  juce::PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const juce::String& preferredDefaultDeviceName = {},
                                  const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const juce::Array<CustomStandalonePluginHolder::PluginInOuts>& constrainToConfiguration = {},
                                  bool autoOpenMidiDevices = false);
    ~CustomStandaloneFilterWindow() override;

    /** Quits through the application's one orderly quit, which stores every setting first. */
    void closeButtonPressed() override;
    void resized() override;
    /** Opens the Options menu (on mouse-down). */
    void buttonClicked (juce::Button*) override;

    /** Delivers a menu choice; a null window or result 0 does nothing. */
    static void menuCallback (int result, CustomStandaloneFilterWindow* window);
    /** Runs the action of menu item 1 to 4; other ids do nothing. */
    void handleMenuResult (int result);

    /** Replaces the processor by a new one with default state and forgets "filterState". */
    void resetToDefaultState();

    /** Stores "filterState", the window position, "audioSetup" and "shouldMuteInput" in the
        settings, as the program ends. */
    void storeSettings();

    /** The banner; message thread. */
    [[nodiscard]] Notification& getNotification() noexcept { return notification; }

    virtual CustomStandalonePluginHolder* getPluginHolder();

private:
    /** Sees the presses that a modal component keeps from the title bar's close button. */
    struct BlockedCloseButton : juce::MouseListener
    {
        explicit BlockedCloseButton (CustomStandaloneFilterWindow& w) : window (w) {}
        void mouseDown (const juce::MouseEvent&) override;
        CustomStandaloneFilterWindow& window;
    };

    void storeWindowPosition();

    std::unique_ptr<CustomStandalonePluginHolder> pluginHolder;
    juce::TextButton optionsButton;
    Notification notification;
    RepaintWithoutVBlank repaintWithoutVBlank { *this };
    BlockedCloseButton blockedCloseButton { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandaloneFilterWindow)
};
