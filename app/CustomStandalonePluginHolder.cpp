/*
 * Owns the plug-in processor and connects it to the audio and MIDI devices, the settings and the
 * state files. Device callbacks arrive here first, are timed by the busy detector, have their
 * input silenced when muted, and then go on to the player, which runs the processor. Construction
 * creates the processor, opens the devices, restores the saved state and then starts playing;
 * destruction detaches the processor before closing the devices. The message thread changes the
 * mute switch as a juce::Value, while the audio thread reads an atomic copy of it.
 */
#include "CustomStandalonePluginHolder.h"

#include "FallbackFileChooser.h"
#include "FilterStateText.h"
#include "SettingsComponent.h"
#include "StateFile.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <limits>

namespace
{
constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 550;

// getBus() returns null when the processor has no bus in that direction, as with an instrument
// without audio input; that counts as 0 channels.
int countOrZero (const juce::AudioProcessor::Bus* bus)
{
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

// Both "abc" and ".abc" become "*.abc"; an empty suffix gives an empty pattern, which puts no
// filter on the chooser.
juce::String filePatternFor (const juce::String& fileSuffix)
{
    if (fileSuffix.isEmpty())
        return {};

    return fileSuffix.startsWithChar ('.') ? "*" + fileSuffix : "*." + fileSuffix;
}
} // namespace

CustomStandalonePluginHolder::CustomStandalonePluginHolder (const Notification::Mediator& mediatorToUse,
                                                            juce::PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const juce::String& preferredDefaultDeviceName,
                                                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const juce::Array<PluginInOuts>& channels,
                                                            bool shouldAutoOpenMidiDevices)
    : mediator (mediatorToUse),
      settings (settingsToUse, takeOwnershipOfSettings),
      channelConfiguration (channels),
      autoOpenMidiDevices (shouldAutoOpenMidiDevices),
      busyNotificator (&mediator, &busyDetector, [this] { showAudioSettingsDialog(); })
{
    // Registered before init() runs, so later changes of the switch, from whichever side, reach
    // the atomic copy.
    shouldMuteInput.addListener (&muteMirrorUpdater);

    createPlugin();

    const auto inChannels = channelConfiguration.isEmpty() ? countOrZero (processor->getBus (true, 0))
                                                           : channelConfiguration[0].numIns;

    // Copied because the permission answer may arrive after this constructor has returned, when
    // the caller's setup may no longer exist. The lambda below captures the device name by value
    // for the same reason.
    if (preferredSetupOptions != nullptr)
        options = std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    // Permission is asked for only when there are inputs to open. Until the answer comes, init()
    // has not run: the processor exists, but no device is open and nothing plays. A refusal still
    // runs init(), with inputs off.
    if (inChannels > 0
        && juce::RuntimePermissions::isRequired (juce::RuntimePermissions::recordAudio)
        && ! juce::RuntimePermissions::isGranted (juce::RuntimePermissions::recordAudio))
    {
        juce::RuntimePermissions::request (juce::RuntimePermissions::recordAudio,
                                           [this, preferredDefaultDeviceName] (bool granted) { init (granted, preferredDefaultDeviceName); });
    }
    else
    {
        init (true, preferredDefaultDeviceName);
    }
}

CustomStandalonePluginHolder::~CustomStandalonePluginHolder()
{
    // The dialog's content refers to this holder and its device manager.
    closeAudioSettingsDialog();
    // The choosers' callbacks capture this holder, so they must go while it is still whole.
    stateFileChooser.reset();
    fallbackChooser.reset();
    stopTimer();

    deletePlugin();
    shutDownAudioDevices();
    shouldMuteInput.removeListener (&muteMirrorUpdater);
}

// The saved state is restored before the player gets the processor, so the first block it renders
// already uses that state. The devices are set up before that, so startPlaying() can prepare the
// processor for the real rate and block size.
void CustomStandalonePluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    setupAudioDevices (enableAudioInput, preferredDefaultDeviceName, options.get());
    reloadPluginState();
    startPlaying();

    if (autoOpenMidiDevices)
        startTimer (500);
}

