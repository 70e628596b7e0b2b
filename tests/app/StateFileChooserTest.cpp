/*
 * Loads state files through JUCE's own chooser with simulated typing and clicks, and checks that
 * the typed path wins over the highlighted file. SetUp saves a state with a parameter at 0.25 and
 * makes two damaged files; the test then sets 0.75, so the parameter tells which state is in
 * force. Each load records its file under lastStateFile, and the next chooser must highlight that
 * one. The test is skipped where a native chooser exists or keyboard focus cannot be had.
 */
#include "ChooserInput.h"
#include "CustomStandalonePluginHolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace chooser_test;

namespace
{
constexpr auto kLoadTitle = "Load a saved state";
constexpr auto kAlertTitle = "Error whilst loading";

/** The real holder loading state files through JUCE's own chooser, a path typed into it each
    time while the last file loaded is highlighted. */
class StateFileChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown runs even after a skip here, so it must cope with a folder that was never
        // created.
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a native file chooser is installed, and the holder uses it";

        ASSERT_TRUE (folder.createDirectory());
        // Set before saving, so that 0.25 is the value inside the saved file.
        parameter().setValueNotifyingHost (0.25f);
        holder->saveStateFile (saved);

        juce::MemoryBlock bytes;
        ASSERT_TRUE (saved.loadFileAsData (bytes));
        ASSERT_TRUE (folder.getChildFile ("truncated.tavrosen").replaceWithData (bytes.getData(), bytes.getSize() / 2));
        ASSERT_TRUE (folder.getChildFile ("garbage.tavrosen").replaceWithText ("not a state"));
        settings.setValue ("lastStateFile", saved.getFullPathName());
    }

    void TearDown() override
    {
        // Dialogs are cancelled and their messages handled while the holder still exists, since
        // their callbacks may refer to it. Only then is it destroyed.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages();
        holder.reset();
        folder.deleteRecursively();
    }

    /** A continuous parameter, so every value set is the value read back. */
    juce::AudioProcessorParameter& parameter()
    {
        for (auto* p : holder->processor->getParameters())
            if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
                return *p;

        throw std::logic_error ("the processor has no continuous parameter");
    }

    /** "Load a saved state…" as the menu does it; types the path into "file:" and ends with
        Return or with a click on "Open". False when the chooser gets no keyboard focus. */
    bool loadByTyping (const juce::File& file, bool withReturn)
    {
        holder->askUserToLoadState ({});
        auto* dialog = findWindow<juce::FileChooserDialogBox> (kLoadTitle);

        if (dialog == nullptr)
        {
            ADD_FAILURE() << "no chooser window";
            return false;
        }

        auto& browser = *findDescendant<juce::FileBrowserComponent> (*dialog);
        // Read before the load, which overwrites the entry with the newly typed file.
        const auto last = juce::File (settings.getValue ("lastStateFile"));
        EXPECT_TRUE (pumpUntil ([&] { return browser.getHighlightedFile() == last; })) << "the last file is not highlighted";

        PeerInput input (*dialog);
        // The chooser is still open on this return; TearDown closes it.
        if (! input.holdFocus())
            return false;

        EXPECT_TRUE (input.clickAndType (*findDescendant<juce::TextEditor> (browser), file.getFullPathName()));

        if (withReturn)
            input.press (juce::KeyPress::returnKey);
        else
            input.clickCentre (*findDescendant<juce::TextButton> (*dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; }));

        EXPECT_TRUE (pumpUntil ([] { return findWindow<juce::FileChooserDialogBox> (kLoadTitle) == nullptr; }, 2000));
        // A closed chooser does not mean the load is finished; this leaves time for the state to
        // change or the alert to appear.
        pumpMessages (100);
        return true;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-state-chooser", {}, false);
    juce::File saved = folder.getChildFile ("saved.tavrosen");
    juce::PropertySet settings;
    Notification banner;
    // Declared last because its initialiser uses the banner and the settings, which must exist
    // before it and outlive it.
    std::unique_ptr<CustomStandalonePluginHolder> holder = std::make_unique<CustomStandalonePluginHolder> (
        banner.getMediator(), &settings, false, juce::String(), nullptr, juce::Array<CustomStandalonePluginHolder::PluginInOuts>(), false);
};
} // namespace

TEST_F (StateFileChooserTest, TheTypedFileIsLoadedOrReported)
{
    parameter().setValueNotifyingHost (0.75f);

    // The flag picks Return or the "Open" button, so both ways of confirming are tried. The
    // highlighted file always differs from the typed one: saved, then garbage, then truncated.
    const std::pair<const char*, bool> damaged[] = { { "garbage.tavrosen", true }, { "truncated.tavrosen", false } };

    for (const auto& [name, withReturn] : damaged)
    {
        SCOPED_TRACE (name);
        if (! loadByTyping (folder.getChildFile (name), withReturn))
            GTEST_SKIP() << "the window system gives the chooser no keyboard focus";

        auto* alert = findWindow<juce::AlertWindow> (kAlertTitle);
        ASSERT_NE (alert, nullptr) << "the damaged file was not the one opened";
        EXPECT_FLOAT_EQ (parameter().getValue(), 0.75f) << "the current state stays";
        // Even a failed load is recorded, and the next round depends on it for its highlight.
        EXPECT_EQ (settings.getValue ("lastStateFile"), folder.getChildFile (name).getFullPathName());
        // Closed here so that the next search for an alert cannot find this one.
        alert->exitModalState (0);
        pumpMessages();
    }

    // The saved file, typed while the truncated one is highlighted, loads.
    if (! loadByTyping (saved, true))
        GTEST_SKIP() << "the window system gives the chooser no keyboard focus";
    EXPECT_EQ (findWindow<juce::AlertWindow> (kAlertTitle), nullptr);
    // The step from 0.75 back to 0.25 shows that the saved state was really applied.
    EXPECT_FLOAT_EQ (parameter().getValue(), 0.25f);
}
