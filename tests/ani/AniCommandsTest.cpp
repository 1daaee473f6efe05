// The animation commands over a Game: a record made by script commands and
// played back on another unit, the null-ani reports, the rotation texts,
// and the wait at the end that a leap releases.
#include "ani/Ani.h"

#include "game/Game.h"
#include "terrain/GameMap.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestHelpers.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "items/PartType.h"
#include "items/PartTypeParser.h"
#include "items/Projectile.h"
#include "tests/support/PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the animation commands the way a mission would: run() wraps command lines in a small
// script and executes it, and manager->run() then advances the recordings and plays by a tick.
// Each test gets a fresh Game with a flat map, its own working directory and a log it can search.
// Script manager, record path and global offset are static state shared between tests, so SetUp
// and TearDown put them back. Results are read from unit positions, the log, the manager's anis
// and the record file.
class AniCommands : public ::testing::Test
{
  protected:
    // The script manager is cleaned before the Game is made, so no script of an earlier test is
    // left. The rec directory has to exist by the time a record is written into it.
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        std::filesystem::create_directories(dir.dir().path() / "rec");
        game::Ani::setRecordPath("rec");
        game = std::make_unique<game::Game>();
        // A flat 64 x 64 map of 1 unit cells around the origin.
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        manager = game::AniManager::getInstance();
    }
    // The Game goes first, while the part types and the script manager still exist. The record
    // path and the global offset and rotation are static and would otherwise carry over into the
    // next test.
    void TearDown() override
    {
        game->cleanup();
        game.reset();
        // Set by the one test that calls createPartTypes; the others have none to delete.
        if (partTypes)
            game::deletePartTypes();
        game::Ani::setRecordPath(nullptr);
        game::Ani::resetGlobalOffsetAndRotation();
        ScriptManager::cleanInstance();
    }
    game::Unit *addUnit()
    {
        auto *unit = new game::ArmorUnit(0);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // Runs the lines as a script for the unit (null: none) up to its end.
    void run(const std::string &lines, game::Unit *unit = nullptr)
    {
        const std::string text = "script cmd\nsub main\n" + lines + "\nendSub\nendScript\n";
        ScriptManager::getInstance()->loadScripts("cmd.krs", text.c_str(), int(text.size()), true);
        ScriptProcess *process = unit != nullptr ? game->getGameScripting()->startUnitScript(unit, "cmd", "main")
                                                 : game->getGameScripting()->startNonUnitScript("cmd", "main");
        ASSERT_NE(process, nullptr);
        for (int pass = 0; pass < 50 && !process->isFinished(); ++pass)
            process->getScript()->run(process, false);
        game::GameScripting::deleteProcess(process);
    }

    LoggedWorkingDir dir;
    LogCapture log;
    std::unique_ptr<game::Game> game;
    game::AniManager *manager = nullptr;
    std::vector<uint16_t> heights, floors;
    bool partTypes = false;
};
} // namespace

