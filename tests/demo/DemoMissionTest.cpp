// The demo's first mission played: won headless, saved in the middle and
// loaded at the next start, and on an X server played with the pointer and
// the keys to a defeat and a victory, walking, firing, quicksaving and
// loading, with the walker's and the crates' places kept by a save.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include "control/GameController.h"
#include "gui/BitmapFontFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"
#include "DemoArmSupport.h"
// Without a renderer, the demo's first mission starts from "New game" (its
// player's script asks for one), reaches combat with the walker and three
// raiders, and a success countdown behind the loading window wins it: the
// complete message, the end of the combat and the next round's start.
TEST(DemoMission, ReachesCombatAndIsWonHeadless)
{
    TempDir dir;
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"", "setMissionSuccessCounter 1"));
    int status = -1;
    EXPECT_TRUE(runHeadlessUntil(dir, "Game::startCombat - Units spawned: 4", 2, status));
    EXPECT_EQ(status, 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(countOf(log, "Game::endCombat - Physics deleted."), 1u) << log;
    EXPECT_NE(log.find("Physics state cache file loaded."), std::string::npos) << log;
    EXPECT_EQ(log.find("neither failure nor success"), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
    EXPECT_EQ(notDoneLines(log), std::vector<std::string>{}) << log;
    // The effects, their decals and the decal textures load without a word.
    for (const char *complaint : {"VisualEffectManager", "DecalManager", "Decal texture not found.",
                                  "Visualeffect with given name not found.", "missing.dds"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << "\n" << log;
}

// A save made in the middle of the mission loads at the next start: the
// mission begins again and the saved variables are back.
TEST(DemoMission, SaveInTheMiddleLoadsAtTheNextStart)
{
    TempDir dir;
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"", "setValue 4711\nsetVariable marker\nsaveGame \"mid\""));
    int status = -1;
    EXPECT_TRUE(runHeadlessUntil(dir, "Game::startCombat - Start done", 1, status));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(dir.file("Profiles/Default/Save/save_mid.krs"))) << readWholeFile(dir.file("log.txt"));

    fs::remove(dir.file("log.txt"));
    // Rewritten within the second the first run made their ".krps" in.
    fs::remove(dir.file("Config/user_autoexec.krps"));
    fs::remove(dir.file("Data/Scripts/load_game.krps"));
    writeWholeFile(dir.file("Config/user_autoexec.krs"), userAutoexec("loadGame \"mid\"", ""));
    writeWholeFile(dir.file("Data/Scripts/load_game.krs"),
                   "#!krs -nopp\nscript load_game\npermanentGlobal int,marker\nsub apply_loaded\ngetVariable marker\n"
                   "printValue\nendSub\nendScript\n");
    EXPECT_TRUE(runHeadlessUntil(dir, "Game::startCombat - Start done", 1, status));
    EXPECT_EQ(status, 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(log.find("Game::startCombat - Units spawned: 4"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO: 4711"), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}

// Under Xvfb, as a player: "New game", "Start game", the loading window's
// close button; the player's script destroys the units of one side, and
// the mission's own check decides: without the walker the mission is lost
// (back to the main menu), without the raiders it is won (the next round's
// loading window).
TEST(DemoMission, PointerPlaysToDefeatAndToVictory)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    struct Case
    {
        const char *destroy;
        const char *screen;
        bool won;
    };
    const Case cases[] = {
        {"setPlayer 0\nsetUnitByIdString walker\ndestroyUnit", "demo_window_mission_failed.png", false},
        {"setPlayer 1\nsetUnitByIdString raider1\ndestroyUnit\nsetUnitByIdString raider2\ndestroyUnit\n"
         "setUnitByIdString raider3\ndestroyUnit",
         "demo_window_mission_complete.png", true}};
    for (const Case &c : cases)
    {
        DemoWindow demo;
        demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", c.destroy);
        ASSERT_TRUE(demo.start()) << demo.failure;
        const double columnBefore = demo.brightness(DemoWindow::loadGameButton);
        ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
        if (!c.won)
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            demo.screen.grab(demo.server.display);
            demo.screen.save("demo_window_mission.png");
        }
        // Won, the result screen waits for its "Close" (in the middle below).
        for (Patience patience(150);
             c.won && patience && !waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 2);)
            demo.clickAt(512, 620);
        ASSERT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
        if (c.won)
            EXPECT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 2, 60)) << demo.log();
        else
            EXPECT_TRUE(demo.grabUntil(
                [&] { return std::abs(demo.brightness(DemoWindow::loadGameButton) - columnBefore) < 8; }))
                << "no main menu after the defeat";
        // The fades of the menu's return end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        demo.screen.grab(demo.server.display);
        demo.screen.save(c.screen);
        EXPECT_EQ(demo.stop(), 0);
        EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
        EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
    }
}


