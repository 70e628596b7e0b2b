#include "support/WaveEditorMouse.h"

#include "FormantShaping.h"
#include "SliderManager.h"

#include <gtest/gtest.h>

using wave_editor_test::Mouse;
using wave_editor_test::pointsOf;
using wave_editor_test::waitForSampler;

namespace
{
struct Panel
{
    explicit Panel (VarnolithAudioProcessor& p) : sliders (236, p), shaping (p, sliders)
    {
        sliders.setBounds (15, 10, 160, 390);
        shaping.setBounds (181, 10, 439, 267);
    }

    SliderManager sliders;
    FormantShaping shaping;
};

float formantParameter (VarnolithAudioProcessor& p)
{
    return p.parameters.getRawParameterValue ("formant")->load();
}
} // namespace

TEST (FormantShaping, LaysOutTheEditorAndItsEditArea)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    Panel panel (processor);

    auto* editor = panel.shaping.getWaveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 23, 439, 244));
    EXPECT_EQ (editor->getEditArea(), juce::Rectangle<int> (65, 14, 308, 224)); // 6 pixels inside the shaded area, for the marks
    EXPECT_EQ (processor.listeners.back(), static_cast<VarnolithAudioProcessor::ProcessorListener*> (&panel.shaping));

    // The shaded area lies behind the edit area; the flat curve runs to both edges of the panel.
    juce::Image image (juce::Image::ARGB, 439, 267, true);
    {
        juce::Graphics g (image);
        panel.shaping.paintEntireComponent (g, false);
    }
    const int curveY = 23 + 8 + 118;
    EXPECT_GT (image.getPixelAt (2, curveY).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (370, curveY).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (434, curveY).getAlpha(), image.getPixelAt (400, curveY).getAlpha());
    EXPECT_GT (image.getPixelAt (100, 60).getAlpha(), 0); // shading inside the area
    EXPECT_EQ (image.getPixelAt (30, 60).getAlpha(), 0);  // nothing left of it
}

TEST (FormantShaping, DraggingTheFirstPointMovesTheFormantControl)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    Panel panel (processor);
    auto& slider = panel.sliders.formantSlider;

    Mouse m (*panel.shaping.getWaveEditor());
    m.leftDrag (m.toScreen (0.0f, 0.5f), { m.toScreen (0.0f, 0.35f), m.toScreen (0.0f, 0.2f) });

    EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), 0.8, 1.0e-3);
    // The parameter follows, so a state saved now holds what the curve asks for.
    EXPECT_NEAR (formantParameter (processor), 0.8f, 1.0e-3f);
    // The slider panel did not shift the curve in answer.
    const auto points = pointsOf (processor.engine->shaper);
    ASSERT_EQ (points.size(), 2u);
    EXPECT_NEAR (points[0].second, 0.2f, 1.0e-3f);
    EXPECT_NEAR (points[1].second, 0.5f, 1.0e-3f);

    // Editing another point sets the slider again from the unchanged first point.
    slider.setValue (0.1, juce::dontSendNotification);
    m.leftDrag (m.toScreen (0.995f, 0.5f), { m.toScreen (0.995f, 0.7f) });
    EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), 0.8, 1.0e-3);
    EXPECT_NEAR (pointsOf (processor.engine->shaper)[0].second, 0.2f, 1.0e-3f);
}

TEST (FormantShaping, RebuildGivesANewEditorOnTheNewCurveWithTheSamePoints)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    Panel panel (processor);

    {
        Mouse m (*panel.shaping.getWaveEditor());
        m.leftDrag (m.toScreen (0.3f, 0.6f), { m.toScreen (0.4f, 0.25f) });
    }
    const auto drawn = pointsOf (processor.engine->shaper);
    ASSERT_EQ (drawn.size(), 3u);
    const auto* oldEngine = processor.engine.get();

    processor.reassignParameter(); // what closing the Config window does
    ASSERT_NE (processor.engine.get(), nullptr);
    auto* editor = panel.shaping.getWaveEditor();
    ASSERT_NE (editor, nullptr);
    auto& curve = processor.engine->shaper;
    EXPECT_EQ (pointsOf (curve), drawn);
    EXPECT_EQ (editor->getScreenPoints().size(), 3u);
    EXPECT_EQ (editor->getEditArea(), juce::Rectangle<int> (65, 14, 308, 224)); // 6 pixels inside the shaded area, for the marks
    ASSERT_TRUE (waitForSampler (curve));

    // The new editor edits the new engine's curve: a grab there makes that curve live.
    Mouse m (*editor);
    m.enter (m.toScreen (0.4f, 0.25f));
    m.press (m.toScreen (0.4f, 0.25f), Mouse::left());
    EXPECT_TRUE (curve.isAnyListenerUpdating());
    m.drag (m.toScreen (0.4f, 0.15f), Mouse::left());
    m.release (m.toScreen (0.4f, 0.15f));
    EXPECT_FALSE (curve.isAnyListenerUpdating());
    EXPECT_NEAR (pointsOf (curve)[1].second, 0.15f, 1.0e-3f);
    (void)oldEngine;
}

TEST (FormantShaping, WithoutAnEngineThereIsOnlyTheTitle)
{
    VarnolithAudioProcessor processor;
    Panel panel (processor);
    EXPECT_EQ (panel.shaping.getWaveEditor(), nullptr);
    EXPECT_EQ (panel.shaping.getNumChildComponents(), 1);
    panel.shaping.pointChanged();

    // The first rebuild brings the editor.
    testing_support::prepare (processor, 44100.0, 512);
    EXPECT_NE (panel.shaping.getWaveEditor(), nullptr);
}

TEST (FormantShaping, LeavesTheListenerListsWhenDestroyed)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    {
        Panel panel (processor);
        EXPECT_EQ (processor.listeners.size(), 1u);
    }
    EXPECT_TRUE (processor.listeners.empty());
    EXPECT_FALSE (processor.engine->shaper.isAnyListenerUpdating());
    processor.engine->shaper.notifyPointChanged(); // nobody left to call
}
