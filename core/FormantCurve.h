#pragma once

#include <corla/WaveShaper.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The Formant control seen through the formant-shaping curve: its value 0..1 is 1 - y of the
    curve's first point (CurveState::followFormant moves the curve to a value). Message thread. */
namespace FormantCurve
{
/** 1 - y of the curve's first point; nothing for a curve without points. Takes the points mutex. */
[[nodiscard]] std::optional<float> valueOf (corla::WaveShaper<float>& curve);

/** Sets the "formant" parameter to the curve's value, so a saved state agrees with the curve. */
void matchParameter (juce::AudioProcessorValueTreeState& parameters, corla::WaveShaper<float>& curve);
} // namespace FormantCurve
