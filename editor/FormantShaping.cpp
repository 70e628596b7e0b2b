/*
 * Shows the engine's shaping curve in an embedded wave editor and keeps the sliders following it.
 * The panel listens to the processor for engine rebuilds and to the engine's shaper for curve
 * changes. The wave editor refers to that shaper, so it is dropped before a rebuild and made again
 * afterwards; without an engine there is none, and layout and painting leave it out. Making and
 * dropping it take no lock themselves and count on the caller holding processorLock.
 */
#include "FormantShaping.h"

#include "EditorColours.h"

#include <algorithm>

namespace
{
constexpr int kEditorHeight = 244;
constexpr int kAreaTop = 8;
// Half the size of a point mark: the curve keeps this far inside the shaded area, so marks on
// its top and bottom edges are drawn whole and can be pressed anywhere.
constexpr int kMarkRadius = 6;

/** Draws the curve in the look-and-feel's slider colours: translucent marks, a translucent
    control polygon, and a thick line that runs flat to both edges and fades out after the last point. */
class CustomWaveEditorPaintMethod : public corla::WaveEditorPaintMethod
{
public:
    CustomWaveEditorPaintMethod (juce::LookAndFeel& lf, juce::Component& editorComponent)
        : lookAndFeel (&lf), editor (editorComponent)
    {
    }

    void drawPoint (juce::Graphics& g, const juce::Point<float>& position, bool highlighted) override
    {
        g.setColour (markColour (highlighted));
        constexpr auto r = static_cast<float> (kMarkRadius);
        g.fillEllipse (position.x - r, position.y - r, 2.0f * r, 2.0f * r);
    }

    void drawRelayPoint (juce::Graphics& g, const juce::Point<float>& position, bool highlighted) override
    {
        g.setColour (markColour (highlighted));
        constexpr auto r = static_cast<float> (kMarkRadius);
        g.drawRect (position.x - r, position.y - r, 2.0f * r, 2.0f * r, 2.0f);
    }

    // Each relay is the control point of one quadratic segment, so it pulls the curve towards
    // itself rather than through itself: two points at y 100 with a relay at y 0 between them give
    // a curve that peaks at y 50.
    void drawLine (juce::Graphics& g, const std::vector<juce::Point<float>>& points,
                   const std::vector<juce::Point<float>>& relays) override
    {
        if (points.empty())
            return;

        const auto track = lookAndFeel->findColour (juce::Slider::trackColourId);
        // A short relay list ends the curve early instead of being read past its end. The empty
        // check above keeps size() - 1 from wrapping.
        const std::size_t segments = std::min (relays.size(), points.size() - 1);

        juce::Path polygon;
        polygon.startNewSubPath (points[0]);
        for (std::size_t j = 0; j < segments; ++j)
        {
            polygon.lineTo (relays[j]);
            polygon.lineTo (points[j + 1]);
        }
        g.setColour (track.withAlpha (0.5f));
        g.strokePath (polygon, juce::PathStrokeType (2.0f));

        // Laid out from the editor's own width, so a partial repaint draws the same picture.
        const float width = static_cast<float> (editor.getWidth());
        if (width <= 0.0f)
            return;

        juce::ColourGradient fill (track, 0.0f, 0.0f, track.withAlpha (0.0f), width, 0.0f, false);
        // The full colour holds up to the last point, then fades to the right edge: a last point
        // at x 330 in a width of 440 puts this stop at 0.75. Stops must lie within 0 to 1, hence
        // the clamp.
        fill.addColour (std::clamp (points.back().x / width, 0.0f, 1.0f), track);

        juce::Path curve;
        curve.startNewSubPath (0.0f, points[0].y);
        curve.lineTo (points[0]);
        for (std::size_t j = 0; j < segments; ++j)
            curve.quadraticTo (relays[j], points[j + 1]);
        curve.lineTo (width - 1.0f, points.back().y);

        g.setGradientFill (fill);
        g.strokePath (curve, juce::PathStrokeType (6.0f));
    }

private:
    juce::Colour markColour (bool highlighted) const
    {
        const auto thumb = lookAndFeel->findColour (juce::Slider::thumbColourId);
        return highlighted ? thumb : thumb.withAlpha (0.71f);
    }

