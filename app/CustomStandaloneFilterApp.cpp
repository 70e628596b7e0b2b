#include "CustomStandaloneFilterApp.h"

#include "BinaryData.h"
#include "DisplayCheck.h"
#include "SettingsFileGuard.h"

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
#include <csignal>
#endif

namespace
{
constexpr int kQuitRetryMs = 100;
} // namespace

CustomStandaloneFilterApp::CustomStandaloneFilterApp()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

#if JUCE_LINUX || JUCE_BSD
    // A reader of our standard output that has gone away must not end the program.
    std::signal (SIGPIPE, SIG_IGN);
#endif

    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (
        juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansCJKjpMedium_subset_otf,
                                                 static_cast<size_t> (BinaryData::NotoSansCJKjpMedium_subset_otfSize)));

    appProperties.setStorageParameters (settingsOptions());
}

juce::PropertiesFile::Options CustomStandaloneFilterApp::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tavrosen";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options;
}

const juce::String CustomStandaloneFilterApp::getApplicationName()
{
    return "Tavrosen";
}

const juce::String CustomStandaloneFilterApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

bool CustomStandaloneFilterApp::moreThanOneInstanceAllowed()
{
    return true;
}

void CustomStandaloneFilterApp::anotherInstanceStarted (const juce::String&)
{
}

CustomStandaloneFilterWindow* CustomStandaloneFilterApp::createWindow()
{
    auto* userSettings = appProperties.getUserSettings();

    // A file we cannot read is kept aside rather than overwritten by our first save.
    SettingsFileGuard::setAsideIfUnreadable (*userSettings);

    return new CustomStandaloneFilterWindow (getApplicationName(),
                                             juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                             userSettings,
                                             false,
                                             {},
                                             nullptr,
                                             {},
                                             false);
}

void CustomStandaloneFilterApp::initialise (const juce::String&)
{
    if (const auto problem = DisplayCheck::problem(); problem.isNotEmpty())
    {
        std::cerr << problem << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
}

void CustomStandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    quitSignals.quitFinished();
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    // A second signal or click while quitting must not start a second save.
    if (quitRequested)
        return;

    quitRequested = true;

    // Written before anything else may go wrong, and before a system that ends the process
    // soon after this request (a session end) gets the chance.
    if (mainWindow != nullptr)
        mainWindow->storeSettings();

    appProperties.saveIfNeeded();
    quitOnceNoModalIsLeft();
}

void CustomStandaloneFilterApp::quitOnceNoModalIsLeft()
{
    const auto hadModal = juce::ModalComponentManager::getInstance()->cancelAllModalComponents();

    // A modal component that refuses to go must not keep the program alive for ever.
    if (hadModal && quitRetries < kMaxQuitRetries)
    {
        ++quitRetries;
        juce::Timer::callAfterDelay (kQuitRetryMs, [] {
            if (auto* app = dynamic_cast<CustomStandaloneFilterApp*> (juce::JUCEApplicationBase::getInstance()))
                app->quitOnceNoModalIsLeft();
        });
        return;
    }

    quit();
}

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new CustomStandaloneFilterApp();
}
