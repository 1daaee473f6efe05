// The mission and position commands over a Game in combat on a flat map:
// counters, hostility, spawns, checkpoint, the unit counts around positions,
// the position register's moves, reads, slot and variables, and the map
// objectives and portals.
#include "tests/support/ScriptLines.h"
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Building.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameTickSteps.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/MapScripting.h"
#include "scripting/MissionQueries.h"
#include "scripting/PositionScripting.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace
{
// Records what the game reports through onMissingCall as "call <- argument" texts. A set collapses
// repeats, so a lookup with count gives 0 or 1. Tick steps are ignored.
struct MissingCalls : IGameTestHook
{
    void onTickStep(GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        // Both views are copied into an owned string before they are stored, so an entry stays
        // valid after the caller's text is gone.
        calls.insert(std::string(call) + " <- " + std::string(argument));
    }
    std::set<std::string> calls;
};

using Outcome = ScriptRun;

// Fixture for the three suites below. Script globals, options, the global temp position and the
// map scripting state live outside the Game, so both SetUp and TearDown clear shared state to keep
// one test from seeing what another left.
class MissionCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        GameOptionManager::getInstance()->load();
        // Registered before the Game is constructed, so the mission definitions can be read from
        // the constructor on.
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        game = std::make_unique<Game>();
        game->setTestHook(&hook);
        game->setInCombat(true);
        heights.assign(64 * 64, 0);
        floors.assign(256 * 256, 0);
        game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
        // Seen from player 0, player 2 is hostile and player 1 is not. The owner numbers passed to
        // add() rely on these two lines.
        game->setHostile(0, 2, true);
        game->setHostile(0, 1, false);
    }
    // The game is torn down before the option and script managers, so whatever it needs from them
    // on the way out still exists.
    void TearDown() override
    {
        PositionScripting::clearGlobalTempPosition();
        MapScripting::reset();
        game->cleanup();
        // heights and floors are declared after game, so plain member destruction would free them
        // first. The explicit reset ends the game while the arrays given to setData are still
        // there.
        game.reset();
        GameOptionManager::cleanInstance();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    // Writes to the shared option manager. The value lasts until TearDown drops that instance, so
    // a test may change options without restoring them.
    static void setOption(int id, bool on)
    {
        GameOptionManager::getInstance()->setBooleanOptionValue(id, on);
    }
    // Places and activates the unit before the list gets it. The returned pointer is for further
    // setup in the test; nothing here deletes the unit.
    Unit *add(int owner, const Vector3 &at)
    {
        Unit *unit = new ArmorUnit(owner);
        unit->setPosition(at);
        unit->setActive(true);
        game->getUnitList()->addUnit(unit);
        return unit;
    }
    // Runs the statements to their end as player `player`, the position
    // register at `at`.
    Outcome run(const std::string &body, const Vector3 &at = Vector3(0, 0, 0), int player = 0)
    {
        // Capturing by reference is enough because the script runs to its end inside this call.
        // Position and player are set anew on each run, while the game, the script globals and the
        // static scripting state carry over to the next run of the same test. The last argument
        // declares the global position variable "spot" ahead of the body.
        return runScriptLines(
            *game, body,
            [&](ScriptProcess &, GameScriptData &gsd)
            {
                gsd.position = at;
                gsd.player = player;
            },
            "global position,spot\n");
    }

    // Declaration order matters: members are destroyed in reverse, so log and hook outlive game,
    // which was given a raw pointer to hook.
    LogCapture log;
    MissingCalls hook;
    std::unique_ptr<Game> game;
    std::vector<uint16_t> heights, floors;
};
} // namespace

