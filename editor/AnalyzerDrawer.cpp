/*
 * Maps frequencies and levels to pixels and paints the line spectrum with its ruler; for another
 * style nothing is drawn. Frequencies are placed by their log10 across the width and levels
 * linearly down the height, with the same formulas for curve, ruler lines and labels, so the three
 * agree. drawRuler draws the lines and gets its label boxes from rulerLabels, while
 * drawSpectrogram strokes the path that linePath builds out of binPosition. No state is kept
 * between calls.
 */
#include "Analyzer.h"

#include <cmath>

namespace
{
constexpr int kLabelHeight = 20;
// Between a label and its line, and between a level label and the right edge.
constexpr int kLabelGap = 4;

// Rounds up, so text 23.2 pixels wide gets a box of 24 and does not lose its last column.
int textWidth (const juce::String& text, const juce::Font& font)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

template <typename T>
T AnalyzerDrawer<T>::binPosition (std::size_t j, std::size_t bins, T sampleRate, const juce::Range<T>& logHzRange) noexcept
{
    // The last bin lands on half the sample rate.
    const T nyquist = sampleRate * T (0.5);
    // A single bin makes d zero and the position 0 / 0, which is NaN. Zero bins would wrap around
    // here, but linePath's loop does not run for them.
    const T d = static_cast<T> (bins - 1);
    const T low = logHzRange.getStart();
    // Bin 0 gives log10 (0), minus infinity, which the clamp turns into 0. Of 4096 bins at 48000
    // Hz, bin 85 is about 498 Hz; over 50 to 5000 Hz it lands at (2.697 - 1.699) / 2, about 0.5.
    T x = (std::log10 (static_cast<T> (j) / d * nyquist) - low) / (logHzRange.getEnd() - low);
    // Both comparisons are false for NaN, so it is returned as it is and linePath can drop the
    // point.
    if (x < T (0))
        x = T (0);
    else if (x > T (1))
        x = T (1);
    return x;
}

template <typename T>
juce::Rectangle<int> AnalyzerDrawer<T>::frequencyLabelBox (const juce::String& text, T x, int y,
                                                           const juce::Rectangle<T>& bounds, const juce::Font& font)
{
    const int width = textWidth (text, font);
    const int line = static_cast<int> (bounds.getX() + x);
    const int right = static_cast<int> (bounds.getRight());
    // With a right edge at 640 and text 30 wide, a line at 606 just fits its label (606 + 4 + 30 =
    // 640); a line at 610 does not, so its label starts at 610 - 4 - 30 = 576.
    const int left = line + kLabelGap + width <= right ? line + kLabelGap : line - kLabelGap - width;
    return { juce::jmax (static_cast<int> (bounds.getX()), left), y, width, kLabelHeight };
}

template <typename T>
void AnalyzerDrawer<T>::drawSpectrogram (Analyzer::Style style, T sampleRate, const juce::Range<T>& dbRange,
                                         const juce::Range<T>& logHzRange, const vesk::container::fixed_array<T>& spectrum,
                                         std::size_t bins, const std::function<juce::Colour (T)>& colourFunction,
                                         const juce::Rectangle<T>& bounds, juce::Graphics& g, juce::Image&)
{
    if (style != Analyzer::line || bins == 0)
        return;

    const T bottom = dbRange.getStart();
    const T span = dbRange.getEnd() - bottom;
    // Over -100 to 0 dB a level of -25 lies at 1 - 75 / 100 = 0.25 of the height. Levels outside
    // dbRange are not clamped, and a span of 0 gives no finite height, so the path stays empty.
    const auto path = linePath (spectrum, bins, sampleRate, logHzRange, bounds,
                                [bottom, span] (T level) { return T (1) - (level - bottom) / span; });
    if (path.isEmpty())
        return;

    g.setColour (colourFunction ? colourFunction (T (1)) : juce::Colours::white);
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

template <typename T>
std::vector<typename AnalyzerDrawer<T>::Label>
AnalyzerDrawer<T>::rulerLabels (Analyzer::Style style, const std::vector<T>& hzTicks, const std::vector<T>& dbTicks,
                                const juce::Range<T>& logHzRange, const juce::Range<T>& dbRange,
                                const juce::Rectangle<T>& bounds, const juce::Font& font)
{
    std::vector<Label> labels;
    if (style != Analyzer::line)
        return labels;

    const T h = bounds.getHeight();
    const T bottom = dbRange.getStart();
    const T span = dbRange.getEnd() - bottom;
    for (const T t : dbTicks)
    {
        // Ticks are offsets above bottom: for -100 to 0 dB and a height of 480, tick 90 lies at y
        // = 48 and is labelled -10dB.
        const T y = (T (1) - t / span) * h;
        if (! std::isfinite (y))
            continue;

        const auto text = juce::String ((int)(t + bottom)) + "dB";
        const int width = textWidth (text, font);
        // The box ends at its line, except near the top, where it is pushed down to stay inside
        // bounds.
        const int top = juce::jmax (static_cast<int> (bounds.getY()), (int)(bounds.getY() + y) - kLabelHeight);
        labels.push_back ({ text, { (int)bounds.getRight() - kLabelGap - width, top, width, kLabelHeight } });
    }
    // Level labels fill the front of the list; the frequency loop needs their boxes finished to
    // test against them.
    const auto levelLabels = labels.size();

    for (const T t : hzTicks)
    {
        const T x = frequencyPosition (t, logHzRange) * bounds.getWidth();
        if (! std::isfinite (x))
            continue;

        const auto text = Analyzer::frequencyLabel (t);
        auto box = frequencyLabelBox (text, x, (int)bounds.getBottom() - kLabelHeight, bounds, font);

        // Where a level label already sits (the bottom right corner), move up along the line.
        for (std::size_t i = 0; i < levelLabels; ++i)
            if (box.intersects (labels[i].box))
                box.setY (labels[i].box.getY() - kLabelHeight);
        labels.push_back ({ text, box });
    }
    return labels;
}

template <typename T>
void AnalyzerDrawer<T>::drawRuler (Analyzer::Style style, const std::vector<T>& hzTicks, const std::vector<T>& dbTicks,
                                   const juce::Range<T>& logHzRange, const juce::Range<T>& dbRange,
                                   const juce::Rectangle<T>& bounds, juce::Graphics& g)
{
    if (style != Analyzer::line)
        return;

    const T w = bounds.getWidth();
    const T h = bounds.getHeight();
    const T left = bounds.getX();
    const T top = bounds.getY();

    g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f));

    // Skips the same non-finite positions as rulerLabels, so a line and its label appear or vanish
    // together.
    for (const T t : hzTicks)
        if (const T x = frequencyPosition (t, logHzRange) * w; std::isfinite (x))
            g.drawLine (left + x, top, left + x, top + h - 1, 2.0f);

    const T bottom = dbRange.getStart();
    const T span = dbRange.getEnd() - bottom;
    for (const T t : dbTicks)
        if (const T y = (T (1) - t / span) * h; std::isfinite (y))
            g.drawLine (left, top + y, left + w - 1, top + y, 2.0f);

    // The boxes are measured in the font that g will draw with; another font here would clip the
    // text or leave gaps.
    drawLabels (rulerLabels (style, hzTicks, dbTicks, logHzRange, dbRange, bounds, g.getCurrentFont()), g);
}

// Matches the extern template in Analyzer.h. The members are defined in this source file, so
// another value type needs its own line here.
template class AnalyzerDrawer<float>;
