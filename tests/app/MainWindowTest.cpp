#include "CustomStandaloneFilterWindow.h"

#include <gtest/gtest.h>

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
