/*
 * Draws a linear slider in layers: background track, value track, live meter, then thumb and
 * pointers, so the handles stay on top. The slider's positions arrive in pixels, while the meter's
 * level comes from the value source as a proportion and is scaled here. The source runs under a
 * mutex that the destructor also takes, so teardown waits for a call in progress, whereas drawing
 * goes on with a level of 0 if the mutex is taken. Bar-style sliders get a plain fill and no
 * meter.
 */
#include "ParameterSliderLookAndFeel.h"

#include <cmath>

namespace
{
juce::Colour inverseOf (juce::Colour c)
{
    // XOR with 0xff equals 255 minus the channel, so 200 becomes 55. The result is an int, hence
    // the casts.
    return juce::Colour::fromRGBA (static_cast<juce::uint8> (c.getRed() ^ 0xff),
                                   static_cast<juce::uint8> (c.getGreen() ^ 0xff),
                                   static_cast<juce::uint8> (c.getBlue() ^ 0xff),
                                   c.getAlpha());
}

void strokeTrack (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    juce::Path path;
    path.startNewSubPath (from);
    path.lineTo (to);
    g.strokePath (path, { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}
} // namespace

ParameterSliderLookAndFeel::ParameterSliderLookAndFeel (std::function<float()> source, juce::Colour colour)
    : belowColour (colour), aboveColour (inverseOf (colour)), valueSource (std::move (source))
{
    // Tests the member, since the parameter has been moved from. Only debug builds stop here;
    // otherwise readSource answers 0 for an empty source.
    jassert (valueSource != nullptr);
}

ParameterSliderLookAndFeel::~ParameterSliderLookAndFeel()
{
    const std::lock_guard<std::mutex> drawingFinished (sourceMutex);
}

float ParameterSliderLookAndFeel::readSource()
{
    std::unique_lock<std::mutex> lock (sourceMutex, std::try_to_lock);
    if (! lock.owns_lock() || valueSource == nullptr)
        return 0.0f;

    return valueSource();
}

void ParameterSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const float fx = static_cast<float> (x);
    const float fy = static_cast<float> (y);
    const float fw = static_cast<float> (width);
    const float fh = static_cast<float> (height);
    const bool horizontal = slider.isHorizontal();

    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (horizontal ? juce::Rectangle<float> (fx, fy + 0.5f, sliderPos - fx, fh - 1.0f)
                               : juce::Rectangle<float> (fx + 0.5f, sliderPos, fw - 1.0f, fy + fh - sliderPos));
        return;
    }

    const bool twoValue = style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
    const bool threeValue = style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;
    // A quarter of the slider's thickness, but at most 6: a thickness of 20 gives 5, and 40 gives
    // 6.
    const float trackWidth = juce::jmin (6.0f, horizontal ? fh * 0.25f : fw * 0.25f);

    const juce::Point<float> start (horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fy + fh);
    const juce::Point<float> end (horizontal ? fx + fw : start.x, horizontal ? start.y : fy);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    strokeTrack (g, start, end, trackWidth);

    // The multi-value positions follow the base look-and-feel, which measures them from the slider's origin.
    juce::Point<float> minPoint = start;
    juce::Point<float> maxPoint (horizontal ? sliderPos : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : sliderPos);
    juce::Point<float> thumbPoint;
    if (twoValue || threeValue)
    {
        minPoint = { horizontal ? minSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : minSliderPos };
        if (threeValue)
            thumbPoint = { horizontal ? sliderPos : fw * 0.5f, horizontal ? fh * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : maxSliderPos };
    }

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // A three-value slider is filled from its minimum to the thumb, a two-value one from minimum
    // to maximum, and the others from the start of the track.
    strokeTrack (g, minPoint, threeValue ? thumbPoint : maxPoint, trackWidth);

    const float level = readSource();
    // A non-finite level has no place on the track: no meter this frame.
    if (std::isfinite (level))
    {
        // A level of 1 fills the track. On a horizontal track 200 wide at x 10, a level of 0.25
        // ends at x 60; a vertical meter grows upwards from the bottom.
        const float length = (horizontal ? fw : fh) * level;
        const juce::Point<float> meterEnd (horizontal ? fx + length : fx + fw * 0.5f,
                                           horizontal ? fy + fh * 0.5f : fy + fh - length);
        // The slider's position as a proportion of the track, skew included, so that it compares
        // directly with level. At 0.5, a level of 0.49 takes belowColour and 0.5 already takes
        // aboveColour.
        const auto own = static_cast<float> (slider.valueToProportionOfLength (slider.getValue()));
        g.setColour (level < own ? belowColour : aboveColour);
        strokeTrack (g, start, meterEnd, trackWidth);
    }

    const float thumbWidth = static_cast<float> (getSliderThumbRadius (slider));
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    if (! twoValue)
    {
        g.setColour (thumbColour);
        g.fillEllipse (juce::Rectangle<float> (thumbWidth, thumbWidth).withCentre (threeValue ? thumbPoint : maxPoint));
    }

    if (twoValue || threeValue)
    {
        const float sr = juce::jmin (trackWidth, (horizontal ? fh : fw) * 0.4f);
        // The last argument of drawPointer counts quarter turns: 2 points down from above the
        // track and 4 up from below it, while beside a vertical track 1 points right and 3 left.
        // The jmax and jmin limits hold the pointers back when the slider is thin.
        if (horizontal)
        {
            drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - trackWidth * 2.0f),
                         trackWidth * 2.0f, thumbColour, 2);
            drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - trackWidth * 2.0f, fy + fh * 0.5f),
                         trackWidth * 2.0f, thumbColour, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - trackWidth * 2.0f), minSliderPos - trackWidth,
                         trackWidth * 2.0f, thumbColour, 1);
            drawPointer (g, juce::jmin (fx + fw - trackWidth * 2.0f, fx + fw * 0.5f), maxSliderPos - sr,
                         trackWidth * 2.0f, thumbColour, 3);
        }
    }
}
