/*
 * Converts state bytes to text and back; decoding checks the prefix, length and characters first,
 * so that JUCE's decoder, which sizes its block from the prefix, runs only on text that passed.
 */
#include "FilterStateText.h"

#include "StateBytes.h"

#include <cstring>

namespace FilterStateText
{
namespace
{
    constexpr const char* kAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    constexpr int kMaxDigits = 9;

    bool isInAlphabet (juce::juce_wchar c) noexcept
    {
        // strchr also matches the terminating zero and narrows its argument to char, so both
        // bounds are needed before the lookup.
        return c > 0 && c < 128 && std::strchr (kAlphabet, static_cast<int> (c)) != nullptr;
    }
} // namespace

juce::String encode (const juce::MemoryBlock& data)
{
    return data.toBase64Encoding();
}

std::optional<juce::MemoryBlock> decode (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');

    // No dot gives -1 and an empty prefix 0; nine digits at most keep the length computed below
    // within int.
    if (dot <= 0 || dot > kMaxDigits)
        return std::nullopt;

    const auto prefix = text.substring (0, dot);

    if (! prefix.containsOnly ("0123456789"))
        return std::nullopt;

    const auto numBytes = prefix.getLargeIntValue();

    if (numBytes > StateBytes::kMaxBytes)
        return std::nullopt;

    const auto payload = text.substring (dot + 1);

    // Rounds up to whole 6-bit groups: 4 bytes are 32 bits, and (32 + 5) / 6 gives 6 characters.
    if (payload.length() != static_cast<int> ((numBytes * 8 + 5) / 6))
        return std::nullopt;

    for (auto p = payload.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isInAlphabet (*p))
            return std::nullopt;

    juce::MemoryBlock data;

    if (! data.fromBase64Encoding (text) || static_cast<juce::int64> (data.getSize()) != numBytes)
        return std::nullopt;

    return data;
}
} // namespace FilterStateText
