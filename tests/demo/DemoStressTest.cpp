// The demo's first mission as a program, with scripts that keep retiring,
// recycling and re-equipping units from every kind of script while shots,
// trackers, the health bar, Anis and the animation recorder name them.
// Under the sanitizer build a use of freed memory ends the program with a
// report instead of a clean exit.
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include "ani/AniRecordSet.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Puts the text before the first place of the anchor in the copied file.
void insertBefore(const TempDir &dir, const char *file, const std::string &anchor, const std::string &text)
{
    std::string whole = readWholeFile(dir.file(file));
    const size_t at = whole.find(anchor);
    ASSERT_NE(at, std::string::npos) << file << " no longer has: " << anchor;
    whole.insert(at, text);
    writeWholeFile(dir.file(file), whole);
}

// The scripts of the churn. The driver, a custom process, adds raiders
// (owner 1, named "stress_a") and defenders (owner 0, "stress_b") that
// shoot each other with the demo's scatter gun, whose unit hit runs a hit
// chain, and guards under scripted direct control; recycled units come from
// a type that respawns.
const char *const STRESS_SCRIPTS = R"(#!krs -nopp
script stress_driver
sub main
local int,round
setValue 0
setVariable round
loop
waitTick
waitTick
waitTick
getVariable round
addValue 1
setVariable round
// A raider (owner 1) a round, every other one of the type that respawns
// (addUnit recycles one of those once it is destroyed).
setPlayer 1
random 2
if
then
addUnit StressRecycled
else
addUnit DemoRaider
endif
setUnitScript stress_unit
setUnitIdString stress_a
call equip
setPosition "s,0,-12"
setUnitSpawnCoordinatesToPosition
spawnUnit
// Its health bar, a tracker that fires for it, and mostly an Ani.
openUnitHealthBar
setTrackerProjectileBullet B_Pellet
getUnitId
createTrackerAttachingToTrackableByValue projectile
random 3
if
then
startAniPlay stress
endif
// A defender on the walker's side (owner 0) that fights the raider.
setPlayer 0
addUnit DemoRaider
setUnitScript stress_unit
setUnitIdString stress_b
call equip
setPosition "s,1,-16"
setUnitSpawnCoordinatesToPosition
spawnUnit
// A guard (owner 2) under scripted direct control.
setPlayer 2
addUnit StressPilot
setUnitScript stress_pilot
call equip
setPosition "s,2,-10"
setUnitSpawnCoordinatesToPosition
spawnUnit
directControlListenToEvent "tick"
// One of the type that respawns, destroyed at once.
addUnit StressRecycled
setUnitScript stress_unit
call equip
setPosition "s,-2,-10"
setUnitSpawnCoordinatesToPosition
spawnUnit
destroyUnit
// The raider closest to the road re-equipped, and now and then retired.
setPosition "s,0,-12"
findClosestUnitOfType DemoRaider
addUnitRootPart T_Frame
addSubPart W_Scatter
toRootPart
random 4
if
then
else
setValue 977107
printValue
deactivateUnit
endif
setValue 100
variableEqualsValue round
if
then
setValue 977001
printValue
breakLoop
endif
endLoop
endSub
sub equip
addUnitRootPart T_Frame
addSubPart W_Scatter
toParentPart
addSubPart A_Pellets
toRootPart
endSub
endScript

// The units' own script: the level AI's main sub waits and retires the
// unit now and then; a hit re-equips or retires it.
script stress_unit
sub main
setMode aggressive
random 3000
waitValue
random 3
if
then
setValue 977104
printValue
deactivateUnit
endif
endSub
sub hit
random 2
if
then
addUnitRootPart T_Frame
addSubPart W_Scatter
toParentPart
addSubPart A_Pellets
toRootPart
else
setValue 977101
printValue
deactivateUnit
endif
endSub
endScript

// Scripted direct control: forward and firing, and after a while the
// tick's own sub retires the unit.
script stress_pilot
sub event_tick
directControlForwardOn
directControlFireOn
random 40
if
then
else
setValue 977103
printValue
deactivateUnit
endif
endSub
endScript

// The pellet's unit hit: the hit unit is retired or re-equipped.
script stress_chain
sub hitchain
projGetHitUnit
if
then
random 2
if
then
setValue 977102
printValue
deactivateUnit
else
addUnitRootPart T_Frame
addSubPart W_Scatter
toRootPart
endif
endif
endSub
endScript

