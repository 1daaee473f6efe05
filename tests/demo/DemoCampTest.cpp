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
    for (const char *raider : {"raider1", "raider2", "raider3", "raider4"})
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

// A raider's place in the log (metres) and where it shows on the screen:
// the view follows the walker in its middle, the camp's east (x) up the
// screen and its north (z) to the left, some 22 pixels a metre.
struct RaiderSeen
{
    double x, z, screenX, screenY;
    int health;
    std::optional<Spot> figure;
};
RaiderSeen raiderNow(const DemoWindow &demo, const WalkerPlayer &player, const std::string &raider)
{
    RaiderSeen r{player.value(raider + " x") / 1000.0, player.value(raider + " z") / 1000.0, 0, 0,
                 player.value(raider + " health"), std::nullopt};
    const double wx = player.value("walker x") / 1000.0, wz = player.value("walker z") / 1000.0;
    r.screenX = player.walkerX - (r.z - wz) * 22;
    r.screenY = player.walkerY - (r.x - wx) * 22;
    // Its figure: the raider spot nearest that place, within a few metres.
    const std::optional<Spot> near = nearest(raidersInView(demo), r.screenX, r.screenY);
    if (near && distance(near->x, near->y, r.screenX, r.screenY) < 90)
        r.figure = near;
    return r;
}
double metresApart(const RaiderSeen &r, const WalkerPlayer &player)
{
    return std::hypot(r.x - player.value("walker x") / 1000.0, r.z - player.value("walker z") / 1000.0);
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

namespace
{
// Turns in a walk of places: steps of at least `least` that go against the
// last such step.
template <typename Place> int turnsOf(const std::vector<Place> &places, double least)
{
    int turns = 0;
    double lastX = 0, lastY = 0;
    for (size_t k = 1, from = 0; k < places.size(); ++k)
    {
        const double dx = places[k].first - places[from].first, dy = places[k].second - places[from].second;
        if (std::hypot(dx, dy) < least)
            continue;
        if (lastX * dx + lastY * dy < 0)
            ++turns;
        lastX = dx;
        lastY = dy;
        from = k;
    }
    return turns;
}
} // namespace

// Under Xvfb, as a player: "Load game", the camp's save, "Start". The
// player stands and watches the sentry on the way in, a raider its own
// script steers through its direct control: its figure marches one way,
// turns, comes back and turns again, as the log's places of it do.
TEST(DemoCamp, TheSentryMarchesToAndFroAsItsScriptSteersIt)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareCamp(demo);
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterCamp(demo)) << demo.log();
    WalkerPlayer player(demo, "camp");
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    // Up the screen until the sentry shows clear of the message box.
    ASSERT_TRUE(holdKeyUntil(demo, "w", [&] {
        if (!player.nextRound(10))
            return false;
        player.look();
        const RaiderSeen sentry = raiderNow(demo, player, "raider4");
        return sentry.figure && sentry.figure->y > 150;
    }, 120)) << "no sentry came in sight\n" << player.tail();
    std::vector<std::pair<double, double>> onScreen, logged;
    bool saved = false;
    for (PlayedRounds played(demo.dir, "INFO: camp done", 40);
         played && (turnsOf(onScreen, 12) < 2 || turnsOf(logged, 0.6) < 2);)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        const RaiderSeen sentry = raiderNow(demo, player, "raider4");
        logged.emplace_back(sentry.x, sentry.z);
        player.trace += "sentry " + std::to_string(sentry.x) + "," + std::to_string(sentry.z);
        if (sentry.figure)
        {
            onScreen.emplace_back(sentry.figure->x, sentry.figure->y);
            player.trace += " seen " + std::to_string(int(sentry.figure->x)) + "," +
                            std::to_string(int(sentry.figure->y));
            if (!saved && turnsOf(onScreen, 12) >= 1)
            {
                demo.screen.save("demo_camp_sentry.png");
                saved = true;
            }
        }
        player.trace += "\n";
    }
    EXPECT_GE(turnsOf(onScreen, 12), 2) << "the sentry's figure did not march to and fro\n" << player.tail();
    EXPECT_GE(turnsOf(logged, 0.6), 2) << "the sentry did not march to and fro\n" << player.tail();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
