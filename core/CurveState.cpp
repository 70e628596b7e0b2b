#include "CurveState.h"

#include "Config.h"

#include <cmath>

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

std::optional<corla::PointsData> read (const juce::ValueTree& state)
{
    if (! isStored (state))
        return std::nullopt;

    const auto stored = state.getProperty (Config::kWaveShaperID + "size");
    const double count = stored.isString() ? stored.toString().getDoubleValue() : static_cast<double> (stored);
    if (! (count >= 2.0 && count <= kMaxPoints))
        return std::nullopt;

    auto curve = corla::PointsData::load (state, Config::kWaveShaperID);
    if (static_cast<double> (curve.edits.size()) != std::floor (count))
        return std::nullopt;

    for (const auto& e : curve.edits)
        if (! isUsable (e))
            return std::nullopt;

    return curve;
}
} // namespace CurveState
