#pragma once

#include "PluginProcessor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support
{

/** Sets a parameter by identifier to a real (not normalised) value. */
inline void setParameter (VarnolithAudioProcessor& processor, const std::string& id, float value)
{
    auto* parameter = processor.parameters.getParameter (juce::String (id));
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Prepares the processor with a stereo layout at the given rate and block size. */
inline void prepare (VarnolithAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Feeds mono input on both input channels in blocks and returns output channel 0. */
inline std::vector<float> render (VarnolithAudioProcessor& processor, const std::vector<float>& input, int blockSize)
{
    std::vector<float> output (input.size(), 0.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t> (blockSize))
    {
        const auto count = std::min (static_cast<std::size_t> (blockSize), input.size() - start);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.data() + start, count, buffer.getWritePointer (ch));

        processor.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), count, output.data() + start);
    }
    return output;
}

} // namespace testing_support
