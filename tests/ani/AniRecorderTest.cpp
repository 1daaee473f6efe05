// The animation recorder on a record directory of its own: set names from
// the id file, units added to and removed from the batch script, script
// text put into a tick, undo and redo, and camera dumps.
#include "ani/Ani.h"
#include "ani/AniRecordSet.h"
#include "ani/AniRecorder.h"

#include "core/LinkedList.h"
#include "game/Game.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestHelpers.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Drives the animation recorder together with a real game, its unit list and the ani manager, on a
// record directory of the test's own. A test writes the id file first, because the recorder reads
// it while being constructed and derives its file names from it. Units are then added, removed,
// recorded or undone through the recorder, and the outcome is checked in its slots, in the script
// files on disk and in the log. The script manager and the record path are global, so SetUp and
// TearDown both reset them.
class AniRecorderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        // The game is built last, when the mission definitions, the record directory and the
        // record path are in place.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        fs::create_directories(dir.dir().path() / "rec");
        game::Ani::setRecordPath("rec");
        game = std::make_unique<game::Game>();
    }
    void TearDown() override
    {
        // The recorder was built on a raw pointer to the game, so it has to go before the game is
        // cleaned up and destroyed.
        recorder.reset();
        game->cleanup();
        game.reset();
        game::Ani::setRecordPath(nullptr);
        ScriptManager::cleanInstance();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on to build a recorder.
    void writeId(const std::string &text) { std::ofstream(dir.dir().file("rec/aniid.txt")) << text; }
    std::string read(const std::string &name) { return readWholeFile(dir.dir().file("rec/" + name)); }
    bool exists(const std::string &name) { return fs::exists(dir.dir().path() / "rec" / name); }
    game::Unit *addUnit(const std::string &id)
    {
        auto *unit = new game::ArmorUnit(0);
        unit->setIdString(id.c_str());
        // The unit stays in the game's list until a test removes it; from then on the test has to
        // delete it.
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    static int count(LinkedList *list)
    {
        int n = 0;
        // This moves the list's own iteration position, so it must not be called from within a
        // loop over the same list.
        for (list->resetIteration(); list->hasNextItem(); list->nextItem())
            ++n;
        return n;
    }

    LoggedWorkingDir dir;
    LogCapture log;
    // Members are destroyed in reverse order, so even without TearDown the recorder would go
    // before the game, and both before the log and the directory.
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::AniRecorder> recorder;
};
} // namespace

TEST_F(AniRecorderTest, TheIdFileNamesTheSetsFiles)
{
    struct Case
    {
        const char *idFile; // null: none
        const char *id;
        const char *error;
    };
    // The third id has 31 characters and is taken; the fourth adds one more and falls back to
    // no_id, as a missing file does.
    const Case cases[] = {
        {nullptr, "no_id", "AniRecorder::setRecords - Failed to open aniid.txt file."},
        {"// a comment\n\nscene_1\n", "scene_1", nullptr},
        {"abcdefghijklmnopqrstuvwxyz01234\n", "abcdefghijklmnopqrstuvwxyz01234", nullptr},
        {"abcdefghijklmnopqrstuvwxyz012345\n", "no_id", "AniRecorder::setRecords - aniid.txt contained an invalid id string."},
    };
    for (const Case &c : cases)
    {
        // The file of the case before is removed, or the case without an id file would find an old
        // one.
        fs::remove(dir.dir().file("rec/aniid.txt"));
        if (c.idFile != nullptr)
            writeId(c.idFile);
        log.clear();
        recorder = std::make_unique<game::AniRecorder>(game.get());
        EXPECT_EQ(recorder->getIdString(), c.id);
        EXPECT_EQ(recorder->getBatchFile(), std::string("rec/ani_batch_file_") + c.id + ".krs");
        EXPECT_EQ(recorder->getCameraDumpFile(), std::string("rec/ani_camera_dumps_") + c.id + ".krs");
        // The batch script is there as soon as the recorder is built, still without a unit block.
        EXPECT_EQ(read(std::string("ani_batch_file_") + c.id + ".krs"), game::makeAniBatchFile(c.id));
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.contains(c.error, 1)) << c.error;
        }
        recorder.reset();
    }
}

