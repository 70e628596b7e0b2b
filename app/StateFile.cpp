#include "StateFile.h"

namespace StateFile
{
bool load (const juce::File& file, juce::MemoryBlock& data)
{
    data.reset();

    if (! file.existsAsFile() || file.getSize() > kMaxBytes)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // The size is checked again on the open stream, which may have grown since.
    const auto size = stream.getTotalLength();

    if (size < 0 || size > kMaxBytes)
        return false;

    data.setSize (static_cast<size_t> (size));

    if (size > 0 && stream.read (data.getData(), static_cast<int> (size)) != static_cast<int> (size))
    {
        data.reset();
        return false;
    }

    return true;
}

bool writeAll (juce::OutputStream& stream, const juce::MemoryBlock& data)
{
    if (! stream.write (data.getData(), data.getSize()))
        return false;

    stream.flush();
    return stream.getPosition() == static_cast<juce::int64> (data.getSize());
}

bool save (const juce::File& file, const juce::MemoryBlock& data)
{
    // Replacing would remove an empty folder of that name.
    if (file.isDirectory())
        return false;

    juce::TemporaryFile temp (file);

    {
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
