#pragma once

#include "RingBuffer.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <vesk/FixedArray.h>
#include <vesk/Spectrum.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <typename T>
class AnalyzerDrawer;

/** A spectrum display: its owner feeds it samples, its 60 Hz timer turns the newest window of
    them into a magnitude spectrum in dB (Hamming window, zero padding) and repaints. Drawing is
    left to a replaceable drawer. Message thread only. */
class Analyzer : public juce::Component,
                 private juce::Timer
{
public:
    /** 0: the line spectrum; 1: a spectrogram, which no drawer here paints. */
    enum Style
    {
        line = 0,
        spectrogram = 1
    };

    /** windowOrder: log2 of the analysed samples; fftOrder (not below windowOrder): log2 of the
        transform; hzRange: the displayed frequencies in Hz; sampleRate in Hz. Starts the timer. */
    Analyzer (int windowOrder, int fftOrder, juce::Range<float> hzRange, int sampleRate, Style style);
    ~Analyzer() override;

    /** Appends the first count samples, oldest first; more than a window keeps the newest. */
    void setSample (const vesk::container::fixed_array<float>& samples, int count);
    /** Copies the whole history ring, oldest first, into snapshot while holding historyLock, then
        feeds the snapshot. Without a snapshot nothing is fed; without a ring the snapshot is fed as it is. */
    void feedFromHistory (std::mutex& historyLock, const RingBuffer* history, vesk::container::fixed_array<float>* snapshot);
    void setStyle (Style newStyle) noexcept { style = newStyle; }

    /** Computes the spectrum in dB from the current frame. */
    void calcSpectrum() noexcept;
    /** Builds the tick lists and hands them to the drawer. */
    void drawRuler (juce::Graphics& g);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Frequencies of the 1-2-5 ruler lines within range (both ends included), in Hz. */
    [[nodiscard]] static std::vector<float> frequencyTicks (juce::Range<float> range);
    /** Offsets in dB above the range's start of the lines every 10 dB below its end. */
    [[nodiscard]] static std::vector<float> decibelTicks (juce::Range<float> range);
    /** Label of a frequency line: "50", "500", "1k", "5k". */
    [[nodiscard]] static juce::String frequencyLabel (float hz);
    /** log10 of the range's ends; the end is never below the start. */
    [[nodiscard]] static juce::Range<float> logRange (juce::Range<float> hzRange) noexcept;

    [[nodiscard]] int getWindowSize() const noexcept { return windowSize; }
    [[nodiscard]] int getFftSize() const noexcept { return fftSize; }
    [[nodiscard]] int getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] Style getStyle() const noexcept { return style; }
    /** The latest spectrum in dB, fftSize / 2 bins; bin j lies at j / (bins - 1) of half the rate. */
    [[nodiscard]] const vesk::container::fixed_array<float>& getSpectrum() const noexcept { return spectrum; }
    /** Amplitude gain from a bin's magnitude to the displayed level. */
    [[nodiscard]] float levelGain() const noexcept;

    /** Its 60 Hz tick: unrolls the ring, computes the spectrum and repaints (skipped while busy). */
    void timerCallback() override;

private:
    const int windowOrder;
    const int fftOrder;
    const int windowSize;
    const int fftSize;
    const int sampleRate;
    Style style;
    juce::Image image;
    RingBuffer ring;
    vesk::container::fixed_array<float> frame;
    vesk::container::fixed_array<float> spectrum;
    vesk::sig::Spectrum calculator;

public:
    /** Levels at the bottom and the top of the display, in dB; owners may set it. */
    juce::Range<float> dbRange { -60.0f, -20.0f };
    /** Displayed frequency range in Hz, and its log10. */
    juce::Range<float> hzRange;
    juce::Range<float> logHzRange;
    /** Colour for a value 0..1; owners may replace it. */
    std::function<juce::Colour (float)> colourFunction;
    /** The drawing strategy; owners may replace it. */
    std::unique_ptr<AnalyzerDrawer<float>> drawer;

private:
    // Tried by the timer, so a tick never runs into another that is still working.
    std::mutex mutex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Analyzer)
};

/** Draws an analyzer's spectrum and ruler; the default draws a white line spectrum with
    frequency and dB lines. Lays out from the bounds it is given. Message thread. */
template <typename T>
class AnalyzerDrawer
{
public:
    /** A ruler label and the box it is drawn in, tight around its text. */
    struct Label
    {
        juce::String text;
        juce::Rectangle<int> box;
    };

