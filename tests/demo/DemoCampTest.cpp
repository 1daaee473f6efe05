// The camp played under Xvfb as a player plays it, by what the screen
// shows: reached from the load game menu with a save the game made at its
// start (as a player who got there keeps one). Its raiders do not stand
// guard: a player who walks up sees the patrol walk its round.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// The player's script: each second of the game's time where the pointer
// (the tail's end) shows, the patrol's place (millimetres) and the walker's
// health; a round ends with "camp second".
const char *const campWatch = R"(
script camp_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "camp cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "camp cursor y"
printStringValue
printValue
setPlayer 1
setUnitByIdString raider1
unitPosition
setString "camp patrol x"
printStringValue
getAccuratePositionX
printValue
setString "camp patrol z"
printStringValue
getAccuratePositionZ
printValue
setPlayer 0
setUnitByIdString walker
setString "camp health"
printStringValue
healthPercentage
printValue
setString "camp second"
printStringValue
wait 1
endLoop
endSub
endScript
)";

// Raider figures in the view, beyond the walker's tail (its pointer as the
// player's script last logged it).
std::vector<Spot> raidersInView(const DemoWindow &demo)
{
    return raidersBeyondTheTail(demo.screen, lastLoggedValue(demo.log(), "camp cursor x").value_or(512),
                                lastLoggedValue(demo.log(), "camp cursor y").value_or(384));
}

// From the main menu's "Load game" the save made at the camp's start (the
// quicksave of its first moment, slot 11), double-clicked; once loaded,
// the loading window's "Start".
bool enterCamp(DemoWindow &demo)
{
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 617, 2); // slot 11
    if (!waitForLog(demo.dir, "Game::startCombat - Start done", 1, 120))
        return false;
    return closeLoadingWindow(demo);
}
} // namespace

// Under Xvfb, as a player: "Load game", the camp's save, "Start". The
// player walks up the screen ("w") towards the camp until a raider shows
// ahead, then stands and watches: a raider walks across the clearing, its
// figure seen at place after place, as the patrol's stored round leads it
// (the log's places of the patrol go along its round's legs).
TEST(DemoCamp, PlayerSeesARaiderWalkItsPatrol)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_11.krs"] =
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "tests/demo/saves/camp_start.krs").string());
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess camp_watch") + campWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterCamp(demo)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: camp second", 2, roundPatience)) << demo.log();
    EXPECT_TRUE(holdKeyUntil(demo, "w", [&] {
        return demo.screen.grab(demo.server.display) && !raidersInView(demo).empty();
    }, 120)) << "no raider came in sight up the screen";
    demo.screen.save("demo_camp_patrol_seen.png");

    // Standing, round by round: the places where raider figures show. One
    // that stands shows at one place; the patrol at place after place.
    std::vector<Spot> places;
    size_t mostAtOnce = 0;
    const auto value = [&](const char *label) { return lastLoggedValue(demo.log(), label).value_or(-99999); };
    int patrolLeast = value("camp patrol z"), patrolMost = patrolLeast;
    std::string trace;
    for (PlayedRounds played(demo.dir, "INFO: camp second", 40); played && places.size() < mostAtOnce + 5;)
    {
        const size_t rounds = countOf(demo.log(), "INFO: camp second");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: camp second", rounds + 1, roundPatience)) << demo.log();
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        const std::vector<Spot> seen = raidersInView(demo);
        mostAtOnce = std::max(mostAtOnce, seen.size());
        trace += "seen";
        for (const Spot &s : seen)
        {
            // Appended piece by piece: GCC 12's Release optimiser misjudges
            // the insert of a literal before a temporary string.
            trace += ' ';
            trace += std::to_string(int(s.x));
            trace += ',';
            trace += std::to_string(int(s.y));
            if (std::none_of(places.begin(), places.end(),
                             [&](const Spot &p) { return distance(p.x, p.y, s.x, s.y) < 25; }))
                places.push_back(s);
        }
        trace += "\n";
        if (places.size() == mostAtOnce + 3)
            demo.screen.save("demo_camp_patrol.png");
        patrolLeast = std::min(patrolLeast, value("camp patrol z"));
        patrolMost = std::max(patrolMost, value("camp patrol z"));
    }
    EXPECT_GE(places.size(), mostAtOnce + 5) << "no raider seen walking\n" << trace;
    EXPECT_GE(patrolMost - patrolLeast, 6000) << "the patrol did not walk its round's legs";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
