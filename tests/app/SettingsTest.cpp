/*
 * Checks what the program puts into its settings and what it makes of them when they are read
 * back: device setup, mute switch, filter state, window position and a damaged file. The fixture
 * gives each test a scratch folder; the test opens a PropertiesFile in it and hands a raw pointer
 * to a holder or window. The settings must therefore outlive that object, so they are declared
 * before it. Several tests destroy the holder or window on purpose and then look at what was
 * stored.
 */
#include "CustomStandaloneFilterApp.h"
#include "CustomStandalonePluginHolder.h"
#include "CustomStandaloneFilterWindow.h"
#include "FilterStateText.h"
#include "MainContentComponent.h"
#include "SettingsFileGuard.h"

#include <gtest/gtest.h>

namespace
{
/** A settings file in a scratch folder, opened as the program opens its own. */
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Each call builds a separate PropertiesFile on the same path, so a second one sees only what
    // the first has written to disk, not what it still holds in memory.
    std::unique_ptr<juce::PropertiesFile> openSettings()
    {
        return std::make_unique<juce::PropertiesFile> (settingsFile(), CustomStandaloneFilterApp::settingsOptions());
    }

    juce::File settingsFile() const { return folder.getChildFile ("Tavrosen.settings"); }

    // This only picks a free name; SetUp creates the folder. GoogleTest builds a new fixture for
    // each test, so no test sees another's files.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-settings", {}, false);
};

