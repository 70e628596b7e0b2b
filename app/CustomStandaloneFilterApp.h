#pragma once

#include "CustomStandaloneFilterWindow.h"
#include "FixedSizeWindowHints.h"
#include "QuitSignals.h"

/** The program's application object: settings store, embedded font, main window. Message thread. */
class CustomStandaloneFilterApp : public juce::JUCEApplication
{
public:
    /** Gives up waiting for modal components to close after this many 100 ms retries. */
    static constexpr int kMaxQuitRetries = 30;

    CustomStandaloneFilterApp();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override;
    /** The one orderly way out, whoever asks (the close button, the window manager, a quit
        signal, the system): writes every setting at once, closes modal components, then quits.
        Requests after the first are ignored. */
    void systemRequestedQuit() override;

    virtual CustomStandaloneFilterWindow* createWindow();

    /** The settings-file options the program uses. */
    static juce::PropertiesFile::Options settingsOptions();

private:
    void quitOnceNoModalIsLeft();

    juce::ApplicationProperties appProperties;
    std::unique_ptr<CustomStandaloneFilterWindow> mainWindow;
    QuitSignals quitSignals { [this] { systemRequestedQuit(); } };
    FixedSizeWindowHints fixedSizeWindowHints;
    bool quitRequested = false;
    int quitRetries = 0;
};