// Walks a unit while recording, loads the written file as a script and plays it on a second unit.
// The two paths are then compared tick by tick, after finding by how many ticks the play lags
// behind the walk.
TEST_F(AniCommands, ARecordPlaysBackOnAnotherUnitTickForTick)
{
    game::Unit *walker = addUnit();
    walker->setPosition(Vector3(10, 0, 10));
    run("startAniRecord square", walker);
    // A square of side 4 walked over three seconds, one side a second.
    std::vector<Vector3> walked;
    // At 67 ticks a second, tick 67 gives t = 1 and the corner (14, 10), tick 134 gives (14, 14)
    // and tick 201 gives t = 3 and (10, 14). The walk stops there with three sides done; the
    // remainder by 268, four seconds, never wraps.
    for (int tick = 1; tick <= 201; ++tick)
    {
        const float t = float(tick % 268) / 67.0f;
        Vector3 at(10, 0, 10);
        if (t < 1)
            at.x += 4 * t;
        else if (t < 2)
            at = Vector3(14, 0, 10 + 4 * (t - 1));
        else
            at = Vector3(14 - 4 * (t - 2), 0, 14);
        // The position is set before the manager runs, so that the record of this tick sees it.
        walker->setPosition(at);
        manager->run();
        walked.push_back(at);
    }
    run("stopAniRecord square");
    ASSERT_TRUE(std::filesystem::exists(dir.dir().path() / "rec" / "ani_square.krs"));
    const std::string record = readWholeFile(dir.dir().file("rec/ani_square.krs"));
    // startAniPlay looks for a script with "ani_" before the given name, so the record must be
    // loaded before "square" can be played.
    ScriptManager::getInstance()->loadScripts("rec/ani_square.krs", record.c_str(), int(record.size()), true);

    game::Unit *actor = addUnit();
    // Starts far from the walked square, so matching positions can only come from the play.
    actor->setPosition(Vector3(-20, 0, -20));
    run("startAniPlay square", actor);
    std::vector<Vector3> played;
    for (size_t i = 0; i < walked.size(); ++i)
    {
        manager->run();
        played.push_back(actor->getPosition());
    }
    EXPECT_FALSE(log.contains("AnimationScripting::process - Unknown command."));
    // The record's ticks line up with the play's, whatever the first one.
    int offset = -1;
    // Neighbouring ticks lie 4 / 67, about 0.06, apart, far more than the tolerance of 0.0001. On
    // a straight side only one shift can therefore match, and tick index 10 is well inside the
    // first side.
    for (int k = 0; k < 3 && offset < 0; ++k)
        if (walked[10].getDistanceTo(played[10 + k]) < 1e-4f)
            offset = k;
    // Has to stop the test: a shift of -1 would make the index below start before the first played
    // position.
    ASSERT_GE(offset, 0) << "played " << played[10].x << "," << played[10].z;
    // With a shift of 1, 200 of the 201 positions are compared; the last walked one has no played
    // partner.
    for (size_t i = 0; i + offset < played.size(); ++i)
        EXPECT_LT(walked[i].getDistanceTo(played[i + offset]), 1e-4f) << "tick " << i;
}

// A hand-written ani sets the muzzle and target, fires and ticks once. Three manager runs are more
// than it needs, so a count of exactly one also shows that the shot is not repeated.
TEST_F(AniCommands, APlayedShotLeavesAsAProjectileOfTheWeapon)
{
    serveFiles({{"Data/Parts/partlist.txt", ""}});
    game::createPartTypes();
    // Tells TearDown to delete the part types, also when an ASSERT further down leaves the test
    // early.
    partTypes = true;
    // The weapon names its bullet by id, so both parts are needed for the shot to become a
    // projectile.
    const std::string parts = "part : Bull\n{\ntype = Bull\nid = B_Pel\npathtype = ray\n}\n"
                              "part : Weap\n{\ntype = Weap\nid = W_Pel\nbullettype = B_Pel\nrange = 12\n}\n";
    game::PartTypeParser parser;
    parser.loadPartTypesFromMemory("Data/Parts/pel.krp", parts.data(), parts.size());
    const std::string ani = "script ani_shot\nsub play_ani\naniStart\naniFirePosition 1,2\naniFireHeight 1\n"
                            "aniFireTargetPosition 5,2\naniFireTargetHeight 1\naniFireProjectile W_Pel\naniTick\n"
                            "aniEnd\nendSub\nendScript\n";
    ScriptManager::getInstance()->loadScripts("ani_shot.krs", ani.c_str(), int(ani.size()), true);
    game::Unit *actor = addUnit();
    run("startAniPlay shot", actor);
    for (int t = 0; t < 3; ++t)
        manager->run();
    ASSERT_EQ(game->getProjectileList()->getProjectiles().size(), 1u);
    EXPECT_FALSE(log.contains("AnimationScripting::process - aniFireProjectile, reference to unloaded part type."));
}

namespace
{
// Tells where the unit stood each time its marks were lifted and painted.
struct MarkRecorder : game::ArmorUnitActor
{
    using ArmorUnitActor::ArmorUnitActor;
    // Neither override calls the base class, so the map stays unmarked and the calls are merely
    // noted. Both write to one list, which keeps their order relative to each other.
    void removeUnitObstacle(game::Unit &unit) override { marks.push_back("lift " + at(unit)); }
    void addUnitObstacle(game::Unit &unit) override { marks.push_back("paint " + at(unit)); }
    // Rounds x to a whole number, so a tiny float error does not change the text: 2.9999 gives
    // "3".
    static std::string at(const game::Unit &unit) { return std::to_string(int(std::lround(unit.getPosition().x))); }
    std::vector<std::string> marks;
};
} // namespace