    virtual ~AnalyzerDrawer() = default;

    /** Frequency lines at hzTicks (Hz) and level lines at dbTicks (dB above dbRange's start),
        over bounds, which are the analyzer's local bounds; their labels as rulerLabels places them. */
    virtual void drawRuler (Analyzer::Style style, const std::vector<T>& hzTicks, const std::vector<T>& dbTicks,
                            const juce::Range<T>& logHzRange, const juce::Range<T>& dbRange,
                            const juce::Rectangle<T>& bounds, juce::Graphics& g);

    /** Where the labels of drawRuler go, each whole inside bounds, none over another, in font;
        the analyzer keeps its spectrum out of these boxes. Frequency labels sit along the bottom
        right of their lines (left of a line too near the right edge), level labels at the right
        edge just above their lines. */
    virtual std::vector<Label> rulerLabels (Analyzer::Style style, const std::vector<T>& hzTicks,
                                            const std::vector<T>& dbTicks, const juce::Range<T>& logHzRange,
                                            const juce::Range<T>& dbRange, const juce::Rectangle<T>& bounds,
                                            const juce::Font& font);

    /** The spectrum of bins values in dB over bounds; points that are not finite are left out. */
    virtual void drawSpectrogram (Analyzer::Style style, T sampleRate, const juce::Range<T>& dbRange,
                                  const juce::Range<T>& logHzRange, const vesk::container::fixed_array<T>& spectrum,
                                  std::size_t bins, const std::function<juce::Colour (T)>& colourFunction,
                                  const juce::Rectangle<T>& bounds, juce::Graphics& g, juce::Image& image);

    /** Horizontal position 0..1 of bin j of bins over logHzRange (NaN for an unusable rate). */
    [[nodiscard]] static T binPosition (std::size_t j, std::size_t bins, T sampleRate, const juce::Range<T>& logHzRange) noexcept;

    /** The spectrum as a line over area: bin j at binPosition across, heightOf (its level in dB)
        down, 0 the top and 1 the bottom. Points that are not finite are left out; the line ends at
        the first point on the right edge. Empty when no point is finite. */
    template <typename HeightOf>
    [[nodiscard]] static juce::Path linePath (const vesk::container::fixed_array<T>& spectrum, std::size_t bins,
                                              T sampleRate, const juce::Range<T>& logHzRange,
                                              const juce::Rectangle<T>& area, HeightOf heightOf);

    /** Horizontal position of a frequency line, 0..1 across logHzRange (not clamped). */
    [[nodiscard]] static T frequencyPosition (T hz, const juce::Range<T>& logHzRange) noexcept
    {
        return (std::log10 (hz) - logHzRange.getStart()) / (logHzRange.getEnd() - logHzRange.getStart());
    }

    /** Draws each label's text in its box. */
    static void drawLabels (const std::vector<Label>& labels, juce::Graphics& g)
    {
        for (const auto& label : labels)
            g.drawText (label.text, label.box, juce::Justification::centredLeft, false);
    }

    /** Box of a frequency label for the line at x (from bounds' left) with its top at y: 4 pixels
        right of the line, or left of it where the text would leave bounds. */
    [[nodiscard]] static juce::Rectangle<int> frequencyLabelBox (const juce::String& text, T x, int y,
                                                                 const juce::Rectangle<T>& bounds, const juce::Font& font);
};

template <typename T>
template <typename HeightOf>
juce::Path AnalyzerDrawer<T>::linePath (const vesk::container::fixed_array<T>& spectrum, std::size_t bins, T sampleRate,
                                        const juce::Range<T>& logHzRange, const juce::Rectangle<T>& area, HeightOf heightOf)
{
    juce::Path path;
    bool started = false;
    T lastX = T (0);
    bins = std::min (bins, spectrum.size);

    for (std::size_t j = 0; j < bins && lastX < T (1); ++j)
    {
        const T x = binPosition (j, bins, sampleRate, logHzRange);
        const T y = heightOf (spectrum[j]);
        if (! std::isfinite (x) || ! std::isfinite (y))
            continue;

        const juce::Point<float> p (static_cast<float> (area.getX() + x * area.getWidth()),
                                    static_cast<float> (area.getY() + y * area.getHeight()));
        if (started)
            path.lineTo (p);
        else
            path.startNewSubPath (p);
        started = true;
        lastX = x;
    }
    return path;
}

extern template class AnalyzerDrawer<float>;
