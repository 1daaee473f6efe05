// Recording units into ani scripts: the written file, appending, the buffer
// limit and the refused names and paths.
#include "ani/Ani.h"

#include "core/FilePackageManager.h"

#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"
#include "units/Unit.h"
#include "visual/models/AnimationSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>

using game::Ani;
using game::ArmorUnit;

namespace
{

// Records a unit through Ani and compares the script files that result. A test names an Ani, calls
// startRecord, then run once per tick, and stopRecord, which closes the script; the text is then
// read back from the rec directory. Further tests cover appending to an older record, previous
// files that cannot be read, the buffer limit, refused names and paths, and calls made in the
// wrong state. The record path and the buffer limit are static in Ani and shared by all tests, so
// the fixture sets them before each test and resets them afterwards.
class AniRecordTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The directory is made before any recording starts, and the relative path rec has to lead
        // to this same place, since file() reads from there.
        std::filesystem::create_directories(dir.dir().path() / "rec");
        Ani::setRecordPath("rec");
        Ani::setRecordBufferLimit(Ani::defaultRecordBufferLimit);
    }
    void TearDown() override
    {
        Ani::setRecordPath(nullptr);
        Ani::setRecordBufferLimit(Ani::defaultRecordBufferLimit);
    }
    std::string file(const char *name) { return readWholeFile(dir.dir().file(std::string("rec/ani_") + name + ".krs")); }
    // Ticks a unit standing still.
    void recordStill(const char *name, int ticks, bool append = false, int keep = -1)
    {
        // Each call uses a new Ani, so an appended record can learn of the old ticks only from the
        // file. The unit never moves, which leaves the ticks without move lines and makes them
        // easy to count.
        Ani ani(nullptr, &unit);
        ani.setName(name);
        ani.startRecord(append, keep);
        for (int i = 0; i < ticks; ++i)
            ani.run();
        ani.stopRecord();
    }
    static int countOf(const std::string &text, const std::string &part)
    {
        int n = 0;
        // Matches are counted without overlap. The part must not be empty, or the search would
        // never advance.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    LoggedWorkingDir dir;
    LogCapture log;
    ArmorUnit unit{0};
};

TEST_F(AniRecordTest, ScriptedUnitWritesTheGoldenFile)
{
    Ani ani(nullptr, &unit);
    ani.setName("walk");
    // The place and rotation held at the start become the absolute aniWarp, aniHeight and aniRots
    // lines of the opening. The starting aim of 0.4 gets no line; an aim shows up only once it
    // changes in tick 2.
    unit.setPosition(Vector3(1, 2, 3));
    unit.setRotation(0, 359, 0);
    unit.setLastBoneAimDirection(0.4f);
    ani.startRecord(false, -1);
    for (int tick = 1; tick <= 70; ++tick)
    {
        if (tick == 2)
        {
            unit.setPosition(Vector3(1.5f, 2, 2.75f));
            // Going from 359 to 1 degree is written as a turn of 2, not -358, and the way back in
            // tick 3 as -2.
            unit.setRotation(0, 1, 0);
            unit.setLastBoneAimDirection(0.6f);
        }
        if (tick == 3)
        {
            unit.setPosition(Vector3(1.5f, 2.25f, 2.75f));
            unit.setRotation(0, 359, 0);
            // The shot and its target are left on the unit for the next run to write. By the end
            // of the recording the fire flag has been taken off again, as checked below.
            unit.setAniRecordFire(Vector3(4, 5, 6), nullptr, 0, 0);
            unit.setAniRecordFireTarget(Vector3(7, 8, -9));
        }
        if (tick == 4)
        {
            // Both requests arrive before the same run, yet they end up in separate ticks:
            // aniBlend in tick 4 and aniEndBlend in tick 5.
            unit.setAniRecordEndBlend(true); // no blend yet: kept for later
            unit.setAniRecordBlendAnimation(2);
        }
        ani.run();
    }
    ani.stopRecord();

    std::string expected = "#!krs -nopp\r\nscript ani_walk\r\n\r\nsub play_ani\r\n\r\naniStart\r\n"
                           "aniWarp s,1.000000,3.000000\r\naniHeight 2.000000\r\naniRots 0.000000,359.000000,0.000000\r\n"
                           "aniTick\r\n"
                           "aniMoveX 0.500000\r\naniMoveZ -0.250000\r\naniRotY 2.000000\r\naniAim 0.600000\r\naniTick\r\n"
                           "aniMoveY 0.250000\r\naniRotY -2.000000\r\n"
                           "aniFirePosition s,4.000000,6.000000\r\naniFireHeight 5.000000\r\n"
                           "aniFireTargetPosition s,7.000000,-9.000000\r\naniFireTargetHeight 8.000000\r\naniTick\r\n"
                           "aniBlend " + std::string(getAnimName(2)) + "\r\naniTick\r\n"
                           "aniEndBlend\r\naniTick\r\n";
    // The opening text above already holds five aniTick lines, so this loop adds the 65 quiet
    // ticks that make up 70. The seconds note follows the 67th.
    for (int tick = 6; tick <= 70; ++tick)
    {
        expected += "aniTick\r\n";
        if (tick == 67)
            expected += "\r\n// 1 secs \r\n";
    }
    expected += "aniWaitUntilAnisEnded\r\naniEnd\r\n\r\nendSub\r\n\r\nendScript\r\n\r\n";
    EXPECT_EQ(file("walk"), expected);
    EXPECT_FALSE(unit.hasAniRecordFire());
    EXPECT_FALSE(unit.isAniRecordEndBlend());
}

