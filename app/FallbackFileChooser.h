#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** JUCE's own file chooser, for platforms without a native one, with one fault mended: its
    browser puts the highlighted file's name back into the "file:" box whenever the box loses
    focus, as it does when "Open" is clicked, so a name or path the user had typed was replaced by
    the file highlighted before. Here a selection change that changes no highlight keeps what was
    typed, and so does a rescan of the list while the user is in the box.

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
        juce::File lastHighlighted;
    };

    std::function<void (const juce::File&)> onChosen;
    juce::WildcardFileFilter filter;
    Browser browser;
    juce::FileChooserDialogBox dialog;

    JUCE_DECLARE_NON_COPYABLE (FallbackFileChooser)
};
