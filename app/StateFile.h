#pragma once

#include <juce_core/juce_core.h>

/** Reading and writing the files that hold the processor state bytes. Message thread. */
namespace StateFile
{
/** What the save chooser suggests when no state file was chosen before. */
constexpr const char* kDefaultName = "Tavrosen state";
constexpr const char* kExtension = ".tavrosen";

/** Reads the whole file into data; false (data emptied) when it is missing, unreadable or
    larger than StateBytes::kMaxBytes. A zero-length file gives true and no bytes. */
bool load (const juce::File& file, juce::MemoryBlock& data);

/** Why data cannot be a state of a processor whose own state's XML element is named stateTag,
    as a short sentence for the user; empty when it can. Only the form is checked: JUCE's binary
    XML wrapper, whole, with XML that parses and an element of that name. */
juce::String problemWith (const juce::MemoryBlock& data, const juce::String& stateTag);

/** Writes data through a temporary file that replaces the target only once everything was
    written, so a failed write leaves the previous file as it was. */
bool save (const juce::File& file, const juce::MemoryBlock& data);

/** Writes data to the stream and flushes it; false unless every byte went out. */
bool writeAll (juce::OutputStream& stream, const juce::MemoryBlock& data);
} // namespace StateFile
