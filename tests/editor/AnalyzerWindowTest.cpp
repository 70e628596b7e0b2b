/*
 * Runs a real processor and checks the two displays built on it, the analyzer window's content and
 * the MiniAnalyzer. The processor is prepared first, because its sample rate decides the window
 * and transform sizes when a display is built. Rendered audio lands in the processor's input
 * history, which the window's content passes on when it paints and the mini display when its timer
 * fires; the inner analyzer's own timerCallback then computes the spectrum. The mini display also
 * registers as a listener of the processor and rebuilds its analyzer when the settings are
 * reassigned.
 */
#include "AnalyzerWindow.h"
#include "MiniAnalyzer.h"

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

// Counts over the full height with x1 exclusive, so (x, x + 1) is one column and (318, 323) covers
// 318 to 322.
int inkInColumns (const juce::Image& image, int x0, int x1)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            count += alphaAt (image, x, y) > 0 ? 1 : 0;
    return count;
}

std::vector<float> tone (int length, float hz, float sampleRate, float amplitude)
{
    std::vector<float> out (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        out[static_cast<std::size_t> (n)] = amplitude * std::sin (6.2831853f * hz * static_cast<float> (n) / sampleRate);
    return out;
}
} // namespace

TEST (AnalyzerWindow, OrdersFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int window;
        int fft;
        int miniWindow;
        int miniFft;
    };
    // Window length grows with the rate so that it spans a similar time: 2048 / 44100 is about 46
    // ms, 4096 / 96000 and 8192 / 192000 about 43 ms. Sizes do not shrink at 22050 Hz. The mini
    // window is half as long throughout, and both transforms stop at 16384, which both displays
    // reach at 192 kHz.
    const Case cases[] = {
        { 44100.0, 2048, 8192, 1024, 4096 },
        { 48000.0, 2048, 8192, 1024, 4096 },
        { 96000.0, 4096, 16384, 2048, 8192 },
        { 192000.0, 8192, 16384, 4096, 16384 },
        { 22050.0, 2048, 8192, 1024, 4096 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz");
        VarnolithAudioProcessor processor;
        testing_support::prepare (processor, c.rate, 512);

        AnalyzerWindow::ContentComponent content (processor);
        ASSERT_NE (content.getAnalyzer(), nullptr);
        EXPECT_EQ (content.getAnalyzer()->getWindowSize(), c.window);
        EXPECT_EQ (content.getAnalyzer()->getFftSize(), c.fft);
        EXPECT_EQ (content.getAnalyzer()->getSampleRate(), static_cast<int> (c.rate));

        MiniAnalyzer mini (processor);
        ASSERT_NE (mini.getAnalyzer(), nullptr);
        EXPECT_EQ (mini.getAnalyzer()->getWindowSize(), c.miniWindow);
        EXPECT_EQ (mini.getAnalyzer()->getFftSize(), c.miniFft);
    }

    // Beyond the table: 352.8 kHz and 384 kHz clamp at 2^14.
    EXPECT_EQ (AnalyzerWindow::ordersFor (352800.0), std::make_pair (14, 14));
    EXPECT_EQ (MiniAnalyzer::ordersFor (384000.0), std::make_pair (13, 14));
    // A rate of 0 still yields usable orders, the same pair as 44100 Hz: a window of 2^11 and a
    // transform of 2^13.
    EXPECT_EQ (AnalyzerWindow::ordersFor (0.0), std::make_pair (11, 13));
}

TEST (AnalyzerWindow, IsATitledWindowWhoseCloseButtonOnlyCallsBack)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    int closes = 0;
    // The callback holds closes by reference, so the counter is declared before the window and
    // outlives it.
    AnalyzerWindow window (processor, [&closes] { ++closes; });

    EXPECT_EQ (window.getName(), juce::String ("Analyzer"));
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    ASSERT_NE (window.getContent(), nullptr);
    EXPECT_EQ (window.getContent()->getWidth(), 640);
    EXPECT_EQ (window.getContent()->getHeight(), 480);
    EXPECT_EQ (window.getContentComponent(), window.getContent());
    EXPECT_EQ (window.getContent()->getAnalyzer()->getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    EXPECT_FALSE (window.isResizable());

    // The window neither hides nor deletes itself when closed; it stays visible until whoever
    // supplied the callback acts.
    window.closeButtonPressed();
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (window.isVisible());
}

