// Missions and combat without an interface: the automatic start in two
// phases, the combat start's script subs, the outcome countdowns and the
// mission end, saves loaded in the middle of a mission, and the cinematic
// and custom script processes.
#include "game/Game.h"
#include "items/Bullet.h"
#include "items/ItemManager.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "scripting/GameScripting.h"
#include "ui/LoadingMessageFrame.h"
#include "units/Unit.h"
#include "units/UnitType.h"

#include "core/GameOptionManager.h"
#include "script/ScriptManager.h"

#include "../core/LogCapture.h"
#include "../core/LooseFilesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace game;

namespace
{

// Records the calls that the game reports through its test hook, so that tests can check interface
// messages without an interface. Tick steps are ignored.
struct Calls final : IGameTestHook
{
    std::vector<std::string> calls;
    void onTickStep(GameTickStep) override {}
    void onMissingCall(std::string_view call, std::string_view argument) override
    {
        // An entry looks like "GameUI::showMessage(gui_mission_MISSION_COMPLETE)".
        calls.push_back(std::string(call) + "(" + std::string(argument) + ")");
    }
    // Matches any part of an entry, so "MISSION_FAILED" finds the call whatever stands around it.
    bool has(const std::string &text) const
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string &call) { return call.find(text) != std::string::npos; });
    }
};

// The mission's script counts its checks and sets the outcome it is told.
const char *missionScript = "#!krs -nopp\nscript t_mission\n"
                            "global int,began\nglobal int,checks\nglobal int,outcome\npermanentGlobal int,score\n"
                            "sub begin\nsetValue 1\nsetVariable began\nendSub\n"
                            "sub check\nsetValue 1\naddValueToVariable checks\n"
                            "setValue 1\nvariableEqualsValue outcome\nif\nthen\nsetMissionSuccessCounter 1\nendif\n"
                            "setValue 2\nvariableEqualsValue outcome\nif\nthen\nsetMissionFailureCounter 1\nendif\n"
                            "endSub\nendScript\n";

// Builds a small game out of files written for the test: a menu mission, the mission t_m1 with its
// script, and a new game script that leads to t_m1. The helpers then take a test into running
// combat and out of it again.
struct CombatFixture : LooseFilesTest
{
    Calls calls;
    LogCapture log;
    std::unique_ptr<Game> game;

    void SetUp() override
    {
        // The base class is set up first and torn down last, so the files put below exist for as
        // long as the game does.
        LooseFilesTest::SetUp();
        GameOptionManager::cleanInstance();
        // The defaults: nopp-flagged scripts are copied to their ".krps".
        GameOptionManager::getInstance()->load();
        // The files are in place before the game is created and newGame is called.
        put("Data/Missions/missiondefs.txt", "firstmission = Data/Missions/t_menu.txt\n");
        put("Data/Missions/t_menu.txt", "section before\nsetMissionId menu\n");
        put("Data/Missions/t_m1.txt", "includeScript Data/Missions/t_m1.krs\n"
                                      "section before\nsetMissionId t_m1\n"
                                      "section after\nsetMissionId t_m1\n"
                                      "section combat\nsetMissionId t_m1\n"
                                      "setMissionScript t_mission\n"
                                      "setSuccessMission Data/Missions/t_m2.txt\n");
        put("Data/Missions/t_m1.krs", missionScript);
        // The sub apply_mission names the mission file and id. This is what makes loadGame("new")
        // end up in t_m1.
        put("Data/Missions/newgame.krs",
            "script newgame\nsub apply_mission\nsetLoadMissionFile \"Data/Missions/t_m1.txt\"\n"
            "setMissionId \"t_m1\"\nendSub\nsub apply_variables\nendSub\nendScript\n");
        std::filesystem::create_directories("Profiles/Default/Save");
        game = std::make_unique<Game>();
        game->newGame(false);
        // The hook is set after newGame, so calls made during that first start are not recorded.
        game->setTestHook(&calls);
    }
    void TearDown() override
    {
        // The game is cleaned up and destroyed while the options and files are still there.
        game->cleanup();
        game.reset();
        GameOptionManager::cleanInstance();
        LooseFilesTest::TearDown();
    }
    int global(const char *name) { return game->getGameScripting()->getGlobalIntVariableValue(name); }
    // "New game" of the menu, then the main loop's check and one tick.
    void startNewGame()
    {
        // The three steps must keep this order: loadGame only places the request,
        // checkMissionStartRequest carries out phase 1, and the next tick does phase 2. A failed
        // assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(game->loadGame("new"));
        game->checkMissionStartRequest();
        EXPECT_TRUE(game->isMissionStartPhase2());
        game->run();
        ASSERT_TRUE(game->isInCombat());
        // The loading window's close unpauses.
        EXPECT_TRUE(game->isPaused());
        game->setPaused(false);
    }
    // Ticks until combat ends or the limit; the ticks run.
    int runUntilCombatEnds(int limit)
    {
        // Returns the number of ticks run. Reaching the limit gives the limit itself with combat
        // still on, so callers that need the end must check isInCombat or the exact count.
        int ticks = 0;
        while (game->isInCombat() && ticks < limit)
        {
            game->run();
            ++ticks;
        }
        return ticks;
    }
};

} // namespace

