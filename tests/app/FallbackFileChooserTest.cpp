#include "ChooserInput.h"
#include "FallbackFileChooser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace chooser_test;

namespace
{
constexpr auto kTitle = "Load a saved state";
constexpr int kOpenFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kSaveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;

/** A look whose "go up" button takes a while to make: the browser's list has read the folder
    before the browser is fully built, as on a fast disk while the message thread is busy. */
struct SlowToBuildLook : juce::LookAndFeel_V4
{
    juce::Button* createFileBrowserGoUpButton() override
    {
        juce::Thread::sleep (200);
        return juce::LookAndFeel_V4::createFileBrowserGoUpButton();
    }
};

/** JUCE's own chooser in a real window on a folder of several state files, a file of another
    kind and a folder with one more state file; driven by real mouse and key input. */
class FallbackFileChooserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program shows JUCE's own chooser only where the platform has none (never on Windows).
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a native file chooser is available, and the program uses it";

        for (auto* name : { "a.tavrosen", "b.tavrosen", "c.tavrosen", "d.tavrosen", "notes.txt", "older/e.tavrosen" })
        {
            const auto file = folder.getChildFile (name);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (name));
        }
    }

    void TearDown() override
    {
        chooser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages();
        folder.deleteRecursively();
    }

    /** Opens the chooser on the start file and waits until the list highlights it, as it
        shows itself to the user; false when the window gets no keyboard focus. */
    bool open (const juce::File& start, int flags = kOpenFlags, bool folderReadFirst = false)
    {
        chooser.reset();
        chosen.clear();
        pumpMessages();
        juce::LookAndFeel::setDefaultLookAndFeel (folderReadFirst ? &slowLook : nullptr);
        chooser = std::make_unique<FallbackFileChooser> (kTitle, start, "*.tavrosen", flags, [this] (const juce::File& file) {
            chosen.push_back (file.getRelativePathFrom (folder).toStdString());
        });
        dialog = findWindow<juce::FileChooserDialogBox> (kTitle);

        if (dialog == nullptr)
        {
            ADD_FAILURE() << "no chooser window";
            return false;
        }

        browser = findDescendant<juce::FileBrowserComponent> (*dialog);
        fileBox = findDescendant<juce::TextEditor> (*browser);
        list = findDescendant<juce::FileListComponent> (*browser);
        const auto verb = (flags & juce::FileBrowserComponent::saveMode) != 0 ? "Save" : "Open";
        actionButton = findDescendant<juce::TextButton> (*dialog, [verb] (juce::TextButton& b) { return b.getButtonText() == verb; });
        input = std::make_unique<PeerInput> (*dialog);

        EXPECT_NE (actionButton, nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return browser->getHighlightedFile() == start; })) << "the list never highlighted the start file";
        return input->holdFocus();
    }

    /** Clicks into "file:" and types over what it holds. */
    void typeIntoFileBox (const juce::String& text) { ASSERT_TRUE (input->clickAndType (*fileBox, text)); }

    bool chooserShown() const { return findWindow<juce::FileChooserDialogBox> (kTitle) != nullptr; }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-chooser", {}, false);
    juce::File start = folder.getChildFile ("b.tavrosen");
    SlowToBuildLook slowLook;
    std::unique_ptr<FallbackFileChooser> chooser;
    std::vector<std::string> chosen; // paths relative to the folder
    juce::FileChooserDialogBox* dialog = nullptr;
    juce::FileBrowserComponent* browser = nullptr;
    juce::TextEditor* fileBox = nullptr;
    juce::FileListComponent* list = nullptr;
    juce::TextButton* actionButton = nullptr;
    std::unique_ptr<PeerInput> input;
};

enum class Finish
{
    returnKey,           // Return, then the messages run
    openButton,          // a click on "Open", without Return
    returnThenOpen,      // Return, a moment, then a click on "Open"
    returnAndOpenAtOnce, // Return and the click on "Open" before any message runs
};

struct Typed
{
    const char* what;
    const char* text; // "<folder>" stands for the test folder's full path
    const char* opened;
};
} // namespace

