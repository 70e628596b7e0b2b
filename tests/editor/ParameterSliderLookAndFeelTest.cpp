/*
 * Renders linear sliders into off-screen images and reads single pixels back to check the level
 * meter painted in the track. Drawing ties a slider, a level and a counting level callback
 * together; its draw method paints once, and centreLine and isColour then tell which colour lies
 * at a given fraction of the track. The meter is expected in the given colour while the level is
 * below the slider value and in the inverse colour from that value on.
 */
#include "ParameterSliderLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr int kX = 10;
constexpr int kY = 4;
constexpr int kWidth = 200;
constexpr int kHeight = 24;

// The level callback reads value through this, and value is declared after lookAndFeel, so it
// yields the requested level only once construction is over.
struct Drawing
{
    explicit Drawing (float level, juce::Colour colour = juce::Colours::red)
        : lookAndFeel ([this] { ++calls; return value; }, colour), value (level)
    {
        slider.setRange (0.0, 1.0);
        slider.setSize (kX * 2 + kWidth, kY * 2 + kHeight);
    }

    /** Draws the slider's track area at a value and returns the image. */
    juce::Image draw (double sliderValue, juce::Slider::SliderStyle style = juce::Slider::LinearHorizontal)
    {
        slider.setSliderStyle (style);
        slider.setValue (sliderValue, juce::dontSendNotification);
        // The image starts fully transparent, so a pixel nobody painted has alpha 0 and matches no
        // colour in isColour.
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g (image);
        const bool vertical = style == juce::Slider::LinearVertical;
        const float w = vertical ? static_cast<float> (kHeight) : static_cast<float> (kWidth);
        // The look-and-feel takes the thumb position in pixels, not as a value: a horizontal
        // slider at 0.8 gives 10 + 200 * 0.8 = 170.
        const float pos = (vertical ? static_cast<float> (kY + kHeight) - w * static_cast<float> (sliderValue)
                                    : static_cast<float> (kX) + w * static_cast<float> (sliderValue));
        lookAndFeel.drawLinearSlider (g, kX, kY, vertical ? kHeight : kWidth, vertical ? kWidth : kHeight,
                                      pos, 0.0f, 0.0f, style, slider);
        return image;
    }

    juce::Slider slider;
    int calls = 0;
    ParameterSliderLookAndFeel lookAndFeel;
    float value;
};

// The tolerance of 9 per channel absorbs blending and rounding, and the alpha limit rejects
// unpainted or faint pixels. Only the alpha of a, the sampled pixel, is looked at.
bool isColour (juce::Colour a, juce::Colour b)
{
    return a.getAlpha() > 200 && std::abs (a.getRed() - b.getRed()) < 10 && std::abs (a.getGreen() - b.getGreen()) < 10
           && std::abs (a.getBlue() - b.getBlue()) < 10;
}

// Maps 0 to 1 onto the horizontal track: 0.5 reads x = 10 + 100 = 110 at y = 4 + 12 = 16.
juce::Colour centreLine (const juce::Image& image, float proportion)
{
    return image.getPixelAt (kX + juce::roundToInt (proportion * kWidth), kY + kHeight / 2);
}
} // namespace

TEST (ParameterSliderLookAndFeel, InverseColours)
{
    struct Case
    {
        juce::Colour given;
        juce::Colour inverse;
    };
    // Each colour channel becomes 255 minus itself while alpha stays: 0x808010f0 keeps its 0x80
    // alpha, and 80, 10, f0 turn into 7f, ef, 0f.
    const Case cases[] = { { juce::Colour (255, 0, 0), juce::Colour (0, 255, 255) },
                           { juce::Colour (0x808010f0u), juce::Colour (0x807fef0fu) },
                           { juce::Colour (0xff42a2c8), juce::Colour (0xffbd5d37) } };
    for (const auto& c : cases)
    {
        ParameterSliderLookAndFeel lookAndFeel ([] { return 0.0f; }, c.given);
        EXPECT_EQ (lookAndFeel.belowColour, c.given);
        EXPECT_EQ (lookAndFeel.aboveColour, c.inverse) << c.given.toString();
    }
}