TEST (AnalyzerWindow, PaintFeedsTheInputHistoryToTheAnalyzer)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    // 1 kHz at bin 1000 / 44100 * 8192 = 185.8 of the window's analyzer.
    testing_support::render (processor, tone (8192, 1000.0f, 44100.0f, 0.5f), 512);

    AnalyzerWindow::ContentComponent content (processor);
    content.setSize (640, 480);
    juce::Image image (juce::Image::ARGB, 640, 480, true);
    {
        juce::Graphics g (image);
        // This paint call is what moves the input history into the analyzer. timerCallback has to
        // come after it, or the transform would run without the tone. The 8192 rendered samples
        // are four times the 2048-sample window, so the tone fills it.
        content.paint (g);
    }
    auto& analyzer = *content.getAnalyzer();
    analyzer.timerCallback();

    const auto& spectrum = analyzer.getSpectrum();
    // The search starts at bin 1, leaving out the constant component in bin 0.
    std::size_t peak = 1;
    for (std::size_t j = 1; j < spectrum.size; ++j)
        if (spectrum[j] > spectrum[peak])
            peak = j;
    // 185.76 lies between two bins, so the peak may be 185 or 186, and a tolerance of 1 accepts
    // both.
    EXPECT_NEAR (static_cast<double> (peak), 1000.0 / 44100.0 * 8192.0, 1.0);
    // The first 0.5 is the tone's amplitude and 8192 * 0.5 the magnitude of a unit sine, which
    // gives about -2.69 - 6.02 = -8.71 dB.
    EXPECT_NEAR (spectrum[peak], 20.0f * std::log10 (0.5f * 8192.0f * 0.5f * analyzer.levelGain()), 1.5f);
}

TEST (AnalyzerWindow, PitchLineMarksAFinitePitchOnly)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    AnalyzerWindow::ContentComponent content (processor);
    content.setSize (640, 480);

    struct Case
    {
        float pitch;
        bool drawn;
    };
    // Zero and negative pitches have no place on a log axis, and NaN or infinity would give no
    // usable x, so these cases must leave the image untouched.
    for (const auto c : { Case { 500.0f, true }, Case { 0.0f, false }, Case { std::nanf (""), false },
                          Case { std::numeric_limits<float>::infinity(), false }, Case { -20.0f, false } })
    {
        SCOPED_TRACE (c.pitch);
        processor.engine->detectedPitch.store (c.pitch);
        juce::Image image (juce::Image::ARGB, 640, 480, true);
        {
            juce::Graphics g (image);
            // paint is called on the content alone, so its child analyzer does not add a ruler and
            // the ink counted below is the pitch line.
            content.paint (g);
        }
        const int total = inkInColumns (image, 0, 640);
        if (c.drawn)
        {
            // 500 Hz is half way along 50..5000 on a log scale.
            EXPECT_GT (alphaAt (image, 320, 240), 0);
            // Comparing the total with the count in columns 318 to 322 proves that there is no ink
            // elsewhere.
            EXPECT_EQ (total, inkInColumns (image, 318, 323));
        }
        else
        {
            EXPECT_EQ (total, 0);
        }
    }
}

TEST (MiniAnalyzer, DisplayRangeWidensTheDetectionRange)
{
    // Both ends move by the same factor, which makes the margins equal on a log scale. 50 / 27.7
    // and 1444 / 800 are both about 1.805. The factor grows with the span: the single octave
    // 200..400 gets about 1.159, and four octaves get that to the fourth power, about 1.80.
    const auto wide = MiniAnalyzer::displayRange (50.0f, 800.0f);
    EXPECT_NEAR (wide.getStart(), 27.7f, 0.1f);
    EXPECT_NEAR (wide.getEnd(), 1444.0f, 1.0f);
    const auto narrow = MiniAnalyzer::displayRange (200.0f, 400.0f);
    EXPECT_NEAR (narrow.getStart(), 172.5f, 0.1f);
    EXPECT_NEAR (narrow.getEnd(), 463.6f, 0.1f);
    // A high end below the low one collapses to the low end.
    const auto collapsed = MiniAnalyzer::displayRange (200.0f, 100.0f);
    // A span of zero octaves has a widening factor of 1, so no margin is added and both ends stay
    // at 200.
    EXPECT_FLOAT_EQ (collapsed.getStart(), 200.0f);
    EXPECT_FLOAT_EQ (collapsed.getEnd(), 200.0f);
}

