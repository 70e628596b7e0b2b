/*
 * Posts texts to a banner driven by hand and checks how its face lays out, scrolls and fades them,
 * and how far the open button's gradient reaches. The scroll tests first measure the text on a
 * very wide banner and derive their face widths from that, so they don't depend on the exact
 * metrics of a typeface. They then let the 45 frames of an opening pass, because the scroll and
 * the open time count from the first Open frame.
 */
#include "BannerHarness.h"

using namespace banner_test;

namespace
{
const juce::String kLongText = "Processing cannot keep up with the audio device, so the output may crackle. "
                               "Lower the quality in the Config window or raise the buffer size.";

/** Width the face's label needs for a text, measured on a banner wide enough for it. */
int neededWidth (const juce::String& text)
{
    Banner wide (4000);
    wide.post (text);
    // 45 frames complete the opening, whose midpoint lays the text out, before textWidth is read.
    wide.frames (45);
    return static_cast<int> (wide.face().textWidth);
}

struct ScrollRecord
{
    int leftmost = 0;   // the label's leftmost x while Open
    int openFrames = 0; // frames spent Open before Closing
};

// Expects a banner that was just given an entry that minimizes itself. A sticky entry stays Open,
// and only the cap of 5000 frames would end the loop.
ScrollRecord recordOneOpening (Banner& banner)
{
    ScrollRecord r;
    banner.frames (45);
    EXPECT_EQ (banner.state(), State::Open);

    while (banner.state() == State::Open && r.openFrames < 5000)
    {
        ++r.openFrames;
        // Position and count are taken before the frame advances, so the first Open frame is
        // included and openFrames equals the length of the state.
        r.leftmost = std::min (r.leftmost, banner.face().label.getX());
        banner.frames (1);
    }

    return r;
}
} // namespace

