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

    /** Stores the processor state and quits. */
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

    /** The banner; message thread. */
    [[nodiscard]] Notification& getNotification() noexcept { return notification; }

    virtual CustomStandalonePluginHolder* getPluginHolder();

private:
    std::unique_ptr<CustomStandalonePluginHolder> pluginHolder;
    juce::TextButton optionsButton;
    Notification notification;
    RepaintWithoutVBlank repaintWithoutVBlank{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandaloneFilterWindow)
};