// An Ani of a few ticks: its unit may be retired by the others meanwhile,
// or by the Ani's own script.
script ani_stress
sub play_ani
aniTick
aniTick
aniTick
random 4
if
then
else
setValue 977106
printValue
deactivateUnit
endif
aniTick
aniTick
aniTick
endSub
endScript
)";

const char *const STRESS_UNITS = R"(unit : ArmorUnit
{
name = StressRecycled
hp = 20
size = 1
maxspeed = 2.5
turning = 180
visionrange = 24
defaultspeed = fast
aimheightstanding = 1.5
allowrespawn = 1
removedestroyed = 1
permanentplayerunit = 0
bones = Data/Models/figure.v3d
}
unit : ArmorUnit
{
name = StressPilot
hp = 20
size = 1
maxspeed = 2.5
turning = 180
visionrange = 24
defaultspeed = fast
aimheightstanding = 1.5
directcontrol = 1
directcontroltype = scriptable
permanentplayerunit = 0
bones = Data/Models/figure.v3d
}
)";

// The copy plays the churn in its first mission: the scripts and unit
// types, the pellet's hit chain, and a raider of the mission retired by the
// mission's own check sub.
void prepareStressCopy(const TempDir &dir)
{
    writeWholeFile(dir.file("Data/Scripts/stress.krs"), STRESS_SCRIPTS);
    writeWholeFile(dir.file("Data/Units/stress_units.kru"), STRESS_UNITS);
    insertBefore(dir, "Data/Missions/m01_crossing.txt", "includeScript Data/Missions/m01_crossing.krs",
                 "includeScript Data/Scripts/stress.krs\n");
    insertBefore(dir, "Data/Parts/Demo/demo_base.krp", "hitsound = Data/Sounds/Demo/hit.wav",
                 "hitscript = stress_chain\n");
    insertBefore(dir, "Data/Missions/m01_crossing.krs", "isMissionRunning\nvariableEqualsValue none",
                 "setValue 977105\nprintValue\nsetUnitByIdString raider2\ndeactivateUnit\n");
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"", "unpause\nstartScriptProcess stress_driver"));
}

// The driver with the recorder: it starts once the recorder is open (which
// sets the record path), and each round binds the recorder's set to the
// units that now carry its names (which needs the level AIs on again).
const char *const RECORDER_WAIT = R"(setValue 977000
printValue
loop
waitTick
getAniRecordPathToString
isNullString
if
then
else
breakLoop
endif
endLoop
setValue 977009
printValue
)";
const char *const RECORDER_ROUND = "enableAllAI\nsetAniRecordPath Data/Record/stress\n";

// The set's records: the raider's a few ticks long, the defender's stops
// its own slot Ani by name as soon as the recorder plays it.
const char *const RAIDER_RECORD = R"(#!krs -nopp
script ani_record_0_stress
sub play_ani
aniTick
aniTick
aniTick
aniTick
endSub
endScript
)";
const char *const DEFENDER_RECORD = R"(#!krs -nopp
script ani_record_1_stress
sub play_ani
setValue 977108
printValue
stopAniPlay record_1_stress
aniTick
endSub
endScript
)";

} // namespace

// A few hundred ticks of the churn: the program logs no error and ends
// cleanly when asked.
TEST(DemoStress, UnitsComeAndGoFromEveryKindOfScript)
{
    TempDir dir;
    copyDemo(dir);
    prepareStressCopy(dir);
    // Which script retires what is left to chance (random waits, who is hit
    // by whom): the churn runs again, at most three times, until every kind
    // of script has retired a unit; no run may log an error.
    const struct
    {
        const char *value, *kind;
    } retirers[] = {{"977101", "level-AI hit sub"}, {"977102", "hit chain"},     {"977103", "direct control"},
                    {"977104", "unit main"},        {"977105", "mission sub"},   {"977106", "ani script"},
                    {"977107", "custom process"}};
    std::string log;
    auto allRetired = [&]
    {
        for (const auto &retirer : retirers)
            if (log.find(std::string("INFO: ") + retirer.value) == std::string::npos)
                return false;
        return true;
    };
    for (int run = 0; run < 3 && (run == 0 || !allRetired()); ++run)
    {
        fs::remove(dir.file("log.txt"));
        int status = -1;
        EXPECT_TRUE(runHeadlessUntil(dir, "977001", 1, status)) << readWholeFile(dir.file("log.txt"));
        EXPECT_EQ(status, 0);
        const std::string runLog = readWholeFile(dir.file("log.txt"));
        EXPECT_EQ(errorLines(runLog), std::vector<std::string>{}) << runLog;
        log += runLog;
    }
    // Each kind of script retired units (the numbers they log just before),
    // and units were re-equipped and recycled.
    for (const auto &retirer : retirers)
        EXPECT_NE(log.find(std::string("INFO: ") + retirer.value), std::string::npos) << retirer.kind;
    EXPECT_NE(log.find("addUnitRootPart, detaching old root part"), std::string::npos);
}