TEST (BannerFace, ScrollLengthsAndOpenTimes)
{
    const auto needed = neededWidth (kLongText);
    // Keeps the narrowest face used below, needed - 300, wider than 400 pixels.
    ASSERT_GT (needed, 700);

    struct Case
    {
        const char* name;
        int tooWide; // pixels the text needs beyond the face
        // The text moves half a pixel a frame, so 100 pixels take 200 frames.
        std::uint64_t scrollLength;
        // 600 frames at least, and more when one scroll cycle needs them: 200 + 180 = 380 stays at
        // 600, while 600 + 180 gives 780.
        std::uint64_t openFrames;
    };

    const Case cases[] = {
        { "fits", -50, 0, 600 },
        { "100 px too wide", 100, 200, 600 },
        { "300 px too wide", 300, 600, 780 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Banner banner (needed - c.tooWide);
        banner.post (kLongText, Notification::Priority::Info, true);
        const auto r = recordOneOpening (banner);

        EXPECT_EQ (banner.face().scrollLength, c.scrollLength);
        EXPECT_EQ (banner.controller().transitionTimer.openFrames, c.openFrames);
        EXPECT_EQ (banner.face().getScrollCycle(), c.scrollLength + 180);
        EXPECT_EQ (r.openFrames, static_cast<int> (c.openFrames)) << "frames Open before Closing";
        EXPECT_EQ (r.leftmost, -std::max (0, c.tooWide)) << "scrolls to the end of the text";

        // A text that fits gets a label as wide as the face: with tooWide at -50 that is needed +
        // 50.
        EXPECT_EQ (banner.face().label.getWidth(), std::max (needed, needed - c.tooWide));
    }
}

TEST (BannerFace, ScrollCycleOfATextOneHundredPixelsTooWide)
{
    const auto needed = neededWidth (kLongText);
    Banner banner (needed - 100);
    banner.post (kLongText); // stays open: watch two cycles
    banner.frames (45);

    std::vector<int> xs;

    // Two cycles of 200 + 180 = 380 frames, so that the halves can be compared at the end.
    for (int i = 0; i < 760; ++i)
    {
        xs.push_back (banner.face().label.getX());
        banner.frames (1);
    }

    const auto count = [&xs] (int from, int to, auto&& predicate) {
        return static_cast<int> (std::count_if (xs.begin() + from, xs.begin() + to, predicate));
    };

    // 60 frames at rest, 200 moving by half a pixel (the first two truncate to 0), 120 at the end.
    EXPECT_EQ (count (0, 380, [] (int x) { return x == 0; }),
               62);
    // Each offset from -1 to -99 lasts two frames, which makes 198. With the 62 before and the 120
    // after, the counts fill the cycle of 380.
    EXPECT_EQ (count (0, 380, [] (int x) { return x < 0 && x > -100; }),
               198);
    EXPECT_EQ (count (0, 380, [] (int x) { return x == -100; }),
               120);
    EXPECT_EQ (std::vector<int> (xs.begin(), xs.begin() + 380), std::vector<int> (xs.begin() + 380, xs.end())) << "the cycle repeats";
}

TEST (BannerFace, LabelHoldsItsTextWithTheBorder)
{
    Banner banner;
    banner.post (kLongText);
    banner.frames (45);

    auto& label = banner.face().label;
    const auto border = label.getLookAndFeel().getLabelBorderSize (label);
    // The border takes its share of the label's width. The text needs room beside it, since a
    // minimum scale of 1.0 forbids squeezing the glyphs.
    EXPECT_GT (static_cast<float> (label.getWidth() - border.getLeftAndRight()), label.getFont().getStringWidthFloat (kLongText));
    EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
    EXPECT_EQ (label.getText(), kLongText);
    EXPECT_EQ (label.getHeight(), kFaceHeight);
}

TEST (BannerFace, CrossFadeAlphasAndTextAtTheMidpoint)
{
    Banner banner;
    banner.post ("old text");
    banner.frames (45);
    ASSERT_EQ (banner.face().label.getText(), "old text");

    banner.post ("new text");

    // Stops at 44 because the 45th frame enters Open and sets the count back to 0. Frame 11
    // expects (22 - 11) / 22 = 0.5, frame 22 expects 0 with the new text already in place, and
    // frame 33 is back at 0.5.
    for (int frame = 1; frame <= 44; ++frame)
    {
        banner.frames (1);
        ASSERT_EQ (banner.frameCount(), static_cast<std::uint64_t> (frame));
        const auto expected = frame < 22 ? static_cast<float> (22 - frame) / 22.0f : static_cast<float> (std::min (frame - 22, 22)) / 22.0f;
        EXPECT_NEAR (banner.face().label.getAlpha(), expected, 0.5f / 255.0f + 1e-6f) << "frame " << frame; // kept in 8 bits
        EXPECT_EQ (banner.face().label.getText(), frame < 22 ? "old text" : "new text") << "frame " << frame;
    }

    EXPECT_FLOAT_EQ (banner.face().label.getAlpha(), 1.0f);
}

TEST (BannerFace, TextIsLaidOutWhenTheMidpointIsSkippedOrTheOpeningEndsEarly)
{
    {
        SCOPED_TRACE ("skipped frame");
        Banner banner;
        banner.post ("first");
        banner.frames (21);
        // The count goes from 21 to 22 here and the next frame makes it 23, so a layout tied to
        // exactly 22 would be missed.
        banner.controller().transitionTimer.frameCount += 1; // frame 22 never seen
        banner.frames (1);
        EXPECT_EQ (banner.face().label.getText(), "first");
    }
    {
        SCOPED_TRACE ("closed before the midpoint");
        Banner banner;
        banner.post ("first");
        banner.frames (45);
        banner.post ("second");
        banner.frames (10);
        // Key 2 is the second post. Minimizing at frame 10 cuts the fade short, so the new text
        // has to appear at once and at full alpha.
        banner.controller().handleMenuResult (ComponentController::kMinimize, { 2 });
        EXPECT_EQ (banner.face().label.getText(), "second");
        EXPECT_FLOAT_EQ (banner.face().label.getAlpha(), 1.0f);
    }
}

TEST (BannerFace, OpenButtonGradientStretchesUnderTheMouse)
{
    Banner banner;
    banner.post ("x");
    banner.frames (45);
    banner.controller().closeBanner();
    ASSERT_TRUE (banner.runUntil (State::Minimized));
    banner.frames (1);

    auto& button = banner.openButton();
    ASSERT_EQ (button.getHeight(), 15);
    // 15 / 4 = 3.75 is cut to 3, and 15 / 2 = 7.5 to 7 below.
    EXPECT_EQ (button.getGradientEnd(), 3) << "a quarter of the strip at rest";

    button.hoverFrames = OpenButton::kHoverFrames;
    EXPECT_EQ (button.getGradientEnd(), 7) << "half the strip under the mouse";

    button.hoverFrames = 15;
    EXPECT_EQ (button.getGradientEnd(), 5);
}