TEST_F(AniRecordTest, AppendingKeepsOrPadsTheOldTicks)
{
    const std::string marker = "\r\n// --- old record ends, last appended record starts ---\r\n\r\n";
    struct Case
    {
        int keep, ticks;
        bool padded;
        // The old record has 80 ticks and one is appended. Keeping 100 pads 20 ticks and gives
        // 101, keeping 50 cuts the rest and gives 51, and -1 keeps all 80 and gives 81. The
        // seconds note comes after tick 67, so the cut record has none.
        int seconds;
    } cases[] = {{100, 101, true, 1}, {50, 51, false, 0}, {-1, 81, false, 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.keep);
        // The old record is written anew for each case, or the ticks appended by the case before
        // would be counted as well.
        recordStill("old", 80);
        recordStill("old", 1, true, c.keep);
        std::string text = file("old");
        EXPECT_EQ(countOf(text, "aniTick\r\n"), c.ticks);
        EXPECT_EQ(countOf(text, "aniStart\r\n"), 1);
        std::string padding = "// autopadding...\r\n";
        for (int i = 0; i < 20; ++i)
            padding += "aniTick\r\n";
        EXPECT_EQ(text.find(padding + marker) != std::string::npos, c.padded);
        EXPECT_EQ(countOf(text, "// 1 secs \r\n"), c.seconds);
        // The marker comes right after the kept ticks, the new tick after it.
        size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(countOf(text.substr(0, at), "aniTick\r\n"), c.ticks - 1);
        // The appended part opens with an absolute position, not with a second aniStart, so play
        // goes on from wherever the new recording began.
        EXPECT_EQ(text.substr(at + marker.size(), 8), "aniWarp ");
    }
    int backups = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.dir().path() / "rec"))
        backups += std::regex_match(entry.path().filename().string(), std::regex("ani_old\\.krs_[0-9]+_\\.bak"));
    // The digits in a backup's name are not known here, so the names are matched by pattern and
    // only a minimum is asked for.
    EXPECT_GE(backups, 1);
}

// A previous record the game cannot take whole (larger than the text limit,
// a link to an endless device, a pipe) is refused with a line before any
// backup is made; it is neither copied nor overwritten, and nothing records.
TEST_F(AniRecordTest, APreviousRecordTooLargeOrNoFileIsLeftAlone)
{
    namespace fs = std::filesystem;
    const fs::path rec = dir.dir().path() / "rec";
    {
        std::ofstream(rec / "ani_huge.krs") << "aniStart\r\n";
    }
    // One byte above the limit is the smallest size that must be refused.
    fs::resize_file(rec / "ani_huge.krs", uintmax_t(norquell::filesystem::maxTextFileBytes) + 1); // sparse
    fs::create_symlink("/dev/zero", rec / "ani_zero.krs");
    // Opening a pipe that has no writer would block, so the recorder has to look at the kind of
    // file before it opens it.
    ASSERT_EQ(mkfifo((rec / "ani_pipe.krs").c_str(), 0600), 0);
    struct Case
    {
        const char *name;
        const char *line;
    } cases[] = {{"huge", "rec/ani_huge.krs is larger than 67108864 bytes, not read."},
                 {"zero", "rec/ani_zero.krs is not a regular file, not read."},
                 {"pipe", "rec/ani_pipe.krs is not a regular file, not read."}};
    // A fresh record is refused just like an appended one, because it too would have to back up
    // the previous file first.
    for (const Case &c : cases)
        for (bool append : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (append ? " appended" : ""));
            log.clear();
            Ani ani(nullptr, &unit);
            ani.setName(c.name);
            ani.startRecord(append, -1);
            EXPECT_FALSE(ani.isRecording());
            EXPECT_TRUE(log.contains(std::string("Ani::startRecord - ") + c.line, 1));
            EXPECT_TRUE(log.contains("Ani::startRecord - Record not started, the previous record cannot be taken: rec/ani_" +
                                         std::string(c.name) + ".krs",
                                     1));
        }
    EXPECT_EQ(fs::file_size(rec / "ani_huge.krs"), uintmax_t(norquell::filesystem::maxTextFileBytes) + 1);
    // Had the link or the pipe been replaced by a new record, it would now be a regular file.
    EXPECT_TRUE(fs::is_symlink(rec / "ani_zero.krs"));
    EXPECT_TRUE(fs::is_fifo(rec / "ani_pipe.krs"));
    int backups = 0;
    for (const auto &entry : fs::directory_iterator(rec))
        backups += entry.path().filename().string().find(".bak") != std::string::npos;
    EXPECT_EQ(backups, 0);
}

