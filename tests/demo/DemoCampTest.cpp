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
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoWalkerPlayer.h"

namespace
{
// The player's script: each second of the game's time where the pointer
// (the tail's end) shows, the walker's place and health, and each raider's
// place (millimetres) and health; a round ends with "camp done".
std::string campWatch()
{
    std::string raiders;
    for (const char *raider : {"raider1", "raider2", "raider3"})
    {
        const std::string name = raider;
        raiders += "setPlayer 1\nsetUnitByIdString " + name + "\nunitPosition\n";
        for (const char *axis : {"x", "z"})
            raiders += "setString \"camp " + name + " " + axis + "\"\nprintStringValue\ngetAccuratePosition" +
                       (axis[0] == 'x' ? "X" : "Z") + "\nprintValue\n";
        raiders += "setString \"camp " + name + " health\"\nprintStringValue\nhealthPercentage\nprintValue\n";
    }
    return "\nscript camp_watch\nsub main\nloop\n" + walkerWatchRound("camp") + raiders +
           "setString \"camp done\"\nprintStringValue\nwait 1\nendLoop\nendSub\nendScript\n";
}

// The raiders' orange.
bool raiderOrange(int r, int g, int b)
{
    return r > 180 && g > 55 && g < 215 && b < 120 && r - g > 30;
}

// Raider figures in the view: orange spots farther from the walker in the
// middle than its tail reaches (out to the pointer, curving on its way),
// which light can tint as orange.
std::vector<Spot> raidersInView(const DemoWindow &demo)
{
    const double tailX = lastLoggedValue(demo.log(), "camp cursor x").value_or(512),
                 tailY = lastLoggedValue(demo.log(), "camp cursor y").value_or(384);
    const double reach = distance(512, 384, tailX, tailY) + 40;
    std::vector<Spot> found;
    // A hit's red flash over the whole view shows no figure apart.
    const std::array<double, 3> ground = demo.screen.mean(0, 140, 1024, 450);
    if (ground[0] > ground[1])
        return found;
    for (const Spot &s : spotsOf(demo.screen, raiderOrange, 20))
        if (distance(s.x, s.y, 512, 384) > reach)
            found.push_back(s);
    return found;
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

// The demo with the camp's start in slot 11 and the player's watch.
void prepareCamp(DemoWindow &demo, const std::string &more = "")
{
    demo.replacedFiles["Profiles/Default/Save/save_11.krs"] =
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "tests/demo/saves/camp_start.krs").string());
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess camp_watch") + campWatch() + more;
}

// The relay's flat white, which no light of the camp tints.
bool shining(int r, int g, int b)
{
    return r > 245 && g > 245 && b > 245;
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
    prepareCamp(demo);
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterCamp(demo)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: camp done", 2, roundPatience)) << demo.log();
    EXPECT_TRUE(holdKeyUntil(demo, "w", [&] {
        return demo.screen.grab(demo.server.display) && !raidersInView(demo).empty();
    }, 120)) << "no raider came in sight up the screen";
    demo.screen.save("demo_camp_patrol_seen.png");

    // Standing, round by round: the places where raider figures show. One
    // that stands shows at one place; the patrol at place after place.
    std::vector<Spot> places;
    size_t mostAtOnce = 0;
    const auto value = [&](const char *label) { return lastLoggedValue(demo.log(), label).value_or(-99999); };
    int patrolLeast = value("camp raider1 z"), patrolMost = patrolLeast;
    std::string trace;
    for (PlayedRounds played(demo.dir, "INFO: camp done", 40); played && places.size() < mostAtOnce + 5;)
    {
        const size_t rounds = countOf(demo.log(), "INFO: camp done");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: camp done", rounds + 1, roundPatience)) << demo.log();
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
        patrolLeast = std::min(patrolLeast, value("camp raider1 z"));
        patrolMost = std::max(patrolMost, value("camp raider1 z"));
    }
    EXPECT_GE(places.size(), mostAtOnce + 5) << "no raider seen walking\n" << trace;
    EXPECT_GE(patrolMost - patrolLeast, 6000) << "the patrol did not walk its round's legs";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: "Load game", the camp's save, "Start". The
// player walks up the screen towards the camp, past its raiders, and once
// the relay's white box by the crates shows, walks to it. The mission is
// won: the result screen ("Mission won") shows, and its "Close" ends it.
TEST(DemoCamp, PlayerWalksThroughTheCampToTheRelayAndWins)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareCamp(demo);
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterCamp(demo)) << demo.log();
    WalkerPlayer player(demo, "camp");
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();

    bool won = false, relaySeen = false;
    for (Patience patience(400); patience && !won;)
    {
        if (!player.nextRound(10))
        {
            ASSERT_TRUE(demo.screen.grab(demo.server.display));
            won = showsResultScreen(demo);
            continue;
        }
        ASSERT_GT(player.value("health"), 0) << "the walker fell\n" << player.tail();
        player.look();
        won = showsResultScreen(demo);
        if (won)
            break;
        // The relay: the largest flat white box away from the walker,
        // larger than the round box of pellets on the way.
        std::optional<Spot> relay;
        for (const Spot &s : spotsOf(demo.screen, shining, 500))
            if (distance(s.x, s.y, player.walkerX, player.walkerY) > 25 && (!relay || s.pixels > relay->pixels))
                relay = s;
        if (relay && !relaySeen)
        {
            relaySeen = true;
            demo.screen.save("demo_camp_relay.png");
        }
        if (relay)
            player.walkTowards(relay->x, relay->y, 300);
        else
            player.walkTowards(player.walkerX, player.walkerY - 200, 600);
    }
    ASSERT_TRUE(won) << "no result screen: the walker did not reach the relay\n" << player.tail();
    EXPECT_TRUE(grabUntilStill(demo, {resultCloseButton(), {60, 560, 300, 30}}));
    demo.screen.save("demo_camp_won.png");
    const DemoWindow::Region close = resultCloseButton();
    demo.clickAt(close.x + close.w / 2, close.y + close.h / 2);
    ASSERT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
