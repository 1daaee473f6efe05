// The yard played under Xvfb as a player plays it, by what the screen shows:
// reached from the load game menu with a save made at its start (as a
// player who got there keeps one), its goal told by its messages and shown
// on the screen: the relay, a flat white box by the far wall, the walker
// the yellow figure with the Varn's tail.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// The player's script: four times a second, the walker's place
// (millimetres) and health; a round ends with "yard done".
std::string yardWatch()
{
    std::string pause;
    for (int k = 0; k < 15; ++k)
        pause += "waitTick\n";
    return R"(
script yard_watch
sub main
loop
setPlayer 0
setUnitByIdString walker
unitPosition
setString "yard walker x"
printStringValue
getAccuratePositionX
printValue
setString "yard walker z"
printStringValue
getAccuratePositionZ
printValue
setString "yard health"
printStringValue
healthPercentage
printValue
setString "yard done"
printStringValue
)" + pause + R"(endLoop
endSub
endScript
)";
}

// The walker's and its tail's yellow, dimmed a little by the dusk; the
// items' flat white, which no light of the dusk tints.
bool yellow(int r, int g, int b)
{
    return r > 200 && g > 190 && b < 170 && r - b > 60;
}
bool shining(int r, int g, int b)
{
    return r > 245 && g > 245 && b > 245;
}

// A played session of the yard: the window, the watch's rounds, the screen.
struct YardPlayer
{
    explicit YardPlayer(DemoWindow &window) : demo(window) {}
    DemoWindow &demo;
    double walkerX = 512, walkerY = 384;
    std::string trace;

    std::string log() const { return demo.log(); }
    std::string tail() const
    {
        const std::string all = log();
        return trace + "...\n" + all.substr(all.size() > 6000 ? all.size() - 6000 : 0);
    }
    int value(const std::string &label) const { return lastLoggedValue(log(), "yard " + label).value_or(-9999); }
    // The next round of the watch, waited on for that many seconds.
    bool nextRound(int seconds = roundPatience)
    {
        const size_t rounds = countOf(log(), "INFO: yard done");
        return waitForLog(demo.dir, "INFO: yard done", rounds + 1, seconds);
    }
    // The walker: the largest yellow spot near the middle of the view,
    // which follows it.
    bool look()
    {
        demo.screen.grab(demo.server.display);
        double best = 0;
        for (const Spot &s : spotsOf(demo.screen, yellow, 3))
            if (distance(s.x, s.y, 512, 384) < 200 && s.pixels > best)
            {
                best = s.pixels;
                walkerX = s.x;
                walkerY = s.y;
            }
        return best > 0;
    }
    // Walks for a moment towards the screen point: up, left, down and right
    // on the screen are "w", "a", "s" and "d".
    void walkTowards(double x, double y, int ms)
    {
        const double dx = x - walkerX, dy = y - walkerY;
        std::string down, up;
        auto press = [&](char k)
        {
            down += std::string("keydown ") + k + " ";
            up += std::string("keyup ") + k + " ";
        };
        if (std::abs(dy) > std::abs(dx) * 0.4)
            press(dy < 0 ? 'w' : 's');
        if (std::abs(dx) > std::abs(dy) * 0.4)
            press(dx < 0 ? 'a' : 'd');
        trace += "walk " + std::to_string(int(dx)) + "," + std::to_string(int(dy)) + " from " +
                 std::to_string(value("walker x")) + "," + std::to_string(value("walker z")) + "\n";
        demo.server.xdotool(down);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        demo.server.xdotool(up);
    }
};

// From the main menu's "Load game" the save made at the yard's start, its
// slot double-clicked; once loaded, the loading window's "Start".
bool enterYard(DemoWindow &demo)
{
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 220, 2); // slot 1
    if (!waitForLog(demo.dir, "Game::startCombat - Start done", 1, 120))
        return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(768, 648); // the loading window's "Start"
    return true;
}

// The demo with a save at the yard's start in the first slot and the
// player's watch.
void prepareYard(DemoWindow &demo, const std::string &watch)
{
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] =
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "tests/demo/saves/yard_start.krs").string());
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess yard_watch") + watch;
}
} // namespace

// Under Xvfb, as a player: "Load game", the yard's save, the loading
// window's "Start". The player reads the goal (the relay by the far wall,
// up the screen), walks up through the gap in the yard's near wall and, once
// the relay's white box shows, walks to it. The mission is won: its message,
// then the result screen, whose "Close" ends it; the log keeps the yard's
// orders. The session logs no warning and no error.
TEST(DemoYard, PlayerWalksIntoTheYardToTheRelayAndWins)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.nextRound()) << demo.log();
    // The view over the walker once the loading window has faded.
    bool walker = false;
    for (Patience patience(120); patience && !walker;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        walker = player.look();
    }
    ASSERT_TRUE(walker) << "no walker on the screen\n" << player.tail();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    player.look();
    demo.screen.save("demo_yard_start.png");
    EXPECT_LT(distance(player.walkerX, player.walkerY, 512, 384), 120) << "the walker is not in the middle";
    // The log ("l") holds the yard's orders: its list over the dim play.
    const double before = demo.screen.brightness(300, 200, 420, 300);
    demo.keys("l");
    EXPECT_TRUE(demo.grabUntil([&] { return std::abs(demo.screen.brightness(300, 200, 420, 300) - before) > 6; }))
        << "no log screen";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_log.png");
    demo.keys("Escape");
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // Won once the result screen shows over the paused game.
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
        // The relay: a flat white box away from the walker (its tail is
        // yellow, the walker's halo shines on its feet).
        std::optional<Spot> relay;
        for (const Spot &s : spotsOf(demo.screen, shining, 40))
            if (distance(s.x, s.y, player.walkerX, player.walkerY) > 25 &&
                (!relay || s.pixels > relay->pixels))
                relay = s;
        if (relay && !relaySeen)
        {
            relaySeen = true;
            demo.screen.save("demo_yard_relay.png");
        }
        if (relay)
            player.walkTowards(relay->x, relay->y, 300);
        else
            player.walkTowards(player.walkerX, player.walkerY - 200, 600);
    }
    ASSERT_TRUE(won) << "no result screen: the walker did not reach the relay\n" << player.tail();
    EXPECT_TRUE(grabUntilStill(demo, {resultCloseButton(), {60, 560, 300, 30}}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_won.png");
    const DemoWindow::Region close = resultCloseButton();
    demo.clickAt(close.x + close.w / 2, close.y + close.h / 2);
    ASSERT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}
