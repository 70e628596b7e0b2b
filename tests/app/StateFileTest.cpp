#include "StateFile.h"

#include <gtest/gtest.h>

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

    juce::MemoryBlock loaded ("x", 1);
    EXPECT_TRUE (StateFile::load (file, loaded));
    EXPECT_EQ (loaded.getSize(), 0u);
}

TEST_F (StateFileTest, LoadFailures)
{
    juce::MemoryBlock loaded;
    EXPECT_FALSE (StateFile::load (folder.getChildFile ("missing.bin"), loaded));
    EXPECT_FALSE (StateFile::load (folder, loaded)) << "a folder is no state file";
}

TEST_F (StateFileTest, RefusesFilesOverSixteenMebibytes)
{
    const auto big = folder.getChildFile ("big.bin");
    ASSERT_TRUE (big.create().wasOk());

    // Sparse files: the size check must come before any reading.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), static_cast<std::uintmax_t> (StateFile::kMaxBytes + 1));
    juce::MemoryBlock loaded ("x", 1);
    EXPECT_FALSE (StateFile::load (big, loaded));
    EXPECT_EQ (loaded.getSize(), 0u);

    std::filesystem::resize_file (big.getFullPathName().toStdString(), static_cast<std::uintmax_t> (StateFile::kMaxBytes));
    EXPECT_TRUE (StateFile::load (big, loaded));
    EXPECT_EQ (static_cast<juce::int64> (loaded.getSize()), StateFile::kMaxBytes);
}

TEST_F (StateFileTest, SaveFailsWhereNothingCanBeWritten)
{
    EXPECT_FALSE (StateFile::save (folder.getChildFile ("no-such-folder").getChildFile ("state.bin"), someState()));

    // A folder in the way stays as it was.
    const auto inTheWay = folder.getChildFile ("in-the-way");
    ASSERT_TRUE (inTheWay.createDirectory().wasOk());
    EXPECT_FALSE (StateFile::save (inTheWay, someState()));
    EXPECT_TRUE (inTheWay.isDirectory());
}

TEST (StateFile, WriteAllReportsAFullDisk)
{
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "/dev/full is missing";

    juce::FileOutputStream stream (full);
    ASSERT_TRUE (stream.openedOk());
    juce::MemoryBlock data (64 * 1024, true);
    EXPECT_FALSE (StateFile::writeAll (stream, data));
}
