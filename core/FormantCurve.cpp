/*
 * Reads the Formant value off the curve's first point and passes it to the parameter, holding the
 * points mutex only for the read, so the host is notified after it is released.
 */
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

void matchParameter (juce::AudioProcessorValueTreeState& parameters, corla::WaveShaper<float>& curve)
{
    const auto value = valueOf (curve);
    auto* parameter = parameters.getParameter (juce::String (Config::kFormant.id));
    if (! value || parameter == nullptr)
        return;

    const float normalised = parameter->convertTo0to1 (std::clamp (*value, 0.0f, 1.0f));
    // An unchanged value is not sent, which spares the host a needless notification.
    if (normalised != parameter->getValue())
        parameter->setValueNotifyingHost (normalised);
}

} // namespace FormantCurve
