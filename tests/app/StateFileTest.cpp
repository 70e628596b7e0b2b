/*
 * Exercises saving and loading raw bytes on disk, then the check that tells whether loaded bytes
 * hold a state of the expected program. Loading and judging are separate steps: an empty file
 * loads successfully as no bytes, and problemWith() is what reports it as empty. The fixture gives
 * the disk tests a fresh folder each, while the damage cases work on blocks in memory built by
 * wrapped().
 */
#include "StateBytes.h"
#include "StateFile.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>

namespace
{
class StateFileTest : public testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tavrosen-state-file", {}, false);
};

juce::MemoryBlock someState()
{
    // The array is 20 bytes: 4 + 3 + 12 characters and the terminating zero, which sizeof counts.
    // The control bytes and the zero would expose any handling of the data as text.
    const char text[] = "VC2!\x01\x02\x03 state bytes";
    return { text, sizeof (text) };
}
} // namespace

TEST_F (StateFileTest, SaveThenLoadGivesTheSameBytes)
{
    const auto file = folder.getChildFile ("state.bin");
    ASSERT_TRUE (StateFile::save (file, someState()));

    juce::MemoryBlock loaded;
    ASSERT_TRUE (StateFile::load (file, loaded));
    EXPECT_EQ (loaded, someState());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

TEST_F (StateFileTest, SaveReplacesAnOlderFile)
{
    const auto file = folder.getChildFile ("state.bin");
    // 47 characters against the state's 20 bytes: writing over the old file without cutting it
    // would leave a tail and fail the comparison.
    ASSERT_TRUE (file.replaceWithText ("an older and much longer content than the state"));
    ASSERT_TRUE (StateFile::save (file, someState()));

    juce::MemoryBlock loaded;
    ASSERT_TRUE (StateFile::load (file, loaded));
    EXPECT_EQ (loaded, someState());
}

TEST_F (StateFileTest, ZeroLengthFileLoadsAsNoBytes)
{
    const auto file = folder.getChildFile ("empty.bin");
    ASSERT_TRUE (file.create().wasOk());

    // Starts with one byte, so a load that succeeds without touching the block is caught.
    juce::MemoryBlock loaded ("x", 1);
    EXPECT_TRUE (StateFile::load (file, loaded));
    EXPECT_EQ (loaded.getSize(), 0u);
}

TEST_F (StateFileTest, LoadFailures)
{
    juce::MemoryBlock loaded;
    EXPECT_FALSE (StateFile::load (folder.getChildFile ("missing.bin"), loaded));
    // The folder exists, so a check for existence alone would not be enough to refuse it.
    EXPECT_FALSE (StateFile::load (folder, loaded)) << "a folder is no state file";
}

TEST_F (StateFileTest, RefusesFilesOverSixteenMebibytes)
{
    const auto big = folder.getChildFile ("big.bin");
    ASSERT_TRUE (big.create().wasOk());

    // Sparse files: the size check must come before any reading.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), static_cast<std::uintmax_t> (StateBytes::kMaxBytes + 1));
    // The old byte must be gone after the refusal: a failed load leaves the block empty, not with
    // stale contents.
    juce::MemoryBlock loaded ("x", 1);
    EXPECT_FALSE (StateFile::load (big, loaded));
    EXPECT_EQ (loaded.getSize(), 0u);

    // The limit is inclusive: kMaxBytes loads, one byte more is refused.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), static_cast<std::uintmax_t> (StateBytes::kMaxBytes));
    EXPECT_TRUE (StateFile::load (big, loaded));
    EXPECT_EQ (static_cast<juce::int64> (loaded.getSize()), StateBytes::kMaxBytes);
}

TEST_F (StateFileTest, SaveFailsWhereNothingCanBeWritten)
{
    // Saving does not create missing parent folders.
    EXPECT_FALSE (StateFile::save (folder.getChildFile ("no-such-folder").getChildFile ("state.bin"), someState()));

    // A folder in the way stays as it was.
    const auto inTheWay = folder.getChildFile ("in-the-way");
    ASSERT_TRUE (inTheWay.createDirectory().wasOk());
    EXPECT_FALSE (StateFile::save (inTheWay, someState()));
    EXPECT_TRUE (inTheWay.isDirectory());
}

TEST (StateFile, WriteAllReportsAFullDisk)
{
    // A Linux device that opens normally but fails writes with "no space left", so the error
    // appears only while writing or flushing.
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "/dev/full is missing";

    juce::FileOutputStream stream (full);
    ASSERT_TRUE (stream.openedOk());
    // 64 KiB is more than the stream's default 16 KiB buffer, so the data cannot simply sit in
    // memory and look written.
    juce::MemoryBlock data (64 * 1024, true);
    EXPECT_FALSE (StateFile::writeAll (stream, data));
}

namespace
{
// Builds a block as a plugin would: an 8-byte header, whose second 32-bit word is the text length,
// followed by the XML text. The argument must be well-formed, as the parse result is dereferenced
// unchecked.
juce::MemoryBlock wrapped (const juce::String& xmlText)
{
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), data);
    return data;
}
} // namespace