TEST_F(CombatFixture, NewGameStartsInTwoPhasesAndTheMissionBegins)
{
    EXPECT_FALSE(game->isInCombat());
    ASSERT_TRUE(game->loadGame("new"));
    // Loading has only set the request. Neither it nor a tick starts the mission as long as
    // checkMissionStartRequest has not been called.
    EXPECT_TRUE(game->isMissionStartRequested());
    // Phase 1 is the main loop's: a tick alone does not start.
    game->run();
    EXPECT_FALSE(game->isInCombat());
    game->checkMissionStartRequest();
    EXPECT_TRUE(log.contains("Automatically starting mission requested (phase 1)."));
    // A map cache rebuilt on the way in told the player so.
    ui::showLoadingMessage("Rebuilding the cover map");
    game->run();
    EXPECT_TRUE(log.contains("Automatically starting mission (phase 2)."));
    ASSERT_TRUE(game->isInCombat());
    EXPECT_FALSE(game->isMissionStartPhase2());
    EXPECT_EQ(ui::getLoadingMessage(), "") << "the mission under way leaves no loading message";
    EXPECT_STREQ(game->getMissionId(), "t_m1");
    EXPECT_EQ(global("began"), 1);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->getPendingLoad(), nullptr);
    // The mission starts inside a tick and the count has moved on by one when run returns, hence
    // the - 1.
    EXPECT_EQ(game->getCombatStartTick(), game->getTickCount() - 1);
    EXPECT_FALSE(Game::isStartingCombat());
    EXPECT_TRUE(log.contains("Game::startCombat - Start done, time used follows (msec):"));
    // Paused, the mission's check waits.
    for (int i = 0; i < 200; ++i)
        game->run();
    EXPECT_EQ(global("checks"), 0);
    // The 200 paused ticks above must not count towards the check, which would otherwise have come
    // already.
    game->setPaused(false);
    for (int i = 0; i < 170; ++i)
        game->run();
    // Exactly one: the first check falls within the 170 ticks and a second one does not. A change
    // to the check's interval can break this number.
    EXPECT_EQ(global("checks"), 1);
}