namespace
{
// A player's script that logs every second where the walker and the crate
// nearest the test's drop point stand, the ground under the crate
// (millimetres), the walker's health in percent and how many raiders live,
// under the labels of lastWatched; "watch done" ends a round.
const char *const placeReport = R"(
script place_report
sub main
loop
wait 1
setPlayer 0
setUnitByIdString walker
unitPosition
setString "watch walker x"
printStringValue
getAccuratePositionX
printValue
setString "watch walker z"
printStringValue
getAccuratePositionZ
printValue
setPosition "s,-6,-24"
findClosestTerrainObjectWithFilenamePart "crate"
getUnifiedHandleObjectPosition
setString "watch crate x"
printStringValue
getAccuratePositionX
printValue
setString "watch crate y"
printStringValue
getAccuratePositionHeight
printValue
setString "watch crate z"
printStringValue
getAccuratePositionZ
printValue
setPositionHeightOnGround
setString "watch ground"
printStringValue
getAccuratePositionHeight
printValue
setString "watch health"
printStringValue
setUnitByIdString walker
healthPercentage
printValue
setString "watch raiders"
printStringValue
countAliveHostileUnits
printValue
setString "watch done"
printStringValue
endLoop
endSub
endScript
)";

// Sets a crate of the yard down on the ground beside the road, more than ten
// metres from any other crate, a second into the play.
const char *const crateDrop = R"(
script crate_drop
sub main
wait 1
setPosition "s,0,0"
findClosestTerrainObjectWithFilenamePart "crate"
setPosition "s,-6,-24"
setPositionHeightOnGround
setUnifiedHandleObjectPosition
endSub
endScript
)";

// Moves the walker off its start at half its health and kills a raider,
// then saves (logging the walker's health then) and reports.
const char *const placeMover = R"(
script place_mover
sub main
wait 1
setPlayer 0
setUnitByIdString walker
setPosition "s,6,-28"
setPositionHeightOnGround
warpUnitToPosition
setValue 50
setHealthPercentageToValue
setPlayer 1
setUnitByIdString raider2
destroyUnit
wait 1
// The health the save keeps: hits may come before the report.
setPlayer 0
setUnitByIdString walker
setString "watch saved health"
printStringValue
healthPercentage
printValue
saveGame "mid"
startScriptProcess place_report
endSub
endScript
)";

// Logs the walker's health on the tick it starts: started with the load, the
// health the save brought back, before anyone can shoot.
const char *const loadedHealth = R"(
script loaded_health
sub main
setPlayer 0
setUnitByIdString walker
setString "watch loaded health"
printStringValue
healthPercentage
printValue
endSub
endScript
)";

struct Places
{
    int walkerX, walkerZ, crateX, crateY, crateZ, ground, health, raiders;
};

// The places the report logged last, or nothing before it is done.
std::optional<Places> reportedPlaces(const std::string &log)
{
    if (log.find("INFO: watch done") == std::string::npos)
        return std::nullopt;
    Places p{};
    for (auto [label, value] : {std::pair<const char *, int *>{"walker x", &p.walkerX}, {"walker z", &p.walkerZ},
                                {"crate x", &p.crateX}, {"crate y", &p.crateY}, {"crate z", &p.crateZ},
                                {"ground", &p.ground}, {"health", &p.health}, {"raiders", &p.raiders}})
    {
        const std::optional<int> seen = lastWatched(log, label);
        if (!seen)
            return std::nullopt;
        *value = *seen;
    }
    return p;
}
} // namespace