// Expects one lift and one paint for the whole play, in that order and both at the end position.
// For an end at x = 3 the list is "lift 3", "paint 3".
TEST_F(AniCommands, TheUnitMarksTheMapWhereThePlayLeftIt)
{
    MarkRecorder actor(game->getUnitWorld());
    // The slot holds a plain pointer to a local object, so it is set back to null before the test
    // returns.
    game::setUnitActorSlot(0, &actor);
    game::ArmorUnitType walkerType;
    const std::string ani = "script ani_step\nsub play_ani\naniStart\naniMoveX 3.0\naniTick\naniEnd\nendSub\n"
                            "endScript\n";
    ScriptManager::getInstance()->loadScripts("ani_step.krs", ani.c_str(), int(ani.size()), true);
    game::Unit *walker = addUnit();
    walker->setUnitType(&walkerType);
    run("startAniPlay step", walker);
    for (int t = 0; t < 4; ++t)
        manager->run();
    const std::string to = MarkRecorder::at(*walker);
    // Without this, a unit that never moved would pass the next check with "lift 0", "paint 0".
    EXPECT_NE(to, "0");
    EXPECT_EQ(actor.marks, (std::vector<std::string>{"lift " + to, "paint " + to}));
    // The unit points to walkerType on this stack frame. It is taken out of the list and deleted
    // here, before TearDown cleans up the Game and its units.
    game->getUnitList()->removeUnit(walker);
    delete walker;
    game::setUnitActorSlot(0, nullptr);
}

// The lines run without a unit, so no ani belongs to them. Each must leave a message carrying its
// own command name.
TEST_F(AniCommands, PlaybackCommandsWithoutAnAniSayWhichAndDoNothing)
{
    const char *const lines[] = {"aniStart", "aniEnd", "aniHeight 1.0", "aniMoveX 1.0", "aniRotY 1.0",
                                 "aniEndAim", "aniEndBlend", "aniAxis 1.0", "aniOnGround", "aniWarpToPosition"};
    for (const char *line : lines)
    {
        // Cleared for each line, so a message of the previous command cannot satisfy the check.
        log.clear();
        run(line);
        // Cuts at the first space: "aniHeight 1.0" gives "aniHeight". In "aniStart" find returns
        // npos and substr keeps the whole text.
        const std::string name = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_TRUE(log.contains("AnimationScripting::process - " + name + " called for null ani.", 1)) << line;
    }
    // The tick, mark and wait commands leave every ani alone without one.
    log.clear();
    run("aniTick\naniMark here\naniWaitUntilAnisEnded");
    EXPECT_FALSE(log.contains("null ani"));
}

// Beyond the rotations, the table covers bad or missing parameters of other commands, each with
// the message it must log.
TEST_F(AniCommands, RotationTextsNeedThreeNumbers)
{
    struct Case
    {
        const char *line;
        const char *error;
    };
    // Two numbers or one are refused as a bad parameter. Four get past the parameter check and
    // fail only for want of an ani, which shows that the text is checked first and that an extra
    // number does not spoil it.
    const Case cases[] = {
        {"aniRots 1,2", "AnimationScripting::process - aniRots parameter bad."},
        {"aniRots 7", "AnimationScripting::process - aniRots parameter bad."},
        {"aniRots 1,2,3,4", "AnimationScripting::process - aniRots called for null ani."},
        {"aniAnim no_such_animation", "AnimationScripting::process - aniAnim parameter bad, anim with given name does not exist."},
        {"aniWarp nowhere", "GameScripting::process - Missing or bad aniWarp parameter."},
        {"stopAniPlay ghost", "AnimationScripting::process - stopAniPlay, no ani found with given name."},
        {"startAniPlay walk", "AnimationScripting::process - Attempt to call startAniPlay for null unit."},
        {"aniFireProjectile", "AnimationScripting::process - aniFireProjectile parameter missing, weapon name expected."},
    };
    for (const Case &c : cases)
    {
        log.clear();
        run(c.line);
        EXPECT_TRUE(log.contains(c.error, 1)) << c.line;
    }
}

