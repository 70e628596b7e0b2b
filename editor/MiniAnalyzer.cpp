/*
 * Draws a small spectrum of the processor's input history. The detection range and sample rate
 * become the settings of an Analyzer, which a 60 Hz timer feeds and CustomAnalyzerDrawer draws.
 * The analyzer keeps the rate and range it was made with, so an engine rebuild drops it and builds
 * another. Without a usable rate or range there is none, so the code that feeds, resizes or
 * removes it checks for null first.
 */
#include "MiniAnalyzer.h"

#include "Config.h"
#include "EditorColours.h"
#include "EngineSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Share of the log10 span added at each end. The detection range then fills 1 / 1.426, about 70%
// of the width, with some 15% on either side, close to the margins beside the curve's edit area.
constexpr float kWidening = 0.213f;
// Exact zeros (and NaN) in the spectrum would otherwise stretch the auto-scale to infinity.
constexpr float kFloorDb = -200.0f;
// The row of frequency labels along the top.
constexpr float kLabelHeight = 20.0f;

float floored (float db) noexcept { return db > kFloorDb ? db : kFloorDb; }

/** The mini spectrum's look: an auto-scaled line fading out at both ends, frequency lines only. */
class CustomAnalyzerDrawer : public AnalyzerDrawer<float>
{
public:
    void drawSpectrogram (Analyzer::Style style, float sampleRate, const juce::Range<float>&,
                          const juce::Range<float>& logHzRange, const vesk::container::fixed_array<float>& spectrum,
                          std::size_t bins, const std::function<juce::Colour (float)>& colourFunction,
                          const juce::Rectangle<float>& bounds, juce::Graphics& g, juce::Image&) override
    {
        bins = std::min (bins, spectrum.size);
        if (style != Analyzer::line || bins == 0 || ! (sampleRate > 0.0f) || ! std::isfinite (sampleRate))
            return;

        const float nyquist = sampleRate * 0.5f;
        const float nb = static_cast<float> (bins);
        // Bins spread evenly from 0 to half the sample rate: with 2048 bins at 48 kHz, 1000 Hz
        // falls at 85.3, so bin 85. The limit of nb keeps the scan below inside the spectrum, and
        // NaN becomes 0.
        const auto binOf = [&] (float logHz) {
            const float b = std::pow (10.0f, logHz) * nb / nyquist;
            return b > 0.0f ? static_cast<std::size_t> (std::min (b, nb)) : std::size_t { 0 };
        };

        const std::size_t first = binOf (logHzRange.getStart());
        const std::size_t last = binOf (logHzRange.getEnd());
        // Only bins in the displayed range set the scale. Between -80 and -20 dB, a level of -50
        // maps to 0.5 and -20 to 0, the top. If low equals high, as in a flat spectrum or an empty
        // range, the line lies at 1, the bottom, and nothing is divided by zero.
        float low = kFloorDb, high = kFloorDb;
        if (first < last)
        {
            low = high = floored (spectrum[first]);
            for (std::size_t j = first + 1; j < last; ++j)
            {
                low = std::min (low, floored (spectrum[j]));
                high = std::max (high, floored (spectrum[j]));
            }
        }

        // The loudest bin reaches up to the labels, never into them.
        const auto path = linePath (spectrum, bins, sampleRate, logHzRange, bounds.withTrimmedTop (kLabelHeight + 1.0f),
                                    [low, high] (float level) { return low != high ? 1.0f - (floored (level) - low) / (high - low) : 1.0f; });
        if (path.isEmpty())
            return;

        const auto background = colourFunction ? colourFunction (1.0f) : juce::Colours::black;
        juce::ColourGradient fill (background, bounds.getX(), 0.0f, background, bounds.getRight(), 0.0f, false);
        // With a fadeWidth of 0.3 the stops sit at 0.15 and 0.85, so the full line colour covers
        // the middle 70%.
        fill.addColour (0.5 * fadeWidth, Editor::kLineColour);
        fill.addColour (1.0 - 0.5 * fadeWidth, Editor::kLineColour);
        g.setGradientFill (fill);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    void drawRuler (Analyzer::Style style, const std::vector<float>& hzTicks, const std::vector<float>& dbTicks,
                    const juce::Range<float>& logHzRange, const juce::Range<float>& dbRange,
                    const juce::Rectangle<float>& bounds, juce::Graphics& g) override
    {
        if (style != Analyzer::line)
            return;

        const float w = bounds.getWidth();
        const float h = bounds.getHeight();
        const float left = bounds.getX();
        const float top = bounds.getY();

        g.setGradientFill (juce::ColourGradient (Editor::kSubLineColour, 0.0f, top + h - 20.0f,
                                                 Editor::kSubLineColour.withAlpha (0.0f), 0.0f, top + h, false));
        // A tick without a finite position gets neither a line here nor a label in rulerLabels,
        // which makes the same test.
        for (const float t : hzTicks)
            if (const float x = frequencyPosition (t, logHzRange) * w; std::isfinite (x))
                g.drawLine (left + x, top, left + x, top + h - 1.0f, 2.0f);

        drawLabels (rulerLabels (style, hzTicks, dbTicks, logHzRange, dbRange, bounds, g.getCurrentFont()), g);
    }

    /** Frequency labels only, along the top, right of their lines (left near the right edge). */
    std::vector<Label> rulerLabels (Analyzer::Style style, const std::vector<float>& hzTicks, const std::vector<float>&,
                                    const juce::Range<float>& logHzRange, const juce::Range<float>&,
                                    const juce::Rectangle<float>& bounds, const juce::Font& font) override
    {
        std::vector<Label> labels;
        if (style != Analyzer::line)
            return labels;

        for (const float t : hzTicks)
            if (const float x = frequencyPosition (t, logHzRange) * bounds.getWidth(); std::isfinite (x))
            {
                const auto text = Analyzer::frequencyLabel (t);
                labels.push_back ({ text, frequencyLabelBox (text, x, (int)bounds.getY(), bounds, font) });
            }
        return labels;
    }

    /** Fraction of the width over which the line blends into the background, half at each end. */
    float fadeWidth = 0.3f;
};

int truncatedRate (double sampleRate) noexcept
{
    // The range is tested before the cast, since converting a double that int cannot hold is
    // undefined. NaN fails the test and gives 0, which prepareAnalyzer takes as no rate.
    return sampleRate >= 0.0 && sampleRate < 2.0e9 ? static_cast<int> (sampleRate) : 0;
}
} // namespace

