#pragma once

#include <juce_core/juce_core.h>

/** Reading and writing the files that hold the processor state bytes. Message thread. */
namespace StateFile
{
/** Largest state accepted from a file or from the settings, in bytes. */
constexpr juce::int64 kMaxBytes = 16 * 1024 * 1024;

/** Reads the whole file into data; false (data emptied) when it is missing, unreadable or
    larger than kMaxBytes. A zero-length file gives true and no bytes. */
bool load (const juce::File& file, juce::MemoryBlock& data);

/** Writes data through a temporary file that replaces the target only once everything was
    written, so a failed write leaves the previous file as it was. */
bool save (const juce::File& file, const juce::MemoryBlock& data);

/** Writes data to the stream and flushes it; false unless every byte went out. */
bool writeAll (juce::OutputStream& stream, const juce::MemoryBlock& data);
} // namespace StateFile
