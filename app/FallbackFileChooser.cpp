#include "FallbackFileChooser.h"

namespace
{
juce::TextEditor* fileBoxOf (juce::FileBrowserComponent& browser)
{
    // "file:" is the browser's only text box of its own; the folder box keeps its editor inside it.
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;

    jassertfalse; // a JUCE whose browser is laid out otherwise: it then behaves as JUCE's own
    return nullptr;
}
} // namespace

FallbackFileChooser::FallbackFileChooser (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                          int flags, std::function<void (const juce::File&)> onChosenToCall)
    : onChosen (std::move (onChosenToCall)),
      filter (pattern.isEmpty() ? juce::String ("*") : pattern, {}, {}),
      browser (flags, start, &filter),
      dialog (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
              browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
{
    dialog.centreWithDefaultSize (nullptr);
    // The result arrives asynchronously, possibly after this chooser is gone: the dialog is a
    // member, so while it lives, so does everything the callback touches.
    auto finished = [this, alive = juce::Component::SafePointer<juce::Component> (&dialog)] (int result) {
        if (alive == nullptr)
            return;

        dialog.setVisible (false);

        if (result != 0)
            onChosen (browser.getSelectedFile (0));
    };
    dialog.enterModalState (true, juce::ModalCallbackFunction::create (std::move (finished)), false);
}

FallbackFileChooser::~FallbackFileChooser() { dialog.exitModalState (0); }

FallbackFileChooser::Browser::Browser (int flags, const juce::File& start, const juce::FileFilter* filterToUse)
    : juce::FileBrowserComponent (flags, start, filterToUse, nullptr),
      fileBox (fileBoxOf (*this))
{
    if (fileBox == nullptr)
        return;

    // JUCE copies the highlighted file into the box when the box loses focus. The list is read
    // on a thread of its own and may highlight the start file before or after this browser is
    // built, so no rule about the highlight can tell a typed path from a stale one: the box
    // keeps what it holds.
    fileBox->onFocusLost = nullptr;
    changeFilename = std::move (fileBox->onReturnKey);
    fileBox->onReturnKey = [this] { returnPressed(); };
}

void FallbackFileChooser::Browser::selectionChanged()
{
    // Only the user's own choice in the list names the file; a highlight that a rescan sets, or
    // the clearing of it when the folder changes, leaves the box as it is.
    if (fileBox == nullptr || userIsInTheList())
    {
        juce::FileBrowserComponent::selectionChanged();
        return;
    }

    // The box's change callback is how the browser tells its listeners, the dialog's "Open"
    // button among them, that the chosen file may have changed (here: with the folder).
    if (fileBox->onTextChange != nullptr)
        fileBox->onTextChange();
}

bool FallbackFileChooser::Browser::userIsInTheList() const
{
    const auto* list = dynamic_cast<const juce::Component*> (getDisplayComponent());
    return list != nullptr && (list->hasKeyboardFocus (true) || list->isMouseButtonDown (true));
}

void FallbackFileChooser::Browser::returnPressed()
{
    const auto typedAPath = fileBox->getText().containsChar (juce::File::getSeparatorChar());
    if (changeFilename != nullptr)
        changeFilename();

    // Return opens a typed full path to a file as JUCE opens a typed name; a path to a folder
    // only shows the folder.
    if (const auto file = getSelectedFile (0); typedAPath && ! file.isDirectory())
        fileDoubleClicked (file);
}
