/*
 * Reads, checks and writes saved state files. The bytes from load still need problemWith, since
 * load limits only their size and accepts an empty file. Saving goes through a temporary file, so
 * a failed write leaves the previous file as it was.
 */
#include "StateFile.h"

#include "StateBytes.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace StateFile
{
bool load (const juce::File& file, juce::MemoryBlock& data)
{
    // Cleared first, so no failure leaves the caller with the bytes of an earlier load.
    data.reset();

    if (! file.existsAsFile() || file.getSize() > StateBytes::kMaxBytes)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // The size is checked again on the open stream, which may have grown since.
    const auto size = stream.getTotalLength();

    if (size < 0 || size > StateBytes::kMaxBytes)
        return false;

    data.setSize (static_cast<size_t> (size));

    if (size > 0 && stream.read (data.getData(), static_cast<int> (size)) != static_cast<int> (size))
    {
        data.reset();
        return false;
    }

    return true;
}

juce::String problemWith (const juce::MemoryBlock& data, const juce::String& stateTag)
{
    // JUCE's wrapper: a magic number, the length of the XML text, the text and a closing zero.
    constexpr juce::uint32 kMagic = 0x21324356;
    constexpr size_t kHeaderBytes = 8;
    const auto size = data.getSize();
    const auto* bytes = static_cast<const char*> (data.getData());

    if (size == 0)
        return juce::translate ("The file is empty.");

    // The size test comes first because both header fields are read from the first eight bytes.
    if (size <= kHeaderBytes || juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return juce::translate ("The file does not hold a saved state.");

    const auto textLength = juce::ByteOrder::littleEndianInt (bytes + 4);

    // The stored length must match exactly: a 100 byte file needs a textLength of 91, after 8
    // header bytes and the closing zero. This all runs before the XML is parsed.
    if (size > static_cast<size_t> (StateBytes::kMaxBytes) || textLength != size - kHeaderBytes - 1 || bytes[size - 1] != 0
        || ! StateBytes::nestsShallowly (bytes, static_cast<int> (size)))
        return juce::translate ("The file is truncated or damaged.");

    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes, static_cast<int> (size));

    if (xml == nullptr)
        return juce::translate ("The file is truncated or damaged.");

    if (xml->getTagName() != stateTag)
        return juce::translate ("The file holds the state of another program.");

    // An empty string means no problem was found.
    return {};
}

bool writeAll (juce::OutputStream& stream, const juce::MemoryBlock& data)
{
    if (! stream.write (data.getData(), data.getSize()))
        return false;

    stream.flush();
    // The position counts from the stream's start, so this holds only for a stream that was at 0
    // before the write.
    return stream.getPosition() == static_cast<juce::int64> (data.getSize());
}

bool save (const juce::File& file, const juce::MemoryBlock& data)
{
    // Replacing would remove an empty folder of that name.
    if (file.isDirectory())
        return false;

    juce::TemporaryFile temp (file);

    {
        // The inner scope closes the stream before the temporary file is measured and moved over
        // the target; Windows may refuse to move an open file.
        juce::FileOutputStream stream (temp.getFile());

        if (! stream.openedOk() || ! writeAll (stream, data))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    if (temp.getFile().getSize() != static_cast<juce::int64> (data.getSize()))
        return false;

    return temp.overwriteTargetFileWithTemporary();
}
} // namespace StateFile
