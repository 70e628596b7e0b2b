#include "Analyzer.h"

#include <cmath>

template <typename T>
T AnalyzerDrawer<T>::binPosition (std::size_t j, std::size_t bins, T sampleRate, const juce::Range<T>& logHzRange) noexcept
{
    // The last bin lands on half the sample rate.
    const T nyquist = sampleRate * T (0.5);
    const T d = static_cast<T> (bins - 1);
    const T low = logHzRange.getStart();
    T x = (std::log10 (static_cast<T> (j) / d * nyquist) - low) / (logHzRange.getEnd() - low);
    if (x < T (0))
        x = T (0);
    else if (x > T (1))
        x = T (1);
    return x;
}

template <typename T>
void AnalyzerDrawer<T>::drawSpectrogram (Analyzer::Style style, T sampleRate, const juce::Range<T>& dbRange,
                                         const juce::Range<T>& logHzRange, const vesk::container::fixed_array<T>& spectrum,
                                         std::size_t bins, const std::function<juce::Colour (T)>& colourFunction,
                                         const juce::Rectangle<T>& bounds, juce::Graphics& g, juce::Image&)
{
    if (style != Analyzer::line || bins == 0)
        return;

    bins = std::min (bins, spectrum.size);
    const T bottom = dbRange.getStart();
    const T span = dbRange.getEnd() - bottom;

    juce::Path path;
    bool started = false;
    T lastX = T (0);

    for (std::size_t j = 0; j < bins && lastX < T (1); ++j)
    {
        const T x = binPosition (j, bins, sampleRate, logHzRange);
        const T y = T (1) - (spectrum[j] - bottom) / span;
        if (! std::isfinite (x) || ! std::isfinite (y))
            continue;

        const juce::Point<float> p (static_cast<float> (bounds.getX() + x * bounds.getWidth()),
                                    static_cast<float> (bounds.getY() + y * bounds.getHeight()));
        if (started)
            path.lineTo (p);
        else
            path.startNewSubPath (p);
        started = true;
        lastX = x;
    }

    if (! started)
        return;

    g.setColour (colourFunction ? colourFunction (T (1)) : juce::Colours::white);
    g.strokePath (path, juce::PathStrokeType (2.0f));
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
    const T low = logHzRange.getStart();
    const T logSpan = logHzRange.getEnd() - low;

    g.setColour (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f));

    for (const T t : hzTicks)
    {
        const T x = (std::log10 (t) - low) / logSpan * w;
        if (! std::isfinite (x))
            continue;

        g.drawLine (left + x, top, left + x, top + h - 1, 2.0f);
        g.drawText (Analyzer::frequencyLabel (t),
                    juce::Rectangle<int> ((int) (left + x) + 4, (int) (top + h) - 20, 100, 20),
                    juce::Justification::centredLeft, true);
    }

    const T bottom = dbRange.getStart();
    const T span = dbRange.getEnd() - bottom;
    for (const T t : dbTicks)
    {
        const T y = (T (1) - t / span) * h;
        if (! std::isfinite (y))
            continue;

        g.drawLine (left, top + y, left + w - 1, top + y, 2.0f);
        g.drawText (juce::String ((int) (t + bottom)) + "dB",
                    juce::Rectangle<int> ((int) (left + w) - 100, (int) (top + y) - 20, 100, 20),
                    juce::Justification::centredRight, true);
    }
}

template class AnalyzerDrawer<float>;
