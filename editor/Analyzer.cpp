/*
 * Shows a live spectrum of recent samples with a ruler. Samples enter a ring through setSample or
 * feedFromHistory; a 60 Hz timer copies the ring into a frame, computes decibel levels and asks
 * for a repaint, and paint draws the levels it finds. The timer skips its work while another
 * holder has the mutex.
 */
#include "Analyzer.h"

#include <vesk/VectorOps.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Transforms beyond 2^16 points are far more than any display needs.
constexpr int kMaxOrder = 16;

// Keeps the shifts that turn orders into sizes in range: a negative order becomes 0, a size of one
// sample.
int clampedOrder (int order) noexcept { return std::clamp (order, 0, kMaxOrder); }

// More lines than this would be unreadable; it also bounds the loop for absurd ranges.
constexpr std::size_t kMaxDecibelTicks = 100;
} // namespace

Analyzer::Analyzer (int windowOrder_, int fftOrder_, juce::Range<float> hzRange_, int sampleRate_, Style style_)
    : windowOrder (clampedOrder (windowOrder_)),
      fftOrder (std::max (clampedOrder (fftOrder_), windowOrder)),
      windowSize (1 << windowOrder),
      fftSize (1 << fftOrder),
      sampleRate (sampleRate_),
      style (style_),
      ring (static_cast<std::size_t> (windowSize)),
      frame (static_cast<std::size_t> (windowSize)),
      spectrum (static_cast<std::size_t> (fftSize / 2)),
      calculator (windowOrder, fftOrder),
      hzRange (hzRange_),
      logHzRange (logRange (hzRange_)),
      colourFunction ([] (float value) { return juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, value); }),
      drawer (std::make_unique<AnalyzerDrawer<float>>())
{
    // Until the first tick the display shows what an empty ring gives: no level at all,
    // rather than a line at 0 dB.
    std::fill (spectrum.begin(), spectrum.end(), -std::numeric_limits<float>::infinity());
    startTimerHz (60);
}

Analyzer::~Analyzer()
{
    // The timer stops first so that no new tick begins; taking the mutex then waits for its
    // current holder before the members are destroyed.
    stopTimer();
    const std::lock_guard<std::mutex> lock (mutex);
}

// 20 to 20000 Hz becomes about 1.30 to 4.30. An end below the start gives an empty range at the
// start.
juce::Range<float> Analyzer::logRange (juce::Range<float> range) noexcept
{
    const float low = std::log10 (range.getStart());
    return { low, std::max (std::log10 (range.getEnd()), low) };
}

void Analyzer::setSample (const vesk::container::fixed_array<float>& samples, int count)
{
    if (count <= 0 || samples.data == nullptr)
        return;

    // The count is limited to the array's size, so a caller's larger count cannot read past its
    // end.
    ring.push (samples.data, std::min (static_cast<std::size_t> (count), samples.size));
}

void Analyzer::feedFromHistory (std::mutex& historyLock, const RingBuffer* history,
                                vesk::container::fixed_array<float>* snapshot)
{
    if (snapshot == nullptr)
        return;

    // The sizes must match because copyOldestFirst writes the ring's whole length. Otherwise the
    // snapshot goes on to setSample as it stands.
    if (history != nullptr && history->size == snapshot->size)
    {
        // The audio thread only tries this lock and leaves its block out of the history meanwhile.
        const std::lock_guard<std::mutex> lock (historyLock);
        history->copyOldestFirst (snapshot->data);
    }

    // The cap keeps the size within int before the cast.
    setSample (*snapshot, static_cast<int> (std::min<std::size_t> (snapshot->size, 1u << 30)));
}

float Analyzer::levelGain() const noexcept
{
    // enbw grows with the padding, so multiplying by the padding cancels that growth. For orders
    // 10 and 12 the padding is 4 and enbw about 5.45, which gives 8 / (4096 * 5.45), about
    // 0.00036. The factor 2 accounts for the mirrored upper half.
    const float padding = static_cast<float> (1 << (fftOrder - windowOrder));
    return 2.0f * (padding / (static_cast<float> (fftSize) * calculator.enbw));
}

