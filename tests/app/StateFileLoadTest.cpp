/*
 * Saves a state through a real plugin holder, then loads damaged, missing and intact files and
 * watches two effects: the alert windows on the desktop and the value of one continuous parameter.
 * Each test gets its own scratch folder and holder from the fixture. Alerts belong to the whole
 * desktop rather than to the holder, so they have to be dismissed after each expected failure or
 * the next count would include them.
 */
#include "CustomStandalonePluginHolder.h"
#include "StateFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
/** The real holder with its processor, loading state files from a scratch folder. */
class StateFileLoadTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }

    void TearDown() override
    {
        dismissAlerts();
        folder.deleteRecursively();
    }

    // Finds alerts by scanning the desktop's top-level components. The pointers are not owned and
    // must not be used after dismissAlerts().
    static juce::Array<juce::AlertWindow*> alerts()
    {
        juce::Array<juce::AlertWindow*> found;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                found.add (alert);

        return found;
    }

    // Cancelling ends the modal state, but the windows go away through later messages, so the
    // dispatch loop runs for 50 ms to deliver them.
    static void dismissAlerts()
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    /** A continuous parameter, so every value set is the value read back. */
    juce::AudioProcessorParameter& continuousParameter()
    {
        for (auto* parameter : holder->processor->getParameters())
            if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
                return *parameter;

        throw std::logic_error ("the processor has no continuous parameter");
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-state-load", {}, false);
    // Declared before the holder, so it is destroyed after it: the holder is given this banner's
    // mediator.
    Notification banner;
    std::unique_ptr<CustomStandalonePluginHolder> holder = std::make_unique<CustomStandalonePluginHolder> (
        banner.getMediator(), nullptr, false, juce::String(), nullptr, juce::Array<CustomStandalonePluginHolder::PluginInOuts>(), false);
};
} // namespace

TEST_F (StateFileLoadTest, DamagedFilesAreReportedAndChangeNothing)
{
    const auto saved = folder.getChildFile ("saved.tavrosen");
    continuousParameter().setValueNotifyingHost (0.25f);
    holder->saveStateFile (saved);
    ASSERT_TRUE (saved.existsAsFile());
    ASSERT_TRUE (alerts().isEmpty());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));

    juce::MemoryBlock garbage (100);
    juce::Random (3).fillBitsRandomly (garbage.getData(), garbage.getSize());
    auto truncated = bytes;
    truncated.setSize (bytes.getSize() / 2);
    auto wrongHeader = bytes;
    // Overwrites bytes 4 to 7, the length field, while the block keeps its real size.
    static_cast<juce::uint32*> (wrongHeader.getData())[1] = 100;

    const std::pair<const char*, juce::MemoryBlock> damaged[] = {
        { "garbage", garbage },
        { "truncated", truncated },
        { "wrong size header", wrongHeader },
        { "empty", {} },
    };

    // Differs from the saved 0.25, so a damaged file that was even partly applied would show up in
    // the value.
    continuousParameter().setValueNotifyingHost (0.75f);

    for (const auto& [name, data] : damaged)
    {
        const auto file = folder.getChildFile (juce::String (name) + ".tavrosen");
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

        holder->loadStateFile (file);

        const auto shown = alerts();
        // Must be an ASSERT, as the next line reads shown[0].
        ASSERT_EQ (shown.size(), 1) << name;
        EXPECT_EQ (shown[0]->getName(), "Error whilst loading") << name;
        EXPECT_FLOAT_EQ (continuousParameter().getValue(), 0.75f) << name << ": the current state stays";
        dismissAlerts();
    }

    holder->loadStateFile (folder.getChildFile ("missing.tavrosen"));
    ASSERT_EQ (alerts().size(), 1);
    EXPECT_EQ (alerts()[0]->getName(), "Error whilst loading");
    dismissAlerts();

    // After five failed loads the same holder still accepts the intact file, and the value moves
    // from 0.75 back to 0.25.
    holder->loadStateFile (saved);
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_FLOAT_EQ (continuousParameter().getValue(), 0.25f);
}

TEST_F (StateFileLoadTest, FilesWithoutTheExtensionLoad)
{
    const auto saved = folder.getChildFile ("no extension");
    continuousParameter().setValueNotifyingHost (0.3f);
    holder->saveStateFile (saved);
    // Moves the value away from 0.3, so a load that did nothing would fail the last check.
    continuousParameter().setValueNotifyingHost (0.6f);

    holder->loadStateFile (saved);
    EXPECT_TRUE (alerts().isEmpty());
    // Unlike 0.25, 0.3 has no exact binary form, so converting it to the parameter's range and
    // back may round; hence the tolerance.
    EXPECT_NEAR (continuousParameter().getValue(), 0.3f, 1.0e-6f);
}