// In the middle of the mission the walker is moved and hurt, a raider
// killed and a crate set down beside the road, then the game is saved; a
// new start that loads the save has the walker and the crate where they
// stood, the crate on the ground (places in millimetres), the walker's
// health and the raider dead. An edited save's places off the map or under
// the ground are refused.
TEST(DemoMission, SaveKeepsWhereTheWalkerAndACrateStandAndWhoLives)
{
    TempDir dir;
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"",
                                "unpause\nstartScriptProcess crate_drop\nstartScriptProcess place_mover") +
                       crateDrop + placeMover + placeReport);
    int status = -1;
    EXPECT_TRUE(runHeadlessUntil(dir, "INFO: watch done", 1, status)) << readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(status, 0);
    const std::string first = readWholeFile(dir.file("log.txt"));
    const std::optional<Places> saved = reportedPlaces(first);
    ASSERT_TRUE(saved) << first;
    // Two seconds of play: the mission's opening has opened the combat
    // window's health, ammunition and weapon windows by now.
    EXPECT_EQ(errorLines(first), std::vector<std::string>{}) << first;
    // The moves took: away from the walker's start (0, -30) and from every
    // other crate (the nearest lies more than ten metres off).
    EXPECT_NEAR(saved->walkerX, 6000, 1000);
    EXPECT_NEAR(saved->walkerZ, -28000, 1000);
    EXPECT_NEAR(saved->crateX, -6000, 1000);
    EXPECT_NEAR(saved->crateZ, -24000, 1000);
    // The raiders fight from the start: the walker may have taken hits.
    EXPECT_GT(saved->health, 0);
    EXPECT_LE(saved->health, 50);
    EXPECT_EQ(saved->raiders, 2);
    const std::optional<int> healthSaved = lastWatched(first, "saved health");
    ASSERT_TRUE(healthSaved) << first;

    fs::remove(dir.file("log.txt"));
    fs::remove(dir.file("Config/user_autoexec.krps"));
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"mid\"",
                                "unpause\nstartScriptProcess loaded_health\nstartScriptProcess place_report") +
                       loadedHealth + placeReport);
    EXPECT_TRUE(runHeadlessUntil(dir, "INFO: watch done", 1, status)) << readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(status, 0);
    const std::string second = readWholeFile(dir.file("log.txt"));
    const std::optional<Places> loaded = reportedPlaces(second);
    ASSERT_TRUE(loaded) << second;
    EXPECT_NEAR(loaded->walkerX, saved->walkerX, 300) << second;
    EXPECT_NEAR(loaded->walkerZ, saved->walkerZ, 300) << second;
    EXPECT_NEAR(loaded->crateX, saved->crateX, 200) << second;
    EXPECT_NEAR(loaded->crateZ, saved->crateZ, 200) << second;
    EXPECT_NEAR(loaded->crateY, saved->crateY, 200) << second;
    // On the ground, not in it nor over it: an object's place is its base.
    EXPECT_NEAR(loaded->crateY, loaded->ground, 300) << second;
    // Read on the tick the load ends: the guard may open fire from there on,
    // and the game plays on until the test stops it, however long a loaded
    // machine takes to.
    const std::optional<int> healthLoaded = lastWatched(second, "loaded health");
    ASSERT_TRUE(healthLoaded) << second;
    EXPECT_NEAR(*healthLoaded, *healthSaved, 1) << second;
    EXPECT_EQ(loaded->raiders, saved->raiders) << second;
    EXPECT_EQ(errorLines(second), std::vector<std::string>{}) << second;

    // The save edited: the walker far off the map, every object deep under
    // the ground, more objects than the save holds. The walker comes back
    // on the map, the objects stay where the mission puts them (the crate
    // nearest the drop point on the ground), and nothing is an error.
    const std::string savePath = dir.file("Profiles/Default/Save/save_mid.krs");
    std::string save = readWholeFile(savePath);
    const auto replaceLine = [&save](const std::string &name, const std::string &values)
    {
        const size_t at = save.find("," + name + ";");
        ASSERT_NE(at, std::string::npos) << name;
        const size_t from = save.find("; ", at) + 2, end = save.find('\n', at);
        save.replace(from, end - from, values);
    };
    replaceLine("saved_unit_x", "setArrayVariableValues saved_unit_x,2000000000,0,0,0");
    replaceLine("saved_place_count", "setValue 1000; setVariable saved_place_count");
    std::string deep = "setArrayVariableValues saved_place_y";
    for (int k = 0; k < 48; ++k)
        deep += ",-100000";
    replaceLine("saved_place_y", deep);
    writeWholeFile(savePath, save);
    fs::remove(dir.file("log.txt"));
    EXPECT_TRUE(runHeadlessUntil(dir, "INFO: watch done", 1, status)) << readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(status, 0);
    const std::string edited = readWholeFile(dir.file("log.txt"));
    const std::optional<Places> kept = reportedPlaces(edited);
    ASSERT_TRUE(kept) << edited;
    EXPECT_LE(std::abs(kept->walkerX), 64000) << edited;
    EXPECT_NEAR(kept->crateY, kept->ground, 300) << edited;
    EXPECT_GT(std::abs(kept->crateX - saved->crateX) + std::abs(kept->crateZ - saved->crateZ), 2000) << edited;
    EXPECT_EQ(errorLines(edited), std::vector<std::string>{}) << edited;
}

