#pragma once

#include <corla/WaveShaper.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The Formant control seen through the formant-shaping curve: its value 0..1 is 1 - y of the
    curve's first point, and moving the control moves the whole curve up or down. Message thread. */
namespace FormantCurve
{
    /** 1 - y of the curve's first point; nothing for a curve without points. Takes the points mutex. */
    [[nodiscard]] std::optional<float> valueOf (corla::WaveShaper<float>& curve);

    /** Shifts every vertically movable point by one amount so that the curve's value becomes value,
        as far as every point (a fixed one too) stays inside 0..1, and refills the table if anything
        moved. Returns the value the curve reached; a curve without points stays and gives value. */
    float moveTo (corla::WaveShaper<float>& curve, float value);

    /** Sets the "formant" parameter to the curve's value, so a saved state agrees with the curve. */
    void matchParameter (juce::AudioProcessorValueTreeState& parameters, corla::WaveShaper<float>& curve);
} // namespace FormantCurve
