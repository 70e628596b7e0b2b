#include "FallbackFileChooser.h"

FallbackFileChooser::FallbackFileChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                          int flags, std::function<void (const juce::File&)> onChosenToCall)
    : onChosen (std::move (onChosenToCall)),
      filter (pattern.isEmpty() ? juce::String ("*") : pattern, {}, {}),
      browser (flags, start, &filter),
      dialog (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
              browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
{
    dialog.centreWithDefaultSize (nullptr);
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([this] (int result) {
                                dialog.setVisible (false);

                                if (result != 0)
                                    onChosen (browser.getSelectedFile (0));
                            }),
                            false);
}

FallbackFileChooser::~FallbackFileChooser() { dialog.exitModalState (0); }

FallbackFileChooser::Browser::Browser (int flags, const juce::File& start, const juce::FileFilter* filterToUse)
    : juce::FileBrowserComponent (flags, start, filterToUse, nullptr)
{
}

void FallbackFileChooser::Browser::selectionChanged()
{
    // A typed path makes the list rescan, which may highlight a file again while the user is
    // still in the "file:" box: what was typed stays.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        dynamic_cast<juce::TextEditor*> (focused) != nullptr && isParentOf (focused))
        return;

    const auto highlighted = getHighlightedFile();

    if (highlighted == lastHighlighted)
        return;

    lastHighlighted = highlighted;
    juce::FileBrowserComponent::selectionChanged();
}