TEST (MiniAnalyzer, RulerFollowsTheDetectionRangeAfterARebuild)
{
    struct Case
    {
        float low;
        float high;
        std::vector<float> ticks;
    };
    for (const auto& c : { Case { 50.0f, 800.0f, { 50, 100, 200, 500, 1000 } }, Case { 200.0f, 400.0f, { 200 } } })
    {
        SCOPED_TRACE (testing::Message() << c.low << " to " << c.high);
        VarnolithAudioProcessor processor;
        // The detection limits are set before the display is constructed, since it takes its range
        // from them when it builds its analyzer.
        testing_support::setParameter (processor, Config::kDetectionHzLow.id, c.low);
        testing_support::setParameter (processor, Config::kDetectionHzHigh.id, c.high);
        testing_support::prepare (processor, 44100.0, 512);
        MiniAnalyzer mini (processor);
        mini.setBounds (181, 279, 439, 181);

        auto* analyzer = mini.getAnalyzer();
        ASSERT_NE (analyzer, nullptr);
        const auto expected = MiniAnalyzer::displayRange (c.low, c.high);
        EXPECT_FLOAT_EQ (analyzer->hzRange.getStart(), expected.getStart());
        EXPECT_EQ (Analyzer::frequencyTicks (analyzer->hzRange), c.ticks);
        // The analyzer fills the mini display in local coordinates, so the parent's offset of 181,
        // 279 must not appear here.
        EXPECT_EQ (analyzer->getBounds(), juce::Rectangle<int> (0, 0, 439, 181));

        juce::Image image (juce::Image::ARGB, 439, 181, true);
        {
            juce::Graphics g (image);
            analyzer->drawRuler (g);
        }
        const auto log = analyzer->logHzRange;
        for (const float t : c.ticks)
        {
            // logHzRange holds log10 of the limits. For 200 Hz in 172.5..463.6 this is (2.301 -
            // 2.237) / (2.666 - 2.237) * 439, about column 66.
            const int x = static_cast<int> (std::round ((std::log10 (t) - log.getStart()) / (log.getEnd() - log.getStart()) * 439.0f));
            EXPECT_GT (alphaAt (image, x, 90), 0) << t;
            // Lines fade out over the bottom 20 pixels.
            EXPECT_LT (alphaAt (image, x, 178), alphaAt (image, x, 90)) << t;
        }
        // Columns 5 and 433 lie in the margins outside the outermost ticks. Alpha is not negative,
        // so a sum of 0 means both are empty, which also rules out a level line across row 90.
        EXPECT_EQ (alphaAt (image, 5, 90) + alphaAt (image, 433, 90), 0);
    }
}

TEST (MiniAnalyzer, FollowsRebuildsAndFeedsItself)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    MiniAnalyzer mini (processor);
    mini.setBounds (0, 0, 439, 181);
    EXPECT_EQ (processor.listeners.back(), &mini);

    testing_support::setParameter (processor, Config::kDetectionHzLow.id, 200.0f);
    testing_support::setParameter (processor, Config::kDetectionHzHigh.id, 400.0f);
    processor.setRateAndBufferSizeDetails (96000.0, 512);
    // The new rate and limits take effect on the display here: the listeners are told, and the
    // mini display builds a new analyzer. Pointers from getAnalyzer must be fetched again after
    // this, and the bounds carry over without another setBounds.
    processor.reassignParameter();
    ASSERT_NE (mini.getAnalyzer(), nullptr);
    EXPECT_EQ (mini.getAnalyzer()->getWindowSize(), 2048);
    EXPECT_NEAR (mini.getAnalyzer()->hzRange.getStart(), 172.5f, 0.1f);
    EXPECT_EQ (mini.getAnalyzer()->getBounds(), mini.getLocalBounds());

    // 300 Hz at 96 kHz: bin 300 / 96000 * 8192 = 25.6 of the mini spectrum's 8192-point transform.
    testing_support::render (processor, tone (8192, 300.0f, 96000.0f, 0.5f), 512);
    // Two timers, in this order: the mini display's passes the history on, then the analyzer's
    // transforms it.
    mini.timerCallback();
    mini.getAnalyzer()->timerCallback();
    const auto& spectrum = mini.getAnalyzer()->getSpectrum();
    std::size_t peak = 1;
    for (std::size_t j = 1; j < spectrum.size; ++j)
        if (spectrum[j] > spectrum[peak])
            peak = j;
    EXPECT_NEAR (static_cast<double> (peak), 25.6, 1.0);

    // On its own this notification takes the analyzer down and removes the child, whereas the full
    // reassignParameter above leaves a new one in place.
    mini.settingReassign();
    EXPECT_EQ (mini.getAnalyzer(), nullptr);
    mini.timerCallback(); // no analyzer: nothing to do
    EXPECT_EQ (mini.getNumChildComponents(), 0);
}