// The whole way from script to menu: the outcome variable is read by the mission's next check,
// which sets the success counter to 1. The game then shows the message, counts on and ends the
// combat.
TEST_F(CombatFixture, ScriptedSuccessShowsTheMessageEndsAndRequestsTheNextMission)
{
    startNewGame();
    game->getGameScripting()->setGlobalIntVariableValue("outcome", 1);
    // Kept for its address only. The manager is replaced when combat ends, so this pointer must
    // not be dereferenced after that.
    const ItemManager *items = game->getItemManager();
    // The types have been loaded before this point too, so the check below compares with this
    // count and expects one more.
    const int upgradeLoads = log.count("UpgradeManager::loadUpgradeTypes - About to load upgrade types.");
    // The limit leaves ample room for the first check, which comes within 170 ticks, and the 269
    // ticks of the countdown.
    const int ticks = runUntilCombatEnds(2000);
    // Items and upgrades start anew, their types read again.
    EXPECT_NE(game->getItemManager(), items);
    EXPECT_EQ(log.count("UpgradeManager::loadUpgradeTypes - About to load upgrade types."), upgradeLoads + 1);
    EXPECT_FALSE(game->isInCombat()) << ticks;
    EXPECT_TRUE(calls.has("GameUI::showMessage(gui_mission_MISSION_COMPLETE)"));
    EXPECT_FALSE(calls.has("MISSION_FAILED"));
    EXPECT_TRUE(log.contains("Game::endCombat - Physics deleted."));
    EXPECT_TRUE(log.contains("Game::run - Script cleanup done"));
    // The success path asks for the next start at once.
    EXPECT_TRUE(game->isMissionStartRequested());
    EXPECT_FALSE(Game::isMissionCompleted());
    // The countdown goes on below zero: it is -1 after the tick with the message, and 268 more
    // ticks make -1 - 268 = -269.
    EXPECT_EQ(game->getSuccessCountdown(), -269);
}

// Sets the countdowns directly instead of through the script, so the number of ticks to the end
// can be checked exactly.
TEST_F(CombatFixture, CountdownOfOneShowsNextTickAndEndsAfter268More)
{
    struct Case
    {
        bool success, failure;
        const char *message;
        bool nextRequested;
    };
    // Both set: each message shows; success is tested first.
    const Case cases[] = {{true, false, "MISSION_COMPLETE", true},
                          {false, true, "MISSION_FAILED", false},
                          {true, true, "MISSION_COMPLETE", true}};
    for (const Case &c : cases)
    {
        startNewGame();
        // Messages of the case before must not satisfy this one's checks.
        calls.calls.clear();
        if (c.success)
            game->setSuccessCountdown(1);
        if (c.failure)
            game->setFailureCountdown(1);
        game->run();
        EXPECT_TRUE(calls.has(c.message)) << c.message;
        // The failure message must show exactly when the failure countdown was set, also when
        // success was set with it.
        EXPECT_EQ(c.failure, calls.has("MISSION_FAILED"));
        EXPECT_TRUE(game->isMissionEnding());
        // One tick takes the countdown from 1 to -1. With both set, the success one is read.
        EXPECT_EQ(c.success ? game->getSuccessCountdown() : game->getFailureCountdown(), -1);
        EXPECT_EQ(runUntilCombatEnds(1000), 268) << c.message;
        // Only success asks for a next mission. With both countdowns set, success decides.
        EXPECT_EQ(game->isMissionStartRequested(), c.nextRequested) << c.message;
        EXPECT_FALSE(log.contains("neither failure nor success"));
        // Back to the menus: a new game starts over.
        game->checkMissionStartRequest();
        game->run();
        game->setPaused(false);
        // If the two steps above began a mission, it is ended here, since each case has to begin
        // outside combat. The request takes effect in the tick after it.
        if (game->isInCombat())
        {
            game->requestEndCombat();
            game->run();
        }
        ASSERT_FALSE(game->isInCombat());
        // Ending by request can log the "neither failure nor success" warning, which would fail
        // the next case's check if it stayed in the log.
        log.clear();
    }
}

TEST_F(CombatFixture, EndWithoutCountdownWarnsAndEndRequestOutsideCombatDoesNothing)
{
    // Outside combat the request is dropped and not kept for later. A kept one would end the next
    // mission as soon as it started.
    game->requestEndCombat();
    EXPECT_FALSE(game->isEndCombatRequested());
    startNewGame();
    game->requestEndCombat();
    // The request alone changes nothing yet; the combat ends within this tick. As no countdown was
    // set, the two warnings follow and no next mission is requested.
    game->run();
    EXPECT_FALSE(game->isInCombat());
    EXPECT_TRUE(log.contains("Game::run - Combat ended, but with neither failure nor success.", 2));
    EXPECT_TRUE(log.contains("Game::run - Thus current state is undefined.", 2));
    EXPECT_FALSE(game->isMissionStartRequested());
}

