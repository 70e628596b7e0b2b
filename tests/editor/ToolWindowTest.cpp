#include "EditorTestSupport.h"
#include "NativeWindowOwner.h"
#include "ToolWindowPlacement.h"

using namespace editor_test;

namespace
{
using ToolWindows = EditorFixture;
using Rect = juce::Rectangle<int>;

// The sizes the two windows have with JUCE's own title bar and border.
constexpr juce::Point<int> kConfigSize { 502, 227 };
constexpr juce::Point<int> kAnalyzerSize { 642, 507 };
const Rect kScreen { 0, 0, 1280, 1024 };

template <typename T>
T* onlyWindow()
{
    const auto windows = desktopWindows<T>();
    return windows.size() == 1 ? windows.front() : nullptr;
}
} // namespace

TEST (ToolWindowPlacement, BesideTheOwnerWhereTheScreenAllows)
{
    struct Case
    {
        const char* what;
        juce::Point<int> size;
        Rect owner;
        Rect screen;
        std::vector<Rect> occupied;
        Rect expected;
    };
    // The owner's buttons, as the editor has them: 31..151 across, 439..491 down from its corner.
    const auto buttonsOf = [] (Rect owner) { return Rect (owner.getX() + 31, owner.getY() + 439, 120, 52); };
    const Case cases[] = {
        { "room on the right", kConfigSize, { 0, 0, 644, 507 }, kScreen, {}, { 644, 0, 502, 227 } },
        { "room on the left only", kConfigSize, { 700, 100, 544, 507 }, kScreen, {}, { 198, 100, 502, 227 } },
        { "room below only", kConfigSize, { 318, 258, 644, 507 }, kScreen, {}, { 318, 765, 502, 227 } },
        { "room above only", kConfigSize, { 318, 600, 644, 407 }, kScreen, {}, { 318, 373, 502, 227 } },
        // Nowhere fits: below would cover the least of the owner, but also its buttons; above
        // leaves them in view and covers less of it than either side.
        { "no room", kAnalyzerSize, { 318, 258, 644, 507 }, kScreen, {}, { 318, 0, 642, 507 } },
        { "no room, owner near the right edge", kAnalyzerSize, { 630, 258, 644, 507 }, kScreen, {}, { 0, 258, 642, 507 } },
        { "right side taken by the other window", kConfigSize, { 0, 0, 644, 507 }, kScreen, { { 644, 0, 642, 507 } }, { 0, 507, 502, 227 } },
        { "larger than the screen keeps its title bar on it", { 1400, 1100 }, { 100, 100, 644, 507 }, kScreen, {}, { 0, 0, 1400, 1100 } },
        { "second display to the right", kConfigSize, { 1300, 50, 644, 507 }, { 1280, 0, 1920, 1080 }, {}, { 1944, 50, 502, 227 } },
        { "owner partly off the screen", kConfigSize, { 900, 700, 644, 507 }, kScreen, {}, { 398, 700, 502, 227 } },
    };

    for (const auto& c : cases)
    {
        const auto bounds = ToolWindowPlacement::beside (c.size, c.owner, buttonsOf (c.owner), c.screen, c.occupied);
        EXPECT_EQ (bounds.toString(), c.expected.toString()) << c.what;
        EXPECT_TRUE (c.screen.contains (bounds) || bounds.getPosition() == c.screen.getPosition()) << c.what;
    }
}

TEST_F (ToolWindows, OpenBesideTheMainWindowAndStayAboveIt)
{
    const auto editorBounds = editor->getScreenBounds();

    mouse.pressCentre (button ("Config"));
    pumpMessages();
    auto* config = onlyWindow<ConfigWindow>();
    ASSERT_NE (config, nullptr);

    mouse.pressCentre (button ("Analyzer"));
    pumpMessages();
    auto* analyzer = onlyWindow<AnalyzerWindow>();
    ASSERT_NE (analyzer, nullptr);

    // The editor's window is 640 x 480 at (20, 20) on a 1280 x 1024 screen: Config fits on its
    // right, the Analyzer only below it.
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds)->userArea;
    for (auto* window : { static_cast<juce::DocumentWindow*> (config), static_cast<juce::DocumentWindow*> (analyzer) })
    {
        SCOPED_TRACE (window->getName());
        EXPECT_FALSE (window->getScreenBounds().intersects (editorBounds)) << window->getScreenBounds().toString();
        EXPECT_TRUE (screen.contains (window->getScreenBounds())) << window->getScreenBounds().toString();
        EXPECT_EQ (nativeOwnerOf (*window), editor->getWindowHandle());
    }
    EXPECT_EQ (config->getScreenBounds().getPosition(), editorBounds.getTopRight());
    EXPECT_EQ (analyzer->getScreenBounds().getPosition(), editorBounds.getBottomLeft());
    EXPECT_FALSE (config->getScreenBounds().intersects (analyzer->getScreenBounds()));

    // Re-opened after an engine rebuild: where they were, and still tied to the main window.
    testing_support::prepare (*processor, 48000.0, 512);
    for (auto* window : { static_cast<juce::DocumentWindow*> (onlyWindow<ConfigWindow>()),
                          static_cast<juce::DocumentWindow*> (onlyWindow<AnalyzerWindow>()) })
    {
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (nativeOwnerOf (*window), editor->getWindowHandle()) << window->getName();
    }
}

TEST_F (ToolWindows, ASecondClickOnTheButtonBringsTheOpenWindowToTheFront)
{
    for (const auto* text : { "Config", "Analyzer" })
    {
        SCOPED_TRACE (text);
        mouse.pressCentre (button (text));
        pumpMessages();
        juce::Component* window = juce::String (text) == "Config" ? static_cast<juce::Component*> (onlyWindow<ConfigWindow>())
                                                                  : static_cast<juce::Component*> (onlyWindow<AnalyzerWindow>());
        ASSERT_NE (window, nullptr);

        // The user works in the main window; the tool window goes behind it.
        window->toBack();
        juce::Component::unfocusAllComponents();
        ASSERT_FALSE (window->hasKeyboardFocus (true));

        // Checked at once: the focus is the program's own until X events from other test
        // programs on the same screen come in.
        mouse.pressCentre (button (text));
        EXPECT_TRUE (window->hasKeyboardFocus (true));
        pumpMessages();
        EXPECT_EQ (desktopWindows<ConfigWindow>().size() + desktopWindows<AnalyzerWindow>().size(),
                   juce::String (text) == "Config" ? 1u : 2u);
    }
}

TEST (ToolWindowAlone, WithoutAnOwnerItOpensCentred)
{
    VarnolithAudioProcessor processor;
    ConfigWindow window (processor, {});
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_LE (window.getScreenBounds().getCentre().getDistanceFrom (centre), 1);
    EXPECT_EQ (nativeOwnerOf (window), nullptr);
}
