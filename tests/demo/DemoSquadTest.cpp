// The demo's squad controls as a player works them: an ally joins the
// walker, the player lets go of the walker it steers, selects both and
// clicks the ground; both walk there under their selection rings. The
// screen is kept beside the test binary for a look (and the docs' picture).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// The selection rings' and move markers' bright green, counted in a box.
int greenPixels(const ScreenGrab &screen, int x0, int y0, int x1, int y1)
{
    int green = 0;
    for (int y = std::max(0, y0); y < std::min(screen.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(screen.width, x1); ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            green += g > 180 && r < 120 && b < 120;
        }
    return green;
}

// Under Xvfb: "New game", "Start game", the loading window's close button;
// an ally (a raider's kind on the player's side: the walker's kind is
// steered by the player alone) placed beside the walker by the player's
// script; "t" lets go of the steered walker, "k" selects both, a click on
// the ground to the right orders them there; as the screen shows, two
// selection rings come, two places are marked at the click, and the rings
// leave for it.
TEST(DemoMission, TwoSelectedUnitsWalkWhereThePlayerClicks)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    const std::string bindings = "Profiles/Default/Config/keybinds.txt";
    demo.replacedFiles[bindings] = readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo" / bindings).string()) +
                                   "unit_mode_toggle = t\nselect_all_units = k\n";
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "setPlayer 0\naddUnit DemoRaider\nsetUnitIdString ally\n"
                         "addUnitRootPart T_Frame\naddSubPart W_Scatter\ntoParentPart\naddSubPart A_Pellets\n"
                         "toRootPart\nsetPosition \"s,-3,-31\"\nsetUnitSpawnCoordinatesToPosition\nspawnUnit\n");
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The opening fade over: the walker and the ally in sight, the walker
    // steered and so without a ring.
    const auto nearStart = [&] { return greenPixels(demo.screen, 380, 240, 660, 480); };
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(demo.screen.grab(demo.server.display));
    EXPECT_LT(nearStart(), 50) << "no rings while the player steers the walker";
    demo.keys("t");
    demo.keys("k");
    EXPECT_TRUE(demo.grabUntil([&] { return nearStart() > 600; })) << "two rings: " << nearStart();
    const int rings = nearStart();
    demo.clickAt(800, 400);
    EXPECT_TRUE(demo.grabUntil([&] { return greenPixels(demo.screen, 740, 340, 900, 500) > 100; }))
        << "their places where the player clicked";
    demo.screen.save("demo_squad_move.png");
    EXPECT_TRUE(demo.grabUntil([&] {
        return nearStart() < rings / 4 && greenPixels(demo.screen, 660, 240, 1024, 560) > 150;
    })) << "both walked off and came near the click: " << nearStart() << " left at the start, "
        << greenPixels(demo.screen, 660, 240, 1024, 560) << " near the click";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
