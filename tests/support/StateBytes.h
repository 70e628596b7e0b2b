#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
/** Wraps XML text as the processor stores its state: JUCE's binary XML wrapper (magic, length, text). */
inline juce::MemoryBlock wrapStateXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xmlText.getNumBytesAsUTF8() + 1));
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8() + 1);
    return block;
}
} // namespace testing_support
