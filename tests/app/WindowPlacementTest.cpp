#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

constexpr int kWidth = 642;
constexpr int kHeight = 508;

const Rect kLeft { 0, 0, 1280, 1024 };
const Rect kRight { 1280, 0, 1920, 1080 };

std::string describe (Rect r)
{
    return r.toString().toStdString();
}
} // namespace

TEST (WindowPlacement, KeepsAPositionThatLiesWhollyOnTheDisplays)
{
    const Rect cases[] = {
        { 150, 120, kWidth, kHeight },
        { 0, 0, kWidth, kHeight },
        { 1280 - kWidth, 1024 - kHeight, kWidth, kHeight },
        { 1000, 100, kWidth, kHeight }, // across both displays
        { 1900, 500, kWidth, kHeight }, // on the second display only
    };

    for (const auto& saved : cases)
        EXPECT_EQ (WindowPlacement::onScreen (saved, { kLeft, kRight }, kLeft), saved) << describe (saved);
}

TEST (WindowPlacement, BringsAnOffScreenWindowWhollyOntoADisplay)
{
    struct Case
    {
        Rect saved;
        juce::Array<Rect> displays;
        Rect expected;
    };

    const Case cases[] = {
        // Nowhere near a display: centred on the main one.
        { { 99999, 99999, kWidth, kHeight }, { kLeft }, { 319, 258, kWidth, kHeight } },
        { { -5000, -5000, kWidth, kHeight }, { kLeft }, { 319, 258, kWidth, kHeight } },
        // A corner or a strip left visible: moved just enough onto that display.
        { { 1216, 974, kWidth, kHeight }, { kLeft }, { 1280 - kWidth, 1024 - kHeight, kWidth, kHeight } },
        { { -577, 300, kWidth, kHeight }, { kLeft }, { 0, 300, kWidth, kHeight } },
        { { 400, -443, kWidth, kHeight }, { kLeft }, { 400, 0, kWidth, kHeight } },
        // The second display was unplugged.
        { { 1900, 500, kWidth, kHeight }, { kLeft }, { 319, 258, kWidth, kHeight } },
        // Hanging off the bottom of the second display, beside the first.
        { { 2000, 900, kWidth, kHeight }, { kLeft, kRight }, { 2000, 1080 - kHeight, kWidth, kHeight } },
        // A display smaller than the window: its top-left, with the title bar, stays visible.
        { { 50, 50, kWidth, kHeight }, { Rect { 0, 0, 600, 400 } }, { 0, 0, kWidth, kHeight } },
    };

    for (const auto& c : cases)
    {
        const auto placed = WindowPlacement::onScreen (c.saved, c.displays, c.displays.getFirst());
        EXPECT_EQ (placed, c.expected) << "saved " << describe (c.saved) << ", placed " << describe (placed);
    }
}

TEST (WindowPlacement, ConnectedDisplaysHoldTheWholeWindow)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    ASSERT_NE (displays.getPrimaryDisplay(), nullptr);

    for (const auto& saved : { Rect { 99999, 99999, kWidth, kHeight }, Rect { -5000, -5000, kWidth, kHeight } })
    {
        const auto placed = WindowPlacement::onConnectedDisplays (saved);
        EXPECT_TRUE (displays.getPrimaryDisplay()->userArea.contains (placed)) << describe (placed);
        EXPECT_EQ (placed.getWidth(), kWidth);
        EXPECT_EQ (placed.getHeight(), kHeight);
    }
}