// One counter step is 67 countdown units: 3 gives 201, 2 gives 134 and -1 gives -67. A countdown
// still above zero may be overwritten, as the step from 201 to -67 shows; one below zero may not.
TEST_F(MissionCommands, CountersFreezeOnceReachedAndForcedFailureAborts)
{
    run("setMissionSuccessCounter 3");
    EXPECT_EQ(game->getSuccessCountdown(), 201);
    // A negative counter is a result reached: it stays.
    run("setMissionSuccessCounter -1");
    EXPECT_EQ(game->getSuccessCountdown(), -67);
    EXPECT_EQ(run("setMissionSuccessCounter 5\nisMissionSuccess").value, 1);
    EXPECT_EQ(game->getSuccessCountdown(), -67);

    // A countdown of 134 is still running, so the failure query answers 0 although a failure has
    // been set in motion.
    EXPECT_EQ(run("setMissionFailureCounter 2\nisMissionFailure").value, 0);
    EXPECT_EQ(game->getFailureCountdown(), 134);
    EXPECT_FALSE(game->isMissionAborted());

    // Back to zero, since the success countdown of -67 is a reached result and would refuse any
    // new value, which would hide the effect of the option.
    game->setSuccessCountdown(0);
    game->setFailureCountdown(0);
    // With this option on, the success command feeds the failure countdown instead: 3 * 67 = 201
    // lands there, success stays at 0 and the mission counts as aborted.
    setOption(OPTION_FORCE_MISSION_FAILURE, true);
    run("setMissionSuccessCounter 3");
    EXPECT_EQ(game->getSuccessCountdown(), 0);
    EXPECT_EQ(game->getFailureCountdown(), 201);
    EXPECT_TRUE(game->isMissionAborted());
}

// Distances around a position are measured in three dimensions. The counting commands want
// distance < radius, the any/every tests accept distance <= radius, so units placed at exactly 5
// tell the two rules apart.
TEST_F(MissionCommands, CountsAreStrictAndNearTestsInclusive)
{
    add(0, Vector3(0, 0, 0));
    add(0, Vector3(3, 0, 4)); // exactly 5 from the origin
    // Distance 5 by height alone. If height were ignored, this unit would already be counted by
    // hostilesNearPosition 5, which expects 1.
    add(2, Vector3(0, 5, 0));
    Unit *sleeper = add(2, Vector3(1, 0, 0));
    add(1, Vector3(2, 0, 0)); // neither own nor hostile: friendly
    // Well inside the radii used below, at about 1.41, so a count that forgot to skip destroyed
    // units would come out one too high.
    add(2, Vector3(1, 1, 0))->setDestroyed(true);
    // In this state the unit drops out of the conscious count but stays in the hostile and alive
    // counts.
    sleeper->setMoveState(7);

    struct Case
    {
        const char *body;
        int expected;
    };
    // Traced for radius 5: of the hostiles only the sleeper at distance 1 counts, as the other is
    // at exactly 5. Friendly takes in the player's own units, so the one at the origin and player
    // 1's unit make 2; radius 6 adds the own unit at distance 5 for 3. countAliveUnits gives 2
    // because it leaves out player 1's unit.
    const Case cases[] = {
        {"hostilesNearPosition 5", 1},          {"hostilesNearPosition 6", 2},
        {"consciousHostilesNearPosition 6", 1}, {"friendlysNearPosition 5", 2},
        {"friendlysNearPosition 6", 3},         {"ownedNearPosition 5", 1},
        {"setValue 6\nownedNearPositionByValue", 2},
        {"isAnyUnitNearPosition 5", 1},         {"isEveryUnitNearPosition 5", 1},
        {"isEveryUnitNearPosition 4", 0},       {"countAliveUnits", 2},
        {"countAliveHostileUnits", 2},          {"countConsciousUnits", 2},
        {"playerUnitsInAction", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.body).value, c.expected) << c.body;

    // A refused radius leaves the value register alone, so the 9 set beforehand comes back instead
    // of a count.
    EXPECT_EQ(run("setValue 9\nhostilesNearPosition 0").value, 9);
    EXPECT_TRUE(log.contains("W: GameScripting::process - hostilesNearPosition parameter out of range."));
    // Here the radius itself is the value register, so 0 is the answer whether or not the register
    // was written. The warning is what proves the refusal.
    EXPECT_EQ(run("setValue 0\nownedNearPositionByValue").value, 0);
    EXPECT_TRUE(log.contains("W: GameScripting::process - ownedNearPositionByValue value out of range."));
    // A huge radius squares without overflow.
    EXPECT_EQ(countOwnedNearPosition(*game, Vector3(0, 0, 0), 0, 100000), 2);
}