    juce::LookAndFeel* lookAndFeel;
    juce::Component& editor;
};
} // namespace

FormantShaping::LocalWaveEditor::~LocalWaveEditor()
{
    // Waits for a paint that holds the lock. The guard releases the mutex before the mutex itself,
    // a member, is destroyed.
    const std::lock_guard<std::mutex> lock (localMutex);
}

void FormantShaping::LocalWaveEditor::paint (juce::Graphics& g)
{
    std::unique_lock<std::mutex> lock (localMutex, std::try_to_lock);
    if (lock.owns_lock())
        corla::WaveEditor<float>::paint (g);
}

FormantShaping::FormantShaping (VarnolithAudioProcessor& p, SliderManager& sliders)
    : processor (p), sliderManager (sliders)
{
    label.setFont (juce::Font (16.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, Editor::kTextColour);
    addAndMakeVisible (label);

    {
        // The curve's listener list must not change while a block walks it.
        const std::lock_guard<std::mutex> lock (processor.processorLock);
        prepareWaveEditor();
    }

    processor.listeners.push_back (this);
}

FormantShaping::~FormantShaping()
{
    // Leaves the list before the curve editor goes, so that no rebuild can call settingReassigned
    // and make a new one.
    auto& list = processor.listeners;
    if (auto it = std::find (list.begin(), list.end(), static_cast<ProcessorListener*> (this)); it != list.end())
        list.erase (it);

    const std::lock_guard<std::mutex> lock (processor.processorLock);
    removeWaveEditor();
}

void FormantShaping::prepareWaveEditor()
{
    removeWaveEditor();

    auto* engine = processor.engine.get();
    if (engine == nullptr)
        return;

    engine->shaper.addListener (this);
    waveEditor = std::make_unique<LocalWaveEditor> (engine->shaper);
    waveEditor->setPaintMethod (std::make_unique<CustomWaveEditorPaintMethod> (getLookAndFeel(), *waveEditor));
    addAndMakeVisible (*waveEditor);
}

void FormantShaping::removeWaveEditor()
{
    // The curve editor and the registration with the shaper come and go together, so no editor
    // means nothing to unregister. The engine must still be the one the editor was made for, hence
    // the call before a rebuild.
    if (waveEditor == nullptr)
        return;

    removeChildComponent (waveEditor.get());
    if (auto* engine = processor.engine.get())
        engine->shaper.removeListener (this);
    waveEditor.reset();
}

void FormantShaping::settingReassigned()
{
    prepareWaveEditor();
    // The new editor has no bounds yet, and the panel's own size has not changed, so nothing else
    // would lay it out.
    resized();
    sliderManager.followCurve();
}

void FormantShaping::resized()
{
    label.setBounds (16, 0, 200, 20);

    if (waveEditor == nullptr)
        return;

    const int w = getWidth();
    waveEditor->setBounds (0, getHeight() - kEditorHeight, w, kEditorHeight);
    // Leaves 15% of the width free on each side. At w = 439, c is 65.85, so the area starts at 65
    // and is 373 - 65 = 308 wide; vertically it runs from 14 to 238, inside the shading's 8 to
    // 244.
    const float c = static_cast<float> (w) * 0.3f * 0.5f;
    const int areaWidth = std::max ((int)(static_cast<float> (w) - c) - (int)c, 0);
    waveEditor->setEditArea ({ (int)c, kAreaTop + kMarkRadius, areaWidth, kEditorHeight - kAreaTop - 2 * kMarkRadius });
}

void FormantShaping::paint (juce::Graphics& g)
{
    if (waveEditor == nullptr)
        return;

    const auto area = waveEditor->getEditArea();
    g.setColour (getLookAndFeel().findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha (0.5f));
    g.fillRect (area.getX(), waveEditor->getY() + kAreaTop, area.getWidth(), kEditorHeight - kAreaTop);
}

void FormantShaping::pointChanged()
{
    sliderManager.followCurve();
}

void FormantShaping::valueChanged()
{
    sliderManager.followCurve();
}