// A save in the middle of a mission: loading it ends the running mission as
// a failure without message, starts the mission again and applies the save.
TEST_F(CombatFixture, SaveInTheMiddleOfAMissionLoads)
{
    // score is a permanentGlobal of the mission script and serves as the mark of the save.
    startNewGame();
    for (int i = 0; i < 20; ++i)
        game->run();
    game->getGameScripting()->setGlobalIntVariableValue("score", 250);
    ASSERT_TRUE(game->saveGame("mid"));
    // The value is changed after saving, so the 250 found at the end can only come from the save
    // and not from a variable that simply lived on.
    game->getGameScripting()->setGlobalIntVariableValue("score", 1000);
    ASSERT_TRUE(game->loadGame("mid"));
    // This tick ends the running mission. The save stays pending until the two start phases below
    // have run, and getPendingLoad is null again after them.
    game->run();
    EXPECT_FALSE(game->isInCombat());
    EXPECT_FALSE(calls.has("MISSION_FAILED"));
    game->checkMissionStartRequest();
    game->run();
    ASSERT_TRUE(game->isInCombat());
    EXPECT_STREQ(game->getMissionId(), "t_m1");
    EXPECT_EQ(global("score"), 250);
    EXPECT_EQ(game->getPendingLoad(), nullptr);
}

// A save of another mission loaded in combat: that mission starts next, not
// the one this mission would have led to.
TEST_F(CombatFixture, ASaveLoadedInCombatStartsItsOwnMission)
{
    // The second mission needs a file of its own here, as the fixture only names it as the success
    // mission.
    put("Data/Missions/t_m2.txt", "section before\nsetMissionId t_m2\nsection combat\nsetMissionId t_m2\n");
    startNewGame();
    ASSERT_TRUE(game->saveGame("first"));
    // Done after saving, so the save holds t_m1 while the running game already points to t_m2.
    game->setMissionFile("Data/Missions/t_m2.txt");
    ASSERT_TRUE(game->loadGame("first"));
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/t_m2.txt") << "the running mission's next stays";
    game->run();
    ASSERT_FALSE(game->isInCombat());
    game->checkMissionStartRequest();
    game->run();
    ASSERT_TRUE(game->isInCombat());
    // The start has put the save's mission file in place of t_m2, and the pending mission is used
    // up.
    EXPECT_STREQ(game->getMissionFile(), "Data/Missions/t_m1.txt");
    EXPECT_STREQ(game->getMissionId(), "t_m1");
    EXPECT_EQ(game->getPendingLoadMission(), nullptr);
}