TEST_F (FallbackFileChooserTest, TheFileTypedIntoFileIsTheOneOpened)
{
    const Typed typed[] = {
        { "a full path in the same folder", "<folder>/d.tavrosen", "d.tavrosen" },
        { "a full path in another folder", "<folder>/older/e.tavrosen", "older/e.tavrosen" },
        { "a name in the shown folder", "c.tavrosen", "c.tavrosen" },
        { "a full path with a space", "<folder>/with space.tavrosen", "with space.tavrosen" },
    };
    const std::pair<Finish, const char*> finishes[] = {
        { Finish::returnKey, "Return" },
        { Finish::openButton, "\"Open\"" },
        { Finish::returnThenOpen, "Return, then \"Open\"" },
        { Finish::returnAndOpenAtOnce, "Return and \"Open\" at once" },
    };
    ASSERT_TRUE (folder.getChildFile ("with space.tavrosen").replaceWithText ("x"));

    for (const bool folderReadFirst : { false, true })
        for (const auto& t : typed)
        {
            for (const auto& [finish, how] : finishes)
            {
                SCOPED_TRACE (juce::String (t.what) + ", " + how + (folderReadFirst ? ", folder read before the chooser was built" : ""));

                // The chooser starts on b, highlighted in the list; the user types over it.
                if (! open (start, kOpenFlags, folderReadFirst))
                    GTEST_SKIP() << "the window system gives the chooser no keyboard focus";
                typeIntoFileBox (juce::String (t.text).replace ("<folder>", folder.getFullPathName()));

                switch (finish)
                {
                    case Finish::returnKey:
                        input->press (juce::KeyPress::returnKey);
                        break;
                    case Finish::openButton:
                        input->clickCentre (*actionButton);
                        break;
                    case Finish::returnThenOpen:
                        input->press (juce::KeyPress::returnKey);
                        pumpMessages();
                        // Return has opened the file already when the chooser is gone.
                        if (chooserShown())
                            input->clickCentre (*actionButton);
                        break;
                    case Finish::returnAndOpenAtOnce:
                        input->press (juce::KeyPress::returnKey);
                        input->clickCentre (*actionButton);
                        break;
                }

                EXPECT_TRUE (pumpUntil ([&] { return ! chosen.empty(); }, 2000)) << "nothing was opened";
                pumpMessages (100);
                EXPECT_EQ (chosen, std::vector<std::string> { t.opened });
                EXPECT_FALSE (chooserShown());
            }
        }
}

TEST_F (FallbackFileChooserTest, TheListStillChoosesWhenTheUserWorksInIt)
{
    if (! open (start))
        GTEST_SKIP() << "the window system gives the chooser no keyboard focus";

    // A path typed first, then a click on a row: the row is what the user chose last.
    typeIntoFileBox (folder.getChildFile ("d.tavrosen").getFullPathName());
    ASSERT_EQ (browser->getHighlightedFile(), start);
    auto* rowOfA = list->getComponentForRowNumber (0);
    ASSERT_NE (rowOfA, nullptr);
    ASSERT_TRUE (input->clickToFocus (*rowOfA, *list));
    EXPECT_EQ (fileBox->getText(), "a.tavrosen");

    // The arrow key moves the highlight, and "file:" with it.
    input->press (juce::KeyPress::downKey);
    pumpMessages();
    EXPECT_EQ (fileBox->getText(), "b.tavrosen");

    input->clickCentre (*actionButton);
    ASSERT_TRUE (pumpUntil ([&] { return ! chosen.empty(); }, 2000));
    EXPECT_EQ (chosen, std::vector<std::string> { "b.tavrosen" });
}

TEST_F (FallbackFileChooserTest, ATypedPathThatNamesNoFileOpensNothing)
{
    if (! open (start))
        GTEST_SKIP() << "the window system gives the chooser no keyboard focus";

    // A folder: the list shows it, "file:" is emptied, nothing is opened.
    typeIntoFileBox (folder.getChildFile ("older").getFullPathName());
    input->press (juce::KeyPress::returnKey);
    pumpMessages (200);
    EXPECT_TRUE (chosen.empty());
    EXPECT_TRUE (chooserShown());
    EXPECT_EQ (browser->getRoot(), folder.getChildFile ("older"));
    EXPECT_EQ (fileBox->getText(), "");

    // A file that does not exist: it stays in "file:", and "Open" does nothing with it.
    typeIntoFileBox (folder.getChildFile ("missing.tavrosen").getFullPathName());
    input->press (juce::KeyPress::returnKey);
    pumpMessages (200);
    input->clickCentre (*actionButton);
    pumpMessages (200);
    EXPECT_TRUE (chosen.empty());
    EXPECT_TRUE (chooserShown());
    EXPECT_EQ (fileBox->getText(), "missing.tavrosen");
}

TEST_F (FallbackFileChooserTest, ATypedPathToSaveToIsTheOneSaved)
{
    if (! open (start, kSaveFlags))
        GTEST_SKIP() << "the window system gives the chooser no keyboard focus";

    const auto target = folder.getChildFile ("older/new.tavrosen");
    typeIntoFileBox (target.getFullPathName());
    input->press (juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return ! chosen.empty(); }, 2000));
    EXPECT_EQ (chosen, std::vector<std::string> { "older/new.tavrosen" });
}
