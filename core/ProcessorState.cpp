#include "PluginProcessor.h"

#include "CurveState.h"
#include "FormantCurve.h"
#include "StateBytes.h"

#include <cmath>

namespace
{
constexpr int kStateVersion = 260;

/** Stored parameter values that are not finite numbers fall back to the parameter's default. */
void replaceNonFiniteValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty ("id").toString());
        if (parameter == nullptr || ! child.hasProperty ("value"))
            continue;

        const auto stored = child.getProperty ("value");
        const double value = stored.isString() ? stored.toString().getDoubleValue() : static_cast<double> (stored);
        const bool numeric = stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool() || stored.isString();
        if (! numeric || ! std::isfinite (value) || ! std::isfinite (static_cast<float> (value)))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
} // namespace

corla::PointsData VarnolithAudioProcessor::runningCurve() const
{
    return engine->shaper.copyPoints();
}

void VarnolithAudioProcessor::storeRunningCurve()
{
    if (engine == nullptr)
        return;

    auto state = parameters.state;
    CurveState::write (state, runningCurve());
    parameters.state = parameters.copyState(); // flushes pending parameter values into the copy
}

void VarnolithAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    storeRunningCurve();

    parameters.state.setProperty (Config::kVersionID, kStateVersion, nullptr);
    parameters.state = parameters.copyState(); // flushes pending parameter values into the copy

    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

juce::ValueTree VarnolithAudioProcessor::readState (const void* data, int sizeInBytes) const
{
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > StateBytes::kMaxBytes || ! StateBytes::nestsShallowly (data, sizeInBytes))
        return {};

    auto xml = getXmlFromBinary (data, sizeInBytes);
    // Exactly the tree type: XmlElement::hasTagName ignores case, and a state tagged "VARNOLITH"
    // would rename the tree for every later save.
    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return {};

    return juce::ValueTree::fromXml (*xml);
}

bool VarnolithAudioProcessor::isLoadableState (const void* data, int sizeInBytes) const
{
    return readState (data, sizeInBytes).isValid();
}

void VarnolithAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto loaded = readState (data, sizeInBytes);
    if (! loaded.isValid())
        return;

    replaceNonFiniteValues (loaded, parameters);
    parameters.replaceState (loaded);

    // While an engine runs, its curve is what the state saved: otherwise the next rebuild would
    // write the running curve back over the loaded one.
    if (engine != nullptr)
        if (const auto curve = CurveState::read (parameters.state))
        {
            engine->shaper.replacePoints (*curve);
            engine->shaper.refillAll();
            FormantCurve::matchParameter (parameters, engine->shaper);
        }
}