// A player is in action when a living hostile unit targets one of the player's units, or when one
// of the player's own units has a target.
TEST_F(MissionCommands, InActionWhenAHostileTargetsThePlayer)
{
    Unit *own = add(0, Vector3(0, 0, 0));
    Unit *enemy = add(2, Vector3(9, 0, 0));
    Unit *other = add(1, Vector3(9, 0, 0));
    other->getTargeting().setTargetUnit(own); // not hostile: does not count
    EXPECT_FALSE(isPlayerInAction(*game, 0));
    enemy->getTargeting().setTargetUnit(own);
    EXPECT_TRUE(isPlayerInAction(*game, 0));
    // The destroyed enemy still holds its target, so the query has to look at the unit's state and
    // not just at the targeting link.
    enemy->setDestroyed(true);
    EXPECT_FALSE(isPlayerInAction(*game, 0));
    // The target belongs to the non-hostile player 1 and still counts. With the enemy destroyed,
    // this link alone makes the answer 1.
    own->getTargeting().setTargetUnit(other);
    EXPECT_EQ(run("playerUnitsInAction").value, 1);
}

// The checkpoint is kept by the game, so it survives from one run to the next until
// clearCheckpoint. Distances to it are taken on the ground plane and the limit is inclusive.
TEST_F(MissionCommands, CheckpointOnTheGround)
{
    // Player 3 has no units: every is true, any false.
    EXPECT_EQ(run("isEveryUnitNearCheckpoint 1", Vector3(), 3).value, 1);
    EXPECT_EQ(run("isAnyUnitNearCheckpoint 1", Vector3(), 3).value, 0);

    add(0, Vector3(10, 50, 4)); // height does not count
    run("setCheckpointToPosition", Vector3(10, 99, 0));
    EXPECT_TRUE(game->getMissionCheckpoint().set);
    // On the ground the unit at (10, 4) is exactly 4 from the checkpoint at (10, 0): a limit of 4
    // accepts it and 3 does not. The heights 50 and 99 would otherwise put them far apart.
    EXPECT_EQ(run("isAnyUnitNearCheckpoint 4").value, 1);
    EXPECT_EQ(run("isEveryUnitNearCheckpoint 3").value, 0);
    // From (13, 4) to (10, 0) is a 3-4-5 triangle, so the distance is exactly 5.
    EXPECT_EQ(run("isPositionNearCheckpoint 5", Vector3(13, 0, 4)).value, 1);
    EXPECT_EQ(run("isPositionNearCheckpoint 4", Vector3(13, 0, 4)).value, 0);
    run("clearCheckpoint");
    EXPECT_FALSE(game->getMissionCheckpoint().set);
}

TEST_F(MissionCommands, SpawnTexts)
{
    struct Case
    {
        const char *text;
        const char *error; // null: accepted
    };
    // Cell numbers start at 1, and both are required. The two long texts mark the length limit:
    // "1234567,12345678" has 16 characters and fails, "123456,12345678" has 15 and passes. The
    // last entry must stay last, because the checks after the loop read the spawn cell it leaves
    // behind.
    const Case cases[] = {
        {"0,4", "E: GameScripting::process - setSpawn parameter bad."},
        {"12", "E: GameScripting::process - setSpawn parameter bad."},
        {"4,x", "E: GameScripting::process - setSpawn parameter bad."},
        {"1234567,12345678", "E: GameScripting::process - setSpawn parameter format bad."},
        {"123456,12345678", nullptr},
        {"12,7", nullptr},
    };
    for (const Case &c : cases)
    {
        log.clear();
        // A known starting cell lets the test tell the outcomes apart: x is still 1 after a
        // refusal, and no accepted text in the table uses 1 for x.
        game->setSpawnCell(0, 1, 1);
        run(std::string("setSpawn ") + c.text);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.contains(c.error)) << c.text;
            EXPECT_EQ(game->getSpawnCellX(0), 1) << c.text;
        }
        else
            EXPECT_NE(game->getSpawnCellX(0), 1) << c.text;
    }
    EXPECT_EQ(game->getSpawnCellX(0), 12);
    EXPECT_EQ(game->getSpawnCellY(0), 7);
    // Cell (12, 7) of the 64 x 64 map of 1-unit cells centred on the origin.
    const Vector3 at = run("playerSpawnPosition").position;
    // The cell centre along x: 12 - 32 + 0.5 = -19.5, where 32 is half the map's width.
    EXPECT_FLOAT_EQ(at.x, -19.5f);
    // Along z the sign is turned around: 32 - 7 + 0.5 = 25.5, so higher row numbers lie towards
    // negative z.
    EXPECT_FLOAT_EQ(at.z, 25.5f);
    // Off the map the height is 0.
    game->setSpawnCell(0, 1000, 7);
    EXPECT_FLOAT_EQ(run("playerSpawnPosition").position.y, 0.0f);
}