void Analyzer::calcSpectrum() noexcept
{
    const int bins = fftSize / 2;
    // With a one-point transform the spectrum has no elements, yet magnitude would still write
    // out[0].
    if (bins <= 0)
        return;

    // Windowed, zero-padded transform; magnitudes with DC halved.
    calculator.magnitude (frame.data, spectrum.data);

    const float gain = levelGain();
    for (auto& v : spectrum)
        v *= gain;

    // Together with the factor below this is 20 * log10, so a level of 0.1 becomes -20 dB.
    vesk::sig::log10 (spectrum.data, spectrum.data, bins);
    for (auto& v : spectrum)
        v *= 20.0f;
}

void Analyzer::timerCallback()
{
    // A busy mutex costs one tick: the last spectrum stays on show and the next tick tries again.
    std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);
    if (! lock.owns_lock())
        return;

    ring.copyOldestFirst (frame.data);
    calcSpectrum();
    repaint();
}

void Analyzer::paint (juce::Graphics& g)
{
    if (drawer == nullptr)
        return;

    g.setOpacity (1.0f);
    const auto bounds = getLocalBounds().toFloat();
    {
        // The spectrum keeps out of the ruler's labels, so they stay readable over a loud input.
        const juce::Graphics::ScopedSaveState state (g);
        for (const auto& label : drawer->rulerLabels (style, frequencyTicks (hzRange), decibelTicks (dbRange), logHzRange,
                                                      dbRange, bounds, g.getCurrentFont()))
            g.excludeClipRegion (label.box);

        drawer->drawSpectrogram (style, static_cast<float> (sampleRate), dbRange, logHzRange, spectrum,
                                 static_cast<std::size_t> (fftSize / 2), colourFunction, bounds, g, image);
    }
    // Drawn after the saved state is restored; inside the block above, the labels would be clipped
    // away.
    drawRuler (g);
}

void Analyzer::drawRuler (juce::Graphics& g)
{
    if (drawer == nullptr)
        return;

    drawer->drawRuler (style, frequencyTicks (hzRange), decibelTicks (dbRange), logHzRange, dbRange,
                       getLocalBounds().toFloat(), g);
}

void Analyzer::resized()
{
    // A zero dimension cannot hold an image, so the previous one is kept until the component has
    // an area.
    if (getWidth() != 0 && getHeight() != 0)
        image = juce::Image (juce::Image::RGB, getWidth(), getHeight(), true);
}

// Ticks follow a 1-2-5 pattern with both ends included: 20 to 20000 gives 20, 50, 100 and so on up
// to 20000.
std::vector<float> Analyzer::frequencyTicks (juce::Range<float> range)
{
    std::vector<float> ticks;
    const double start = range.getStart();
    const double end = range.getEnd();

    // Decades up to 10^9 Hz; anything above is not a frequency this program shows.
    for (long long decade = 1; decade <= end && decade <= 1000000000LL; decade *= 10)
        for (const long long step : { 1LL, 2LL, 5LL })
            if (const double t = static_cast<double> (step * decade); t >= start && t <= end)
                ticks.push_back (static_cast<float> (t));

    return ticks;
}

// The values are distances across the range, not levels, and the far end is left out: -60 to 0
// gives 0, 10, up to 50.
std::vector<float> Analyzer::decibelTicks (juce::Range<float> range)
{
    std::vector<float> ticks;
    const float span = range.getEnd() - range.getStart();
    for (float t = 0.0f; t < span && ticks.size() < kMaxDecibelTicks; t += 10.0f)
        ticks.push_back (t);
    return ticks;
}

juce::String Analyzer::frequencyLabel (float hz)
{
    // The clamp keeps the cast within int. Division by 1000 drops the remainder, which is zero for
    // the ticks from frequencyTicks that reach it: 2000 reads "2k".
    const auto i = static_cast<int> (std::clamp (hz, -2.0e9f, 2.0e9f));
    if (i <= 999)
        return juce::String (i);
    return juce::String (i / 1000) + "k";
}
