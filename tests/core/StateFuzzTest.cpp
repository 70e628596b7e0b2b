/*
 * Feeds a long run of damaged or hostile state blocks to one processor and checks it after each.
 * The blocks derive from a valid saved state, from random bytes or from generated XML, in a fixed
 * rotation. Because the processor is kept between rounds, a failure may depend on what earlier
 * rounds left behind. At the end the same processor must still prepare and have an engine.
 */
#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"
#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr int kInputs = 100000;
constexpr std::size_t kAllocationBound = 1 << 20;

juce::MemoryBlock validState()
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 512);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

using testing_support::wrapStateXml;

// Builds well-formed XML with unsuitable values: not finite, too large for a float (1e39), one
// past the largest 32-bit int (2147483648), empty or not numeric. Six draws from seven ids can
// repeat an id, so duplicates are covered too.
juce::String hostileXml (std::mt19937& random)
{
    static const char* const values[] = { "nan", "-inf", "1e39", "-1e300", "", "abc", "2147483648", "-0", "0x7fffffff", "1e-45" };
    static const char* const keys[] = { "gain", "pitch", "formant", "new_quality", "zerocross_threshold", "detection_hz_low", "nope" };
    // Takes the table by reference, since std::size needs the array and not a pointer.
    auto pick = [&random] (auto& table) { return table[random() % std::size (table)]; };

    juce::String xml ("<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"");
    xml << pick (values) << "\" wave_shaper0x=\"" << pick (values) << "\" wave_shaper1y=\"" << pick (values) << "\">";
    for (int i = 0; i < 6; ++i)
        xml << "<PARAM id=\"" << pick (keys) << "\" value=\"" << pick (values) << "\"/>";
    return xml + "</Varnolith>";
}

// The round number picks the kind of damage, so each kind gets a quarter of the inputs, while the
// generator picks the details.
juce::MemoryBlock mutate (const juce::MemoryBlock& valid, int round, std::mt19937& random)
{
    switch (round % 4)
    {
        case 0:
        {
            // The length runs from 0 to 63, so empty input occurs as well.
            juce::MemoryBlock noise (random() % 64);
            for (size_t i = 0; i < noise.getSize(); ++i)
                noise[i] = static_cast<char> (random());
            if (noise.getSize() >= 4 && random() % 2 == 0)
                noise.copyFrom ("VC2!", 0, 4); // the wrapper's magic, then garbage
            return noise;
        }
        case 1:
            // The modulo keeps the length below the full size, so the state is always cut short.
            // It needs a valid block that is not empty.
            return juce::MemoryBlock (valid.getData(), random() % valid.getSize());
        case 2:
        {
            juce::MemoryBlock flipped (valid);
            // Flips one to four single bits and leaves the length alone.
            for (int flips = 1 + static_cast<int> (random() % 4); flips > 0; --flips)
                flipped[random() % flipped.getSize()] ^= static_cast<char> (1 << (random() % 8));
            return flipped;
        }
        default:
            return wrapStateXml (hostileXml (random));
    }
}

// Checks what must hold whether the input was accepted or refused: finite parameter values and a
// state tree that still has its own type.
bool isSane (VarnolithAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (! std::isfinite (parameter->getValue()))
            return false;
    return processor.parameters.state.getType() == juce::Identifier ("Varnolith");
}
} // namespace

TEST (ProcessorStateFuzz, AnyBytesAreSafe)
{
    const auto valid = validState();
    // The fixed seed gives the same sequence on each run, so the round number in a failure message
    // can be reached again.
    std::mt19937 random (20261231);
    VarnolithAudioProcessor processor;

    std::size_t largest = 0;
    for (int round = 0; round < kInputs; ++round)
    {
        const auto input = mutate (valid, round, random);
        {
            // The inner block confines the counter to the restore, leaving out the building of the
            // input and the check. A size claimed in the input must not turn into one huge
            // allocation; the limit is 1048576.
            testing_support::ScopedAllocationCounter allocations;
            processor.setStateInformation (input.getData(), static_cast<int> (input.getSize()));
            largest = std::max (largest, allocations.largest());
        }
        ASSERT_TRUE (isSane (processor)) << "round " << round << ": " << processor.parameters.state.toXmlString();
    }
    EXPECT_LT (largest, kAllocationBound);

    // The processor still builds an engine and runs after all that.
    testing_support::prepare (processor, 48000.0, 480);
    ASSERT_NE (processor.engine, nullptr);
}