void CustomStandalonePluginHolder::createPlugin()
{
    processor = createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
    processor->disableNonMainBuses();
    // Provisional values, in force until a device is open; without one, startPlaying() passes
    // these same figures to the busy detector.
    processor->setRateAndBufferSizeDetails (44100, 512);

    const auto ins = channelConfiguration.isEmpty() ? countOrZero (processor->getBus (true, 0))
                                                    : channelConfiguration[0].numIns;
    const auto outs = channelConfiguration.isEmpty() ? countOrZero (processor->getBus (false, 0))
                                                     : channelConfiguration[0].numOuts;
    // Input can come back through the output only when both exist: 2 in and 2 out sets the flag, 0
    // in and 2 out does not.
    processorHasPotentialFeedbackLoop = ins > 0 && outs > 0;
}

// The player holds a plain pointer to the processor, so it must drop it before the processor is
// destroyed.
void CustomStandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    processor = nullptr;
}

void CustomStandalonePluginHolder::startPlaying()
{
    // With a device open, the player prepares the processor for that device here, so the rate and
    // block size read below are the device's and not the provisional ones. The reset also starts a
    // new warm-up, which keeps the pause of a processor swap out of the overload count.
    player.setProcessor (processor.get());

    if (processor != nullptr)
        busyDetector.requestReset (processor->getSampleRate(), processor->getBlockSize());
}

void CustomStandalonePluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

void CustomStandalonePluginHolder::setupAudioDevices (bool enableAudioInput,
                                                      const juce::String& preferredDefaultDeviceName,
                                                      const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    // Callbacks are registered before the device opens, so audioDeviceAboutToStart() sizes the
    // silent buffer and prepares the player ahead of the first block.
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName, preferredSetupOptions);
}

void CustomStandalonePluginHolder::shutDownAudioDevices()
{
    // Saved while the device manager still holds its setup. Removing the audio callback comes
    // last; if a device is running, that calls audioDeviceStopped().
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
}

void CustomStandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput,
                                                           const juce::String& preferredDefaultDeviceName,
                                                           const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        savedState = settings->getXmlValue ("audioSetup");
        setMuted (settings->getBoolValue ("shouldMuteInput", false));
    }
    else
    {
        setMuted (false);
    }

    auto ins = processor != nullptr ? countOrZero (processor->getBus (true, 0)) : 0;
    auto outs = processor != nullptr ? countOrZero (processor->getBus (false, 0)) : 0;

    // A fixed channel configuration overrides the bus counts; its first entry is the one used.
    if (! channelConfiguration.isEmpty())
    {
        ins = channelConfiguration[0].numIns;
        outs = channelConfiguration[0].numOuts;
    }

    // Without input permission the device opens with 0 inputs and the outputs still work. The true
    // lets the manager fall back to a default device when the saved one cannot be opened.
    deviceManager.initialise (enableAudioInput ? ins : 0, outs, savedState.get(), true,
                              preferredDefaultDeviceName, preferredSetupOptions);
}

void CustomStandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The manager returns null while no device has been chosen explicitly. An empty value is then
    // stored, which reads back as no saved setup, so the next start selects a default device
    // again.
    auto xml = deviceManager.createStateXml();
    settings->setValue ("audioSetup", xml.get());
    settings->setValue ("shouldMuteInput", static_cast<bool> (shouldMuteInput.getValue()));
}

void CustomStandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    // A missing, undecodable or empty value leaves the processor in the state it was created with.
    const auto data = FilterStateText::decode (settings->getValue ("filterState"));

    if (data.has_value() && ! data->isEmpty())
        processor->setStateInformation (data->getData(), static_cast<int> (data->getSize()));
}

void CustomStandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue ("filterState", FilterStateText::encode (data));
}

