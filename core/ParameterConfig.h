#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>

/** Value-to-text function of a parameter: (real value, maximum length, ignored) -> text. */
using ParameterStringFunction = std::function<juce::String (float, int)>;

template <typename T>
struct ParameterConfig;

/** A switch: identifier, display name and default. */
template <>
struct ParameterConfig<bool>
{
    std::string id;
    std::string name;
    bool defaultValue;
};

/** A numeric parameter: identifier, display name, default, range and text function. */
template <typename T>
struct ParameterConfig
{
    ParameterConfig (const std::string& identifier, const std::string& displayName, T defaultVal,
                     const juce::Range<T>& valueRange, ParameterStringFunction textFunction)
        : id (identifier), name (displayName), defaultValue (defaultVal), range (valueRange), strFunc (textFunction)
    {
    }

    /** A continuous float parameter over the range (an inverted range collapses to its start). */
    [[nodiscard]] std::unique_ptr<juce::AudioParameterFloat> makeParameter() const
    {
        const auto start = static_cast<float> (range.getStart());
        const auto end = std::max (static_cast<float> (range.getEnd()), start);

        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { juce::String (id), 1 },
            juce::String (name),
            juce::NormalisableRange<float> (start, end, 0.0f, 1.0f),
            static_cast<float> (defaultValue),
            juce::AudioParameterFloatAttributes()
                .withLabel ({})
                .withCategory (juce::AudioProcessorParameter::genericParameter)
                .withStringFromValueFunction (strFunc));
    }

    std::string id;
    std::string name;
    T defaultValue;
    juce::Range<T> range;
    ParameterStringFunction strFunc;
};
