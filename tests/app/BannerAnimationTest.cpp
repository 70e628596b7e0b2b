/*
 * Steps a banner through its animations one frame at a time and compares the face's position and
 * colour with expected values for each frame. The movement tests post, close or reopen a banner,
 * then alternate a single frame with a check, so a wrong curve shows at the exact frame. Later
 * tests start a movement from an unusual state, halfway in or minimized, and the last two check
 * the interpolation and curve helpers without a banner.
 */
#include "BannerHarness.h"
#include "NotificationAnimation.h"

#include <cmath>

using namespace banner_test;

namespace
{
// Face positions for frames 0 to 45 of each movement of a 640 by 38 banner with a 30-pixel face,
// worked out independently in single precision with exact powers of two.
const int kSlideInX[46] = { 639, 639, 639, 639, 638, 638, 638, 637, 636, 635, 633, 630, 627, 622, 616, 608,
                            596, 581, 560, 531, 491, 438, 365, 274, 201, 148, 108, 79, 58, 43, 31, 23,
                            17, 12, 9, 6, 5, 3, 2, 1, 1, 1, 0, 0, 0, 0 };
// The values follow -30 * (1 - (1 - k / 45)^3), cut toward zero: frame 2 gives -3.8 and so -3, and
// -30 appears only at frame 45.
const int kClosingY[46] = { 0, -1, -3, -5, -7, -8, -10, -11, -13, -14, -15, -17, -18, -19, -20, -21,
                            -21, -22, -23, -24, -24, -25, -25, -26, -26, -27, -27, -28, -28, -28, -28, -29,
                            -29, -29, -29, -29, -29, -29, -29, -29, -29, -29, -29, -29, -29, -30 };
// Follows -30 * (1 - k / 45)^3, also cut toward zero, so the face already shows at 0 from frame
// 31.
const int kReopeningY[46] = { -30, -28, -26, -24, -22, -21, -19, -18, -16, -15, -14, -12, -11, -10, -9, -8,
                              -8, -7, -6, -5, -5, -4, -4, -3, -3, -2, -2, -1, -1, -1, -1, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
} // namespace

TEST (BannerAnimation, SlideInClosingAndReopeningPixels)
{
    struct Movement
    {
        const char* name;
        std::function<void (Banner&)> start;
        std::function<juce::Point<int> (int frame)> expected;
    };

    // The order matters because all movements share one banner: closing starts from the rest
    // position slide-in leaves, and reopening from the hidden one. triggerClick delivers its click
    // asynchronously, so reopening runs the message loop briefly before frame 0 is read.
    const Movement movements[] = {
        { "slide-in", [] (Banner& b) { b.post ("x"); },
          [] (int k) { return juce::Point<int> (kSlideInX[k], 0); } },
        { "closing", [] (Banner& b) { b.controller().closeBanner(); },
          [] (int k) { return juce::Point<int> (0, kClosingY[k]); } },
        { "reopening", [] (Banner& b) { b.openButton().triggerClick(); juce::MessageManager::getInstance()->runDispatchLoopUntil (1); },
          [] (int k) { return juce::Point<int> (0, kReopeningY[k]); } },
    };

    Banner banner;
    auto& position = banner.controller().animation.position;

    for (const auto& movement : movements)
    {
        movement.start (banner);
        // No frame has run since the start, so this reads the animation's value; later frames
        // check the face itself.
        EXPECT_EQ (position.getValue(), movement.expected (0)) << movement.name << ", frame 0";

        for (int k = 1; k <= 45; ++k)
        {
            banner.frames (1);
            EXPECT_EQ (banner.face().getPosition(), movement.expected (k)) << movement.name << ", frame " << k;
        }

        banner.frames (10); // held at its end
        EXPECT_EQ (banner.face().getPosition(), movement.expected (45)) << movement.name;
    }
}

TEST (BannerAnimation, FirstPostFadesFromTransparent)
{
    Banner banner;
    const auto from = notificationColour (Notification::Priority::Info).withAlpha (0.0f);
    const auto to = notificationColour (Notification::Priority::Warning);
    banner.post ("muted", Notification::Priority::Warning);

    // Runs five frames past the 45 of the fade; t is clamped to 1 there, so the final colour must
    // hold.
    for (int k = 1; k <= 50; ++k)
    {
        banner.frames (1);
        const auto t = std::min (1.0f, static_cast<float> (k) / 45.0f);
        const auto c = banner.face().background;
        // Allows one step of an 8-bit colour channel, plus a little for float rounding.
        const auto near = [t] (float a, float b, float got) { return std::abs (a + (b - a) * t - got) <= 1.0f / 255.0f + 1e-6f; };

        EXPECT_TRUE (near (from.getFloatRed(), to.getFloatRed(), c.getFloatRed())) << "frame " << k;
        EXPECT_TRUE (near (from.getFloatGreen(), to.getFloatGreen(), c.getFloatGreen())) << "frame " << k;
        EXPECT_TRUE (near (from.getFloatBlue(), to.getFloatBlue(), c.getFloatBlue())) << "frame " << k;
        EXPECT_TRUE (near (from.getFloatAlpha(), to.getFloatAlpha(), c.getFloatAlpha())) << "frame " << k;
        EXPECT_EQ (banner.openButton().colour, c);
    }

    EXPECT_EQ (banner.face().background, to);
}

TEST (BannerAnimation, ClosingDuringOpeningStartsWhereTheFaceIs)
{
    Banner banner;
    banner.post ("x");
    banner.frames (22);
    const auto where = banner.face().getPosition();
    // Ensures the face is still well to the right, so the linear path below has a distance to
    // cover.
    ASSERT_GT (where.x, 100);

    banner.controller().closeBanner();
    int previousX = where.x;

    for (int k = 1; k <= 45; ++k)
    {
        banner.frames (1);
        const auto x = banner.face().getX();
        // The x is cut to whole pixels: from 365, frame 1 gives 356.9 and so 356.
        EXPECT_EQ (x, static_cast<int> (static_cast<float> (where.x) * (1.0f - static_cast<float> (k) / 45.0f))) << "linear, frame " << k;
        EXPECT_LE (x, previousX);
        previousX = x;
    }

    EXPECT_EQ (banner.face().getPosition(), juce::Point<int> (0, -kFaceHeight));
}

TEST (BannerAnimation, OpeningAfterMinimizedEntersFromTheRight)
{
    Banner banner;
    const auto key = banner.post ("x");
    banner.frames (45);
    banner.controller().closeBanner();
    ASSERT_TRUE (banner.runUntil (State::Minimized));

    banner.mediator.renotify (key);
    banner.frames (1);
    EXPECT_EQ (banner.face().getPosition(), juce::Point<int> (kSlideInX[1], 0));
}

TEST (BannerAnimation, AnimationValueBasics)
{
    AnimationValue<float> value (3.0f, lerpFloat);
    EXPECT_EQ (value.getValue(), 3.0f) << "duration 0 shows from";

    // A quarter of the way from 3 to 5 is 3.5 after one advance.
    value.setTarget (5.0f, 4);
    value.advance();
    EXPECT_FLOAT_EQ (value.getValue(), 3.5f);

    for (int i = 0; i < 10; ++i)
        value.advance();

    EXPECT_EQ (value.getValue(), 5.0f);

    AnimationValue<juce::Colour> none (juce::Colours::red, {});
    EXPECT_EQ (none.getValue(), juce::Colour());

    // The exact point is (4.5, 3.15); both coordinates are cut to whole pixels.
    EXPECT_EQ (lerpPoint ({ 10, 7 }, { 0, 0 }, 0.55f), juce::Point<int> (4, 3));
}

TEST (BannerAnimation, PowerOfTwoForTheOpeningCurve)
{
    // The curve raises 2 to powers from -10 to 0; the alternating series there is good to 3.1e-14.
    for (double y = -10.0; y <= 0.0; y += 1.0 / 64.0)
        EXPECT_NEAR (powerOfTwo (y), std::exp2 (y), 4e-14) << "y = " << y;

    // The error is relative here because results grow to 1024, where neighbouring doubles lie
    // further apart than 4e-14.
    for (double y = 0.0; y <= 10.0; y += 0.25)
        EXPECT_NEAR (powerOfTwo (y) / std::exp2 (y), 1.0, 4e-15) << "y = " << y;

    // The curve stops 1/2048 short of 0 and 1: over 640 pixels that is about 0.3, so slide-in
    // begins at 639 yet still ends at 0.
    EXPECT_EQ (openingWeightX (0.5f), 0.5f);
    EXPECT_FLOAT_EQ (openingWeightX (0.0f), 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ (openingWeightX (1.0f), 1.0f - 1.0f / 2048.0f);
}
