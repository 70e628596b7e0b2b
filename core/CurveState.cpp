/*
 * Moves the formant curve between the running shaper and the parameter tree, and shifts it for the
 * Formant slider. read treats the tree as untrusted input and hands out a curve only after the
 * count and all coordinates pass; followFormant edits the live points under their mutex.
 */
#include "CurveState.h"

#include "Config.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace CurveState
{
namespace
{
    bool isUnitCoordinate (float value) noexcept
    {
        return std::isfinite (value) && value >= 0.0f && value <= 1.0f;
    }

    bool isUsable (const corla::PointsData::Edit& e) noexcept
    {
        return isUnitCoordinate (e.x) && isUnitCoordinate (e.y) && isUnitCoordinate (e.rx) && isUnitCoordinate (e.ry);
    }
} // namespace

void write (juce::ValueTree& state, const corla::PointsData& curve)
{
    curve.save (state, Config::kWaveShaperID);
}

bool isStored (const juce::ValueTree& state)
{
    return state.hasProperty ("points_data" + Config::kWaveShaperID);
}

double followFormant (corla::WaveShaper<float>& shaper, double position)
{
    auto& points = shaper.getPoints();
    double want = 0.0, shift = 0.0;
    {
        const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
        if (points.empty())
            return position;
        want = (1.0 - points.front()->y) - position;
        if (want == 0.0)
            return position;

        // Every point limits the shift, also one that may not move, so all stay inside 0..1.
        shift = want;
        // With the first point at y 0.5, position 0.7 wants a shift of -0.2. A point at y 0.1
        // limits it to -0.1, and the function returns 0.6.
        for (const auto& point : points)
        {
            const double y = point->y;
            if (shift < 0.0 && -shift > y)
                shift = -y;
            if (shift > 0.0)
                shift = std::min (1.0 - y, shift);
        }

        for (auto& point : points)
            if (point->yMovable)
                point->y = static_cast<float> (point->y + shift);
    }

    // Runs after the lock is released; the table follows the moved points only through this call.
    shaper.refillAll();
    return shift == want ? position : position + want - shift;
}

std::optional<corla::PointsData> read (const juce::ValueTree& state)
{
    if (! isStored (state))
        return std::nullopt;

    const auto stored = state.getProperty (Config::kWaveShaperID + "size");
    // A tree restored from XML holds its properties as strings, so both forms are accepted.
    const double count = stored.isString() ? stored.toString().getDoubleValue() : static_cast<double> (stored);
    // Checked before loading, so a corrupt count is never handed to the loader. The negation also
    // rejects NaN.
    if (! (count >= 2.0 && count <= kMaxPoints))
        return std::nullopt;

    auto curve = corla::PointsData::load (state, Config::kWaveShaperID);
    // Fewer loaded points than the count promises means an incomplete curve.
    if (static_cast<double> (curve.edits.size()) != std::floor (count))
        return std::nullopt;

    for (const auto& e : curve.edits)
        if (! isUsable (e))
            return std::nullopt;

    return curve;
}
} // namespace CurveState
