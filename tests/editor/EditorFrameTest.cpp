/*
 * Pins down the editor's 640 by 480 layout, its child order, what it paints and which child takes
 * a click. Bounds are compared exactly; painting is checked by reading pixels from a snapshot,
 * with isWhite for the separator lines and thumbColumns for the line at the detected pitch. Child
 * order matters twice: tests look children up by index, and of two overlapping siblings the later
 * one normally lies in front. The fixture supplies an editor with an engine, while one test builds
 * its own editor without.
 */
#include "EditorTestSupport.h"

#include "EditorColours.h"

#include <cmath>
#include <limits>

using namespace editor_test;

namespace
{
// A 1-pixel line on integer coordinates covers two pixel rows at half strength each.
bool isWhite (juce::Colour c) { return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240 && c.getAlpha() > 100; }

/** Columns right of the left column that carry the thumb colour in a row of the snapshot. */
std::vector<int> thumbColumns (const juce::Image& image, int y, juce::Colour thumb)
{
    std::vector<int> columns;
    // Starts where the right-hand panels do, so slider thumbs of the same colour in the left
    // column are not counted. Columns come out in ascending order, which lets the caller take
    // front() and back() as the line's edges.
    for (int x = 181; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, y);
        if (c.getAlpha() > 200 && std::abs (c.getRed() - thumb.getRed()) < 8
            && std::abs (c.getGreen() - thumb.getGreen()) < 8 && std::abs (c.getBlue() - thumb.getBlue()) < 8)
            columns.push_back (x);
    }
    return columns;
}

using EditorFrame = EditorFixture;
} // namespace

TEST_F (EditorFrame, ChildBoundsAndOrder)
{
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 640, 480));

    const auto& children = editor->getChildren();
    ASSERT_EQ (children.size(), 6);
    const juce::Rectangle<int> expected[] = { { 15, 10, 160, 390 }, { 181, 10, 439, 267 }, { 30, 412, 120, 52 }, { 181, 279, 439, 181 }, { 246, 41, 309, 419 }, { 2, 462, 640, 20 } };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (children[i]->getBounds(), expected[i]) << "child " << i;

    EXPECT_NE (dynamic_cast<SliderManager*> (children[0]), nullptr);
    EXPECT_NE (dynamic_cast<FormantShaping*> (children[1]), nullptr);
    EXPECT_NE (dynamic_cast<WindowManager*> (children[2]), nullptr);
    EXPECT_NE (dynamic_cast<MiniAnalyzer*> (children[3]), nullptr);
    EXPECT_NE (dynamic_cast<PitchLine*> (children[4]), nullptr);

    auto* version = dynamic_cast<juce::Label*> (children[5]);
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getName(), "version_lavel");
    EXPECT_EQ (version->getText(), "v0.1.4");
    EXPECT_EQ (version->getJustificationType(), juce::Justification (juce::Justification::right));
    EXPECT_EQ (version->findColour (juce::Label::textColourId), Editor::kVersionTextColour);
    EXPECT_FLOAT_EQ (version->getFont().getHeight(), 10.0f);
}

