// The guard by the road from the south, played under Xvfb: it holds its fire
// while the player stands at the start looking round, and opens fire once
// the walker comes towards it. The raiders are the orange figures on the
// screen; the player's script reports each second of the game's clock with
// the walker's health and the guard's rounds.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoScreenSpots.h"

namespace
{
// Each second of the game's time (paused time does not count): the walker's
// health, the guard's rounds and where the tail's end shows (the pointer).
const char *const guardWatch = R"(
script guard_watch
sub main
loop
setPlayer 0
setUnitByIdString walker
setString "guard health"
printStringValue
healthPercentage
printValue
setPlayer 1
setUnitByIdString raider1
setString "guard rounds"
printStringValue
getAmmoForUnitWeapon W_Scatter
printValue
setValue 0
getControllerCursorScreenPositionX
setString "guard cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "guard cursor y"
printStringValue
printValue
setString "guard second"
printStringValue
wait 1
endLoop
endSub
endScript
)";

bool orange(int r, int g, int b)
{
    return r > 180 && g > 55 && g < 215 && b < 120 && r - g > 30;
}

// How far a point lies from the line from a to b.
double fromSegment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, d2 = dx * dx + dy * dy;
    const double t = d2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / d2, 0.0, 1.0) : 0.0;
    return distance(x, y, ax + t * dx, ay + t * dy);
}
} // namespace

// "New game", "Start game", the loading window's "Start": for the first
// eight seconds of the mission the player stands still, and the guard, in
// sight up the road, fires no round and the walker's health stays whole.
// Then the player walks towards the raider nearest the walker on the screen
// until the guard fires.
TEST(DemoMission, TheGuardHoldsItsFireWhileThePlayerStandsAndFiresOnceTheWalkerComes)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess guard_watch") + guardWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: guard second", 1, roundPatience)) << demo.log();
    const auto value = [&](const char *label) { return lastLoggedValue(demo.log(), label).value_or(-1); };
    const int rounds = value("guard rounds"), health = value("guard health");
    ASSERT_GT(rounds, 0) << demo.log();
    ASSERT_GT(health, 0) << demo.log();

    // Standing still: second by second of the game's clock.
    for (size_t second = 2; second <= 8; ++second)
    {
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: guard second", second, roundPatience)) << demo.log();
        EXPECT_EQ(value("guard rounds"), rounds) << "the guard fired in second " << second;
        EXPECT_EQ(value("guard health"), health) << "the walker was hit in second " << second;
    }
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_guard_holds.png");
    ASSERT_FALSE(spotsOf(demo.screen, orange, 20).empty()) << "no raider in sight at the start";

    // Towards the raider nearest the walker (the screen's middle: the view
    // follows it), in strides, until the guard fires.
    std::string trace;
    bool fired = false;
    for (PlayedRounds patience(demo.dir, "INFO: guard second", 150); patience && !fired;)
    {
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        // The walker in the middle and its tail, out to the pointer, are of
        // the raiders' colour too.
        const double tailX = value("guard cursor x"), tailY = value("guard cursor y");
        std::vector<Spot> raiders;
        for (const Spot &s : spotsOf(demo.screen, orange, 20))
            if (fromSegment(s.x, s.y, 512, 384, tailX, tailY) > 40)
                raiders.push_back(s);
        std::optional<Spot> raider = nearest(raiders, 512, 384);
        if (raider)
        {
            const double dx = raider->x - 512, dy = raider->y - 384;
            std::string keys;
            if (std::abs(dy) > std::abs(dx) * 0.4)
                keys += dy < 0 ? "w" : "s";
            if (std::abs(dx) > std::abs(dy) * 0.4)
                keys += std::string(keys.empty() ? "" : " ") + (dx < 0 ? "a" : "d");
            trace += "raider " + std::to_string(int(raider->x)) + "," + std::to_string(int(raider->y)) + "\n";
            if (std::hypot(dx, dy) > 100)
            {
                demo.server.xdotool("keydown " + keys);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                demo.server.xdotool("keyup " + keys);
            }
        }
        const size_t seconds = countOf(demo.log(), "INFO: guard second");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: guard second", seconds + 1, roundPatience)) << demo.log();
        fired = value("guard rounds") < rounds;
    }
    EXPECT_TRUE(fired) << "the guard never fired\n" << trace;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
