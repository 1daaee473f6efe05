// The arm a player can see: with the demo's "draw_helper_cursor" the aim
// cross shows where the Varn's tail end points while no button is down
// (white over the ground; the green over a crate is the physics suite's).
// Played under Xvfb, found on the screen by its colour at the place the game
// reports.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// Every second: where the game has cursor 0 (the tail end on the screen).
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
wait 1
endLoop
endSub
endScript
)";

// Pixels of the colour within 16 pixels of the point.
template <typename Colour> int pixelsNear(const ScreenGrab &screen, int cx, int cy, Colour colour)
{
    int count = 0;
    for (int y = std::max(cy - 16, 0); y <= std::min(cy + 16, screen.height - 1); ++y)
        for (int x = std::max(cx - 16, 0); x <= std::min(cx + 16, screen.width - 1); ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += colour(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return count;
}

bool crossWhite(int r, int g, int b)
{
    return r > 225 && g > 225 && b > 215;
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
    // No button down: the white cross at the tail end.
    EXPECT_TRUE(demo.grabUntil([&] { return cursorAt(x, y) && pixelsNear(demo.screen, x, y, crossWhite) > 12; }))
        << "no cursor at the tail end (" << x << ", " << y << ")";
    demo.screen.save("demo_arm_cursor.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
