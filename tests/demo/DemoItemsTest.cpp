// What the walker carries in the yard, used as a player uses it, by its keys
// and by what the screen shows: the lamp on its shoulder, its medikits, its
// grenades, its second gun, and what the depot's store sells.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoYardPlayer.h"

namespace
{
// The session's warnings and errors.
std::vector<std::string> notedLines(const std::string &log)
{
    std::vector<std::string> noted;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    return noted;
}

// The yard from its save, the walker on the screen.
bool startYard(DemoWindow &demo, YardPlayer &player)
{
    prepareYard(demo, yardWatch());
    return demo.start() && enterYard(demo) && player.seeTheWalker();
}

// The ground the walker aims at: on the way from it (the view's middle) to
// the pointer, where its tail end lies.
double aheadOfTheWalker(const YardPlayer &player)
{
    const double x = 512 + (player.cursorX - 512) * 0.6, y = 384 + (player.cursorY - 384) * 0.6;
    return player.demo.screen.brightness(int(x) - 50, int(y) - 50, 100, 100);
}
} // namespace

// Under Xvfb, as a player: the yard from its save, at dusk. The walker's
// lamp is off: its mark in the HUD is grey. "f" switches it on: the ground
// round the walker brightens and the mark lights; "f" again and the dusk
// comes back.
TEST(DemoItems, TheFlashlightKeyLightsTheDuskYard)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    YardPlayer player(demo);
    ASSERT_TRUE(startYard(demo, player)) << demo.failure << player.tail();
    const int markX = demoLayoutValue("hud_layout.txt", "gui_flashlight_position_x"),
              markY = demoLayoutValue("hud_layout.txt", "gui_flashlight_position_y"),
              markSize = demoLayoutValue("hud_layout.txt", "gui_flashlight_size_x");
    const auto mark = [&] { return demo.screen.brightness(markX + 8, markY + 8, markSize - 16, markSize - 16); };
    // The dusk as it stands, the walker still.
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(player.nextRound()) << player.tail();
    demo.screen.grab(demo.server.display);
    const double dusk = aheadOfTheWalker(player), markOff = mark();
    demo.screen.save("demo_yard_dusk_unlit.png");

    demo.keys("f");
    bool lit = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && !lit;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        player.trace += "ahead " + std::to_string(aheadOfTheWalker(player)) + " mark " + std::to_string(mark()) + "\n";
        lit = aheadOfTheWalker(player) > dusk + 6 && mark() > markOff + 20;
    }
    ASSERT_TRUE(lit) << "dusk " << dusk << " mark " << markOff << ": no light\n" << player.tail();
    demo.screen.save("demo_yard_flashlight.png");

    demo.keys("f");
    bool dark = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && !dark;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        player.trace += "ahead " + std::to_string(aheadOfTheWalker(player)) + " mark " + std::to_string(mark()) + "\n";
        dark = aheadOfTheWalker(player) < dusk + 3 && mark() < markOff + 10;
    }
    EXPECT_TRUE(dark) << "the lamp stayed on\n" << player.tail();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(notedLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
