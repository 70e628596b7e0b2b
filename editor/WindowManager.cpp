/*
 * Opens the two tool windows on a button click and carries them across an engine rebuild. A null
 * window pointer means closed: the close callbacks reset it, and a click then creates a new window
 * instead of raising the old one. settingReassign has to run before settingReassigned, which
 * reopens windows from the flags and bounds the first one stored.
 */
#include "WindowManager.h"

#include "EditorColours.h"

#include <algorithm>

WindowManager::WindowManager (int height, VarnolithAudioProcessor& p)
    : processor (p), buttonHeight (height)
{
    for (auto* button : { &analyzerButton, &configButton })
    {
        button->setButtonText (button == &analyzerButton ? "Analyzer" : "Config");
        button->setColour (juce::TextButton::textColourOnId, Editor::kTextColour);
        button->setColour (juce::TextButton::textColourOffId, Editor::kTextColour);
        button->changeWidthToFitText (16);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    processor.listeners.push_back (this);
}

WindowManager::~WindowManager()
{
    auto& list = processor.listeners;
    // The entry may already be gone, and erasing end() would be undefined.
    if (auto it = std::find (list.begin(), list.end(), this); it != list.end())
        list.erase (it);
}

void WindowManager::resized()
{
    analyzerButton.setBounds (0, 0, getWidth(), buttonHeight);
    configButton.setBounds (0, getHeight() - buttonHeight, getWidth(), buttonHeight);
}

namespace
{
// The window may be lost behind other programs' windows or minimised: the user's click on its
// button is the way back to it.
void bringToFront (juce::DocumentWindow& window)
{
    if (window.isMinimised())
        window.setMinimised (false);
    // Passing true asks for the keyboard focus as well.
    window.toFront (true);
}
} // namespace

void WindowManager::buttonClicked (juce::Button* button)
{
    if (button == &analyzerButton)
    {
        if (analyzerWindow == nullptr)
            setAnalyzerWindow();
        else
            bringToFront (*analyzerWindow);
    }
    else if (button == &configButton)
    {
        if (configWindow == nullptr)
            setConfigWindow();
        else
            bringToFront (*configWindow);
    }
}

ToolWindowPlacement WindowManager::placementBeside (const juce::Component* otherWindow)
{
    // Built afresh for each opening, so it uses where the windows are now. keepVisible is the
    // whole panel, including the space between the buttons.
    ToolWindowPlacement placement;
    placement.owner = getTopLevelComponent();
    placement.keepVisible = getScreenBounds();
    if (otherWindow != nullptr)
        placement.occupied.push_back (otherWindow->getScreenBounds());
    return placement;
}

void WindowManager::setAnalyzerWindow()
{
    analyzerWindow = std::make_unique<AnalyzerWindow> (
        processor, [this] { analyzerWindow.reset(); },
        placementBeside (configWindow.get()));
}

void WindowManager::setConfigWindow()
{
    auto onClose = [this] {
        // Taken before the reset, which may destroy this closure and its captured pointer along
        // with the window. The reset comes before the rebuild so that settingReassign finds no
        // Config window and does not have it reopened.
        auto& owner = processor;
        configWindow.reset();
        owner.reassignParameter();
    };

    configWindow = std::make_unique<ConfigWindow> (processor, std::move (onClose), placementBeside (analyzerWindow.get()));
}

void WindowManager::settingReassign()
{
    // Cleared first, so a window the user has since closed is not brought back by an old flag.
    analyzerWasOpen = false;
    configWasOpen = false;

    if (analyzerWindow != nullptr)
    {
        analyzerWasOpen = true;
        analyzerBounds = analyzerWindow->getBounds();
        analyzerWindow.reset();
    }

    if (configWindow != nullptr)
    {
        configWasOpen = true;
        configBounds = configWindow->getBounds();
        // Resetting the pointer directly bypasses onClose, which would start another rebuild
        // inside this one.
        configWindow.reset();
    }
}

void WindowManager::settingReassigned()
{
    if (analyzerWasOpen)
    {
        setAnalyzerWindow();
        // The saved bounds replace the position worked out for a newly opened window.
        analyzerWindow->setBounds (analyzerBounds);
        analyzerWasOpen = false;
    }

    if (configWasOpen)
    {
        setConfigWindow();
        configWindow->setBounds (configBounds);
        configWasOpen = false;
    }
}