juce::File CustomStandalonePluginHolder::getLastFile() const
{
    juce::File file;

    if (settings != nullptr)
        file = juce::File (settings->getValue ("lastStateFile"));

    // A missing or empty "lastStateFile" yields an empty File, as does having no settings at all.
    if (file == juce::File())
    {
        // Without a documents folder JUCE names the home folder's would-be child, which the
        // save chooser would then offer as the file name.
        file = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        if (! file.isDirectory())
            file = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    return file;
}

void CustomStandalonePluginHolder::setLastFile (const juce::FileChooser& chooser)
{
    setLastFile (chooser.getResult());
}

void CustomStandalonePluginHolder::setLastFile (const juce::File& file)
{
    if (settings != nullptr)
        settings->setValue ("lastStateFile", file.getFullPathName());
}

void CustomStandalonePluginHolder::askUserToSaveState (const juce::String& fileSuffix)
{
    chooseStateFile (true, fileSuffix);
}

void CustomStandalonePluginHolder::askUserToLoadState (const juce::String& fileSuffix)
{
    chooseStateFile (false, fileSuffix);
}

void CustomStandalonePluginHolder::chooseStateFile (bool forSaving, const juce::String& fileSuffix)
{
    auto start = getLastFile();

    // When nothing has been remembered the start is a folder, so saving proposes the default file
    // name inside it; a remembered file is proposed as it stands.
    if (forSaving && start.isDirectory())
        start = start.getChildFile (juce::String (StateFile::kDefaultName) + StateFile::kExtension);

    const auto title = juce::translate (forSaving ? "Save current state" : "Load a saved state");
    const int flags = juce::FileBrowserComponent::canSelectFiles
                      | (forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                   : juce::FileBrowserComponent::openMode);

    // Runs later, when the user has answered. Cancelling gives an empty file, and the processor
    // may have been deleted in the meantime, so both are checked here and not when the chooser
    // opens.
    const auto useFile = [this, forSaving] (const juce::File& file) {
        if (file == juce::File() || processor == nullptr)
            return;

        // Remembered before the attempt, so the next chooser starts at this file even if saving or
        // loading it fails.
        setLastFile (file);

        if (forSaving)
            saveStateFile (file);
        else
            loadStateFile (file);
    };

    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        fallbackChooser = std::make_unique<FallbackFileChooser> (title, start, filePatternFor (fileSuffix), flags, useFile);
        return;
    }

    // The chooser must outlive this call because the dialog is asynchronous, hence the member.
    // Asking again replaces the chooser of an earlier request.
    stateFileChooser = std::make_unique<juce::FileChooser> (title, start, filePatternFor (fileSuffix));
    stateFileChooser->launchAsync (flags, [useFile] (const juce::FileChooser& chooser) { useFile (chooser.getResult()); });
}

void CustomStandalonePluginHolder::saveStateFile (const juce::File& file)
{
    if (processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);

    if (! StateFile::save (file, data))
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                juce::translate ("Error whilst saving"),
                                                juce::translate ("Couldn't write to the specified file!"));
}

void CustomStandalonePluginHolder::loadStateFile (const juce::File& file)
{
    if (processor == nullptr)
        return;

    juce::MemoryBlock data;
    juce::String problem;

    // The data is checked in full before the processor sees it: a file that cannot be read or that
    // is found unsuitable brings up a message and leaves the current state untouched.
    if (! StateFile::load (file, data))
        problem = juce::translate ("Couldn't read from the specified file!");
    else
        problem = StateFile::problemWith (data, ownStateTag());

    if (problem.isNotEmpty())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                juce::translate ("Error whilst loading"),
                                                problem);
        return;
    }

    processor->setStateInformation (data.getData(), static_cast<int> (data.getSize()));
}

juce::String CustomStandalonePluginHolder::ownStateTag() const
{
    // The state the processor writes itself names the kind of state it takes back.
    juce::MemoryBlock own;
    processor->getStateInformation (own);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), static_cast<int> (own.getSize()));
    // Gives an empty string when the processor's state is not in JUCE's binary XML form.
    return xml != nullptr ? xml->getTagName() : juce::String();
}

