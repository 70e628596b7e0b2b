#pragma once

#include "AnalyzerWindow.h"
#include "ConfigWindow.h"
#include "PluginProcessor.h"

#include <memory>

/** The "Analyzer" and "Config" buttons and the one window each of them opens, beside the editor's
    window and kept above it. Owns the windows, closes them around every engine rebuild and
    re-opens them at the same bounds afterwards. Message thread. */
class WindowManager : public juce::Component,
                      public VarnolithAudioProcessor::ProcessorListener,
                      public juce::Button::Listener
{
public:
    /** buttonHeight in pixels; adds itself to the processor's listeners. */
    WindowManager (int buttonHeight, VarnolithAudioProcessor& processor);
    /** Deletes open windows without running their close callbacks; leaves the listener list. */
    ~WindowManager() override;

    void resized() override;
    /** Opens the button's window, or brings the open one to the front. */
    void buttonClicked (juce::Button*) override;

    /** Opens a new Analyzer window with its close callback, replacing any held one. */
    void setAnalyzerWindow();
    /** Opens a new Config window whose close deletes it and then rebuilds the engine. */
    void setConfigWindow();

    /** Before a rebuild, under processorLock: remembers and closes the open windows. */
    void settingReassign() override;
    /** After a rebuild, under processorLock: re-opens them at their saved bounds. */
    void settingReassigned() override;

private:
    /** Beside the window this panel is in, clear of these buttons and of otherWindow where the
        screen allows. */
    ToolWindowPlacement placementBeside (const juce::Component* otherWindow);

    VarnolithAudioProcessor& processor;
    const int buttonHeight;
    bool analyzerWasOpen = false;
    bool configWasOpen = false;
    juce::Rectangle<int> analyzerBounds;
    juce::Rectangle<int> configBounds;
    juce::TextButton analyzerButton;
    std::unique_ptr<AnalyzerWindow> analyzerWindow;
    juce::TextButton configButton;
    std::unique_ptr<ConfigWindow> configWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowManager)
};
