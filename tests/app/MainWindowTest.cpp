// Before the X11 declarations, whose macros clash with it.
#include <gtest/gtest.h>

// Gives the X11 declarations to this file; other systems ignore it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "CustomStandaloneFilterWindow.h"
#include "FixedSizeWindowHints.h"

namespace
{
constexpr int kWindowWidth = 642;
constexpr int kWindowHeight = 508;

/** A main window on a scratch settings file, as the program makes it. */
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    std::unique_ptr<CustomStandaloneFilterWindow> makeWindow()
    {
        auto window = std::make_unique<CustomStandaloneFilterWindow> ("Tavrosen", juce::Colours::black, &settings, false);
        window->setVisible (true);
        return window;
    }

    static void pump (int milliseconds = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-main-window", {}, false);
    juce::PropertiesFile settings { folder.getChildFile ("Tavrosen.settings"), juce::PropertiesFile::Options() };
};
} // namespace

TEST_F (MainWindowTest, StoreSettingsWritesEveryKeyOfTheQuitAtOnce)
{
    auto window = makeWindow();
    window->setTopLeftPosition (130, 110);
    window->storeSettings();

    // While the window still exists: a quit that never reaches the destructors loses nothing.
    for (const auto* key : { "filterState", "windowX", "windowY", "audioSetup", "shouldMuteInput" })
        EXPECT_TRUE (settings.containsKey (key)) << key;

    EXPECT_EQ (settings.getIntValue ("windowX"), 130);
    EXPECT_EQ (settings.getIntValue ("windowY"), 110);
}

TEST_F (MainWindowTest, OpensWhollyOnScreenWhateverPositionWasSaved)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto& [x, y] : { std::pair { 99999, 99999 }, { -5000, -5000 }, { screen.getRight() - 64, screen.getBottom() - 50 }, { -577, 300 } })
    {
        settings.setValue ("windowX", x);
        settings.setValue ("windowY", y);
        auto window = makeWindow();
        EXPECT_TRUE (screen.contains (window->getBounds())) << x << "," << y << " opened at " << window->getBounds().toString();
        EXPECT_EQ (window->getWidth(), kWindowWidth);
        EXPECT_EQ (window->getHeight(), kWindowHeight);
    }

    settings.setValue ("windowX", 150);
    settings.setValue ("windowY", 120);
    EXPECT_EQ (makeWindow()->getPosition(), juce::Point<int> (150, 120)) << "a visible position is kept";
}

#if ! JUCE_WINDOWS
// A menu closes itself while the program has no focus, which a test program under Wine need
// not have.
TEST_F (MainWindowTest, OptionsMenuDoesNotOpenUnderThePress)
{
    auto window = makeWindow();
    window->setTopLeftPosition (100, 100);
    pump();

    // The menu opens at the real pointer, so put it on the Options button.
    const juce::Point<int> press { 100 + 38, 100 + 14 };
    juce::Desktop::setMousePosition (press);
    pump();
    window->buttonClicked (nullptr);
    pump (200);

    juce::Component* menu = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent (i); c != window.get() && c->isShowing())
            menu = c;

    ASSERT_NE (menu, nullptr) << "the menu opened";
    EXPECT_FALSE (menu->getScreenBounds().contains (press)) << "menu at " << menu->getScreenBounds().toString();
    EXPECT_LE (menu->getScreenX() - press.x, 8) << "still beside the press";
    EXPECT_LE (std::abs (menu->getScreenY() - press.y), 8) << "still beside the press";

    juce::PopupMenu::dismissAllActiveMenus();
    pump();
}
#endif

#if JUCE_LINUX || JUCE_BSD
TEST_F (MainWindowTest, WindowManagerKeepsBeingToldTheSizeIsFixed)
{
    auto window = makeWindow();
    FixedSizeWindowHints hints;

    for (const auto& position : { juce::Point<int> { 200, 150 }, { 260, 190 } })
    {
        // A title-bar drag moves the window like this.
        window->setTopLeftPosition (position);
        hints.renew();

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        XSizeHints sizeHints {};
        long supplied = 0;
        const auto handle = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (window->getPeer()->getNativeHandle()));
        ASSERT_NE (XGetWMNormalHints (display, handle, &sizeHints, &supplied), 0);

        const auto where = position.toString().toStdString();
        EXPECT_EQ (sizeHints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize) << where;
        EXPECT_EQ (sizeHints.min_width, kWindowWidth) << where;
        EXPECT_EQ (sizeHints.max_width, kWindowWidth) << where;
        EXPECT_EQ (sizeHints.min_height, kWindowHeight) << where;
        EXPECT_EQ (sizeHints.max_height, kWindowHeight) << where;
    }
}
#endif
