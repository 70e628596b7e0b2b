#include "FormantCurve.h"

#include "Config.h"

#include <algorithm>

namespace FormantCurve
{

std::optional<float> valueOf (corla::WaveShaper<float>& curve)
{
    const std::lock_guard<std::mutex> lock (curve.getPointsMutex());
    const auto& points = curve.getPoints();
    if (points.empty())
        return std::nullopt;
    return 1.0f - points.front()->y;
}

float moveTo (corla::WaveShaper<float>& curve, float value)
{
    {
        // One lock for the whole shift, so neither the audio thread nor the sampler sees half of it.
        const std::lock_guard<std::mutex> lock (curve.getPointsMutex());
        auto& points = curve.getPoints();
        if (points.empty())
            return value;

        const double want = (1.0 - static_cast<double> (points.front()->y)) - static_cast<double> (value);
        if (want == 0.0)
            return value;

        // Every point limits the shift, also one that may not move, so all stay inside 0..1.
        double d = want;
        for (const auto& p : points)
        {
            const double y = p->y;
            if (d < 0.0 && -d > y)
                d = -y;
            if (d > 0.0)
                d = std::min (1.0 - y, d);
        }

        if (d == 0.0)
            return 1.0f - points.front()->y;

        for (auto& p : points)
            if (p->yMovable)
                p->y = static_cast<float> (p->y + d);
    }

    curve.refillAll();
    return valueOf (curve).value_or (value);
}

void matchParameter (juce::AudioProcessorValueTreeState& parameters, corla::WaveShaper<float>& curve)
{
    const auto value = valueOf (curve);
    auto* parameter = parameters.getParameter (juce::String (Config::kFormant.id));
    if (! value || parameter == nullptr)
        return;

    const float normalised = parameter->convertTo0to1 (std::clamp (*value, 0.0f, 1.0f));
    if (normalised != parameter->getValue())
        parameter->setValueNotifyingHost (normalised);
}

} // namespace FormantCurve