TEST_F(MissionCommands, MissionsHostilityMoneyAndNumberedPlaces)
{
    game->setSuccessMission("Data/Missions/next.txt");
    game->setFailureMission("Data/Missions/retry.txt");
    run("setMission successMission");
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/next.txt");
    // An unknown word is reported and the mission file chosen before stays in force.
    run("setMission sideways");
    EXPECT_TRUE(log.contains("E: GameScripting::process - setMission parameter bad."));
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/next.txt");
    run("setMission failureMission");
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/retry.txt");

    // Reverses both relations made in SetUp. The refused player number 4 on the last line does not
    // undo the two lines before it.
    run("setHostile 1\nsetFriendly 2\nsetHostile 4");
    EXPECT_TRUE(game->isHostile(0, 1));
    EXPECT_FALSE(game->isHostile(0, 2));
    EXPECT_TRUE(log.contains("E: GameScripting::process - setHostile parameter value out of range."));

    // The value register ends with the running total, 50 + 25 = 75, not with the last amount
    // added.
    EXPECT_EQ(run("addMoney 50\naddMoney 25").value, 75);
    EXPECT_EQ(run("isMissionRunning").value, 1);
    // The command leaves a request that can be read back from the game, so the test checks the
    // flag and not an ended combat.
    run("endCombat");
    EXPECT_TRUE(game->isEndCombatRequested());

    game->setMissionId("m7");
    EXPECT_EQ(run("getMissionIdString").string, "m7");
    // Without their text the mission file and id stay and the script hears why.
    run("setMissionId\nsetLoadMissionFile");
    EXPECT_STREQ(game->getMissionId(), "m7");
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/retry.txt");
    EXPECT_TRUE(log.contains("E: GameScripting::process - setMissionId parameter missing."));
    EXPECT_TRUE(log.contains("E: GameScripting::process - setLoadMissionFile parameter expected."));

    run("setPhysicsWaterSettings 2.5,40");
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_PHYSICS_WATER_HEIGHT), 2.5f);
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_PHYSICS_WATER_DAMPING), 40.0f);
    // With one number the height changes and the damping keeps the 40 from the run before; the
    // warning names the part that was not given.
    run("setPhysicsWaterSettings 3");
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_PHYSICS_WATER_HEIGHT), 3.0f);
    EXPECT_FLOAT_EQ(getOptionFloat(OPTION_PHYSICS_WATER_DAMPING), 40.0f);
    EXPECT_TRUE(log.contains("W: GameScripting::process - setPhysicsWaterSettings, no damping given (height, "
                             "comma, damping expected); damping kept."));

    run("addBuildingToPosition Data/Buildings/hut.x\nsetAlphaTestPassEnabled 1");
    // Without an engine the building has no looks, but it is listed.
    EXPECT_TRUE(log.contains("W: Building::createVisual - Could not load building model: Data/Buildings/hut.x"));
    // ASSERT rather than EXPECT, as the next line indexes the first building and must not run on
    // an empty list.
    ASSERT_EQ(game->getBuildingList()->getBuildings().size(), 1u);
    EXPECT_EQ(game->getBuildingList()->getBuildings()[0]->getFileName(), "Data/Buildings/hut.x");
    // Without an interface the alpha test pass has no terrain to switch.
    EXPECT_EQ(hook.calls.count("the renderer's alpha test pass <- setAlphaTestPassEnabled"), 0u);
}

