/*
 * Checks that the frequency and decibel labels of the large and the mini analyzer stay legible
 * once a loud signal is shown. Both tests feed audio through the processor, tick the analyzer, ask
 * its drawer for the label boxes and pass them to expectReadable. That helper compares three
 * renderings of the same state: the full paint, the ruler alone and the spectrum line alone. Its
 * return value says how far the line on its own would reach into the labels, which each test
 * judges differently.
 */
#include "EditorTestSupport.h"

#include "MiniAnalyzer.h"

#include <cmath>
#include <set>

using namespace editor_test;

namespace
{
using Labels = std::vector<AnalyzerDrawer<float>::Label>;

bool inked (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; }

/** Where a label's letters land when drawn as the ruler draws it, in the analyzer's coordinates. */
juce::Rectangle<int> inkOf (const AnalyzerDrawer<float>::Label& label)
{
    // Drawn well inside a larger image, so letters reaching out of the box are seen too.
    constexpr int margin = 64;
    juce::Image image (juce::Image::ARGB, label.box.getWidth() + 2 * margin, label.box.getHeight() + 2 * margin, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // The box is moved to (64, 64) with its size kept, so text and layout match the real
        // label.
        AnalyzerDrawer<float>::drawLabels ({ { label.text, label.box.withPosition (margin, margin) } }, g);
    }
    juce::Rectangle<int> ink;
    // Grows a bounding box pixel by pixel; it stays empty if the label draws nothing.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (inked (image, x, y))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    // Undoes the move: for a box at (5, 300), ink found at (64, 64) is reported at (5, 300).
    return ink.translated (label.box.getX() - margin, label.box.getY() - margin);
}

// A set drops order and repeats, so the comparison covers which texts exist, not how often.
std::set<juce::String> textsOf (const Labels& labels)
{
    std::set<juce::String> texts;
    for (const auto& l : labels)
        texts.insert (l.text);
    return texts;
}

juce::Image paintOf (Analyzer& analyzer)
{
    juce::Image image (juce::Image::ARGB, analyzer.getWidth(), analyzer.getHeight(), true);
    juce::Graphics g (image);
    analyzer.paint (g);
    return image;
}

juce::Image rulerOf (Analyzer& analyzer)
{
    juce::Image image (juce::Image::ARGB, analyzer.getWidth(), analyzer.getHeight(), true);
    juce::Graphics g (image);
    analyzer.drawRuler (g);
    return image;
}

// Draws the spectrum from the analyzer's current data in plain white with no ruler, so every inked
// pixel belongs to the line. The analyzer must have been ticked before, or there is no fresh
// spectrum to draw.
juce::Image lineOf (Analyzer& analyzer)
{
    juce::Image image (juce::Image::ARGB, analyzer.getWidth(), analyzer.getHeight(), true);
    juce::Graphics g (image);
    analyzer.drawer->drawSpectrogram (
        Analyzer::line, static_cast<float> (analyzer.getSampleRate()), analyzer.dbRange,
        analyzer.logHzRange, analyzer.getSpectrum(), analyzer.getSpectrum().size,
        [] (float) { return juce::Colours::white; }, analyzer.getLocalBounds().toFloat(), g, image);
    return image;
}

/** Every label whole inside the analyzer, none over another, none under the spectrum line. */
int expectReadable (Analyzer& analyzer, const Labels& labels)
{
    const auto bounds = analyzer.getLocalBounds();
    const auto painted = paintOf (analyzer);
    const auto ruler = rulerOf (analyzer);
    const auto line = lineOf (analyzer);
    int lineInLabels = 0;

    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const auto& label = labels[i];
        SCOPED_TRACE (label.text);
        // The letters' real extent is tested against the analyzer's bounds, as text may reach
        // beyond its box; the overlap test below uses the boxes.
        const auto ink = inkOf (label);
        EXPECT_FALSE (ink.isEmpty());
        EXPECT_TRUE (bounds.contains (ink)) << "letters at " << ink.toString() << " leave " << bounds.toString();

        // Starting at i + 1 compares each pair once and no label with itself.
        for (std::size_t k = i + 1; k < labels.size(); ++k)
            EXPECT_FALSE (label.box.intersects (labels[k].box)) << "over " << labels[k].text;

        bool drawn = false;
        int crossed = 0;
        for (int y = label.box.getY(); y < label.box.getBottom(); ++y)
            for (int x = label.box.getX(); x < label.box.getRight(); ++x)
            {
                drawn = drawn || inked (ruler, x, y);
                lineInLabels += inked (line, x, y) ? 1 : 0;
                // Inside a label box the full paint must equal the ruler alone, so a single
                // differing pixel means something was painted over the label.
                crossed += painted.getPixelAt (x, y) != ruler.getPixelAt (x, y) ? 1 : 0;
            }
        EXPECT_TRUE (drawn);
        EXPECT_EQ (crossed, 0) << "pixels of the spectrum over the label";
    }

