// The level AI over a running Game and compiled unit scripts: the owner
// switch, reaction delays, the reach of the two aggressive modes and the
// restart of "main".
#include "../core/TestFiles.h"
#include "tests/support/ScriptTestSupport.h"

#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace game;

namespace
{
// Each sub adds its weight to the global "sum".
const char *const GUARD_SCRIPT = "script guard\nglobal int,sum\n"
                                 "sub main\nsetValue 1\naddValueToVariable sum\nendSub\n"
                                 "sub hit\nsetValue 10\naddValueToVariable sum\nendSub\n"
                                 "sub spotted\nsetValue 100\naddValueToVariable sum\nendSub\n"
                                 "sub event_jump_start\nsetValue 1000\naddValueToVariable sum\nendSub\n"
                                 "endScript\n";

// Fixture with one unit of player 0 that has a level AI and one enemy of player 1, 12 away in z.
// Tests set the unit's state by hand, call `runUnitAI` once per step and read from `sum` which
// subs ran.
class LevelAI : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        // The per-player AI switches are static as well, and one test turns player 0 off, so they
        // are reset before and after each test.
        UnitLevelAI::resetAllPlayers();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        guardType.setData("name", "Guard");
        game = std::make_unique<Game>();
        scripting = game->getGameScripting();
        ASSERT_NE(scripting, nullptr);
        ScriptManager::getInstance()->loadScripts("guard.krs", GUARD_SCRIPT, int(strlen(GUARD_SCRIPT)), true);
        unit = add(0, Vector3());
        enemy = add(1, Vector3(0, 0, 12));
        ai = std::make_unique<UnitLevelAI>(game.get(), unit);
        unit->setUnitLevelAI(ai.get());
    }
    void TearDown() override
    {
        // The AI belongs to the fixture's unique_ptr, but a game being cleaned up deletes the
        // level AIs of its units. It is detached first so that it is not deleted twice.
        unit->setUnitLevelAI(nullptr);
        ai.reset();
        game.reset();
        UnitLevelAI::resetAllPlayers();
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
    }
    Unit *add(int owner, const Vector3 &at)
    {
        Unit *u = new ArmorUnit(owner);
        u->setUnitType(&guardType);
        u->setPosition(at);
        u->setActive(true);
        u->setScript("guard");
        game->getUnitList()->addUnit(u);
        return u;
    }
    int sum() { return scripting->getGlobalIntVariableValue("sum"); }

    ArmorUnitType guardType;
    std::unique_ptr<Game> game;
    GameScripting *scripting = nullptr;
    Unit *unit = nullptr;
    Unit *enemy = nullptr;
    std::unique_ptr<UnitLevelAI> ai;
    LogCapture log;
};
} // namespace

TEST_F(LevelAI, OwnerSwitchOffRunsOnlyListenedEvents)
{
    ai->listenToEvent(UnitLevelAI::EVENT_JUMP_START);
    UnitLevelAI::setEnabledForPlayer(0, false);
    unit->setHitByUnit(enemy, nullptr);
    unit->setSeenEnemy(enemy);
    unit->setSpeed(UNIT_SPEED_JUMP);
    ai->runUnitAI();
    // Only the event listened to ran. Main, hit and spotted would have added 1, 10 and 100.
    EXPECT_EQ(sum(), 1000);
    // The hit and the sighting were used up while the AI was off.
    EXPECT_EQ(unit->getHitDelay(), UnitLevelAI::HIT_DELAY);
    EXPECT_EQ(unit->getHitByUnit(), nullptr);

    UnitLevelAI::setEnabledForPlayer(0, true);
    // The second argument keeps the hit script running although the AI is disabled.
    ai->setEnabled(false, true);
    // The run above left the full hit delay on the unit, which would hold back the next hit.
    unit->setHitDelay(0);
    unit->setHitByUnit(enemy, nullptr);
    ai->runUnitAI();
    EXPECT_EQ(sum(), 1010) << "a disabled AI with its hit script still runs hit";
}

TEST_F(LevelAI, HitDelayHoldsWhileAnEnemyIsSeen)
{
    unit->setSeenEnemy(enemy);
    // Keeps the spotted sub, with its weight of 100, out of the sums while the enemy stays in
    // sight.
    unit->setSpottedDelay(1000);
    ai->runUnitAI(); // main
    unit->setHitByUnit(enemy, nullptr);
    ai->runUnitAI();
    // 1 from main and 10 from the first hit.
    EXPECT_EQ(sum(), 11);
    unit->setHitByUnit(enemy, nullptr);
    // 300 runs stay below the 333 ticks of the delay.
    for (int i = 0; i < 300; i++)
        ai->runUnitAI();
    EXPECT_EQ(sum(), 11) << "a second hit within 333 ticks runs no sub";
    // Seeing no enemy ends the delay at once: the next hit runs again.
    unit->setSeenEnemy(nullptr);
    // The delay is dropped in a run that sees no enemy, so one has to pass before the new hit is
    // set.
    ai->runUnitAI();
    unit->setHitByUnit(enemy, nullptr);
    ai->runUnitAI();
    EXPECT_EQ(sum(), 21);
}

TEST_F(LevelAI, ReachOfAggressiveAndDefensiveModes)
{
    // The enemy is always 12 away and the weapon range is 30. Mode 1 uses the full range. Mode 2
    // reaches only 10, unless the enemy already targets the unit. Mode 3 does not take this enemy
    // as a target.
    struct Case
    {
        int mode;
        bool enemyHasTarget;
        bool taken;
    } cases[] = {
        {1, false, true},
        {2, false, false}, // 12 is beyond 30 / 3
        {2, true, true},
        {3, false, false},
    };
    for (const Case &c : cases)
    {
        // Both targets are cleared because the units are shared by all cases, and a target taken
        // in one would carry over into the next.
        unit->getTargeting().clearTarget();
        enemy->getTargeting().clearTarget();
        if (c.enemyHasTarget)
            enemy->getTargeting().setTargetUnit(unit);
        unit->setMode(c.mode);
        unit->setMaxWeaponRange(30.0f);
        unit->setSeenEnemy(enemy);
        ai->runUnitAI();
        EXPECT_EQ(unit->getTargeting().getTargetUnit() == enemy, c.taken) << "mode " << c.mode;
        if (c.taken) {
            // A target the AI picked itself must be marked as automatic.
            EXPECT_TRUE(unit->getTargeting().isAutomaticTarget());
        }
    }
}

TEST_F(LevelAI, RestartWaitsForMainToEnd)
{
    ai->runUnitAI();
    EXPECT_EQ(sum(), 1);
    ai->runUnitAI();
    EXPECT_EQ(sum(), 1) << "a finished main is not stepped";
    ai->requestRestart();
    ai->runUnitAI(); // restarts
    ai->runUnitAI(); // steps the new main
    // One more run of main, 1 + 1. The request alone runs nothing: the first call after it only
    // starts the new process and the second executes it.
    EXPECT_EQ(sum(), 2);
}
