#include "EditorTestSupport.h"

#include <cmath>

using namespace editor_test;

namespace
{
// The first point of the default curve lies at the edit area's left edge, half way down; it is
// dragged up to a fifth of the area's height.
constexpr float kRaisedY = 0.2f;
// The Formant slider's track: centre column and the marker's column, in editor pixels.
constexpr int kFormantSliderX = 15 + 80 + 40;
constexpr int kMarkerX = 15 + 144;
constexpr float kTrackTop = 41.0f;
constexpr float kTrack = 236.0f;

float rawParameter (VarnolithAudioProcessor& p, const std::string& id)
{
    return p.parameters.getRawParameterValue (juce::String (id))->load();
}

std::vector<float> curveYs (VarnolithAudioProcessor& p)
{
    std::vector<float> ys;
    auto& shaper = p.engine->shaper;
    const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
    for (const auto& point : shaper.getPoints())
        ys.push_back (point->y);
    return ys;
}

juce::String percentOf (float v)
{
    return juce::String (static_cast<int> (Config::ratio (v) * 100.0f)) + "%";
}

/** Centre row of the Formant marker as the editor draws it; -1 when there is none. */
float markerRow (juce::Component& editor)
{
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), false);
    const auto marker = editor.getLookAndFeel().findColour (juce::Slider::thumbColourId);
    float sum = 0.0f;
    int count = 0;
    for (int y = 20; y < 300; ++y)
    {
        const auto c = image.getPixelAt (kMarkerX, y);
        if (c.getAlpha() > 128 && std::abs (c.getHue() - marker.getHue()) < 0.05f && c.getSaturation() > 0.3f)
        {
            sum += static_cast<float> (y);
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float> (count) : -1.0f;
}

class FormantFollowsCurve : public EditorFixture
{
protected:
    void raiseFirstPoint()
    {
        auto* curveEditor = childrenOfType<FormantShaping> (*editor).front()->getWaveEditor();
        ASSERT_NE (curveEditor, nullptr);
        const auto area = editor->getLocalArea (curveEditor, curveEditor->getEditArea());
        const int raised = area.getY() + juce::roundToInt (kRaisedY * static_cast<float> (area.getHeight()));
        mouse.drag (*editor, { area.getX(), area.getCentreY() }, { area.getX(), raised });
        pumpMessages();
    }

    /** Quit and start again: the state is loaded before the first rebuild, the editor comes last. */
    void restartWith (const juce::MemoryBlock& state)
    {
        editor.reset();
        processor = std::make_unique<VarnolithAudioProcessor>();
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        testing_support::prepare (*processor, kSampleRate, kBlockSize);

        editor = std::make_unique<VarnolithAudioProcessorEditor> (*processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages();
    }

    void restart()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        restartWith (state);
    }

    /** Raises the first point and runs check (told when it runs); then, from a fresh start,
        raises it again, quits, starts again and runs check once more. */
    template <typename Check>
    void afterRaisingInSessionAndAfterRestart (Check check)
    {
        raiseFirstPoint();
        check ("in the session");

        restartWith ({});
        raiseFirstPoint();
        restart();
        check ("after a restart");
    }

    /** The Formant slider, its marker, its field and the parameter all show 1 - y0. */
    void expectFormantShowsCurve (const char* when)
    {
        const auto ys = curveYs (*processor);
        ASSERT_FALSE (ys.empty()) << when;
        const float expected = 1.0f - ys.front();

        EXPECT_NEAR (formantSlider().getValue(), expected, 1.0e-4) << when;
        EXPECT_NEAR (rawParameter (*processor, Config::kFormant.id), expected, 1.0e-4f) << when;
        EXPECT_EQ (formantField().getText(), percentOf (static_cast<float> (formantSlider().getValue()))) << when;
        EXPECT_NEAR (markerRow (*editor), kTrackTop + kTrack * (1.0f - expected), 1.0f) << when;
    }
};
} // namespace