// The script's current position is set twice. The source must keep x = 3 from the first setting
// after the second has changed it, while the target takes z = 6.
TEST_F(AniCommands, TheGlobalOffsetAndRecordPathAreSetByScripts)
{
    run("setPosition s,3,4\nsetGlobalAniOffsetSourceToPosition\nsetPosition s,5,6\nsetGlobalAniOffsetTargetToPosition\n"
        "setValue 90\nsetGlobalAniRotationToValue");
    EXPECT_FLOAT_EQ(game::Ani::getGlobalOffsetSource().x, 3.0f);
    EXPECT_FLOAT_EQ(game::Ani::getGlobalOffsetTarget().z, 6.0f);
    EXPECT_FLOAT_EQ(game::Ani::getGlobalRotation(), 90.0f);
    // Runs as a new script, so the reset acts on values left by an earlier one. The path must
    // still be readable after run() has deleted the process that set it.
    run("resetGlobalAniOffsetAndRotation\nsetAniRecordPath other");
    EXPECT_FLOAT_EQ(game::Ani::getGlobalRotation(), 0.0f);
    EXPECT_STREQ(game::Ani::getRecordPath(), "other");
}

// An ani whose own script stops it (by its name or all anis at once) ends
// there: its process runs no further line and is deleted, with the Ani when
// it was stopped by name, once its run returns; the other anis keep playing
// or stop as the command says.
TEST_F(AniCommands, AnAniStoppingItselfEndsWhenItsRunReturns)
{
    struct Case
    {
        const char *command;
        bool aniStays, otherPlays;
    };
    // Stopping by name removes the ani and leaves the other playing. Stopping all keeps both anis
    // in the manager, ended.
    const Case cases[] = {
        {"stopAniPlay self", false, true},
        {"stopAllAniPlay", true, false},
    };
    for (const Case &c : cases)
    {
        const std::string self = std::string("script ani_self\nglobal int,after\nsub play_ani\naniTick\n") +
                                 c.command + "\nsetValue 1\nsetVariable after\nendSub\nendScript\n";
        // Three ticks, so that after the two manager runs below this ani still plays unless the
        // command stopped it.
        const std::string other = "script ani_other\nsub play_ani\naniTick\naniTick\naniTick\nendSub\nendScript\n";
        ScriptManager::getInstance()->loadScripts("self.krs", self.c_str(), int(self.size()), true);
        ScriptManager::getInstance()->loadScripts("other.krs", other.c_str(), int(other.size()), true);
        game::Unit *unit = addUnit();
        game::Unit *watcher = addUnit();
        run("startAniPlay self", unit);
        run("startAniPlay other", watcher);
        ASSERT_NE(manager->getAniByName("self"), nullptr) << c.command;
        manager->run();
        manager->run();
        // Starts at -1 so that the 0 expected below must have been read from the script variable.
        int after = -1;
        EXPECT_TRUE(Script::getGlobalIntVariableValue("after", &after));
        EXPECT_EQ(after, 0) << c.command << ": the stopped script ran on";
        EXPECT_FALSE(unit->isAniPlaying()) << c.command;
        game::Ani *stopped = manager->getAniByName("self");
        EXPECT_EQ(stopped != nullptr, c.aniStays) << c.command;
        if (stopped != nullptr)
        {
            EXPECT_TRUE(stopped->hasPlayEnded());
        }
        game::Ani *played = manager->getAniByName("other");
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->isPlaying(), c.otherPlays) << c.command;
        // One more run after the stop, to show that the manager copes with the ended or deleted
        // ani and that no stack complaint is logged.
        manager->run();
        EXPECT_FALSE(log.contains("stack not empty")) << c.command;
        run("stopAllAniPlay");
        // Both names are used again by the next case, so leftovers must go, or getAniByName could
        // find the old ani. "self" is already gone after the first case, hence the null check.
        for (const char *name : {"self", "other"})
            if (game::Ani *ani = manager->getAniByName(name))
                manager->deleteAni(ani);
    }
}
