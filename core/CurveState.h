#pragma once

#include <corla/PointsData.h>
#include <corla/WaveShaper.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** The formant-shaping curve as flat properties of the processor's parameter tree. */
namespace CurveState
{
/** More points than anybody draws; a stored count above it marks a corrupt state. */
constexpr int kMaxPoints = 1024;

/** Writes the curve under the "wave_shaper" keys; keys of higher indices are left as they are. */
void write (juce::ValueTree& state, const corla::PointsData& curve);

/** The stored curve when the tree holds a usable one: at least two points, at most kMaxPoints,
    every coordinate finite and inside [0, 1]. Nothing otherwise. */
[[nodiscard]] std::optional<corla::PointsData> read (const juce::ValueTree& state);

/** Moves the curve up or down, as the Formant slider does, so that its first point sits at
    1 - position (the slider's position, 0 to 1), as far as every point stays inside the unit
    square; points that may not move vertically stay. Refills the table when anything moved.
    Returns the position the curve reached. Message thread. */
double followFormant (corla::WaveShaper<float>& shaper, double position);

/** Whether the tree says a curve is stored at all. */
[[nodiscard]] bool isStored (const juce::ValueTree& state);
} // namespace CurveState