using PositionCommands = MissionCommands;

// The alias reports these tests under their own suite name while they share the fixture of the
// mission commands.
TEST_F(PositionCommands, MovesReadsAndAngles)
{
    struct Case
    {
        const char *body;
        Vector3 at;
        Vector3 expected;
    };
    // The move commands count in hundredths of a unit: 100 is 1.0, 250 is 2.5 and a height of 1 is
    // 0.01. Angle 0 points to -z and 90 to -x, that is (-sin, -cos). setAccuratePositionX reads
    // thousandths, so 1500 is 1.5, while setPositionZ and setPositionHeight take whole units.
    // setPosition uses the same cell-to-world rule as the spawn and puts y at 0.
    const Case moves[] = {
        {"setValue 0\nmovePositionToAngleValue 100", {0, 0, 0}, {0, 0, -1}},
        {"setValue 90\nmovePositionToAngleValue 100", {0, 0, 0}, {-1, 0, 0}},
        {"setValue -90\nmovePositionToAngleValue 100", {0, 0, 0}, {1, 0, 0}},
        {"movePositionX 250\nmovePositionZ -50\nmovePositionHeight 1", {0, 0, 0}, {2.5f, 0.01f, -0.5f}},
        {"setValue 1500\nsetAccuratePositionX\nsetValue -2\nsetPositionZ", {9, 9, 9}, {1.5f, 9, -2}},
        {"setPositionHeight 3.25", {1, 0, 1}, {1, 3.25f, 1}},
        {"setPosition 12,7", {5, 5, 5}, {-19.5f, 0, 25.5f}},
        {"setPositionKeepingHeight 12,7", {5, 5, 5}, {-19.5f, 5, 25.5f}},
        {"setSecondaryPosition\nmovePositionX 100\ngetSecondaryPosition", {4, 0, 0}, {4, 0, 0}},
    };
    for (const Case &c : moves)
    {
        const Vector3 at = run(c.body, c.at).position;
        // The comparison needs a tolerance because sine and cosine of 90 degrees in floating point
        // leave a tiny remainder instead of an exact 0.
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.body;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.body;
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << c.body;
    }
    // Reads truncate toward zero.
    EXPECT_EQ(run("getPositionX", Vector3(-2.7f, 0, 0)).value, -2);
    // -0.1239 in thousandths is -123.9, which becomes -123; rounding down would give -124.
    EXPECT_EQ(run("getAccuratePositionZ", Vector3(0, 0, -0.1239f)).value, -123);
    // A value too large for an int is clamped to the largest one. A bare float-to-int cast would
    // be undefined behaviour in C++ here.
    EXPECT_EQ(run("getPositionHeight", Vector3(0, 1e20f, 0)).value, 2147483647);
    run("setPosition 0,4");
    EXPECT_TRUE(log.contains("E: PositionScripting::process - Missing or bad setPosition parameter."));
}

// Recomputes the offsets from the game's own generator, so the test fixes both the formula and the
// order in which the three axes draw their numbers.
TEST_F(PositionCommands, RandomOffsetsFollowTheTableInXYZOrder)
{
    for (int seed : {0, 7, 1234, 32767})
    {
        game->getGameRandom().seed(seed);
        float expected[3];
        // A draw of 47 gives 47 % 30 - 10 = 7, so 0.7. The remainder 0 to 29 becomes -10 to 19,
        // hence the uneven span from -1.0 to 1.9 checked below. The loop draws one axis after the
        // other, which function arguments would not guarantee.
        for (float &axis : expected)
            axis = float(game->getGameRandom().nextInt() % 30 - 10) * 0.1f;
        // The three draws above moved the generator on. Seeding again makes the command see the
        // same numbers.
        game->getGameRandom().seed(seed);
        const Vector3 at = run("positionRandomOffset 1").position;
        EXPECT_NEAR(at.x, expected[0], 1e-5f) << seed;
        EXPECT_NEAR(at.y, expected[1], 1e-5f) << seed;
        EXPECT_NEAR(at.z, expected[2], 1e-5f) << seed;
        for (float axis : {at.x, at.y, at.z})
        {
            EXPECT_GE(axis, -1.0f - 1e-5f);
            EXPECT_LE(axis, 1.9f + 1e-5f);
        }
    }
    // A zero parameter is warned about and the position stays where it was.
    EXPECT_FLOAT_EQ(run("positionAccurateRandomOffset 0", Vector3(1, 1, 1)).position.x, 1.0f);
    EXPECT_TRUE(log.contains("W: PositionScripting::process - positionAccurateRandomOffset with zero parameter."));
}

