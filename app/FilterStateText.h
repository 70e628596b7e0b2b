#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The processor state as stored under "filterState": JUCE's size-prefixed text form
    ("<byte count>.<6-bit groups>") of juce::MemoryBlock::toBase64Encoding. */
namespace FilterStateText
{
/** The text for these bytes; any thread. */
juce::String encode (const juce::MemoryBlock& data);

/** The bytes of a well-formed text, or nothing. The text comes from a file anyone can edit, so
    the size prefix must be plain decimal, at most StateBytes::kMaxBytes and agree with the
    number of characters that follow, and every character must belong to the alphabet. */
std::optional<juce::MemoryBlock> decode (const juce::String& text);
} // namespace FilterStateText
