#pragma once

#include "BusyDetector.h"
#include "Notification.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class FallbackFileChooser;

/** Owns the running processor, the audio devices and the processor player; keeps the device
    setup, the mute switch and the processor state in the settings; saves and loads state files;
    opens the audio settings dialog; watches for overload. Message thread unless said otherwise. */
class CustomStandalonePluginHolder : public juce::AudioIODeviceCallback,
                                     public juce::Timer
{
public:
    /** One channel configuration. */
    struct PluginInOuts
    {
        short numIns;
        short numOuts;
    };

    /** Posts the overload notice once per run when 4 of the last 20 windows were overloaded. */
    class BusyNotificator : public juce::Timer
    {
    public:
        /** Writes "created" to standard output and starts the 10 Hz timer; message thread. */
        BusyNotificator (Notification::Mediator* mediator, BusyDetector* detector, std::function<void()> onClick);
        ~BusyNotificator() override;

        /** Counts the overloaded windows and posts the notice; message thread, 10 Hz. */
        void timerCallback() override;

        /** Key of the posted notice, 0 before it was posted; message thread. */
        [[nodiscard]] Notification::Key getKey() const noexcept { return key; }

        /** The notice text for this rate (Hz) and block size (samples). */
        static juce::String noticeText (std::uint64_t sampleRate, std::uint64_t blockSize);

    private:
        Notification::Mediator* mediator;
        Notification::Key key;
        BusyDetector* detector;
        std::function<void()> onClick;
        bool notified = false;
        std::mutex mutex; // tried by timerCallback, held by the destructor while the timer stops

        JUCE_DECLARE_NON_COPYABLE (BusyNotificator)
    };

    CustomStandalonePluginHolder (const Notification::Mediator& mediator,
                                  juce::PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const juce::String& preferredDefaultDeviceName,
                                  const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                  const juce::Array<PluginInOuts>& channels,
                                  bool shouldAutoOpenMidiDevices);
    ~CustomStandalonePluginHolder() override;

    /** Creates the processor (standalone wrapper type), 44100 Hz and 512 samples until prepared. */
    virtual void createPlugin();
    /** Detaches and deletes the processor. */
    virtual void deletePlugin();

    /** Opens the devices, restores the processor state and starts playing. */
    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);

    /** Attaches the processor to the player (preparing it for a running device). */
    void startPlaying();
    /** Detaches the processor; the player then writes silence. */
    void stopPlaying();

    void setupAudioDevices (bool enableAudioInput,
                            const juce::String& preferredDefaultDeviceName,
                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void shutDownAudioDevices();

    void reloadAudioDeviceState (bool enableAudioInput,
                                 const juce::String& preferredDefaultDeviceName,
                                 const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    /** Stores "audioSetup" and "shouldMuteInput". */
    void saveAudioDeviceState();

    /** Restores the processor from "filterState"; a malformed text leaves the defaults. */
    void reloadPluginState();
    /** Stores the processor state under "filterState". */
    void savePluginState();

    [[nodiscard]] juce::File getLastFile() const;
    void setLastFile (const juce::FileChooser& chooser);
    void setLastFile (const juce::File& file);

    /** Lets the user pick a file and writes the processor state to it; returns at once. */
    void askUserToSaveState (const juce::String& fileSuffix = {});
    /** Lets the user pick a file and loads the processor state from it; returns at once. */
    void askUserToLoadState (const juce::String& fileSuffix = {});

    /** Writes the processor state to the file, or tells the user it could not. */
    void saveStateFile (const juce::File& file);
    /** Loads the processor state from the file, or tells the user why it cannot and keeps the
        current state. */
    void loadStateFile (const juce::File& file);

    /** Opens the "Audio/MIDI Settings" dialog; returns at once. */
    void showAudioSettingsDialog();
    /** Closes and deletes the dialog if it is open. */
    void closeAudioSettingsDialog();

    void switchToHostApplication() {}
    bool isInterAppAudioConnected() { return false; }
    juce::Image getIAAHostIcon (int) { return {}; }

    /** Audio thread: hands the processor silence while muted and times the callback. */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                           int numInputChannels,
                                           float* const* outputChannelData,
                                           int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** The MIDI poll (500 ms), started only when MIDI devices open by themselves. */
    void timerCallback() override;

    /** Whether the audio thread currently hands over silence; any thread. */
    [[nodiscard]] bool isInputMutedForAudio() const noexcept { return muteMirror.load (std::memory_order_relaxed); }

    Notification::Mediator mediator;
    juce::OptionalScopedPointer<juce::PropertySet> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player { false };
    juce::Array<PluginInOuts> channelConfiguration;
    bool processorHasPotentialFeedbackLoop = true;
    juce::Value shouldMuteInput { juce::var (true) };
    juce::AudioBuffer<float> emptyBuffer;
    bool autoOpenMidiDevices = false;
    std::unique_ptr<juce::AudioDeviceManager::AudioDeviceSetup> options;
    juce::StringArray lastMidiDevices;
    BusyDetector busyDetector;

private:
    /** Keeps muteMirror in step with shouldMuteInput on the message thread. */
    struct MuteMirrorUpdater : juce::Value::Listener
    {
        explicit MuteMirrorUpdater (CustomStandalonePluginHolder& h) : holder (h) {}
        void valueChanged (juce::Value& value) override;
        CustomStandalonePluginHolder& holder;
    };

    void setMuted (bool muted);
    void chooseStateFile (bool forSaving, const juce::String& fileSuffix);
    [[nodiscard]] juce::String ownStateTag() const;

    // The mute switch as the audio thread reads it; starts muted so nothing is heard before the
    // stored setting is known.
    std::atomic<bool> muteMirror { true };
    MuteMirrorUpdater muteMirrorUpdater { *this };
    std::unique_ptr<juce::FileChooser> stateFileChooser;
    std::unique_ptr<FallbackFileChooser> fallbackChooser; // where the platform has no chooser of its own
    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;

public:
    BusyNotificator busyNotificator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandalonePluginHolder)
};