// The temp position is a single slot shared between script runs, although the messages speak of a
// stack.
TEST_F(PositionCommands, GlobalSlotVariablesAndNumberedPlaces)
{
    run("pushGlobalTempPosition", Vector3(1, 2, 3));
    // Has to be checked before the second push, since the log is not cleared in between and the
    // warning would then be found.
    EXPECT_FALSE(log.contains("W: PositionScripting::process - pushGlobalTempPosition, stack full."));
    run("pushGlobalTempPosition", Vector3(4, 5, 6));
    EXPECT_TRUE(log.contains("W: PositionScripting::process - pushGlobalTempPosition, stack full."));
    // A push onto a full slot warns but still replaces the content, so the 4 of the second push
    // comes back and not the 1 of the first.
    EXPECT_FLOAT_EQ(run("popGlobalTempPosition").position.x, 4.0f);
    EXPECT_FALSE(log.contains("W: PositionScripting::process - popGlobalTempPosition, stack empty."));
    // Popping the empty slot sets the register to zero instead of leaving the 9 it started with.
    EXPECT_FLOAT_EQ(run("popGlobalTempPosition", Vector3(9, 9, 9)).position.x, 0.0f);
    EXPECT_TRUE(log.contains("W: PositionScripting::process - popGlobalTempPosition, stack empty."));

    const Vector3 sum = run("setPositionVariable spot\naddPositionVariableToPosition spot", Vector3(1, 2, 3)).position;
    EXPECT_FLOAT_EQ(sum.x, 2.0f);
    EXPECT_FLOAT_EQ(sum.z, 6.0f);
    // Adding the variable changed only the register: spot still holds the 2 stored by the previous
    // run, as a script global outlives the process that set it.
    EXPECT_FLOAT_EQ(run("getPositionVariable spot").position.y, 2.0f);
    run("getPositionVariable nowhere");
    EXPECT_TRUE(log.contains("E: PositionScripting::process - getPositionVariable, failed to get position "
                             "variable value (variable does not exist or type mismatch)."));

    // Inside a building cell; outside the inner bounds nothing is.
    GameMap *map = game->getGameMap();
    // The mask limits the write to bit 0x10, the one the inside-building query answers to; the
    // other bits of the cell stay as they are.
    map->getAreaMap()->setMaskedValue(map->scaledToObstacleX(3), map->scaledToObstacleY(3), 0x10, 0x10);
    EXPECT_EQ(run("isPositionInsideBuilding", Vector3(3, 0, 3)).value, 1);
    EXPECT_EQ(run("isPositionInsideBuilding", Vector3(-3, 0, 3)).value, 0);
    // The non-zero obstacle value stays on this cell for the whole table below, so there the area
    // bits alone decide what kind of obstacle is seen.
    map->setObstacleValueAt(map->scaledToObstacleX(3), map->scaledToObstacleY(3), 5);
    EXPECT_EQ(run("isPositionBlockedByUnmoving", Vector3(3, 0, 3)).value, 1);
    EXPECT_EQ(run("isPositionBlockedByMoving", Vector3(3, 0, 3)).value, 0);
    // A position off the map is answered with "not blocked" and not with an error.
    EXPECT_EQ(run("isPositionBlockedByUnmoving", Vector3(500, 0, 3)).value, 0);
    // A moving obstacle blocks the door test only in a building's doorway.
    struct Case
    {
        int area;
        int unmoving, moving, unmovingOrDoor;
    };
    // The bits 0x0700 turn the obstacle into a moving one and 0x0040 marks the doorway. So 0x0700
    // alone does not block the door test, but 0x0740 does.
    const Case cases[] = {{0x0000, 1, 0, 1}, {0x0700, 0, 1, 0}, {0x0700 | 0x0040, 0, 1, 1}, {0x0040, 1, 0, 1}};
    const int col = map->scaledToObstacleX(3), row = map->scaledToObstacleY(3);
    for (const Case &c : cases)
    {
        // The mask covers bit 0x10 too, so the building mark set earlier is cleared by the first
        // case. The lowest four bits are left untouched.
        map->getAreaMap()->setMaskedValue(col, row, 0xFFF0, c.area);
        EXPECT_EQ(run("isPositionBlockedByUnmoving", Vector3(3, 0, 3)).value, c.unmoving) << c.area;
        EXPECT_EQ(run("isPositionBlockedByMoving", Vector3(3, 0, 3)).value, c.moving) << c.area;
        EXPECT_EQ(run("isPositionBlockedByUnmovingOrDoor", Vector3(3, 0, 3)).value, c.unmovingOrDoor) << c.area;
    }
    // The last case left the doorway bit set, so this shows that a doorway without an obstacle
    // does not block.
    map->setObstacleValueAt(col, row, 0);
    EXPECT_EQ(run("isPositionBlockedByUnmovingOrDoor", Vector3(3, 0, 3)).value, 0) << "a free doorway";
    EXPECT_FALSE(log.contains("not built yet"));

    // Outside combat there is no scene to trace.
    EXPECT_EQ(run("setValue 5\nrayTraceToSecondaryPosition no_units").value, 0);
}