    // Pixels of the line, drawn on its own, that fall in the label boxes.
    return lineInLabels;
}

void feed (VarnolithAudioProcessor& processor, const std::vector<float>& samples)
{
    testing_support::render (processor, samples, kBlockSize);
}

std::vector<float> loudNoiseAndTones (int length, std::initializer_list<float> tones)
{
    // The fixed seed gives the same samples on every run. Noise and each tone peak at 0.3, so two
    // tones stay within 0.9.
    juce::Random random (7);
    std::vector<float> out (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        float v = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
        for (const float hz : tones)
            v += 0.3f * std::sin (6.2831853f * hz * static_cast<float> (n) / static_cast<float> (kSampleRate));
        out[static_cast<std::size_t> (n)] = v;
    }
    return out;
}
} // namespace

using SpectrumLabels = EditorFixture;

TEST_F (SpectrumLabels, AnalyzerWindowLabelsAreWholeInsideAndClearOfTheSpectrum)
{
    mouse.pressCentre (button ("Analyzer"));
    pumpMessages();
    const auto windows = desktopWindows<AnalyzerWindow>();
    ASSERT_EQ (windows.size(), 1u);
    auto& analyzer = *windows.front()->getContent()->getAnalyzer();

    feed (*processor, loudNoiseAndTones (16384, { 300.0f, 4800.0f }));
    // Feeding copies from the processor's history and the tick turns that into the spectrum; both
    // are done by hand, so the result does not hang on timers.
    analyzer.feedFromHistory (processor->historyLock, processor->history.get(), processor->analysisSnapshot.get());
    analyzer.timerCallback();

    const auto labels = analyzer.drawer->rulerLabels (Analyzer::line, Analyzer::frequencyTicks (analyzer.hzRange),
                                                      Analyzer::decibelTicks (analyzer.dbRange), analyzer.logHzRange,
                                                      analyzer.dbRange, analyzer.getLocalBounds().toFloat(), juce::Font());
    const std::set<juce::String> expected { "50", "100", "200", "500", "1k", "2k", "5k", "-100dB", "-90dB", "-80dB",
                                            "-70dB", "-60dB", "-50dB", "-40dB", "-30dB", "-20dB", "-10dB" };
    EXPECT_EQ (textsOf (labels), expected);
    // The input is loud enough that the line, were it not kept out, would cross labels.
    EXPECT_GT (expectReadable (analyzer, labels), 20);
}

TEST_F (SpectrumLabels, MiniSpectrumPeakStaysBelowItsLabels)
{
    auto& mini = *childrenOfType<MiniAnalyzer> (*editor).front();
    auto& analyzer = *mini.getAnalyzer();

    // A loud tone under the "500" label, which the auto-scale lifts to the top of the panel.
    feed (*processor, loudNoiseAndTones (16384, { 560.0f }));
    // The panel's tick goes first and the inner analyzer's second, the same order as in the
    // snapshot test.
    mini.timerCallback();
    analyzer.timerCallback();

    // No decibel ticks are passed, so just the frequency labels are expected.
    const auto labels = analyzer.drawer->rulerLabels (Analyzer::line, Analyzer::frequencyTicks (analyzer.hzRange), {},
                                                      analyzer.logHzRange, analyzer.dbRange,
                                                      analyzer.getLocalBounds().toFloat(), juce::Font());
    EXPECT_EQ (textsOf (labels), (std::set<juce::String> { "50", "100", "200", "500", "1k" }));
    // Scaled to end below the labels: at most the mitred tip of a sharp peak would reach in.
    EXPECT_LE (expectReadable (analyzer, labels), 4);

    // The peak still reaches right up to the label row.
    const auto line = lineOf (analyzer);
    bool nearTop = false;
    for (int x = 0; x < line.getWidth(); ++x)
        nearTop = nearTop || inked (line, x, 21);
    EXPECT_TRUE (nearTop);
}
