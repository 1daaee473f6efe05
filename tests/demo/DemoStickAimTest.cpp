// The demo played without a mouse: player 0 on the keyboard scheme, with no
// GUI cursor, aims with the stick aim cursor that circles the walker. The
// screen is kept beside the test binary for a look (and the docs' picture).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// Prints where the game has cursor 0, a round at a time, ending in
// "pointer done".
const char *pointerWatch = R"(
script pointer_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "pointer x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "pointer y"
printStringValue
printValue
setString "pointer done"
printStringValue
waitTick
waitTick
waitTick
waitTick
waitTick
endLoop
endSub
endScript
)";

// The crosshair's dark rim against the lit ground: pixels darker than any
// ground of the demo's crossing in a box round the point.
int darkPixels(const ScreenGrab &screen, int x, int y)
{
    int dark = 0;
    for (int j = y - 14; j <= y + 14; ++j)
        for (int i = x - 14; i <= x + 14; ++i)
            if (i >= 0 && j >= 0 && i < screen.width && j < screen.height)
            {
                const uint32_t p = screen.pixels[size_t(j) * screen.width + i];
                dark += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 90;
            }
    return dark;
}

// Under Xvfb, as a player with no mouse: "New game", "Start game", the
// loading window's close button (the pointer is still the menus' there);
// in combat the aim cursor shows where the game has the player's cursor,
// a quarter screen above the walker; "d" held (the keyboard's right), it
// swings round to the walker's right.
TEST(DemoMission, AMouselessPlayerAimsWithTheStickCursorRoundTheWalker)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    // The profile's key bindings name the keyboard as the player's device.
    const std::string bindings = "Profiles/Default/Config/keybinds.txt";
    std::string keys = readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo" / bindings).string());
    const size_t type = keys.find("controller_type = 101");
    ASSERT_NE(type, std::string::npos);
    demo.replacedFiles[bindings] = keys.replace(type, 21, "controller_type = 100");
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess pointer_watch") + pointerWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The opening fade over and the camera at rest over the walker.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto pointer = [&demo]
    {
        const size_t rounds = countOf(demo.log(), "INFO: pointer done");
        EXPECT_TRUE(waitForLog(demo.dir, "INFO: pointer done", rounds + 1, roundPatience));
        const std::string log = demo.log();
        return std::pair{lastLoggedValue(log, "pointer x").value_or(-1), lastLoggedValue(log, "pointer y").value_or(-1)};
    };
    const auto [x, y] = pointer();
    // Straight up from the walker, whom the camera keeps near the middle.
    EXPECT_NEAR(x, 512, 120);
    EXPECT_NEAR(y, 384 - 192, 120);
    // The aim cursor's picture there once the opening fade has passed.
    const auto beside = [&, x = x, y = y]
    { return std::max(darkPixels(demo.screen, x - 80, y), darkPixels(demo.screen, x + 80, y)); };
    EXPECT_TRUE(demo.grabUntil([&, x = x, y = y] { return darkPixels(demo.screen, x, y) > beside() + 10; }))
        << "the aim cursor's picture at " << x << "," << y << ": " << darkPixels(demo.screen, x, y)
        << " dark pixels against " << beside() << " beside it";
    demo.screen.save("demo_stick_aim.png");

    // Held right, the cursor swings round to the right of the walker: held
    // until the game has it past the walker's side, however slowly a loaded
    // machine ticks.
    EXPECT_TRUE(demo.server.xdotool("keydown d"));
    std::pair<int, int> swung = pointer();
    // Rounds of the watch: five ticks each.
    for (PlayedRounds patience(demo.dir, "INFO: pointer done", 800);
         patience && (std::abs(swung.first - (x + 256)) > 40 || std::abs(swung.second - (y + 192)) > 40);)
        swung = pointer();
    const auto [rightX, rightY] = swung;
    EXPECT_TRUE(demo.server.xdotool("keyup d"));
    EXPECT_NEAR(rightX, x + 256, 80) << "from " << x << "," << y << " to " << rightX << "," << rightY;
    EXPECT_NEAR(rightY, y + 192, 80);
    EXPECT_TRUE(demo.grabUntil([&, rightX = rightX, rightY = rightY]
                               { return darkPixels(demo.screen, rightX, rightY) > 10; }))
        << "the aim cursor's picture at " << rightX << "," << rightY;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