TEST_F(AniRecorderTest, UnitsJoinAndLeaveTheBatchScriptAndComeBackFromIt)
{
    writeId("set\n");
    recorder = std::make_unique<game::AniRecorder>(game.get());
    std::vector<game::Unit *> units;
    // There are 32 slots, 0 to 31, so the last of these 33 units must be turned away with an
    // error, leaving the others in place.
    for (int i = 0; i < 33; ++i)
        units.push_back(addUnit('u' + std::to_string(i)));
    for (game::Unit *unit : units)
        recorder->addAniRecord(unit);
    EXPECT_TRUE(log.contains("AniRecorder::addAniRecord - Maximum ani limit reached.", 2));
    EXPECT_EQ(recorder->getRecordNumber(units[31]), 31);
    EXPECT_EQ(recorder->getRecordNumber(units[32]), -1);
    EXPECT_TRUE(exists("ani_record_0_set.krs")) << "a first record of one tick";
    const std::string batch = read("ani_batch_file_set.krs");
    EXPECT_NE(batch.find("\r\n// <--- START-ANI-ID-3 --->\r\nsetUnitByIdString u3\r\nshowUnit\r\nstartAniPlay record_3_set\r\n"
                         "restoreUnit\r\n// <--- END-ANI-ID-3 --->\r\n"),
              std::string::npos);
    // The caller owns the list that getUnits returns, hence the unique_ptr.
    std::unique_ptr<LinkedList> listed(recorder->getUnits());
    EXPECT_EQ(count(listed.get()), 32);

    recorder->removeAniRecord(units[3]);
    EXPECT_EQ(recorder->getRecordNumber(units[3]), -1);
    // The space after the 3 keeps the search from hitting the blocks of units 30 and 31.
    EXPECT_EQ(read("ani_batch_file_set.krs").find("START-ANI-ID-3 "), std::string::npos);
    EXPECT_TRUE(exists("ani_record_3_set.krs")) << "the record file stays";

    // Loaded again, the slots come from the batch script.
    recorder->reloadRecords();
    // Slot numbers are read from the blocks and not counted anew: unit 4 keeps slot 4 although
    // slot 3 is now empty.
    EXPECT_EQ(recorder->getRecordNumber(units[4]), 4);
    EXPECT_EQ(recorder->getRecordNumber(units[3]), -1);
    // The freed slot is the next one taken.
    recorder->addAniRecord(units[32]);
    // This unit was refused while all slots were full; now it fills the gap at 3.
    EXPECT_EQ(recorder->getRecordNumber(units[32]), 3);
}

TEST_F(AniRecorderTest, ScriptTextGoesIntoTheCurrentTickAndTheRangeIsClamped)
{
    writeId("set\n");
    recorder = std::make_unique<game::AniRecorder>(game.get());
    game::Unit *unit = addUnit("walker");
    recorder->addAniRecord(unit);
    recorder->addScriptCommand(unit, "aniMark hello\r\n");
    const std::string record = read("ani_record_0_set.krs");
    const size_t mark = record.find("aniMark hello\r\n");
    ASSERT_NE(mark, std::string::npos);
    // The inserted line is 15 bytes long with its line end, so the first aniTick has to follow it
    // directly. Text placed after that aniTick would belong to the next tick.
    EXPECT_EQ(record.find("aniTick\r\n"), mark + 15) << "before the first tick's end";

    // An end before the current tick is pulled up to it. The range is then empty and its text
    // shows a single number.
    recorder->setEndTick(-5);
    EXPECT_EQ(recorder->getEndTick(), recorder->getCurrentTick());
    EXPECT_EQ(recorder->getTickRangeText(), "0");
    // An end past the record is pulled back to its length, and the text shows both ends.
    recorder->setEndTick(1000000);
    EXPECT_EQ(recorder->getEndTick(), recorder->getLength());
    EXPECT_EQ(recorder->getTickRangeText(), "0 - " + std::to_string(recorder->getLength()));
}

TEST_F(AniRecorderTest, UndoAndRedoWalkTheHistory)
{
    writeId("set\n");
    recorder = std::make_unique<game::AniRecorder>(game.get());
    game::Unit *unit = addUnit("walker");
    recorder->addAniRecord(unit);
    // The batch script is kept in both states, so that undo and redo can be compared with the
    // whole file and not just with the recorder's slots.
    const std::string withUnit = read("ani_batch_file_set.krs");
    recorder->removeAniRecord(unit);
    const std::string without = read("ani_batch_file_set.krs");
    ASSERT_NE(withUnit, without);

    EXPECT_TRUE(recorder->undo());
    EXPECT_EQ(read("ani_batch_file_set.krs"), withUnit);
    // After an undo, the redo name is that of the step just taken back.
    EXPECT_EQ(recorder->getRedoName(), "remove unit");
    EXPECT_TRUE(recorder->redo());
    EXPECT_EQ(read("ani_batch_file_set.krs"), without);
    // At the newest state redo changes nothing, returns false and logs the message about the undo
    // history.
    EXPECT_FALSE(recorder->redo());
    EXPECT_TRUE(log.contains("AniRecorder::undo() - Already reached end of undo history.", 2));

    // Together with the adding and removing above, this is more than the history holds. Only the
    // newest 30 steps can be undone, and undo then returns false, which ends the loop below.
    for (int i = 0; i < 35; ++i)
        recorder->addUndoHistory("change " + std::to_string(i));
    int steps = 0;
    while (recorder->undo())
        ++steps;
    EXPECT_EQ(steps, 30);
}