void CustomStandalonePluginHolder::showAudioSettingsDialog()
{
    // The minimum starts at the largest int so that the first value seen replaces it. A
    // configuration of 1 input and a default bus layout of 2 give the range 1 to 2; a stereo bus
    // alone gives 2 to 2.
    auto minIns = std::numeric_limits<int>::max(), maxIns = 0;
    auto minOuts = std::numeric_limits<int>::max(), maxOuts = 0;

    const auto update = [] (int& minimum, int& maximum, int value) {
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

    // If no value was seen, the minimum is still the largest int and the maximum 0; this brings
    // the range to 0 to 0.
    minIns = juce::jmin (minIns, maxIns);
    minOuts = juce::jmin (minOuts, maxOuts);

    // One dialog at a time: a second request brings the open one to the front.
    if (settingsDialog != nullptr)
    {
        settingsDialog->toFront (true);
        return;
    }

    // The content keeps references to this holder and its device manager, so the dialog must not
    // outlive them. Ownership passes to the dialog with setOwned() below.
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
    // Leaving the modal state alone would put off the deletion to a later message, by which time
    // the holder could be gone; deleting here makes sure the content has released its references
    // when this returns.
    if (auto* dialog = settingsDialog.getComponent())
    {
        dialog->exitModalState (0);
        delete dialog;
    }
}

void CustomStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                     int numInputChannels,
                                                                     float* const* outputChannelData,
                                                                     int numOutputChannels,
                                                                     int numSamples,
                                                                     const juce::AudioIODeviceCallbackContext& context)
{
    // enter() and exit() must stay paired around everything done in the callback, since the
    // detector counts the time between them as processing and the rest as gap.
    busyDetector.enter();

    // Relaxed order is enough: the flag stands alone and publishes no other data. Muting replaces
    // the input only, so the processor keeps running and its output is still heard.
    if (muteMirror.load (std::memory_order_relaxed))
    {
        if (! emptyBuffer.hasBeenCleared())
            emptyBuffer.clear();

        // A block larger than the device announced gets no input channels at all: the player
        // then feeds the processor zeros itself, so nothing is read past the silent buffer.
        if (numSamples <= emptyBuffer.getNumSamples())
        {
            inputChannelData = emptyBuffer.getArrayOfReadPointers();
            // The channel count must not exceed the pointers the silent buffer has: if the device
            // passes 4 inputs and the buffer was sized for 2, the player is told 2.
            numInputChannels = juce::jmin (numInputChannels, emptyBuffer.getNumChannels());
        }
        else
        {
            inputChannelData = nullptr;
            numInputChannels = 0;
        }
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels,
                                             outputChannelData, numOutputChannels,
                                             numSamples, context);

    busyDetector.exit (numSamples);
}

void CustomStandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const auto inputs = device->getActiveInputChannels().countNumberOfSetBits();
    const auto samples = device->getCurrentBufferSizeSamples();

    // The buffer is sized here, before callbacks begin, so that muting does not allocate memory on
    // the audio thread.
    if (emptyBuffer.getNumChannels() != inputs || emptyBuffer.getNumSamples() != samples)
        emptyBuffer.setSize (inputs, samples);

    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    // The device manager owns this output and may replace it between a stop and the next start, so
    // it is fetched anew at each start and dropped in audioDeviceStopped().
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
    busyDetector.requestReset (device->getCurrentSampleRate(), samples);
}

void CustomStandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

// Compares the MIDI inputs present now with those of the previous tick. If the list went from a, b
// to b, c, then a is disabled, c is enabled and b is left alone, so an input the user switched off
// by hand stays off while it remains connected.
void CustomStandalonePluginHolder::timerCallback()
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    juce::StringArray present;

    for (const auto& device : devices)
        present.add (device.identifier);

    // The comparison is sensitive to order; the same devices in another order get past it, but
    // neither loop below then finds anything to change.
    if (present == lastMidiDevices)
        return;

    for (const auto& identifier : lastMidiDevices)
        if (! present.contains (identifier))
            deviceManager.setMidiInputDeviceEnabled (identifier, false);

    for (const auto& identifier : present)
        if (! lastMidiDevices.contains (identifier))
            deviceManager.setMidiInputDeviceEnabled (identifier, true);

    lastMidiDevices = present;
}

// A juce::Value tells its listeners in a later message, so the listener alone would update the
// atomic copy too late for a device opened right after this call.
void CustomStandalonePluginHolder::setMuted (bool muted)
{
    // The mirror goes first so the device opened next never sees a stale switch.
    muteMirror.store (muted, std::memory_order_relaxed);
    shouldMuteInput = muted;
}

// Carries changes made through the Value itself, without setMuted(), over to the audio thread,
// which must not read a juce::Value directly.
void CustomStandalonePluginHolder::MuteMirrorUpdater::valueChanged (juce::Value& value)
{
    holder.muteMirror.store (static_cast<bool> (value.getValue()), std::memory_order_relaxed);
}