using MapCommands = MissionCommands;

// Ranges from 0 to 1000 are accepted. The range is judged first, so a refused objective gets no
// warning about its position as well.
TEST_F(MapCommands, ObjectiveRangesInOrder)
{
    const std::string outOfBounds =
        "E: MapScripting::process - addActive/Primary/SecondaryMissionObjective, objective range out of bounds.";
    const std::string unplaced =
        "W: MapScripting::process - addActive/Primary/SecondaryMissionObjective, objective position was not set?";
    struct Case
    {
        const char *range; // null: never set
        bool placed;
        bool refused;
        bool warned;
    };
    // The case without a range comes first and the unplaced ones precede the placed ones, so no
    // earlier case has supplied what they are meant to lack. Range 0 needs no position; 50 without
    // one is warned about.
    const Case cases[] = {
        {nullptr, false, true, false}, {"-1", false, true, false}, {"0", false, false, false},
        {"50", false, false, true},    {"50", true, false, false}, {"1000", true, false, false},
        {"1001", true, true, false},
    };
    for (const Case &c : cases)
    {
        log.clear();
        hook.calls.clear();
        std::string body;
        if (c.range != nullptr)
            body += std::string("setMissionObjectiveRange ") + c.range + "\n";
        if (c.placed)
            body += "setMissionObjectiveToPosition\n";
        run(body + "addPrimaryMissionObjective reach", Vector3(4, 0, 4));
        // Building a std::string from a null pointer is undefined behaviour, so the unset case
        // gets a readable name instead.
        const std::string label = c.range ? c.range : "unset";
        EXPECT_EQ(log.contains(outOfBounds), c.refused) << label;
        EXPECT_EQ(log.contains(unplaced), c.warned) << label;
    }
    // A refused add keeps the range: the next add with a name passes.
    log.clear();
    run("setMissionObjectiveRange 2000\naddPrimaryMissionObjective a", Vector3(1, 0, 0));
    EXPECT_EQ(log.count(outOfBounds), 1);
    log.clear();
    run("setMissionObjectiveRange 5\nsetMissionObjectiveToPosition\naddSecondaryMissionObjective b", Vector3(1, 0, 0));
    EXPECT_FALSE(log.contains(outOfBounds));
    // Without a map window (no interface) the objectives keep silent.
    EXPECT_TRUE(hook.calls.empty());
    run("addPrimaryMissionObjective");
    EXPECT_TRUE(log.contains("E: MapScripting::process - addPrimaryMissionObjective parameter missing."));
}