MiniAnalyzer::MiniAnalyzer (VarnolithAudioProcessor& p)
    : processor (p)
{
    prepareAnalyzer();
    processor.listeners.push_back (this);
    startTimerHz (60);
}

MiniAnalyzer::~MiniAnalyzer()
{
    // Off the list first, so that a rebuild cannot bring the analyzer back.
    auto& list = processor.listeners;
    if (auto it = std::find (list.begin(), list.end(), this); it != list.end())
        list.erase (it);

    removeAnalyzer();
}

// Works on log10 of the frequencies: 100 to 1000 Hz has a span of 1, so the result runs from
// 10^1.787 to 10^3.213, about 61 to 1633 Hz. A high end below the low one is raised to it. A low
// end of 0 gives a start of 0 and a negative one NaN, and prepareAnalyzer turns both away.
juce::Range<float> MiniAnalyzer::displayRange (float lowHz, float highHz) noexcept
{
    const float lo = lowHz;
    const float hi = std::max (highHz, lo);
    const float ll = log10f (lo);
    const float span = std::max (log10f (hi), ll) - ll;
    const float start = powf (10.0f, (0.0f - kWidening) * span + ll);
    const float end = std::max (powf (10.0f, (1.0f + kWidening) * span + ll), start);
    return { start, end };
}

std::pair<int, int> MiniAnalyzer::ordersFor (double sampleRate) noexcept
{
    // Each step of n raises both orders by one until they meet the cap of 14: n = 1 gives 11 and
    // 13, n = 3 gives 13 and 14. The window order thus never passes the FFT order.
    const int n = EngineSettings::rateShift (sampleRate);
    return { std::min (10 + n, 14), std::min (12 + n, 14) };
}

void MiniAnalyzer::prepareAnalyzer()
{
    removeAnalyzer();

    const double rate = processor.getSampleRate();
    const int sampleRate = truncatedRate (rate);
    const auto* lowValue = processor.parameters.getRawParameterValue (juce::String (Config::kDetectionHzLow.id));
    const auto* highValue = processor.parameters.getRawParameterValue (juce::String (Config::kDetectionHzHigh.id));
    const auto range = displayRange (lowValue != nullptr ? lowValue->load() : Config::kDetectionHzLow.defaultValue,
                                     highValue != nullptr ? highValue->load() : Config::kDetectionHzHigh.defaultValue);

    // Before the processor knows its rate there is nothing to analyse.
    if (sampleRate <= 0 || ! (range.getStart() > 0.0f) || ! std::isfinite (range.getEnd()))
        return;

    const auto [windowOrder, fftOrder] = ordersFor (rate);
    analyzer = std::make_unique<Analyzer> (windowOrder, fftOrder, range, sampleRate, Analyzer::spectrogram);
    addAndMakeVisible (*analyzer);
    analyzer->colourFunction = [this] (float) { return findColour (juce::ResizableWindow::backgroundColourId); };
    analyzer->setStyle (Analyzer::line);
    analyzer->drawer = std::make_unique<CustomAnalyzerDrawer>();
    // Set here as well, because resized() may have run before this analyzer existed.
    analyzer->setBounds (getLocalBounds());
}

void MiniAnalyzer::removeAnalyzer()
{
    if (analyzer == nullptr)
        return;

    removeChildComponent (analyzer.get());
    analyzer.reset();
}

void MiniAnalyzer::resized()
{
    if (analyzer != nullptr)
        analyzer->setBounds (getLocalBounds());
}

void MiniAnalyzer::timerCallback()
{
    if (analyzer != nullptr)
        analyzer->feedFromHistory (processor.historyLock, processor.history.get(), processor.analysisSnapshot.get());
}
