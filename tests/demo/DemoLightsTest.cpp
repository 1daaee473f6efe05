// The demo mission's lights as a player sees them drawn by the OpenGL
// renderer at the demo's own lighting detail (50): the walker under the
// shadow light hung over its start. The screen is kept beside the test
// binary for a look (and the README's picture).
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
// Under Xvfb, as a player: "New game", "Start game", the loading window's
// close button; with the shadow light's group enabled by the player's
// script, the walker stands at its start under the shadow light, the
// crate by the road and the terminal beside it on their shadows.
TEST(DemoMission, WalkerStartsUnderTheShadowLight)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    // The player's script turns the crossing's shadow light on.
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "enableLightGroup 5");
    ASSERT_TRUE(demo.start()) << demo.failure;
    demo.clickAt(columnX, newGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(828, 680); // "Start game"
    ASSERT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 1, 60)) << demo.log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(768, 648); // the loading window's close button
    // The opening fade over and the cameras at rest.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(demo.screen.grab(demo.server.display));
    demo.screen.save("demo_window_shadow_light.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