TEST_F(CombatFixture, CustomAndCinematicProcesses)
{
    // In t_proc, main adds 1, waits a tick and adds 1 again, so it needs two slices. t_self asks
    // for its own id and stops itself before the wait, so its 10 must never be added. Both use the
    // same global, runs.
    const std::string scripts = "#!krs -nopp\nscript t_proc\nglobal int,runs\n"
                                "sub main\nsetValue 1\naddValueToVariable runs\nwaitTick\n"
                                "setValue 1\naddValueToVariable runs\nendSub\n"
                                "sub play_cinematic\nwait 5\nendSub\nendScript\n"
                                "script t_self\nglobal int,runs\nsub main\ngetScriptProcessId\n"
                                "stopScriptProcessById\nwaitTick\nsetValue 10\naddValueToVariable runs\n"
                                "endSub\nendScript\n";
    put("Data/Missions/t_proc.krs", scripts);
    startNewGame();
    game->loadScripts("Data/Missions/t_proc.krs", "Data/Missions/t_proc.krs");
    // A started process gets an id other than 0. An unknown script gives 0 and starts nothing.
    const int id = game->startCustomScriptProcessForUnit("t_proc", nullptr, nullptr);
    EXPECT_NE(id, 0);
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 1);
    EXPECT_TRUE(game->isCustomScriptProcessRunning("t_proc", nullptr));
    EXPECT_EQ(game->startCustomScriptProcessForUnit("t_none", nullptr, nullptr), 0);
    for (int i = 0; i < 10; ++i)
        game->run();
    // Both slices have run, 1 + 1 = 2, and the finished process has left the list by itself.
    EXPECT_EQ(global("runs"), 2);
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 0);

    // A process that stops itself goes after its slice, unfinished.
    EXPECT_NE(game->startCustomScriptProcessForUnit("t_self", nullptr, nullptr), 0);
    for (int i = 0; i < 5; ++i)
        game->run();
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 0);
    // Still 2 and not 12: the part after waitTick was never reached.
    EXPECT_EQ(global("runs"), 2);
    log.clear();
    game->stopCustomScriptProcessById(12345);
    EXPECT_TRUE(log.contains("Game::stopCustomScriptProcessById - No script process found with given id.", 2));

    // The cinematic uses the same script through its sub play_cinematic. Only one can run at a
    // time, so the second call below is refused with a warning.
    game->setCinematicScriptProcess("t_proc");
    EXPECT_TRUE(game->isCinematicScriptRunning());
    EXPECT_NE(game->getCinematicScriptProcessId(), 0);
    game->setCinematicScriptProcess("t_proc");
    EXPECT_TRUE(log.contains("Game::setCinematicScriptProcess - Another script already running.", 2));
    // Skipping only sets a flag at first. The following ticks end the process, and the flag is
    // cleared along with it, so a later cinematic does not start out skipped.
    game->skipCinematic();
    EXPECT_TRUE(game->isCinematicSkipped());
    game->run();
    game->run();
    EXPECT_FALSE(game->isCinematicScriptRunning());
    EXPECT_FALSE(game->isCinematicSkipped());
}

TEST_F(CombatFixture, AProcessStoppingAllCustomProcessesEndsItsSliceFirst)
{
    // t_all stops all custom processes from within its own slice, then adds 1 before and 1 after a
    // waitTick. t_wait is there as a second process that would otherwise still be waiting.
    put("Data/Missions/t_all.krs", "#!krs -nopp\nscript t_all\nglobal int,after\nsub main\n"
                                   "devStopAllCustomScripts\nsetValue 1\naddValueToVariable after\nwaitTick\n"
                                   "setValue 1\naddValueToVariable after\nendSub\nendScript\n"
                                   "script t_wait\nsub main\nwait 50\nendSub\nendScript\n");
    startNewGame();
    game->loadScripts("Data/Missions/t_all.krs", "Data/Missions/t_all.krs");
    ASSERT_NE(game->startCustomScriptProcessForUnit("t_wait", nullptr, nullptr), 0);
    ASSERT_NE(game->startCustomScriptProcessForUnit("t_all", nullptr, nullptr), 0);
    for (int i = 0; i < 3; ++i)
        game->run();
    EXPECT_EQ(game->getCustomScriptProcessAmount(), 0);
    EXPECT_EQ(global("after"), 1) << "the rest of the slice runs, the next does not";
}

TEST(MissionShortName, BetweenTheLastSeparatorAndTheDot)
{
    // Both "/" and "_" count as separators, and the last of them decides. The end is the last dot,
    // so "x_y.z.w" gives "y.z". Without a separator the name begins at its start, and without a
    // dot the result is empty.
    const std::pair<const char *, const char *> cases[] = {{"a/b_c.x", "c"},
                                                           {"Data/Missions/m02.txt", "m02"},
                                                           {"plain.txt", "plain"},
                                                           {"a_b/c", ""},
                                                           {"x_y.z.w", "y.z"}};
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(Game::missionShortName(name), expected) << name;
    EXPECT_EQ(Game::missionShortName(nullptr), "");
}

