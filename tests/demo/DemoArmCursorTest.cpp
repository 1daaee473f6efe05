// The arm a player can see: with the demo's "draw_helper_cursor" the aim
// cross shows where the Varn's tail end points while no button is down,
// white over the ground and green with the tail end on a crate. Played
// under Xvfb, found on the screen by its colour at the place the game
// reports.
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
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// Four times a second: where the game has cursor 0 (the tail end on the
// screen).
const char *const armWatch = R"(
script arm_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "arm cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "arm cursor y"
printStringValue
printValue
setString "arm done"
printStringValue
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
waitTick
endLoop
endSub
endScript
)";

// Pixels of the colour within 16 pixels of the point.
template <typename Colour> int pixelsNear(const ScreenGrab &screen, int cx, int cy, Colour colour)
{
    return pixelsIn(screen, cx - 16, cy - 16, 33, 33, colour);
}

bool crossWhite(int r, int g, int b)
{
    return r > 225 && g > 225 && b > 215;
}
// The cross's green over what the tail can take.
bool crossGreen(int r, int g, int b)
{
    return g > 170 && g - r > 60 && g - b > 60;
}
// A crate: shaded white (pink while a hit's flash tints the screen).
bool crateWhite(int r, int g, int b)
{
    return r > 185 && r < 247 && g > 100 && r - g > -6 && r - g < 110 && std::abs(g - b) < 8;
}
// The raiders' hits flash the screen red for a moment; the grass east of
// the start, right of the middle, shows green again once it has passed.
bool untinted(const ScreenGrab &screen)
{
    const std::array<double, 3> ground = screen.mean(660, 160, 300, 280);
    return ground[1] > ground[0] * 1.25;
}
} // namespace

TEST(DemoMission, TheArmsCursorShowsWhereItPoints)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess arm_watch") + armWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: arm done", 3, 60)) << demo.log();
    const auto cursorAt = [&](int &x, int &y)
    {
        const std::string log = demo.log();
        x = lastLoggedValue(log, "arm cursor x").value_or(-1);
        y = lastLoggedValue(log, "arm cursor y").value_or(-1);
        return x >= 0 && y >= 0;
    };
    int x = 0, y = 0;
    // No button down: the white cross at the tail end, over the ground.
    EXPECT_TRUE(demo.grabUntil([&] { return cursorAt(x, y) && pixelsNear(demo.screen, x, y, crossWhite) > 12; }))
        << "no cursor at the tail end (" << x << ", " << y << ")";
    demo.screen.save("demo_arm_cursor.png");
    EXPECT_LT(pixelsNear(demo.screen, x, y, crossGreen), 4) << "a green cross over the ground";

    // The player lays the tail end on the crate nearest the walker (the
    // screen's middle: the view follows it), walking nearer while it lies
    // beyond the tail's reach (the tail lies outstretched at the start);
    // there the cross turns green.
    const double reach = std::max(std::hypot(x - 512.0, y - 384.0) * 0.75, 60.0);
    // The crossing comes out of black: the player waits for its ground.
    ASSERT_TRUE(waitForTheOpeningFade(demo)) << "the crossing stays dark";
    std::string trace;
    bool green = false;
    // Rounds of the watch: fifteen ticks each.
    for (PlayedRounds patience(demo.dir, "INFO: arm done", 1000); patience && !green;)
    {
        const size_t rounds = countOf(demo.log(), "INFO: arm done");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: arm done", rounds + 1, roundPatience)) << trace;
        ASSERT_TRUE(cursorAt(x, y));
        // A flash that does not pass (the walker under fire) is looked
        // through: the crates still show.
        demo.grabUntil([&] { return untinted(demo.screen); }, 3);
        std::optional<Spot> crate = nearest(spotsOf(demo.screen, crateWhite, 150), 512, 384);
        ASSERT_TRUE(crate) << "no crate on the screen\n" << trace;
        // The cross on the crate's middle (a grab takes a crate from a
        // little beside it too).
        green = distance(crate->x, crate->y, x, y) < 12 && pixelsNear(demo.screen, x, y, crossGreen) > 12;
        if (green)
            break;
        const double far = distance(crate->x, crate->y, 512, 384);
        trace += "crate " + std::to_string(int(crate->x)) + "," + std::to_string(int(crate->y)) + " cursor " +
                 std::to_string(x) + "," + std::to_string(y) + "\n";
        if (far > reach)
        {
            const double dx = crate->x - 512, dy = crate->y - 384;
            std::string keys;
            if (std::abs(dy) > std::abs(dx) * 0.4)
                keys += dy < 0 ? "w" : "s";
            if (std::abs(dx) > std::abs(dy) * 0.4)
                keys += std::string(keys.empty() ? "" : " ") + (dx < 0 ? "a" : "d");
            std::string down = "keydown " + keys, up = "keyup " + keys;
            demo.server.xdotool(down);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(int((far - reach) * 4), 150, 500)));
            demo.server.xdotool(up);
            continue;
        }
        // One stroke of the hand towards the crate: the tail end follows.
        const double dx = crate->x - x, dy = crate->y - y, d = std::hypot(dx, dy);
        std::string stroke;
        for (int k = 0; k < std::clamp(int(d / 15), 1, 12); ++k)
            stroke += "mousemove_relative -- " + std::to_string(std::lround(dx / d * 10)) + " " +
                      std::to_string(std::lround(dy / d * 10)) + " sleep 0.04 ";
        demo.server.xdotool(stroke);
    }
    demo.screen.save("demo_arm_cursor_on_crate.png");
    EXPECT_TRUE(green) << "the cross never turned green on a crate\n" << trace;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
