// The undo ring over the record files: undo, redo, the branch dropped by a
// new change, and the 30 steps back.
#include "ani/AniUndoHistory.h"
#include "core/FilePackageManager.h"

#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using game::AniUndoHistory;

namespace
{

class AniUndoHistoryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        history.reset(dir.path().string());
        history.setRestoredCallback([this] { ++restores; });
        writeWholeFile(record, "v0");
        writeWholeFile(dir.file("sub/ani_camera_dumps_no_id.krs"), "c0");
    }
    // A snapshot, then the change it guards.
    void change(const std::string &description, const std::string &text)
    {
        history.addUndoHistory(description);
        writeWholeFile(record, text);
    }

    TempDir dir;
    std::string record = dir.file("ani_record_0_no_id.krs");
    LogCapture log;
    AniUndoHistory history;
    int restores = 0;
};

TEST_F(AniUndoHistoryTest, UndoRedoAndTheEnds)
{
    EXPECT_FALSE(history.undo());
    EXPECT_TRUE(log.contains("AniRecorder::undo() - Reached beginning of undo history."));

    history.reset(dir.path().string());
    change("smooth aim (12 - 80)", "v1");
    writeWholeFile(dir.file("sub/ani_camera_dumps_no_id.krs"), "c1");
    EXPECT_EQ(history.getUndoName(), "smooth aim (12 - 80)");
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(readWholeFile(record), "v0");
    EXPECT_EQ(readWholeFile(dir.file("sub/ani_camera_dumps_no_id.krs")), "c0");
    EXPECT_EQ(history.getRedoName(), "smooth aim (12 - 80)");
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(readWholeFile(record), "v1");
    EXPECT_EQ(readWholeFile(dir.file("sub/ani_camera_dumps_no_id.krs")), "c1");
    EXPECT_FALSE(history.redo());
    EXPECT_TRUE(log.contains("AniRecorder::undo() - Already reached end of undo history."));
    EXPECT_EQ(restores, 2);

    // A change after an undo drops the way forward.
    EXPECT_TRUE(history.undo());
    change("add unit", "v2");
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(readWholeFile(record), "v0");
}

TEST_F(AniUndoHistoryTest, ThirtyStepsBackAtMost)
{
    for (int i = 1; i <= 35; ++i)
        change("change " + std::to_string(i), 'v' + std::to_string(i));
    int steps = 0;
    while (steps < 40 && history.undo())
        ++steps;
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(readWholeFile(record), "v5");
}

TEST_F(AniUndoHistoryTest, FailedWriteBackIsReported)
{
    change("remove unit", "v1");
    std::filesystem::remove(record);
    std::filesystem::create_directory(record); // a directory cannot be written over
    EXPECT_FALSE(history.undo());
    EXPECT_TRUE(log.contains("AniRecorder::restoreUndoEntry - Failed to write back file: " + record));
}

// A snapshot takes the regular files within the text limit: a pipe, a link
// to an endless device and a file past the limit are left where they are.
TEST_F(AniUndoHistoryTest, SnapshotsLeaveOutPipesDevicesAndHugeFiles)
{
    ASSERT_EQ(mkfifo(dir.file("pipe.krs").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("endless.krs"));
    const std::string huge = dir.file("huge.krs");
    writeWholeFile(huge, "h");
    std::filesystem::resize_file(huge, std::uintmax_t(norquell::filesystem::maxTextFileBytes) + 1);
    change("add unit", "v1");
    EXPECT_TRUE(log.contains(huge + " is larger than"));
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(readWholeFile(record), "v0");
    EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t(norquell::filesystem::maxTextFileBytes) + 1);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.krs")));
}

} // namespace