// The same churn on an X server of the test's own, drawn by the null
// renderer, where the developer's key opens the animation recorder: every
// round its record set is bound to a raider and a defender of the churn (by
// the names they carry) and played for a tick, in which the defender's slot
// Ani stops itself by name, while the player's next-unit key keeps changing
// the selection that the recorder's panel follows, and the scripts retire,
// recycle and re-equip those units.
TEST(DemoStress, TheRecorderNamesUnitsThatComeAndGo)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    copyDemo(dir);
    prepareStressCopy(dir);
    insertBefore(dir, "Data/Scripts/stress.krs", "setValue 0\nsetVariable round\n", RECORDER_WAIT);
    insertBefore(dir, "Data/Scripts/stress.krs", "// A guard (owner 2) under scripted direct control.",
                 RECORDER_ROUND);
    // One mission for the whole churn: its check sub neither wins nor loses
    // it, and the hit chain leaves the walker be.
    insertBefore(dir, "Data/Missions/m01_crossing.krs", "isMissionRunning\nvariableEqualsValue none", "return\n");
    insertBefore(dir, "Data/Scripts/stress.krs", "random 2\nif\nthen\nsetValue 977102",
                 "isUnitType DemoWalker\nif\nthen\nreturn\nendif\n");
    writeWholeFile(dir.file("Profiles/Default/Config/keybinds.txt"),
                   readWholeFile(dir.file("Profiles/Default/Config/keybinds.txt")) + "open_anirecorder = f8\n");
    // The recorder opens on a set of its own; the rounds switch to the one
    // that names the churn's units.
    fs::create_directories(dir.path() / "Data/Record/stress");
    writeWholeFile(dir.file("Data/Record/aniid.txt"), "idle\n");
    writeWholeFile(dir.file("Data/Record/stress/aniid.txt"), "stress\n");
    std::string batch = game::makeAniBatchFile("stress");
    ASSERT_TRUE(game::insertAniBatchBlock(batch, game::makeAniBatchBlock(0, "stress_a", 0, "stress")));
    ASSERT_TRUE(game::insertAniBatchBlock(batch, game::makeAniBatchBlock(1, "stress_b", 0, "stress")));
    writeWholeFile(dir.file("Data/Record/stress/ani_batch_file_stress.krs"), batch);
    writeWholeFile(dir.file("Data/Record/stress/ani_record_0_stress.krs"), RAIDER_RECORD);
    writeWholeFile(dir.file("Data/Record/stress/ani_record_1_stress.krs"), DEFENDER_RECORD);

    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11", "VARN_RENDERER=null"});
    ASSERT_GT(pid, 0);
    const std::string window = "search --onlyvisible --pid " + std::to_string(pid) + " .";
    // While the driver waits, the developer's key opens the recorder (a
    // press the game missed is made again); then the player steps through
    // his units ("select_next_unit").
    auto lastPress = Clock::now() - std::chrono::seconds(10);
    int presses = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    std::string log;
    while (Clock::now() < deadline && countOf(log = readWholeFile(dir.file("log.txt")), "INFO: 977001") == 0)
    {
        if (countOf(log, "INFO: 977000") > countOf(log, "INFO: 977009"))
        {
            if (Clock::now() - lastPress > std::chrono::seconds(6))
            {
                server.xdotool(window + " windowfocus --sync key --delay 60 F8");
                lastPress = Clock::now();
                ++presses;
            }
        }
        else if (countOf(log, "INFO: 977009") > 0)
        {
            server.xdotool(window + " key n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(countOf(log, "INFO: 977000"), 1u) << "one mission, one driver";
    EXPECT_GT(presses, 0);
    EXPECT_NE(log.find("INFO: 977001"), std::string::npos) << "the churn did not run to its end\n" << log;
    EXPECT_NE(log.find("INFO: 977108"), std::string::npos) << "no slot Ani was stopped by name";
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}
