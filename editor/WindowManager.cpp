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
    if (auto it = std::find (list.begin(), list.end(), this); it != list.end())
        list.erase (it);
}

void WindowManager::resized()
{
    analyzerButton.setBounds (0, 0, getWidth(), buttonHeight);
    configButton.setBounds (0, getHeight() - buttonHeight, getWidth(), buttonHeight);
}

void WindowManager::buttonClicked (juce::Button* button)
{
    if (button == &analyzerButton && analyzerWindow == nullptr)
        setAnalyzerWindow();
    else if (button == &configButton && configWindow == nullptr)
        setConfigWindow();
}

void WindowManager::setAnalyzerWindow()
{
    analyzerWindow = std::make_unique<AnalyzerWindow> (processor, [this] { analyzerWindow.reset(); });
}

void WindowManager::setConfigWindow()
{
    auto onClose = [this]
    {
        auto& owner = processor;
        configWindow.reset();
        owner.reassignParameter();
    };

    configWindow = std::make_unique<ConfigWindow> (processor, std::move (onClose));
}

void WindowManager::settingReassign()
{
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
        configWindow.reset();
    }
}

void WindowManager::settingReassigned()
{
    if (analyzerWasOpen)
    {
        setAnalyzerWindow();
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
