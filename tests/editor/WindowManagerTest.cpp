/*
 * Clicks the editor's Config and Analyzer buttons and checks which tool windows are then on the
 * desktop, where they stand and how often the engine was rebuilt. The fixture tests mostly follow
 * one path: click, pump messages, look the windows up, then close one or prepare the processor
 * again and look them up afresh. A RebuildCounter on the processor tells the Config close, which
 * rebuilds the engine, from the Analyzer close, which does not. The last test needs no editor and
 * builds its ConfigWindow directly.
 */
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
using WindowButtons = EditorFixture;

// The press can delete the window, so callers must not use the reference afterwards. A missing
// close button ends only this helper; the calling test runs on.
void pressCloseButton (juce::DocumentWindow& window)
{
    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    Mouse mouse;
    mouse.pressCentre (*close);
    pumpMessages();
}
} // namespace

TEST_F (WindowButtons, ButtonTextsAndColours)
{
    for (const auto* text : { "Analyzer", "Config" })
    {
        auto& b = button (text);
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colours::white) << text;
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId), juce::Colours::white) << text;
    }
}

TEST_F (WindowButtons, SecondClickOpensNoSecondWindow)
{
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    auto windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    auto* first = windows.front();
    // Moved off the spot where it opened, so that a second click which placed the window anew
    // would show in the bounds.
    first->setBounds (first->getBounds().translated (37, 11));
    const auto moved = first->getBounds();

    mouse.pressCentre (button ("Config"));
    pumpMessages();
    windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    EXPECT_EQ (windows.front(), first);
    EXPECT_EQ (windows.front()->getBounds(), moved);
}

TEST_F (WindowButtons, ConfigCloseRebuildsOnce)
{
    RebuildCounter counter (*processor);
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    auto windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    // The counter was attached before the click, so this shows that opening the window rebuilds
    // nothing.
    EXPECT_EQ (counter.after, 0);

    // Set while the window is open; the engine built by the close must carry it as detectionHigh.
    testing_support::setParameter (*processor, Config::kDetectionHzHigh.id, 1000.0f);
    // Kept only to compare addresses: the close replaces the engine, so this pointer must not be
    // dereferenced after it.
    const auto* oldEngine = processor->engine.get();
    pressCloseButton (*windows.front());

    EXPECT_TRUE (desktopWindows<ConfigWindow>().empty());
    EXPECT_EQ (counter.before, 1);
    EXPECT_EQ (counter.after, 1);
    ASSERT_NE (processor->engine, nullptr);
    EXPECT_NE (processor->engine.get(), oldEngine);
    EXPECT_FLOAT_EQ (processor->engine->detectionHigh, 1000.0f);

    // The button opens a fresh window again, whose close rebuilds again.
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    pressCloseButton (*windows.front());
    // The count runs on from the first close: 1 + 1 = 2.
    EXPECT_EQ (counter.after, 2);
}

TEST_F (WindowButtons, RebuildReopensAtSameBounds)
{
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    auto windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    windows.front()->setTopLeftPosition (123, 77);
    const auto bounds = windows.front()->getBounds();

    testing_support::prepare (*processor, 96000.0, 512);

    // Looked up again because the rebuild re-opens the window, which leaves the earlier pointer
    // unfit for use. No messages are pumped here, so the window has to be back when prepare
    // returns.
    windows = desktopWindows<ConfigWindow>();
    ASSERT_EQ (windows.size(), 1u);
    EXPECT_EQ (windows.front()->getBounds(), bounds);
    EXPECT_TRUE (windows.front()->isVisible());

    // The re-opened window's close rebuilds the engine again.
    RebuildCounter counter (*processor);
    pressCloseButton (*windows.front());
    // The counter was attached after prepare, so the rebuild done there is not in this count.
    EXPECT_EQ (counter.after, 1);
    EXPECT_TRUE (desktopWindows<ConfigWindow>().empty());
}

TEST_F (WindowButtons, RebuildWithNoWindowOpensNone)
{
    testing_support::prepare (*processor, 48000.0, 256);
    EXPECT_TRUE (desktopWindows<ConfigWindow>().empty());
}