// Under Xvfb, as a player: a new game, the walker walked with a key and a
// crate set down beside the road (by the player's script), F5, "Quit" from
// the in-game menu; the game started again loads the quicksave from "Load
// game" and has the walker and the crate where they stood at the save.
TEST(DemoMission, PointerQuitsAndTheNextStartLoadsWhereTheWalkerAndTheCrateStood)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess crate_drop\nstartScriptProcess place_report") + crateDrop + placeReport;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The crate is down by the second round.
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: watch done", 2, roundPatience)) << demo.log();
    const std::optional<Places> before = reportedPlaces(demo.log());
    ASSERT_TRUE(before) << demo.log();

    // "d" held until the report has the walker a few strides on.
    ASSERT_TRUE(demo.server.xdotool("keydown d"));
    size_t rounds = countOf(demo.log(), "INFO: watch done");
    for (PlayedRounds patience(demo.dir, "INFO: watch done", 60); patience; ++rounds)
    {
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: watch done", rounds + 1, roundPatience)) << demo.log();
        const std::optional<Places> now = reportedPlaces(demo.log());
        if (now && std::abs(now->walkerX - before->walkerX) + std::abs(now->walkerZ - before->walkerZ) >= 2500)
            break;
    }
    ASSERT_TRUE(demo.server.xdotool("keyup d"));
    // A round for the walker to stop.
    rounds = countOf(demo.log(), "INFO: watch done");
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: watch done", rounds + 1, roundPatience)) << demo.log();
    const std::string quicksave = demo.dir.file("Profiles/Default/Save/save_11.krs");
    ASSERT_TRUE(demo.server.xdotool("keydown F5"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(demo.server.xdotool("keyup F5"));
    auto until = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(quicksave) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(fs::exists(quicksave)) << demo.log();
    rounds = countOf(demo.log(), "INFO: watch done");
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: watch done", rounds + 1, roundPatience)) << demo.log();
    const std::optional<Places> saved = reportedPlaces(demo.log());
    ASSERT_TRUE(saved) << demo.log();
    EXPECT_GE(std::abs(saved->walkerX - before->walkerX) + std::abs(saved->walkerZ - before->walkerZ), 2000)
        << "the walker did not walk\n"
        << demo.log();
    EXPECT_NEAR(saved->crateX, -6000, 1000) << demo.log();
    EXPECT_NEAR(saved->crateZ, -24000, 1000) << demo.log();

    demo.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    demo.clickAt(columnX, quitY);
    EXPECT_EQ(waitForExit(demo.pid, 30), 0) << "Quit did not end the game";
    demo.pid = -1;
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();

    // Started again, without the crate's move.
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess place_report") + placeReport;
    ASSERT_TRUE(demo.restart()) << demo.failure;
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 617, 2); // slot 11
    ASSERT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 1, 60)) << "the quicksave did not load\n"
                                                                               << demo.log();
    ASSERT_TRUE(closeLoadingWindow(demo)) << "the loading window stayed\n" << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: watch done", 1, roundPatience)) << demo.log();
    const std::optional<Places> loaded = reportedPlaces(demo.log());
    ASSERT_TRUE(loaded) << demo.log();
    EXPECT_NEAR(loaded->walkerX, saved->walkerX, 300) << demo.log();
    EXPECT_NEAR(loaded->walkerZ, saved->walkerZ, 300) << demo.log();
    EXPECT_NEAR(loaded->crateX, saved->crateX, 200) << demo.log();
    EXPECT_NEAR(loaded->crateZ, saved->crateZ, 200) << demo.log();
    EXPECT_NEAR(loaded->crateY, saved->crateY, 200) << demo.log();
    EXPECT_NEAR(loaded->crateY, loaded->ground, 300) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: "New game", "Start game", the loading window's