TEST_F (EditorFrame, SliderPanelLayoutWithKnobOffset)
{
    struct Case
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // Bounds are relative to the slider panel. The value fields overlap their sliders: the pitch
    // slider ends at 19 + 259 = 278, and its field starts at 274.
    const Case cases[] = {
        { &label (1), { 0, 2, 80, 16 } },
        { &pitchSlider(), { 0, 19, 80, 259 } },
        { &pitchField(), { 10, 274, 60, 16 } },
        { &label (2), { 80, 2, 80, 16 } },
        { &formantSlider(), { 80, 19, 80, 259 } },
        { &formantField(), { 90, 274, 60, 16 } },
        { &label (0), { 5, 300, 90, 90 } },
        { &gainSlider(), { 85, 302, 74, 74 } },
        { &gainField(), { 92, 366, 60, 16 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.child->getName();

    EXPECT_EQ (label (0).getText(), "Gain");
    EXPECT_EQ (label (1).getText(), "Pitch");
    EXPECT_EQ (label (2).getText(), "Formant");
    EXPECT_EQ (button ("Analyzer").getBounds(), juce::Rectangle<int> (0, 0, 120, 20));
    EXPECT_EQ (button ("Config").getBounds(), juce::Rectangle<int> (0, 32, 120, 20));
}

TEST_F (EditorFrame, SnapshotShowsSeparatorLines)
{
    // A pitch of zero keeps the pitch line from being drawn; it could otherwise cross the sample
    // at x = 400.
    processor->engine->detectedPitch.store (0.0f);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

    // Points on each of the four lines that no child covers with paint of its own.
    const juce::Point<int> onLines[] = { { 178, 310 }, { 21, 310 }, { 178, 400 }, { 180, 25 }, { 180, 459 }, { 400, 278 }, { 619, 278 } };
    // Column 180 lies between the slider panel, which ends at 175, and the panels that start at
    // 181; row 278 lies between the curve panel's end at 277 and the analyzer's start at 279.
    for (auto p : onLines)
        EXPECT_TRUE (isWhite (image.getPixelAt (p.x, p.y))) << p.toString();

    // Beside the lines and outside the panels nothing is painted: the editor has no background.
    const juce::Point<int> offLines[] = { { 178, 305 }, { 5, 200 }, { 630, 278 }, { 180, 10 }, { 630, 470 } };
    for (auto p : offLines)
        EXPECT_FALSE (isWhite (image.getPixelAt (p.x, p.y))) << p.toString() << " " << image.getPixelAt (p.x, p.y).toString()
                                                             << " " << editor->getComponentAt (p.x, p.y)->getName();
}

TEST_F (EditorFrame, PitchLineStandsAtDetectedPitch)
{
    auto& engine = *processor->engine;
    const float lo = engine.logDetectionLow.load();
    const float hi = engine.logDetectionHigh.load();
    const auto thumb = editor->getLookAndFeel().findColour (juce::Slider::thumbColourId);
    constexpr int kPitchLineX = 246;
    constexpr int kPitchLineWidth = 309;
    // This row is inside the pitch line's height (41 to 460) and 41 pixels below the default curve
    // at y = 159, clear of its marks.
    constexpr int kRowY = 200;

    struct Case
    {
        float f0;
        bool drawn;
    };
    const Case cases[] = { { 200.0f, true }, { 50.0f, true }, { 440.0f, true }, { 0.0f, false }, { std::numeric_limits<float>::quiet_NaN(), false }, { 5000.0f, false }, { -10.0f, false } };

    for (const auto& c : cases)
    {
        engine.detectedPitch.store (c.f0);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto columns = thumbColumns (image, kRowY, thumb);

        if (! c.drawn)
        {
            EXPECT_TRUE (columns.empty()) << "f0 " << c.f0;
            // The formula below has no finite result for a pitch that is zero, negative or NaN,
            // and converting such a result to int is undefined.
            continue;
        }

        // The position is proportional on a log10 scale: a pitch half way between lo and hi gives
        // 154.5, rounded to x = 155, and so window columns 400 and 401.
        const int x = static_cast<int> (std::roundf ((std::log10 (c.f0) - lo) / (hi - lo) * kPitchLineWidth));
        ASSERT_FALSE (columns.empty()) << "f0 " << c.f0;
        // A 2-pixel line centred on x; at x = 0 the left half is clipped.
        EXPECT_GE (columns.front(), kPitchLineX + x - 1) << "f0 " << c.f0;
        EXPECT_LE (columns.back(), kPitchLineX + x) << "f0 " << c.f0;
    }
}

TEST (EditorFrameNoEngine, DrawsWithoutEngine)
{
    // Declared before the editor so that it outlives the editor built on it.
    VarnolithAudioProcessor processor;
    ASSERT_EQ (processor.engine, nullptr);
    VarnolithAudioProcessorEditor editor (processor);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_TRUE (isWhite (image.getPixelAt (180, 200)));

    std::vector<juce::TextEditor*> fields;
    // The fields are children of the slider panel, not of the editor itself, so the search has to
    // descend. They come out as Gain, Pitch, Formant.
    descendantsOfType (editor, fields);
    ASSERT_EQ (fields.size(), 3u);
    EXPECT_EQ (fields[0]->getText(), "0.0dB");
    EXPECT_EQ (fields[1]->getText(), "100%");
    EXPECT_EQ (fields[2]->getText(), "100%");
}

TEST_F (EditorFrame, PressOnPitchLineReachesWhatLiesBeneath)
{
    auto& line = *childrenOfType<PitchLine> (*editor).front();
    bool allowsClicks = false, allowsChildClicks = false;
    line.getInterceptsMouseClicks (allowsClicks, allowsChildClicks);
    EXPECT_FALSE (allowsClicks);
    // The point is inside the line's bounds (x 246 to 555, y 41 to 460), so another result shows
    // that hit testing passes through it.
    EXPECT_NE (editor->getComponentAt (300, 100), &line);
}

TEST_F (EditorFrame, VersionLabelLeavesConfigButtonClickable)
{
    // The label overlaps the Config button's bottom rows (y 462 to 464).
    auto* hit = editor->getComponentAt (90, 463);
    // The button spans y 412 + 32 = 444 up to 464 and the label starts at 462, so row 463 belongs
    // to both. The label is the later child and would take the press if it accepted clicks there.
    EXPECT_EQ (hit, &button ("Config"));

    mouse.press (*editor, { 90, 463 });
    pumpMessages();
    EXPECT_EQ (desktopWindows<ConfigWindow>().size(), 1u);
}