TEST (ParameterSliderLookAndFeel, MeterLengthAndColour)
{
    const auto red = juce::Colours::red;
    const auto cyan = juce::Colour (0, 255, 255);

    // Slider at 0.8: short meters are red, from 0.8 on cyan.
    struct Case
    {
        float level;
        float inside;
        float outside;
        juce::Colour colour;
    };
    // The samples sit just before and just after the expected end of the meter, for example 0.45
    // and 0.55 for level 0.5. A level equal to the slider value already counts as above. At full
    // level there is no track left beyond the meter, so 1.2 makes the loop skip the outside
    // sample.
    const Case cases[] = { { 0.5f, 0.45f, 0.55f, red }, { 0.8f, 0.75f, 0.85f, cyan }, { 1.0f, 0.97f, 1.2f, cyan } };
    for (const auto& c : cases)
    {
        Drawing d (c.level);
        const auto image = d.draw (0.8);
        EXPECT_TRUE (isColour (centreLine (image, c.inside), c.colour)) << c.level;
        if (c.outside <= 1.0f)
        {
            EXPECT_FALSE (isColour (centreLine (image, c.outside), c.colour)) << c.level;
        }
        // One paint has to read the level exactly once, so length and colour come from the same
        // reading.
        EXPECT_EQ (d.calls, 1);
    }
}

TEST (ParameterSliderLookAndFeel, AtMinimumEveryLevelIsAbove)
{
    // With the slider at 0, level 0.3 is above it; 0.15 samples the middle of the meter.
    Drawing d (0.3f);
    const auto image = d.draw (0.0);
    EXPECT_TRUE (isColour (centreLine (image, 0.15f), juce::Colour (0, 255, 255)));
}

TEST (ParameterSliderLookAndFeel, VerticalMeterGrowsUpward)
{
    // Level 0.5 fills the lower half of the 200 pixel track. The slider stands at its maximum, so
    // the meter has the given colour.
    Drawing d (0.5f);
    d.slider.setSize (kY * 2 + kHeight, kX * 2 + kWidth);
    const auto image = d.draw (1.0, juce::Slider::LinearVertical);
    const int cx = kX + kHeight / 2;
    // The track runs from y = kX + kWidth (bottom) to kX (top) in this drawing area.
    EXPECT_TRUE (isColour (image.getPixelAt (cx, kX + kWidth - 20), juce::Colours::red));
    EXPECT_FALSE (isColour (image.getPixelAt (cx, kX + 20), juce::Colours::red));
}

TEST (ParameterSliderLookAndFeel, BarStyleNeverCallsSource)
{
    // The slider value 0.3 is below the level, yet neither a meter nor a read of the level may
    // result for this style.
    Drawing d (0.5f);
    const auto image = d.draw (0.3, juce::Slider::LinearBar);
    EXPECT_EQ (d.calls, 0);
    EXPECT_FALSE (isColour (centreLine (image, 0.1f), juce::Colours::red));
}

TEST (ParameterSliderLookAndFeel, NonFiniteLevelDrawsNoMeter)
{
    for (float level : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() })
    {
        Drawing d (level);
        const auto image = d.draw (0.5);
        // The points lie near the start, before the thumb and past it. Both colours are ruled out,
        // so an infinite level may not be drawn as a full meter either.
        for (float p : { 0.02f, 0.25f, 0.75f })
        {
            EXPECT_FALSE (isColour (centreLine (image, p), juce::Colours::red)) << level;
            EXPECT_FALSE (isColour (centreLine (image, p), juce::Colour (0, 255, 255))) << level;
        }
    }
}

TEST (ParameterSliderLookAndFeel, TrackWidthFollowsHeight)
{
    struct Case
    {
        int height;
        int expectedWidth;
    };
    // The expected widths fit a quarter of the height with a ceiling of 6: 20 gives 5, 24 gives 6,
    // and 40 stays at 6 instead of 10.
    for (const auto& c : { Case { 24, 6 }, Case { 20, 5 }, Case { 40, 6 } })
    {
        ParameterSliderLookAndFeel lookAndFeel ([] { return 1.0f; }, juce::Colours::red);
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setSize (220, c.height + 8);
        juce::Image image (juce::Image::ARGB, 220, c.height + 8, true);
        {
            // The inner scope ends the Graphics before the pixels are read.
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 10, 4, 200, c.height, 10.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
        }
        // Counts meter pixels down the column in the middle of the track, x = 10 + 100.
        // Antialiased edges can gain or lose a row, hence the tolerance of 1.
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            if (isColour (image.getPixelAt (110, y), juce::Colour (0, 255, 255)))
                ++rows;
        EXPECT_NEAR (rows, c.expectedWidth, 1) << c.height;
    }
}