TEST_F(AniRecordTest, FullBufferStopsRecordingButClosesTheFile)
{
    // Seventy aniTick lines of 9 bytes each come to 630 bytes, so the limit of 300 is reached well
    // before the last tick.
    Ani::setRecordBufferLimit(300);
    recordStill("long", 70);
    std::string text = file("long");
    EXPECT_LT(text.size(), 400u);
    const std::string closing = "aniTick\r\naniWaitUntilAnisEnded\r\naniEnd\r\n\r\nendSub\r\n\r\nendScript\r\n\r\n";
    // Without this check a shorter text would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    // The ticks run after the limit was reached must not log the message again.
    EXPECT_EQ(log.count("Maximum allocated record buffer size limit reached."), 1);
}

// The refusals of unsafe names and paths are ours.
TEST_F(AniRecordTest, UnsafeNamesAndPathsAreRefused)
{
    for (const char *name : {"a/b", "a\\b", "..", "a..b", "a\rb", "a\nb", "a;b", "a\"b", "a'b", "a b", "a\tb"})
    {
        SCOPED_TRACE(name);
        Ani ani(nullptr, &unit);
        ani.setName(name);
        EXPECT_EQ(ani.getName(), nullptr);
        // A refused name leaves the Ani without one, and an Ani without a name does not start
        // recording.
        ani.startRecord(false, -1);
        EXPECT_FALSE(ani.isRecording());
    }
    for (const char *path : {"/tmp", "../rec", "rec/../../x", "\\x"})
    {
        SCOPED_TRACE(path);
        Ani::setRecordPath(path);
        // A refused path leaves the one set before in force; it does not clear it.
        EXPECT_STREQ(Ani::getRecordPath(), "rec");
    }
    Ani::setRecordPath("Data/Record");
    EXPECT_STREQ(Ani::getRecordPath(), "Data/Record");
}

TEST_F(AniRecordTest, MisuseLogsAndChangesNothing)
{
    Ani ani(nullptr, &unit);
    ani.stopRecord();
    EXPECT_TRUE(log.contains("Ani::stopRecord - Cannot stop record, ani is not recording."));
    ani.cancelRecord();
    EXPECT_TRUE(log.contains("Ani::stopRecord - Cannot cancel record, ani is not recording."));
    ani.stopPlay();
    EXPECT_TRUE(log.contains("Ani::stopRecord - Cannot stop play, ani is not playing."));
    ani.setName("busy");
    ani.startRecord(false, -1);
    // Recording and playing exclude each other, so play is refused while the record is still open.
    ani.startPlay();
    EXPECT_TRUE(log.contains("Ani::startPlay - Cannot start play, ani already recording or playing."));
    ani.cancelRecord();
    EXPECT_TRUE(file("busy").empty()); // the marker of a new record stays empty

    // Without a record path the ticks are recorded but nothing is written.
    Ani::setRecordPath(nullptr);
    ani.startRecord(false, -1);
    EXPECT_TRUE(log.contains("Ani::startRecord - Record path or ani name null."));
    ani.run();
    ani.stopRecord();
    EXPECT_TRUE(log.contains("Ani::stopRecord - Record path or ani name null."));
    EXPECT_FALSE(ani.isRecording());
}

} // namespace