// Only the files' times and the two options matter here, so one letter is enough as the content of
// each file.
TEST_F(CombatFixture, PhysicsCacheIsReadUnlessForcedOrStaleWithAutoRecreate)
{
    put("m/scene.bin", "s");
    put("m/pcache.bin", "p");
    // The scene's own time is the reference, and each case sets the cache's time relative to it.
    const auto now = std::filesystem::last_write_time("m/scene.bin");
    GameOptionManager *options = GameOptionManager::getInstance();
    // A negative age makes the cache older than the scene. With both options off even a cache an
    // hour too old is read, and force recreates a fresh one whatever the automatic option says.
    struct Case
    {
        bool force, automatic;
        int cacheAgeSeconds; // against the scene
        bool recreated;
    };
    // The cache counts as fresh only when it is not older than its scene.
    const Case cases[] = {{false, false, -3600, false}, {false, true, -3600, true}, {false, true, -30, true},
                          {false, true, 10, false},     {true, false, 10, true},    {true, true, 10, true}};
    for (const Case &c : cases)
    {
        options->setBooleanOptionValue(OPTION_FORCE_PHYSICS_CACHE_RECREATE, c.force);
        options->setBooleanOptionValue(OPTION_AUTO_PHYSICS_CACHE_RECREATE, c.automatic);
        std::filesystem::last_write_time("m/pcache.bin", now + std::chrono::seconds(c.cacheAgeSeconds));
        EXPECT_EQ(Game::isPhysicsCacheRecreated("m/pcache.bin", "m/scene.bin"), c.recreated)
            << c.force << c.automatic << c.cacheAgeSeconds;
    }
    // The last case left force on, which would make the checks below true whatever the files are
    // like.
    options->setBooleanOptionValue(OPTION_AUTO_PHYSICS_CACHE_RECREATE, true);
    options->setBooleanOptionValue(OPTION_FORCE_PHYSICS_CACHE_RECREATE, false);
    EXPECT_TRUE(Game::isPhysicsCacheRecreated("m/missing.bin", "m/scene.bin"));
    // Nor when it is older than the objects it places.
    put("m/objects.bin", "o");
    // 10 seconds after the scene would count as fresh, but the objects file is 20 seconds after
    // it, so the cache is stale. That file is not passed in; it is found beside the others.
    std::filesystem::last_write_time("m/pcache.bin", now + std::chrono::seconds(10));
    std::filesystem::last_write_time("m/objects.bin", now + std::chrono::seconds(20));
    EXPECT_TRUE(Game::isPhysicsCacheRecreated("m/pcache.bin", "m/scene.bin"));
}

TEST_F(CombatFixture, AHarderDifficultyTakesMoreHitPointsFromThePlayersUnits)
{
    startNewGame();
    game->setPaused(false);
    // The variable has to be created before the loop can set it, as the mission's script does not
    // declare it.
    game->getGameScripting()->newGlobalIntVariable("damage_amount_level", 0);
    Bullet bullet;
    // setSub("hit") directs the following data into the bullet's hit section, and setSub(nullptr)
    // goes back to the top level. The hp of 40 is thus the damage of a hit.
    bullet.setData("id", "B_Test");
    bullet.setSub("hit");
    bullet.setData("hp", "40");
    bullet.setSub(nullptr);
    ArmorUnitType type;
    // The three cases of players' units fit a factor of 0.25 + level / 100: level 125 gives 1.5,
    // and 40 * 1.5 = 60. Control types 2 and 3 get the factor, 0 does not.
    struct Case
    {
        int level;
        int controlType;
        int hpTaken;
    } cases[] = {
        {75, 2, 40},  // factor 1
        {125, 2, 60}, // factor 1.5
        {25, 3, 20},  // factor 0.5
        {125, 0, 40}, // not a player's unit: no factor
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.level);
        game->getGameScripting()->setGlobalIntVariableValue("damage_amount_level", c.level);
        // Read again within 101 ticks.
        for (int i = 0; i < 102; ++i)
            game->run();
        // A new unit for each case starts at 1000 again. It is never added to the unit list, so
        // nothing has to be removed afterwards.
        ArmorUnit unit(0);
        unit.setUnitType(&type);
        unit.setMaxHP(1000);
        unit.setHP(1000);
        unit.setActive(true);
        unit.setDirectControlType(c.controlType);
        Projectile shot(nullptr, &bullet);
        Vector3 push;
        game->getProjectileActor()->damageUnit(&shot, &unit, nullptr, push, 1.0f, true);
        EXPECT_EQ(unit.getHP(), 1000 - c.hpTaken);
    }
}
