// The screens a player opens in combat, drawn with OpenGL on an X server of
// the test's own: the upgrades ("u") with the scatter gun's slot lit under
// the pointer and its text in the box below; the log ("l") with its orders
// clicked open; the map ("m") with the crossing's picture. The screens are
// kept beside the test binary.
#include "DemoPlayerScreens.h"

#include <gtest/gtest.h>

namespace
{
// Pixels of the rectangle brighter than the threshold: letters and
// pictures on the screens' dark panels.
int brightPixels(const ScreenGrab &screen, int x0, int y0, int w, int h, int threshold = 140)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(screen.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(screen.width, x0 + w); ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) > 3 * threshold ? 1 : 0;
        }
    return count;
}
} // namespace

TEST(DemoScreens, TheUpgradesLogAndMapScreensShowTheirContent)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    // The combat window's health box, bottom left: the screens' keys work.
    ASSERT_TRUE(demo.grabUntil([&] { return brightPixels(demo.screen, 30, 685, 190, 55) > 200; }))
        << "no combat window";

    // The upgrades: the text box below the slots fills with the scatter
    // gun's text once the pointer is on its slot, the first.
    struct Region
    {
        int x, y, w, h;
    };
    const Region infoText{252, 568, 716, 108}, firstSlot{48, 104, 136, 80};
    // Each screen is up once its dark text box covers the lit ground.
    const auto dark = [&](const Region &r) { return demo.brightness({r.x, r.y, r.w, r.h}) < 25; };
    // Held until it shows: a loaded machine may take the key before the
    // play takes keys.
    ASSERT_TRUE(holdKeyUntil(
        demo, "u", [&] { return demo.screen.grab(demo.server.display) && dark(infoText); }, 60))
        << "no upgrades screen";
    const int textBefore = brightPixels(demo.screen, infoText.x, infoText.y, infoText.w, infoText.h);
    EXPECT_TRUE(demo.server.xdotool("mousemove --window " + demo.window + " " +
                                    std::to_string(firstSlot.x + firstSlot.w / 2) + " " +
                                    std::to_string(firstSlot.y + firstSlot.h / 2)));
    EXPECT_TRUE(demo.grabUntil(
        [&] { return brightPixels(demo.screen, infoText.x, infoText.y, infoText.w, infoText.h) > textBefore + 300; }))
        << "no text for the scatter gun";
    EXPECT_GT(brightPixels(demo.screen, firstSlot.x, firstSlot.y, firstSlot.w, firstSlot.h), 200)
        << "no picture of the scatter gun";
    demo.screen.save("demo_upgrades_screen.png");
    demo.keys("Escape");
    ASSERT_TRUE(demo.grabUntil([&] { return !dark(infoText); })) << "the upgrades screen stayed";

    // The log: its entry, the mission's orders, clicked shows its text
    // beside the list.
    const Region logText{384, 80, 592, 572};
    demo.keys("l");
    ASSERT_TRUE(demo.grabUntil([&] { return dark(logText); })) << "no log screen";
    const int logBefore = brightPixels(demo.screen, logText.x, logText.y, logText.w, logText.h);
    demo.clickAt(170, 89); // the first entry
    EXPECT_TRUE(demo.grabUntil(
        [&] { return brightPixels(demo.screen, logText.x, logText.y, logText.w, logText.h) > logBefore + 300; }))
        << "no text for the orders";
    demo.screen.save("demo_log_screen.png");
    demo.keys("Escape");
    ASSERT_TRUE(demo.grabUntil([&] { return !dark(logText); })) << "the log screen stayed";

    // The map: the screen goes dark round its panels, and the crossing's
    // picture fills the panel on the left.
    demo.keys("m");
    EXPECT_TRUE(demo.grabUntil([&] { return demo.brightness({770, 400, 220, 280}) < 20; })) << "no map screen";
    EXPECT_TRUE(demo.grabUntil([&] { return demo.brightness({60, 60, 640, 640}) > 30; })) << "no map picture";
    demo.screen.save("demo_map_screen.png");
    demo.keys("Escape");
    EXPECT_EQ(demo.stop(), 0);
}
