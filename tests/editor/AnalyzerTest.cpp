/*
 * Feeds an Analyzer synthetic sines and silence, then checks its spectrum in decibels and the
 * pixels it draws. Samples go in through setSample, a direct call of timerCallback turns them into
 * a spectrum, and getSpectrum exposes the result, so the calls have to come in that order. Drawing
 * goes either straight through the analyzer's drawer, which leaves the ruler out, or through
 * paint, which includes it. Images begin transparent, so a pixel's alpha is enough to tell whether
 * something was drawn there.
 */
#include "Analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float kTwoPi = 6.283185307179586f;

// Passing bin / fftSize as cyclesPerSample puts the sine exactly on a transform bin. The phase is
// computed from n in double, so error does not pile up from sample to sample.
std::unique_ptr<vesk::container::fixed_array<float>> sine (int length, double cyclesPerSample, float amplitude)
{
    auto out = std::make_unique<vesk::container::fixed_array<float>> (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        (*out)[static_cast<std::size_t> (n)] = amplitude * static_cast<float> (std::sin (6.283185307179586 * cyclesPerSample * n));
    return out;
}

// Alpha of the pixel; the images start transparent, so anything drawn shows as alpha.
int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

// y1 is exclusive, so (300, 301) tests the single pixel in row 300.
bool columnHasInk (const juce::Image& image, int x, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        if (alphaAt (image, x, y) > 0)
            return true;
    return false;
}

int inkCount (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += alphaAt (image, x, y) > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (Analyzer, FullScaleSineReadsTheWindowGainAtItsBin)
{
    struct Case
    {
        int windowOrder;
        int fftOrder;
        int bin;
    };
    // Orders are powers of two: 11 and 13 mean a 2048-sample window in an 8192-point transform.
    // The cases cover transform-to-window ratios of 4, 2 and 1, and the same -2.69 dB has to come
    // out of them all.
    for (const auto c : { Case { 11, 13, 186 }, Case { 10, 12, 60 }, Case { 12, 14, 500 }, Case { 14, 14, 300 }, Case { 13, 14, 1000 } })
    {
        SCOPED_TRACE (testing::Message() << "orders " << c.windowOrder << "/" << c.fftOrder << " bin " << c.bin);
        Analyzer analyzer (c.windowOrder, c.fftOrder, { 50.0f, 5000.0f }, 44100, Analyzer::line);
        const int windowSize = 1 << c.windowOrder;
        const int fftSize = 1 << c.fftOrder;
        ASSERT_EQ (analyzer.getWindowSize(), windowSize);
        ASSERT_EQ (analyzer.getFftSize(), fftSize);

        // With 186 / 8192 the 2048 samples hold 46.5 cycles. The sine need not fit the window a
        // whole number of times; it is the transform's bin that it has to hit.
        const auto samples = sine (windowSize, static_cast<double> (c.bin) / fftSize, 1.0f);
        analyzer.setSample (*samples, windowSize);
        analyzer.timerCallback();

        // The window sums to the transform length, so a unit sine at a bin has magnitude fftSize / 2.
        const float expected = 20.0f * std::log10 (static_cast<float> (fftSize) * 0.5f * analyzer.levelGain());
        const auto& spectrum = analyzer.getSpectrum();
        // The size is asserted before indexing. The spectrum covers half the transform, so 8192
        // points give 4096 values.
        ASSERT_EQ (spectrum.size, static_cast<std::size_t> (fftSize / 2));
        EXPECT_NEAR (spectrum[static_cast<std::size_t> (c.bin)], expected, 0.1f);

        // The gain formula itself: 2 * 2^(fft - window) / (fftSize * enbw); for a Hamming window the
        // reading is the sine's level less the window's noise bandwidth, about -2.7 dB.
        EXPECT_NEAR (expected, -2.69f, 0.05f);

        // It is the peak: bins a few away are well below it.
        EXPECT_LT (spectrum[static_cast<std::size_t> (c.bin + 8)], expected - 30.0f);
        // A Hamming window's main lobe reaches two window bins to either side. At a ratio of 4
        // that is 8 transform bins, so a smaller distance would still land on the lobe.
        EXPECT_LT (spectrum[static_cast<std::size_t> (c.bin - 8)], expected - 30.0f);
    }
}

TEST (Analyzer, HalfScaleSineReadsSixDecibelsLower)
{
    Analyzer analyzer (11, 13, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    // Halving the amplitude changes the level by 20 * log10(0.5) = -6.0206 dB, so bin 400 should
    // read about -2.69 - 6.02 = -8.71 dB.
    const auto samples = sine (2048, 400.0 / 8192, 0.5f);
    analyzer.setSample (*samples, 2048);
    analyzer.timerCallback();
    const float full = 20.0f * std::log10 (8192.0f * 0.5f * analyzer.levelGain());
    EXPECT_NEAR (analyzer.getSpectrum()[400], full - 6.0206f, 0.1f);
}

TEST (Analyzer, SilenceGivesMinusInfinityAndNoLine)
{
    Analyzer analyzer (11, 13, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    vesk::container::fixed_array<float> zeros (2048);
    analyzer.setSample (zeros, 2048);
    analyzer.timerCallback();
    // Exact zeros have zero magnitude, whose logarithm is minus infinity, and no floor value may
    // replace it. The sign is tested too because isinf accepts both infinities.
    for (const float v : analyzer.getSpectrum())
        ASSERT_TRUE (std::isinf (v) && v < 0.0f);

    juce::Image image (juce::Image::ARGB, 640, 480, true);
    {
        juce::Graphics g (image);
        analyzer.drawer->drawSpectrogram (Analyzer::line, 44100.0f, analyzer.dbRange, analyzer.logHzRange,
                                          analyzer.getSpectrum(), 4096, analyzer.colourFunction,
                                          { 0.0f, 0.0f, 640.0f, 480.0f }, g, image);
    }
    EXPECT_EQ (inkCount (image), 0);

    // The same drawer does draw a line for a tone.
    const auto samples = sine (2048, 186.0 / 8192, 1.0f);
    analyzer.setSample (*samples, 2048);
    analyzer.timerCallback();
    // The tone peaks near -2.69 dB, which is inside this range. More than 640 inked pixels then
    // means over one per column on average.
    analyzer.dbRange = { -100.0f, 0.0f };
    {
        juce::Graphics g (image);
        analyzer.drawer->drawSpectrogram (Analyzer::line, 44100.0f, analyzer.dbRange, analyzer.logHzRange,
                                          analyzer.getSpectrum(), 4096, analyzer.colourFunction,
                                          { 0.0f, 0.0f, 640.0f, 480.0f }, g, image);
    }
    EXPECT_GT (inkCount (image), 640);
}

TEST (Analyzer, FeedingMoreThanAWindowKeepsTheNewest)
{
    // A 1 kHz burst followed by more than a window of silence must leave only silence.
    Analyzer analyzer (10, 12, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    const auto tone = sine (3000, 1000.0 / 44100, 1.0f);
    // Silence fills indices 1000 to 2999. The 1024-sample window should keep 1976 to 2999, so
    // burst samples left in it would make bins finite and fail the loop below.
    for (std::size_t i = 1000; i < 3000; ++i)
        (*tone)[i] = 0.0f;
    analyzer.setSample (*tone, 3000);
    analyzer.timerCallback();
    for (const float v : analyzer.getSpectrum())
        ASSERT_TRUE (std::isinf (v));

    // Counts beyond the array and zero counts are harmless.
    analyzer.setSample (*tone, 1 << 30);
    analyzer.setSample (*tone, 0);
    analyzer.setSample (*tone, -5);
}

TEST (Analyzer, ZeroBinTransformDrawsNothingAndDoesNotCrash)
{
    // 1 << 0 is a one-sample window and a one-point transform, and half of one in integer division
    // is 0 bins. Feeding, transforming and painting must all cope with the empty spectrum.
    Analyzer analyzer (0, 0, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    EXPECT_EQ (analyzer.getSpectrum().size, 0u);
    vesk::container::fixed_array<float> one (1);
    analyzer.setSample (one, 1);
    analyzer.timerCallback();
    analyzer.setBounds (0, 0, 100, 100);
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    analyzer.paint (g);
}

TEST (Analyzer, RulerTicksAndLabels)
{
    struct Case
    {
        juce::Range<float> hz;
        std::vector<float> ticks;
        std::vector<const char*> labels;
    };
    // Ticks follow the steps 1, 2, 5 in a decade and include the range ends when these fall on a
    // step, as 50 and 5000 do. The last range contains 0.2 and 0.5 yet expects nothing, so steps
    // below 1 Hz get no tick.
    const Case cases[] = {
        { { 50.0f, 5000.0f }, { 50, 100, 200, 500, 1000, 2000, 5000 }, { "50", "100", "200", "500", "1k", "2k", "5k" } },
        { { 27.7f, 1444.0f }, { 50, 100, 200, 500, 1000 }, { "50", "100", "200", "500", "1k" } },
        { { 172.5f, 463.6f }, { 200 }, { "200" } },
        { { 0.1f, 0.9f }, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz.getStart() << " to " << c.hz.getEnd());
        EXPECT_EQ (Analyzer::frequencyTicks (c.hz), c.ticks);
        for (std::size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ (Analyzer::frequencyLabel (c.ticks[i]), juce::String (c.labels[i]));
    }

    // Decibel ticks are offsets above the bottom of the range, not levels: -100..0 gives 0, 10 and
    // so on up to 90, with the top end left out. Likewise -60..-20 gives 0, 10, 20, 30, and an
    // empty range gives none.
    const auto db = Analyzer::decibelTicks ({ -100.0f, 0.0f });
    ASSERT_EQ (db.size(), 10u);
    for (std::size_t i = 0; i < db.size(); ++i)
        EXPECT_FLOAT_EQ (db[i], 10.0f * static_cast<float> (i));
    EXPECT_TRUE (Analyzer::decibelTicks ({ -20.0f, -20.0f }).empty());
    EXPECT_EQ (Analyzer::decibelTicks ({ -60.0f, -20.0f }).size(), 4u);
}

TEST (Analyzer, RulerLinesLieWhereTheirFrequenciesAndLevelsAre)
{
    Analyzer analyzer (11, 13, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    analyzer.dbRange = { -100.0f, 0.0f };
    analyzer.setBounds (0, 0, 640, 480);
    juce::Image image (juce::Image::ARGB, 640, 480, true);
    {
        juce::Graphics g (image);
        analyzer.paint (g); // never fed: the ruler only
    }

    // Frequency lines at (log10 f - log10 50) / 2 of the width; 5000 Hz on the right edge.
    for (const float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f })
    {
        // The range spans two decades, hence the division by 2. 100 Hz gives 0.301 / 2 * 640 =
        // 96.3, so column 96; 5000 Hz gives 640, one past the last column, and is clamped to 639.
        // Row 300 lies between the level lines at 288 and 336, so ink there belongs to a frequency
        // line.
        const float x = (std::log10 (f) - std::log10 (50.0f)) / 2.0f * 640.0f;
        const int column = std::min (static_cast<int> (std::round (x)), 639);
        EXPECT_TRUE (columnHasInk (image, column, 300, 301)) << f << " Hz at x " << x;
    }
    for (const int empty : { 50, 150, 260, 370, 470, 580 })
        EXPECT_FALSE (columnHasInk (image, empty, 300, 301)) << "column " << empty;

    // Level lines every 10 dB from the bottom edge (-100 dB) up; none for 0 dB at the top.
    for (int k = 0; k < 10; ++k)
    {
        // 48 pixels are a tenth of the height, or 10 dB. k = 0 gives row 480, clamped to 479, and
        // k = 9 gives row 48. Column 30 stays clear of the frequency lines at 0 and 96.
        const int row = std::min (480 - 48 * k, 479);
        EXPECT_GT (alphaAt (image, 30, row), 0) << -100 + 10 * k << " dB";
    }
    EXPECT_EQ (alphaAt (image, 30, 0), 0);
    EXPECT_EQ (alphaAt (image, 30, 20), 0);
}

TEST (Analyzer, PartialRepaintDrawsTheRulerWhereTheWholeDoes)
{
    Analyzer analyzer (11, 13, { 50.0f, 5000.0f }, 44100, Analyzer::line);
    analyzer.dbRange = { -100.0f, 0.0f };
    analyzer.setBounds (0, 0, 640, 480);
    juce::Image whole (juce::Image::ARGB, 640, 480, true);
    juce::Image part (juce::Image::ARGB, 640, 480, true);
    {
        juce::Graphics g (whole);
        analyzer.paint (g);
    }
    {
        juce::Graphics g (part);
        // A ruler laid out from the clip bounds instead of the component's size would be squeezed
        // into this quarter and differ from the whole picture.
        g.reduceClipRegion (0, 0, 320, 240);
        analyzer.paint (g);
    }

    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_NEAR (alphaAt (part, x, y), alphaAt (whole, x, y), 3) << x << ", " << y; // antialiasing at the clip edge
}

TEST (Analyzer, OtherStylesDrawNothing)
{
    // An unfed analyzer in line style still paints its ruler, so zero ink shows that this style
    // skips the ruler too.
    Analyzer analyzer (11, 13, { 50.0f, 5000.0f }, 44100, Analyzer::spectrogram);
    analyzer.setBounds (0, 0, 200, 100);
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        analyzer.paint (g);
    }
    EXPECT_EQ (inkCount (image), 0);
}
