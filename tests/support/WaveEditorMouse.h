#pragma once

#include "support/ProcessorHarness.h"

#include <corla/WaveEditor.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace wave_editor_test
{

/** Drives a curve editor's mouse handling with synthesised events in the editor's coordinates. */
class Mouse
{
public:
    explicit Mouse (corla::WaveEditor<float>& editorToDrive) : editor (editorToDrive) {}

    /** Screen position of a unit-square position inside the edit area. */
    juce::Point<float> toScreen (float x, float y) const
    {
        const auto a = editor.getEditArea().toFloat();
        return { a.getX() + a.getWidth() * x, a.getY() + a.getHeight() * y };
    }

    void enter (juce::Point<float> p) { editor.getMouseMethod().mouseEnter (event (p, {})); }
    void move (juce::Point<float> p) { editor.getMouseMethod().mouseMove (event (p, {})); }
    void press (juce::Point<float> p, juce::ModifierKeys mods)
    {
        downAt = p;
        editor.getMouseMethod().mouseDown (event (p, mods));
    }
    void drag (juce::Point<float> p, juce::ModifierKeys mods) { editor.getMouseMethod().mouseDrag (event (p, mods)); }
    void release (juce::Point<float> p) { editor.getMouseMethod().mouseUp (event (p, {})); }

    /** Enter, press with the left button, drag to each target and release there. */
    void leftDrag (juce::Point<float> from, std::initializer_list<juce::Point<float>> path, juce::ModifierKeys extra = {})
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        enter (from);
        press (from, mods);
        auto last = from;
        for (auto p : path)
        {
            drag (p, mods);
            last = p;
        }
        release (last);
    }

    void rightClick (juce::Point<float> p)
    {
        enter (p);
        press (p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        release (p);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

private:
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &editor, &editor, now, downAt, now, 1, false);
    }

    corla::WaveEditor<float>& editor;
    juce::Point<float> downAt;
};

/** Waits (bounded) for the curve's sampler to finish its refills. */
inline bool waitForSampler (corla::WaveShaper<float>& shaper)
{
    for (int i = 0; i < 20000 && ! shaper.isSamplerIdle(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return shaper.isSamplerIdle();
}

/** (x, y) of every live point, under the points mutex. */
inline std::vector<std::pair<float, float>> pointsOf (corla::WaveShaper<float>& shaper)
{
    std::vector<std::pair<float, float>> out;
    const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
    for (const auto& p : shaper.getPoints())
        out.emplace_back (p->x, p->y);
    return out;
}

} // namespace wave_editor_test
