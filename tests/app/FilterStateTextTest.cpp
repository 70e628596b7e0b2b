#include "FilterStateText.h"
#include "StateBytes.h"
#include "StateFile.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytesOf (std::initializer_list<unsigned char> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
        block.append (&b, 1);
    return block;
}

juce::MemoryBlock randomBytes (size_t size, int seed)
{
    juce::Random random (seed);
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<char> (random.nextInt (256));
    return block;
}
} // namespace

TEST (FilterStateText, PinnedForm)
{
    // Three bytes 1, 2, 3 as JUCE writes them: size, dot, 6-bit groups least significant first.
    const auto block = bytesOf ({ 1, 2, 3 });
    EXPECT_EQ (FilterStateText::encode (block), juce::String ("3.AHv."));

    const auto decoded = FilterStateText::decode ("3.AHv.");
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (*decoded, block);
}

TEST (FilterStateText, RoundTripsEverySize)
{
    for (const size_t size : { 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 100u, 4095u, 65536u })
    {
        const auto block = randomBytes (size, static_cast<int> (size));
        const auto decoded = FilterStateText::decode (FilterStateText::encode (block));

        ASSERT_TRUE (decoded.has_value()) << size << " bytes";
        ASSERT_EQ (decoded->getSize(), size);
        // JUCE compares two empty blocks with memcmp on null pointers, so only non-empty ones here.
        if (size > 0)
        {
            EXPECT_EQ (*decoded, block) << size << " bytes";
        }
    }
}

TEST (FilterStateText, RejectsMalformedText)
{
    const char* const bad[] = {
        "",                      // absent
        ".",                     // no size
        "BIwA",                  // no dot
        "-3.BIwA",               // negative size
        "+3.BIwA",               // signed size
        " 3.BIwA",               // blank before the size
        "0x3.BIwA",              // not decimal
        "3.BIw",                 // too few characters for the size
        "3.BIwAA",               // too many
        "2.BIwA",                // size and length disagree
        "3.BI!A",                // outside the alphabet
        "3.BI A",                // blank inside
        "2147483648.",           // wraps a 32-bit int
        "99999999999999999999.", // absurd
        "16777217.",             // over 16 MiB, payload irrelevant
    };

    for (const auto* text : bad)
        EXPECT_FALSE (FilterStateText::decode (text).has_value()) << '"' << text << '"';
}

TEST (FilterStateText, SizeLimitIsSixteenMebibytes)
{
    const auto limit = static_cast<size_t> (StateBytes::kMaxBytes);

    juce::MemoryBlock atLimit (limit, true);
    EXPECT_TRUE (FilterStateText::decode (FilterStateText::encode (atLimit)).has_value());

    juce::MemoryBlock overLimit (limit + 1, true);
    EXPECT_FALSE (FilterStateText::decode (FilterStateText::encode (overLimit)).has_value());
}