// close button; holding the forward key walks the walker, holding the mouse
// button fires its scatter gun; the walker goes left to the first raider,
// the pointer steers the Varn's tail end onto it and the shots bring it
// down (the mission's check counts one raider less); the tail end takes the
// crate by the road, lifts it and lets it go onto the ground; F5 quicksaves
// and the load game menu loads that save; a screenshot shows the mission
// being played.
TEST(DemoMission, PointerAndKeysWalkFireQuicksaveAndLoad)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess walker_watch") + walkerWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience)) << demo.log();
    const std::string before = demo.log();
    const std::optional<int> x0 = lastWatched(before, "x"), z0 = lastWatched(before, "z");
    const std::optional<int> ammo0 = lastWatched(before, "ammo");
    ASSERT_TRUE(x0 && z0 && ammo0) << before;

    // Forward is up the screen. Held for three of the watch's rounds, each
    // a second of the game's own time, however slowly a loaded machine
    // ticks.
    const auto holdForRounds = [&](const char *key, int rounds)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        ASSERT_TRUE(demo.server.xdotool(std::string("keydown ") + key));
        for (int round = 0; round < rounds; ++round)
            ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        ASSERT_TRUE(demo.server.xdotool(std::string("keyup ") + key));
    };
    holdForRounds("w", 3);
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    const std::string walked = demo.log();
    const int moved = std::abs(*lastWatched(walked, "x") - *x0) + std::abs(*lastWatched(walked, "z") - *z0);
    EXPECT_GE(moved, 2000) << "the walker did not walk\n" << walked;

    // A short press, as a player taps the button: held on (a screen grab on a
    // loaded machine takes seconds) the gun fires on and spends every round
    // before the raider is in reach.
    ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_window_combat.png");
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    EXPECT_LT(*lastWatched(demo.log(), "ammo"), *ammo0) << "the scatter gun did not fire\n" << demo.log();
    // Each shot's six pellets leave a tick apart as a salvo of real shots:
    // the five after the first find the shot's muzzle flash still showing
    // and lengthen it (the game logs at the debug level here, and folds a
    // line repeated at once into a count).
    const auto lengthenedFlashes = [&demo]
    {
        const std::string log = demo.log(), line = "Unit's muzzleflash already visible while trying to create another.";
        const std::string folded = "(the line above came ";
        int found = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        {
            found++;
            const size_t next = log.find('\n', at);
            if (next != std::string::npos && log.compare(next + 1, folded.size(), folded) == 0)
                found += std::atoi(log.c_str() + next + 1 + folded.size());
        }
        return found;
    };
    const int shots = *ammo0 - lastWatched(demo.log(), "ammo").value_or(*ammo0);
    for (int round = 0; round < 10 && lengthenedFlashes() < 5 * shots; ++round)
        ASSERT_TRUE(waitForNextWatch(demo.dir, 20));
    EXPECT_GE(lengthenedFlashes(), 5 * shots) << "the pellets did not leave as a salvo\n" << demo.log();

    // Left to the yard by the road, where the first raider stands guard.
    holdForRounds("a", 3);
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    // The shots go at the ground point under the Varn's tail end: swung onto
    // the raider's bearing, then a little to either side until a shot hits
    // (the tail hangs over the ground, the pointer shows its place), and held
    // there until the raider is down. A press while the gun reloads fires
    // nothing and tells nothing.
    int hp = lastWatched(demo.log(), "raider hp").value_or(0);
    const int hpBefore = hp;
    ASSERT_GT(hp, 0) << demo.log();
    for (double offset : {0.0, -5.0, 5.0, -10.0, 10.0, -15.0, 15.0})
    {
        if (hp <= 0)
            break;
        const std::string log = demo.log();
        ASSERT_TRUE(pointArmAt(demo.server, demo.dir, metres(log, "raider x"), metres(log, "raider z"), offset))
            << log;
        for (int press = 0; press < 10 && hp > 0; ++press)
        {
            const int ammo = lastWatched(demo.log(), "ammo").value_or(0);
            ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
            ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
            ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
            const std::string after = demo.log();
            const int now = lastWatched(after, "raider hp").value_or(0);
            const bool fired = lastWatched(after, "ammo").value_or(0) < ammo;
            const bool hit = now < hp;
            hp = now;
            if (fired && !hit)
                break;
        }
    }
    EXPECT_LE(hp, 0) << "the raider is still up (" << hpBefore << " hit points at first)\n" << demo.log();
    // The mission's check counts the raiders every 2.5 seconds.
    bool counted = false;
    for (int round = 0; round < 5 && !counted; ++round)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        counted = lastWatched(demo.log(), "raiders left") == 2;
    }
    EXPECT_TRUE(counted) << demo.log();

    // The button both fires and grabs: the rest of the pellets go up the
    // empty road first, or they would strike the crate in the Varn's hold.
    std::string log = demo.log();
    ASSERT_TRUE(pointArmAt(demo.server, demo.dir, metres(log, "x") + 10, metres(log, "z"), 0)) << log;
    ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
    for (int round = 0; round < 20 && lastWatched(demo.log(), "ammo").value_or(0) > 0; ++round)
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
    EXPECT_EQ(lastWatched(demo.log(), "ammo"), 0) << demo.log();
    // The crate by the road: the tail end brought onto it and the button held
    // until the Varn has it.
    log = demo.log();
    const double crateX = metres(log, "crate x"), crateZ = metres(log, "crate z");
    ASSERT_TRUE(bringArmTo(demo.server, demo.dir, crateX, crateZ, 0.7)) << log;
    ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
    bool held = false;
    for (int round = 0; round < 5 && !held; ++round)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        held = lastWatched(demo.log(), "varn") == 1;
    }
    // Lifted off the ground.
    EXPECT_GE(lastWatched(demo.log(), "crate lift").value_or(0), 10) << demo.log();
    ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
    ASSERT_TRUE(held) << "the Varn did not take the crate\n" << demo.log();
    // Carried round the walker until it is well away from where it lay (a
    // slow machine's frames take fewer of the moves) and the swing heads for
    // the middle of the map, let go by a press in the swing: a throw goes
    // some forty metres, off the map from the yard by its edge.
    double outX = 1, outZ = 0;
    for (PlayedRounds patience(demo.dir, "INFO: watch crate lift", 150); patience;)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        log = demo.log();
        const double wx = metres(log, "x"), wz = metres(log, "z");
        outX = metres(log, "arm x") - wx;
        outZ = metres(log, "arm z") - wz;
        const double out = std::max(std::hypot(outX, outZ), 0.1);
        outX /= out;
        outZ /= out;
        const double inwards = (outZ * wx - outX * wz) / std::max(std::hypot(wx, wz), 0.1);
        if (std::hypot(metres(log, "crate x") - crateX, metres(log, "crate z") - crateZ) > 4.5 && inwards > 0.7)
            break;
        nudgeArm(demo.server, -outZ, outX, 12);
    }
    nudgeArm(demo.server, -outZ, outX, 6);
    ASSERT_TRUE(demo.server.xdotool("click 1"));
    nudgeArm(demo.server, -outZ, outX, 4);
    // At rest once two rounds find it in one place.
    bool resting = false;
    double restX = 0, restZ = 0;
    for (int round = 0; round < 10 && !resting; ++round)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        log = demo.log();
        const double x = metres(log, "crate x"), z = metres(log, "crate z");
        resting = round > 0 && std::hypot(x - restX, z - restZ) < 0.05 && lastWatched(log, "varn") == 0;
        restX = x;
        restZ = z;
    }
    {
        const size_t at = log.rfind("VarnController - Released at speed: ");
        std::printf("the crate let go at %s m/s, at rest %.1f m from where it lay\n",
                    at == std::string::npos ? "no logged speed" : log.substr(at + 36, 8).c_str(),
                    std::hypot(restX - crateX, restZ - crateZ));
    }
    EXPECT_TRUE(resting) << "the crate was not let go or does not rest\n" << log;
    EXPECT_GT(std::hypot(restX - crateX, restZ - crateZ), 4.0) << "the crate was not thrown 4 m\n" << log;
    // On the terrain, not under it: its base at the ground.
    EXPECT_GE(lastWatched(log, "crate lift").value_or(-1000), -10) << log;

    // The quicksave goes into the load game menu's last slot, and loads from
    // there: the in-game menu, "Load game", slot 11 and "Load".
    const std::string quicksave = demo.dir.file("Profiles/Default/Save/save_11.krs");
    ASSERT_TRUE(demo.server.xdotool("keydown F5"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(demo.server.xdotool("keyup F5"));
    auto until = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(quicksave) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(fs::exists(quicksave)) << demo.log();
    demo.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 617); // slot 11
    demo.clickAt(463, 683); // "Load"
    EXPECT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 2, 60)) << "the quicksave did not load\n"
                                                                                  << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
