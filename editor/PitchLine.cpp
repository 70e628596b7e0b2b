/*
 * Marks the detected pitch as a vertical line, reading the engine's atomics afresh at each paint;
 * without an engine, or with a pitch of 0 or NaN, nothing is drawn.
 */
#include "PitchLine.h"

#include <cmath>

PitchLine::PitchLine (VarnolithAudioProcessor& p)
    : processor (p)
{
    setInterceptsMouseClicks (false, true);
}

void PitchLine::paint (juce::Graphics& g)
{
    const auto* engine = processor.engine.get();
    if (engine == nullptr)
        return;

    const float f0 = engine->detectedPitch.load (std::memory_order_relaxed);
    if (std::isnan (f0) || f0 == 0.0f)
        return;

    const float lo = engine->logDetectionLow.load (std::memory_order_relaxed);
    const float hi = engine->logDetectionHigh.load (std::memory_order_relaxed);
    const float width = static_cast<float> (getWidth());
    // With limits of 2 and 3 (100 to 1000 Hz) over 300 pixels, 316 Hz has a log10 of about 2.5 and
    // lands at 150.
    const float position = std::roundf ((std::log10 (f0) - lo) / (hi - lo) * width);

    // Anything this far out is clipped anyway; the test also keeps NaN and infinities out of the int.
    if (! (position > -width - 2.0f && position < 2.0f * width + 2.0f))
        return;

    const int x = static_cast<int> (position);
    g.setColour (getLookAndFeel().findColour (juce::Slider::thumbColourId));
    g.drawLine (static_cast<float> (x), 0.0f, static_cast<float> (x), static_cast<float> (getHeight()), 2.0f);
}