TEST (MiniAnalyzer, NoSampleRateMeansNoAnalyzer)
{
    VarnolithAudioProcessor processor; // never prepared: rate 0, no engine, no history
    MiniAnalyzer mini (processor);
    EXPECT_EQ (mini.getAnalyzer(), nullptr);
    mini.setBounds (0, 0, 439, 181);
    mini.timerCallback();

    juce::Image image (juce::Image::ARGB, 439, 181, true);
    juce::Graphics g (image);
    mini.paintEntireComponent (g, false);
}

TEST (MiniAnalyzer, LineSurvivesAFewEmptyBinsAndSilenceLiesOnTheBottom)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    MiniAnalyzer mini (processor);
    mini.setBounds (0, 0, 439, 181);
    auto& analyzer = *mini.getAnalyzer();

    // A sloping spectrum with two bins at -inf inside the displayed range.
    vesk::container::fixed_array<float> spectrum (2048);
    // The slope runs from -20 dB at bin 0 down to about -122 dB at bin 2047. Bins are 44100 / 4096
    // = 10.8 Hz apart, so bins 5 and 40 stand for roughly 54 and 431 Hz.
    for (std::size_t j = 0; j < spectrum.size; ++j)
        spectrum[j] = -20.0f - 0.05f * static_cast<float> (j);
    spectrum[5] = spectrum[40] = -std::numeric_limits<float>::infinity();

    // The spectrum is captured by reference, so a later call draws whatever it holds by then.
    const auto draw = [&] (float rate) {
        juce::Image image (juce::Image::ARGB, 439, 181, true);
        juce::Graphics g (image);
        analyzer.drawer->drawSpectrogram (
            Analyzer::line, rate, analyzer.dbRange, analyzer.logHzRange, spectrum, 2048,
            [] (float) { return juce::Colours::black; }, { 0.0f, 0.0f, 439.0f, 181.0f }, g, image);
        return image;
    };

    const auto image = draw (44100.0f);
    int columns = 0;
    for (int x = 70; x < 370; ++x)
        columns += inkInColumns (image, x, x + 1) > 0 ? 1 : 0;
    // A line broken at bin 5 would leave the stretch from bin 4 to bin 6 empty, roughly columns 49
    // to 94. About 24 of those are among the 300 counted, which would bring the count below the
    // limit.
    EXPECT_GT (columns, 290);

    // No rate: nothing at all.
    EXPECT_EQ (inkInColumns (draw (0.0f), 0, 439), 0);

    // All silent: one flat line on the bottom edge.
    for (auto& v : spectrum)
        v = -std::numeric_limits<float>::infinity();
    const auto silent = draw (44100.0f);
    // Row 180 is the last of 181. The mini display's drawer puts silence on the bottom edge,
    // unlike the plain Analyzer's drawer, which draws nothing for it. Rows 170 to 179 are left
    // unchecked to allow for the line's thickness.
    EXPECT_GT (alphaAt (silent, 220, 180), 0);
    for (int y = 0; y < 170; ++y)
        ASSERT_EQ (alphaAt (silent, 220, y), 0) << y;
}