/** A device that never runs: enough for the holder to size its silent buffer. */
class StillDevice final : public juce::AudioIODevice
{
public:
    StillDevice (int ins, int block) : juce::AudioIODevice ("still", "still"), inputs (ins), blockSize (block) {}

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return { "L", "R", "3", "4" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    // An empty string is how a JUCE device reports that opening succeeded.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    // A bit mask, not a count: 3 has bits 0 and 1 set, for the two outputs.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    // Sets the lowest bits, one per active input: 2 inputs give (1 << 2) - 1 = 3. Four input names
    // are listed regardless, so a holder that counted names instead of active channels would get a
    // different size.
    juce::BigInteger getActiveInputChannels() const override { return (1 << inputs) - 1; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int inputs;
    int blockSize;
};

// The holder uses the banner's mediator and the given settings, so both must outlive it. The
// settings stay with the caller, who may read them after the holder is gone.
std::unique_ptr<CustomStandalonePluginHolder> makeHolder (Notification& banner, juce::PropertySet* settings)
{
    return std::make_unique<CustomStandalonePluginHolder> (banner.getMediator(), settings, false, juce::String(),
                                                           nullptr, juce::Array<CustomStandalonePluginHolder::PluginInOuts>(), false);
}
} // namespace

TEST_F (SettingsTest, OptionsPlaceTheFileInThePlatformsSettingsFolder)
{
    const auto options = CustomStandaloneFilterApp::settingsOptions();
#if JUCE_WINDOWS
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Tavrosen/Tavrosen.settings");
#else
    // juce::File expands the leading ~ to the home folder, so two absolute paths are compared.
    const auto expected = juce::File ("~/.config/Tavrosen.settings");
#endif
    EXPECT_EQ (options.getDefaultFile().getFullPathName(), expected.getFullPathName());
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
}

TEST_F (SettingsTest, HolderStoresDeviceSetupAndMuteSwitch)
{
    Notification banner;
    auto settings = openSettings();
    auto holder = makeHolder (banner, settings.get());

    EXPECT_FALSE (static_cast<bool> (holder->shouldMuteInput.getValue())) << "absent key: not muted";
    EXPECT_FALSE (holder->isInputMutedForAudio());
    holder->shouldMuteInput = true;
    holder->savePluginState();
    // Destroys the holder before the keys are checked, so what its destructor does to the settings
    // is covered too.
    holder = nullptr;

    for (const auto* key : { "audioSetup", "shouldMuteInput", "filterState" })
        EXPECT_TRUE (settings->containsKey (key)) << key;

    EXPECT_TRUE (settings->getBoolValue ("shouldMuteInput"));
    // Decoding shows that the stored text is well formed, not merely present.
    EXPECT_TRUE (FilterStateText::decode (settings->getValue ("filterState")).has_value());
}

TEST_F (SettingsTest, StoredMuteHoldsFromTheFirstBlock)
{
    for (const bool muted : { true, false })
    {
        Notification banner;
        auto settings = openSettings();
        settings->setValue ("shouldMuteInput", muted);
        // A juce::Value tells its listeners through the message loop, so a copy filled only by
        // such a callback would still have its initial value here. The constructor has to set it.
        // Trying both values rules out a copy that merely starts out right.
        auto holder = makeHolder (banner, settings.get());

        // No message loop has run: the audio thread's copy is already right.
        EXPECT_EQ (holder->isInputMutedForAudio(), muted);
    }
}

TEST_F (SettingsTest, MalformedFilterStateIsIgnored)
{
    // The texts fail in different ways: a size beyond 32 bits, a negative one, the largest signed
    // 32-bit int, 16 MiB announced with nothing after the dot, 12 bytes announced with 3
    // characters where 16 are needed (12 * 8 / 6), and no dot at all.
    const char* const bad[] = { "999999999999.AAAA", "-1.", "2147483647.", "16777216.", "12.abc", "garbage" };

    for (const auto* text : bad)
    {
        Notification banner;
        auto settings = openSettings();
        settings->setValue ("filterState", text);
        auto holder = makeHolder (banner, settings.get());
        ASSERT_NE (holder->processor, nullptr) << text;

        // The processor must not only exist but still deliver a state of its own after the stored
        // one was refused.
        juce::MemoryBlock state;
        holder->processor->getStateInformation (state);
        EXPECT_GT (state.getSize(), 0u) << text;
    }
}

TEST_F (SettingsTest, MutedCallbackNeverReadsPastTheSilentBuffer)
{
    Notification banner;
    auto settings = openSettings();
    settings->setValue ("shouldMuteInput", true);
    auto holder = makeHolder (banner, settings.get());

    StillDevice device (2, 256);
    holder->audioDeviceAboutToStart (&device);
    EXPECT_EQ (holder->emptyBuffer.getNumChannels(), 2);
    EXPECT_EQ (holder->emptyBuffer.getNumSamples(), 256);

    constexpr int kMaxSamples = 8192;
    // Inputs carry 0.5 and outputs start at 1, so silence in the output can only have been written
    // by the callback; a sample it never reached would show up in the peak.
    std::vector<std::vector<float>> inputs (4, std::vector<float> (kMaxSamples, 0.5f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (kMaxSamples, 1.0f));
    const float* in[4] = { inputs[0].data(), inputs[1].data(), inputs[2].data(), inputs[3].data() };
    float* out[2] = { outputs[0].data(), outputs[1].data() };

    // More channels and more samples than the device announced.
    for (const auto& [channels, samples] : { std::pair { 2, 1 }, { 2, 256 }, { 4, 256 }, { 2, 257 }, { 4, kMaxSamples } })
    {
        // The silent buffer holds 2 channels of 256 samples. The case 257 oversteps it by one
        // sample, 4 channels by two channels, and 8192 samples is 32 times its length.
        holder->audioDeviceIOCallbackWithContext (in, channels, out, 2, samples, {});

        float peak = 0.0f;
        for (auto& channel : outputs)
            for (int i = 0; i < samples; ++i)
                peak = std::max (peak, std::abs (channel[(size_t)i]));

        EXPECT_EQ (peak, 0.0f) << channels << " channels, " << samples << " samples";
    }

    holder->audioDeviceStopped();
    // The buffer has its size only between start and stop.
    EXPECT_EQ (holder->emptyBuffer.getNumSamples(), 0);
}

TEST_F (SettingsTest, CorruptFileIsKeptAside)
{
    // The text breaks off inside an attribute, so it cannot be parsed as XML.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val="));
    auto settings = openSettings();
    EXPECT_FALSE (settings->isValidFile());

    // This has to come before the first save, which writes to the same path and would replace the
    // damaged text.
    EXPECT_TRUE (SettingsFileGuard::setAsideIfUnreadable (*settings));
    const auto aside = folder.getChildFile ("Tavrosen.settings.bad");
    EXPECT_TRUE (aside.loadFileAsString().startsWith ("<PROPERTIES><VALUE"));

    settings->setValue ("windowX", 12);
    EXPECT_TRUE (settings->save());
    EXPECT_EQ (openSettings()->getIntValue ("windowX"), 12);
    EXPECT_TRUE (aside.loadFileAsString().startsWith ("<PROPERTIES><VALUE")) << "the kept copy is untouched";
}

TEST_F (SettingsTest, ReadableOrMissingFileIsLeftAlone)
{
    {
        auto settings = openSettings();
        EXPECT_FALSE (SettingsFileGuard::setAsideIfUnreadable (*settings)) << "missing";
        // Leaving the scope destroys the PropertiesFile, which saves the pending change. That
        // creates the readable file the second half needs.
        settings->setValue ("windowX", 5);
    }

    auto settings = openSettings();
    EXPECT_FALSE (SettingsFileGuard::setAsideIfUnreadable (*settings)) << "readable";
    EXPECT_FALSE (folder.getChildFile ("Tavrosen.settings.bad").exists());
}

TEST_F (SettingsTest, WindowStoresAndRestoresItsPosition)
{
    auto settings = openSettings();

    {
        CustomStandaloneFilterWindow window ("Tavrosen", juce::Colours::black, settings.get(), false);
        EXPECT_EQ (window.getContentComponent()->getWidth(), 640);
        EXPECT_EQ (window.getContentComponent()->getHeight(), 480);
        // No explicit store follows: the window's destructor has to write the position.
        window.setTopLeftPosition (150, 120);
    }

    // The default of -100 comes back only if the key is absent.
    EXPECT_EQ (settings->getIntValue ("windowX", -100), 150);
    EXPECT_EQ (settings->getIntValue ("windowY", -100), 120);

    CustomStandaloneFilterWindow window ("Tavrosen", juce::Colours::black, settings.get(), false);
    EXPECT_EQ (window.getX(), 150);
    EXPECT_EQ (window.getY(), 120);
}

TEST_F (SettingsTest, ResetThenMuteToggleReachesOnlyTheLiveContent)
{
    auto settings = openSettings();
    CustomStandaloneFilterWindow window ("Tavrosen", juce::Colours::black, settings.get(), false);
    // Fetched before the reset and used after it, so the test relies on the reset keeping the same
    // holder.
    auto* holder = window.getPluginHolder();

    window.resetToDefaultState();
    EXPECT_FALSE (settings->containsKey ("filterState"));

    holder->shouldMuteInput = true;
    // The mute change reaches its listeners as a message, so the loop must run before the notice
    // can exist.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Looked up only now, because the reset replaces the content and an earlier pointer could
    // dangle.
    auto* content = dynamic_cast<MainContentComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    auto mediator = window.getNotification().getMediator();
    EXPECT_TRUE (mediator.hasNotification (content->getNoticeKey())) << "the new content posted the muted notice";
}
