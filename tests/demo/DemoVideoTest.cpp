// The demo's videos as a player meets them: the two logo videos before the
// main menu, the first skipped with Escape, and the menu video turned on and
// off by the launcher's "Menu video" box. Screens are kept beside the test
// binary for a look (and the docs' pictures).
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
// The first logo video's picture (320 x 240) fills the 1024 x 768 window: its
// gold rule (x 32 to 288, y 200 to 208 of the picture) is drawn out over the
// video's four seconds.
constexpr double logoScale = 1024.0 / 320.0;
constexpr int ruleLeft = int(32 * logoScale), ruleRight = int(288 * logoScale), ruleRow = int(204 * logoScale);

bool gold(uint32_t p)
{
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return r > 170 && g > 130 && b < 140 && r > b + 80;
}

// How far the rule is drawn, 0 to 1; negative when the screen shows no rule
// (not the first logo video).
double ruleDrawn(const ScreenGrab &screen)
{
    if (screen.height <= ruleRow || !gold(screen.pixels[size_t(ruleRow) * screen.width + ruleLeft + 2]))
        return -1;
    int right = ruleLeft;
    for (int x = ruleLeft; x < std::min(ruleRight + 8, screen.width); ++x)
        if (gold(screen.pixels[size_t(ruleRow) * screen.width + x]))
            right = x;
    return double(right - ruleLeft) / double(ruleRight - ruleLeft);
}

// The second logo video: the studio's deep green round its pale ring.
bool studioMarkShown(const ScreenGrab &screen)
{
    const std::array<double, 3> m = screen.mean(100, 100, 200, 200);
    return m[1] > 50 && m[1] > m[0] + 25 && m[1] > m[2] + 15;
}

// Under Xvfb: the game starts; the dusk of the first logo video fades in and
// its rule is drawn out; Escape while the rule is short skips the rest of it,
// so the studio's mark follows before the rule is drawn to its end; the mark
// plays to its end and the main menu comes.
TEST(DemoVideos, TheLogoVideosPlayBeforeTheMenuAndEscapeSkipsOne)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    copyDemo(demo.dir);
    demo.pid = startGame(demo.dir.path().string(), {"-windowed", "-loglevel=4"}, onDisplay(demo.server));
    ASSERT_GT(demo.pid, 0);
    demo.window = waitForGameWindow(demo.server, demo.dir, demo.pid);
    ASSERT_FALSE(demo.window.empty()) << demo.log();

    // The rule begun but short: the player presses Escape.
    double drawn = -1;
    ASSERT_TRUE(demo.grabUntil([&] { return (drawn = ruleDrawn(demo.screen)) > 0.05; }, 90)) << demo.log();
    demo.screen.save("demo_logo_video.png");
    ASSERT_LT(drawn, 0.5) << "seen too late to skip";
    demo.server.xdotool("windowfocus --sync " + demo.window);
    demo.server.xdotool("key Escape");
    // Watched until the mark shows: the rule never reached its end.
    double last = drawn;
    ASSERT_TRUE(demo.grabUntil([&] {
        const double now = ruleDrawn(demo.screen);
        if (now >= 0)
            last = now;
        return studioMarkShown(demo.screen);
    }, 90)) << "no studio mark after the dusk\n" << demo.log();
    EXPECT_LT(last, 0.9) << "the first video played to its end";
    demo.screen.save("demo_logo_video_mark.png");
    // The mark fades out by itself, and the menu's column comes.
    EXPECT_TRUE(demo.grabUntil([&] {
        return demo.brightness(DemoWindow::loadGameButton) > demo.brightness(DemoWindow::besideColumn) + 15;
    }, 90)) << "no main menu after the logo videos";
    EXPECT_EQ(demo.stop(), 0);
    const std::string log = demo.log();
    const size_t first = log.find("Data\\Videos\\logo.wmv"), second = log.find("Data\\Videos\\logo_pub.wmv");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_EQ(log.find("Vrell3D::loadVideo"), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}
} // namespace