TEST_F(AniRecorderTest, CameraDumpsTakeTheSmallestFreeNumber)
{
    writeId("set\n");
    recorder = std::make_unique<game::AniRecorder>(game.get());
    EXPECT_EQ(recorder->dumpCameraPosition(), 0);
    EXPECT_EQ(recorder->dumpCameraPosition(), 1);
    EXPECT_EQ(recorder->dumpCameraPosition(), 2);
    recorder->removeCameraDump(1);
    // The gap left by dump 1 is filled before a number after 2 is used.
    EXPECT_EQ(recorder->dumpCameraPosition(), 1);

    std::string two = game::makeAniCameraDumpFile("set");
    game::insertAniCameraDumpBlock(two, game::makeAniCameraDumpBlock(2, {}));
    game::insertAniCameraDumpBlock(two, game::makeAniCameraDumpBlock(10, {}));
    // The dump file is replaced behind the recorder's back; the list below shows the new numbers,
    // so they are read from the file on each call. Binary mode keeps the line ends as they were
    // built.
    std::ofstream(dir.dir().file("rec/ani_camera_dumps_set.krs"), std::ios::binary) << two;
    std::unique_ptr<LinkedList> list(recorder->getCameraDumpList());
    std::vector<std::string> numbers;
    while (!list->isEmpty())
    {
        // The entries are strings made with new[] that now belong to the caller, so each is copied
        // into numbers before it is freed.
        char *text = static_cast<char *>(list->popFirst());
        numbers.push_back(text);
        delete[] text;
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "10"}));

    // A dump file that is a link to an endless device is refused unread.
    std::filesystem::remove(dir.dir().file("rec/ani_camera_dumps_set.krs"));
    std::filesystem::create_symlink("/dev/zero", dir.dir().file("rec/ani_camera_dumps_set.krs"));
    EXPECT_EQ(recorder->dumpCameraPosition(), -1);
    EXPECT_TRUE(log.contains("AniRecorder - rec/ani_camera_dumps_set.krs is not a regular file, not read.", 1));
    EXPECT_TRUE(log.contains("AniRecorder::dumpCameraPosition - File load failed.", 1));
}

TEST_F(AniRecorderTest, AUnitLeavingTheGameTakesItsAnisAlong)
{
    game::Unit *unit = addUnit("walker");
    game::AniManager *manager = game::AniManager::getInstance();
    ASSERT_NE(manager, nullptr);
    manager->createAni(unit)->setName("walk");
    game->getUnitList()->removeUnit(unit);
    // Removing the unit from the list is enough to delete its anis, before the unit itself is
    // deleted. Otherwise the manager would keep an ani pointing at a freed unit.
    EXPECT_EQ(manager->getAniByName("walk"), nullptr);
    delete unit;
}

// The recorder looks its Anis up at each use: a script stopping a slot's ani
// by name, a unit of the set leaving the game and the unit being recorded
// leaving it all leave the recorder with an empty slot, not a freed Ani.
TEST_F(AniRecorderTest, AnisDeletedBehindTheRecordersBackLeaveEmptySlots)
{
    writeId("set\n");
    recorder = std::make_unique<game::AniRecorder>(game.get());
    game::Unit *walker = addUnit("walker");
    game::Unit *runner = addUnit("runner");
    game::Unit *sitter = addUnit("sitter");
    recorder->addAniRecord(walker);
    recorder->addAniRecord(runner);
    recorder->addAniRecord(sitter);
    ASSERT_EQ(recorder->getRecordNumber(sitter), 2);

    int value = 0, secondary = 0;
    // The recorder names its anis after slot and set, so record_0_set is the walker's. Stopping it
    // by script deletes the ani and empties slot 0. The two result values are not used here.
    game->getGameScripting()->runSingleSimpleStringCommand("stopAniPlay", "record_0_set", &value, &secondary);
    EXPECT_EQ(recorder->getRecordNumber(walker), -1);

    game->getUnitList()->removeUnit(runner);
    delete runner;
    EXPECT_EQ(recorder->getRecordNumber(runner), -1);
    std::unique_ptr<LinkedList> listed(recorder->getUnits());
    // Slots 0 and 1 are empty by now, so only the sitter is still listed.
    EXPECT_EQ(count(listed.get()), 1);

    // Recording the last one when it leaves: the record is dropped, the
    // recorder stops at its next tick.
    recorder->record(sitter);
    ASSERT_TRUE(recorder->isRecording());
    game->getUnitList()->removeUnit(sitter);
    delete sitter;
    // The manager runs first, then the recorder, which finds its ani gone and ends the recording
    // in its own run.
    game::AniManager::getInstance()->run();
    recorder->run();
    EXPECT_FALSE(recorder->isRecording());
    // Play and stop must cope with a set in which every slot is empty.
    recorder->play();
    recorder->stop();
    listed.reset(recorder->getUnits());
    EXPECT_EQ(count(listed.get()), 0);
}