TEST_F (FormantFollowsCurve, RaisingTheFirstPointMovesSliderMarkerFieldAndParameter)
{
    raiseFirstPoint();
    ASSERT_NEAR (curveYs (*processor).front(), kRaisedY, 0.005f);
    expectFormantShowsCurve ("after the drag");
    EXPECT_NEAR (formantField().getText().getIntValue(), 160, 1) << formantField().getText();

    // Curves put in place by other ways than the mouse are followed as well.
    corla::PointsData curve;
    for (auto [x, y] : { std::pair { 0.0f, 0.7f }, { 0.5f, 0.4f }, { 1.0f, 0.6f } })
    {
        corla::PointsData::Edit e {};
        e.x = x;
        e.y = y;
        e.v = true;
        e.rx = e.ry = 0.5f;
        curve.edits.push_back (e);
    }
    processor->engine->shaper.replacePoints (curve);
    processor->engine->shaper.refillAll();
    expectFormantShowsCurve ("after replacePoints");
    EXPECT_NEAR (curveYs (*processor).front(), 0.7f, 1.0e-6f);

    processor->reassignParameter(); // what closing the Config window does
    expectFormantShowsCurve ("after a rebuild");
    EXPECT_NEAR (curveYs (*processor).front(), 0.7f, 1.0e-6f);
}

TEST_F (FormantFollowsCurve, ASavedStateComesBackWithTheCurveAndItsFormant)
{
    raiseFirstPoint();
    const auto drawn = curveYs (*processor);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    EXPECT_NEAR (rawParameter (*processor, Config::kFormant.id), 1.0f - drawn.front(), 1.0e-4f);

    // A stale state, as earlier versions saved it: the curve raised, the Formant value not.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    for (auto* param : xml->getChildIterator())
        if (param->getStringAttribute ("id") == "formant")
            param->setAttribute ("value", 0.5);
    juce::MemoryBlock stale;
    juce::AudioProcessor::copyXmlToBinary (*xml, stale);

    for (const auto* bytes : { &state, &stale })
    {
        const char* which = bytes == &state ? "saved state" : "stale state";

        restartWith (*bytes);
        EXPECT_EQ (curveYs (*processor), drawn) << which;
        expectFormantShowsCurve (which);

        // Loaded while the engine runs and the editor is open.
        processor->engine->shaper.replacePoints ({});
        processor->setStateInformation (bytes->getData(), static_cast<int> (bytes->getSize()));
        pumpMessages();
        EXPECT_EQ (curveYs (*processor), drawn) << which;
        expectFormantShowsCurve (which);
    }
}

TEST_F (FormantFollowsCurve, ANudgeOfTheSliderMovesTheCurveByTheNudgeOnly)
{
    afterRaisingInSessionAndAfterRestart ([this] (const char* when) {
        const auto before = curveYs (*processor);
        const double valueBefore = formantSlider().getValue();

        // Press on the thumb, where the slider shows it, and drag two pixels down.
        const int thumbY = juce::roundToInt (kTrackTop + kTrack * (1.0f - static_cast<float> (valueBefore)));
        mouse.drag (*editor, { kFormantSliderX, thumbY }, { kFormantSliderX, thumbY + 2 });
        pumpMessages();

        const auto after = curveYs (*processor);
        const double moved = formantSlider().getValue() - valueBefore;
        ASSERT_EQ (after.size(), before.size()) << when;
        // Two pixels, give or take the half pixel of the press.
        EXPECT_LT (moved, -1.0 / kTrack) << when;
        EXPECT_GT (moved, -3.0 / kTrack) << when;
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR (after[i] - before[i], -moved, 1.0e-4) << when << ", point " << i << ": " << before[i] << " -> " << after[i];
        expectFormantShowsCurve (when);
    });
}

TEST_F (FormantFollowsCurve, APressInTheSliderPanelLeavesAnEditedCurve)
{
    afterRaisingInSessionAndAfterRestart ([this] (const char* when) {
        const auto drawn = curveYs (*processor);
        const double value = formantSlider().getValue();

        for (int i = 0; i < 3; ++i)
        {
            mouse.pressCentre (label (0)); // "Gain"
            mouse.press (sliders(), { 2, 385 }, false);
            pumpMessages();
        }

        EXPECT_EQ (curveYs (*processor), drawn) << when;
        EXPECT_DOUBLE_EQ (formantSlider().getValue(), value) << when;
        expectFormantShowsCurve (when);
    });
}