TEST (StateFileProblems, EachDamageHasItsReason)
{
    const auto good = wrapped ("<Varnolith parameter_version=\"260\"><PARAM id=\"gain\" value=\"0.5\"/></Varnolith>");
    // The undamaged block has to pass first, otherwise the reasons below could come from something
    // other than the damage.
    ASSERT_TRUE (StateFile::problemWith (good, "Varnolith").isEmpty());

    juce::Random random (7);
    juce::MemoryBlock garbage (100);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    auto truncated = good;
    truncated.setSize (good.getSize() - 20);
    auto longerHeader = good;
    // Now claims 10 bytes more than the block holds; the next one claims 10 fewer, leaving bytes
    // over. Both must be noticed, so the length has to match exactly rather than just fit.
    static_cast<juce::uint32*> (longerHeader.getData())[1] += 10;
    auto shorterHeader = good;
    static_cast<juce::uint32*> (shorterHeader.getData())[1] -= 10;
    auto brokenXml = wrapped ("<Varnolith a=\"1\"/>");
    // Byte 8 is the opening '<', after the 8-byte header, so this replaces the character behind
    // it. The length still matches, and the failure has to come from parsing.
    static_cast<char*> (brokenXml.getData())[9] = '!'; // "<V..." becomes "<!..."

    // Well-formed XML, 100 elements deep. Its root is not the expected tag either, yet the case
    // expects the damage reason, so depth is judged before the tag.
    juce::String deep;
    for (int i = 0; i < 100; ++i)
        deep << "<a>";
    for (int i = 0; i < 100; ++i)
        deep << "</a>";

    // Reasons are compared as whole strings, so rewording a message means changing it here too. A
    // block of just the 8 header bytes counts as no saved state, not as a truncated one, and the
    // tag comparison is case-sensitive.
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        const char* reason;
    } cases[] = {
        { "empty", {}, "The file is empty." },
        { "100 random bytes", garbage, "The file does not hold a saved state." },
        { "text", juce::MemoryBlock ("hello, world", 12), "The file does not hold a saved state." },
        { "header only", juce::MemoryBlock (good.getData(), 8), "The file does not hold a saved state." },
        { "truncated", truncated, "The file is truncated or damaged." },
        { "size header too large", longerHeader, "The file is truncated or damaged." },
        { "size header too small", shorterHeader, "The file is truncated or damaged." },
        { "XML that does not parse", brokenXml, "The file is truncated or damaged." },
        { "XML nested too deep", wrapped (deep), "The file is truncated or damaged." },
        { "another program's state", wrapped ("<Other/>"), "The file holds the state of another program." },
        { "tag differing in case", wrapped ("<VARNOLITH/>"), "The file holds the state of another program." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateFile::problemWith (c.data, "Varnolith"), juce::String (c.reason)) << c.name;
}