// Ending combat must drop both the queued portals and the layer id; otherwise the next mission
// would inherit them.
TEST_F(MapCommands, TheLayerIdAndPortalsOfAMissionEndWithIt)
{
    run("setMapLayerId cellar\nsetMapPortalToLayer cellar\naddMapPortal");
    // Proves that a portal was waiting, without which the count of 0 after endCombat would say
    // nothing.
    ASSERT_EQ(MapScripting::getPendingPortalCount(), 1);
    game->endCombat();
    EXPECT_EQ(MapScripting::getPendingPortalCount(), 0);
    run("setMapLayerStartToPosition");
    EXPECT_TRUE(log.contains("W: MapScripting::process - setMapLayerStart, no map layer id set."));
}

TEST_F(MapCommands, LayersAndPendingPortals)
{
    EXPECT_EQ(run("restoreSavedMapLayer").string, "default");
    // Before any layer was shown: an empty name, saved empty, restored as
    // "default"; portals and fog need no window.
    EXPECT_EQ(run("getActiveMapLayer").string, "");
    EXPECT_EQ(run("saveActiveMapLayer\nremoveMapPortal\nclearMapFog\nrestoreSavedMapLayer").string, "default");
    EXPECT_FALSE(log.contains("W: MapScripting::process - removeMapPortal: the map window is not built yet."));
    EXPECT_FALSE(log.contains("W: MapScripting::process - clearMapFog: the map window is not built yet."));
    run("setMapLayerStartToPosition");
    EXPECT_TRUE(log.contains("W: MapScripting::process - setMapLayerStart, no map layer id set."));

    // An add leaves the portal settings usable: the second addMapPortal queues another portal
    // although neither layer name has been given again.
    run("setMapPortalFromLayer outside\nsetMapPortalToLayer cellar\nsetMapPortalOriginToPosition\n"
        "addMapPortal\nsetPositionX\naddMapPortal",
        Vector3(3, 0, 7));
    EXPECT_EQ(MapScripting::getPendingPortalCount(), 2);
    std::vector<MapPortal> flushed;
    // Flushing hands the waiting portals to the callback and empties the queue. The callback
    // receives a reference, so the test copies each portal to look at it afterwards.
    MapScripting::flushPendingPortals([&](const MapPortal &portal) { flushed.push_back(portal); });
    ASSERT_EQ(flushed.size(), 2u);
    EXPECT_EQ(flushed[0].fromLayer, "outside");
    EXPECT_EQ(flushed[0].toLayer, "cellar");
    EXPECT_FLOAT_EQ(flushed[0].origin.z, 7.0f);
    EXPECT_EQ(MapScripting::getPendingPortalCount(), 0);

    // Removing takes the waiting portal of all four values, and only it.
    run("setMapPortalToLayer cellar\nsetMapPortalOriginToPosition\naddMapPortal", Vector3(3, 0, 7));
    run("setMapPortalOriginToPosition\naddMapPortal", Vector3(5, 0, 7));
    // No waiting portal leads to "hall", so nothing is removed and both stay.
    run("setMapPortalToLayer hall\nremoveMapPortal");
    EXPECT_EQ(MapScripting::getPendingPortalCount(), 2);
    // The target layer has to be named again because the run before changed it to "hall". With the
    // origin at (3, 0, 7) the match takes the first portal and leaves the one at x = 5.
    run("setMapPortalToLayer cellar\nsetMapPortalOriginToPosition\nremoveMapPortal", Vector3(3, 0, 7));
    // The callback appends, so the portals of the first flush must go before the size is checked
    // again.
    flushed.clear();
    MapScripting::flushPendingPortals([&](const MapPortal &portal) { flushed.push_back(portal); });
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_FLOAT_EQ(flushed[0].origin.x, 5.0f);
}
