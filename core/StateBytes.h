#pragma once

/** Limits on processor state bytes that come from outside the program (the settings file, state
    files), shared by the processor that reads them and the shell that checks them first. */
namespace StateBytes
{
/** Largest state accepted, in bytes: far beyond any real state (a few kilobytes). */
constexpr int kMaxBytes = 16 * 1024 * 1024;

/** Whether the text in JUCE's binary XML wrapper nests elements no deeper than a real state
    might; a hostile one could nest deep enough to exhaust the XML parser's stack. Any thread. */
bool nestsShallowly (const void* data, int sizeInBytes);
} // namespace StateBytes
