/*
 * Feeds one voice through processors in different block sizes and compares the outputs sample by
 * sample. Blocks that are whole multiples of the engine's processSize take the direct path and
 * serve as the reference. Other sizes go through a FIFO, which must change nothing but the delay
 * and the engine's latency, both by processSize - 1 samples. Processors keep state between blocks,
 * so each run needs a fresh one.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine_tests;

namespace
{
// Feeds the input through the processor in blocks whose sizes cycle through `sizes`.
std::vector<float> renderInBlocks (VarnolithAudioProcessor& processor, const std::vector<float>& input,
                                   const std::vector<int>& sizes)
{
    // The sizes must not be empty, and at least one must be positive or the loop would never
    // advance.
    std::vector<float> output (input.size(), 0.0f);
    const int largest = *std::max_element (sizes.begin(), sizes.end());
    juce::AudioBuffer<float> buffer (2, largest);
    juce::MidiBuffer midi;
    std::size_t start = 0;
    for (std::size_t b = 0; start < input.size(); ++b)
    {
        // The last block is cut to what remains: 1000 samples in blocks of 480 go in as 480, 480
        // and 40.
        const auto count = std::min (static_cast<std::size_t> (sizes[b % sizes.size()]), input.size() - start);
        // The view refers to the buffer's memory instead of copying it, so its length can change
        // from block to block without allocating.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, static_cast<int> (count));
        view.clear();
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.data() + start, count, view.getWritePointer (ch));
        processor.processBlock (view, midi);
        std::copy_n (view.getReadPointer (0), count, output.data() + start);
        start += count;
    }
    return output;
}

// Gives 333 first and then count - 1 random sizes from 1 to 1500. The fixed seed repeats them from
// run to run, though another standard library may draw different ones.
std::vector<int> randomSizes (int count, std::uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> size (1, 1500);
    std::vector<int> sizes { 333 };
    for (int i = 1; i < count; ++i)
        sizes.push_back (size (random));
    return sizes;
}

// preparedBlock is the size announced when preparing; the sizes sent later may exceed it, as with
// 4095 after 512.
struct BlockCase
{
    int quality;
    int preparedBlock;
    std::vector<int> sizes;
};
} // namespace

TEST (EngineBlocks, AnyBlockSizeGivesTheSameOutputDelayedByOneChunk)
{
    // Whole reference blocks only: a final partial block would switch the reference to the FIFO.
    auto voice = measure::makeVoice (44100.0, { { 0.6, 140.0, 190.0 } });
    // Integer division rounds down to a multiple of 4096: 26460 samples become 24576.
    voice.samples.resize (voice.samples.size() / 4096 * 4096);

    const std::vector<BlockCase> cases {
        { 0, 512, { 1 } },
        { 0, 512, { 480 } },
        { 0, 512, { 4095 } },
        { 0, 512, { 100, 412 } },
        { 0, 512, randomSizes (200, 3) },
        { 3, 512, { 7 } },
        { 5, 8, { 8 } },
        { 5, 512, { 441 } },
    };

    for (const auto& c : cases)
    {
        RenderSetup reference;
        reference.quality = c.quality;
        reference.pitch = 1.26;
        auto direct = makeProcessor (reference);
        const int n = direct->engine->processSize;
        const auto expected = renderInBlocks (*direct, voice.samples, { 4 * n });
        EXPECT_EQ (direct->getLatencySamples(), direct->engine->getLatencySamples());

        RenderSetup s = reference;
        s.block = c.preparedBlock;
        auto processor = makeProcessor (s);
        const auto output = renderInBlocks (*processor, voice.samples, c.sizes);

        const std::string name = s.name() + ", first block " + std::to_string (c.sizes.front());
        // With n = 64, output[63] has to equal expected[0]; the 63 samples before it are not
        // compared.
        const int shift = n - 1;
        int mismatches = 0;
        // Equality is exact, since the same chunks must reach the engine either way. Counting
        // gives one message per case instead of one per sample.
        for (std::size_t i = static_cast<std::size_t> (shift); i < output.size(); ++i)
            mismatches += output[i] != expected[i - static_cast<std::size_t> (shift)] ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << name;
        // Two silent outputs would match as well, so the level is checked too.
        EXPECT_GT (measure::rms (output), 0.01) << name;
        EXPECT_EQ (processor->engine->getLatencySamples(), direct->engine->getLatencySamples() + shift) << name;
    }
}

TEST (EngineBlocks, WholeChunkBlocksAddNoLatency)
{
    const auto voice = measure::makeVoice (48000.0, { { 0.4, 150.0, 150.0 } });
    RenderSetup s;
    s.rate = 48000.0;
    auto reference = makeProcessor (s);
    const int n = reference->engine->processSize;
    const auto expected = renderInBlocks (*reference, voice.samples, { 512 });

    // Blocks larger than prepared, and mixed whole-chunk sizes, keep the direct path.
    auto processor = makeProcessor (s);
    const auto output = renderInBlocks (*processor, voice.samples, { 2048, n, 3 * n });
    EXPECT_EQ (output, expected);
}