TEST_F (WindowButtons, AnalyzerSecondClickOpensNoSecondWindow)
{
    mouse.pressCentre (button ("Analyzer"));
    pumpMessages();
    auto windows = desktopWindows<AnalyzerWindow>();
    ASSERT_EQ (windows.size(), 1u);
    auto* first = windows.front();
    first->toBack();

    mouse.pressCentre (button ("Analyzer"));
    pumpMessages();
    windows = desktopWindows<AnalyzerWindow>();
    ASSERT_EQ (windows.size(), 1u);
    EXPECT_EQ (windows.front(), first);

    // Its close button deletes it without a rebuild.
    RebuildCounter counter (*processor);
    pressCloseButton (*first);
    EXPECT_TRUE (desktopWindows<AnalyzerWindow>().empty());
    EXPECT_EQ (counter.after, 0);
}

TEST_F (WindowButtons, ConfigCloseReopensAnalyzerInPlace)
{
    mouse.pressCentre (button ("Analyzer"));
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    ASSERT_EQ (desktopWindows<AnalyzerWindow>().size(), 1u);
    desktopWindows<AnalyzerWindow>().front()->setTopLeftPosition (61, 43);
    const auto analyzerBounds = desktopWindows<AnalyzerWindow>().front()->getBounds();

    RebuildCounter counter (*processor);
    // The rebuild set off by this close re-opens the Analyzer, while Config, the window being
    // closed, must stay away.
    pressCloseButton (*desktopWindows<ConfigWindow>().front());

    EXPECT_EQ (counter.after, 1);
    EXPECT_TRUE (desktopWindows<ConfigWindow>().empty());
    ASSERT_EQ (desktopWindows<AnalyzerWindow>().size(), 1u);
    EXPECT_EQ (desktopWindows<AnalyzerWindow>().front()->getBounds(), analyzerBounds);
}

TEST_F (WindowButtons, RebuildReopensBothAtSameBounds)
{
    mouse.pressCentre (button ("Analyzer"));
    mouse.pressCentre (button ("Config"));
    pumpMessages();
    ASSERT_EQ (desktopWindows<AnalyzerWindow>().size(), 1u);
    ASSERT_EQ (desktopWindows<ConfigWindow>().size(), 1u);
    desktopWindows<AnalyzerWindow>().front()->setTopLeftPosition (61, 43);
    // A different spot from the Analyzer's, so bounds swapped between the two windows would be
    // noticed.
    desktopWindows<ConfigWindow>().front()->setTopLeftPosition (300, 500);
    const auto analyzerBounds = desktopWindows<AnalyzerWindow>().front()->getBounds();
    const auto configBounds = desktopWindows<ConfigWindow>().front()->getBounds();

    testing_support::prepare (*processor, 96000.0, 512);

    ASSERT_EQ (desktopWindows<AnalyzerWindow>().size(), 1u);
    ASSERT_EQ (desktopWindows<ConfigWindow>().size(), 1u);
    EXPECT_EQ (desktopWindows<AnalyzerWindow>().front()->getBounds(), analyzerBounds);
    EXPECT_EQ (desktopWindows<ConfigWindow>().front()->getBounds(), configBounds);
}

TEST_F (WindowButtons, TeardownWithWindowOpenLeavesNoListener)
{
    RebuildCounter counter (*processor);
    mouse.pressCentre (button ("Config"));
    mouse.pressCentre (button ("Analyzer"));
    pumpMessages();
    ASSERT_EQ (desktopWindows<ConfigWindow>().size(), 1u);
    ASSERT_EQ (desktopWindows<AnalyzerWindow>().size(), 1u);

    // Destroying the editor must take both windows along, and unlike a press on Config's close
    // button it must not rebuild the engine.
    editor.reset();
    pumpMessages();

    EXPECT_TRUE (desktopWindows<ConfigWindow>().empty());
    EXPECT_TRUE (desktopWindows<AnalyzerWindow>().empty());
    EXPECT_EQ (counter.after, 0);
    // The counter is itself a listener of the processor, so it has to go before the list can be
    // expected empty.
    counter.detach();
    EXPECT_TRUE (processor->listeners.empty());
}

TEST (WindowManagerAlone, ClosingWithEmptyCallbackKeepsWindow)
{
    VarnolithAudioProcessor processor;
    ConfigWindow window (processor, {});
    // The window lives on the stack, so nothing may delete it; with an empty callback the close
    // leaves it on the desktop and visible.
    window.closeButtonPressed();
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isVisible());
}
