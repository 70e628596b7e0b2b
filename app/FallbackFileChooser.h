#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** JUCE's own file chooser, for platforms without a native one. The file it opens is the one
    named in its "file:" box when the user presses Return or clicks "Open"; JUCE's browser would
    otherwise put the highlighted file's name back into the box when it loses focus (as it does
    when "Open" is clicked), and a full path with Return would only show the path's folder.

    Shows itself modal on construction; onChosen is called with the file the user chose, and not
    at all when the chooser is cancelled or destroyed. */
class FallbackFileChooser
{
public:
    FallbackFileChooser (const juce::String& title, const juce::File& start, const juce::String& pattern, int flags,
                         std::function<void (const juce::File&)> onChosen);
    ~FallbackFileChooser();

private:
    class Browser final : public juce::FileBrowserComponent
    {
    public:
        Browser (int flags, const juce::File& start, const juce::FileFilter* filterToUse);
        void selectionChanged() override;

    private:
        [[nodiscard]] bool userIsInTheList() const;
        void returnPressed();

        juce::TextEditor* fileBox;            // "file:"
        std::function<void()> changeFilename; // JUCE's own handling of Return in the box
    };

    std::function<void (const juce::File&)> onChosen;
    juce::WildcardFileFilter filter;
    Browser browser;
    juce::FileChooserDialogBox dialog;

    JUCE_DECLARE_NON_COPYABLE (FallbackFileChooser)
};
