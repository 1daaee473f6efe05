// What the walker carries in the yard, used as a player uses it, by its keys
// and by what the screen shows: the lamp on its shoulder, its medikits and
// its second gun.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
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
    const double litAhead = aheadOfTheWalker(player);
    demo.screen.save("demo_yard_flashlight.png");

    demo.keys("f");
    bool dark = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && !dark;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        player.trace += "ahead " + std::to_string(aheadOfTheWalker(player)) + " mark " + std::to_string(mark()) + "\n";
        // Back at least halfway to the dusk: the rain over the view and the
        // walker's own halo keep it from the very value it had.
        dark = aheadOfTheWalker(player) < (litAhead + dusk) / 2 && mark() < markOff + 10;
    }
    EXPECT_TRUE(dark) << "the lamp stayed on (dusk " << dusk << ", lit " << litAhead << ")\n" << player.tail();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(notedLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The medikit's case: a flat blue no light of the dusk makes.
bool medikitBlue(int r, int g, int b)
{
    return b > 150 && r < 90 && g < 150 && b - g > 60;
}
// How much of the HUD's health bar is filled: its green pixels.
int healthBar(const DemoWindow &demo)
{
    const int x = demoLayoutValue("hud_layout.txt", "gui_health_position_x") +
                  demoLayoutValue("hud_layout.txt", "gui_health_fillup_offset_x"),
              y = demoLayoutValue("hud_layout.txt", "gui_health_position_y") +
                  demoLayoutValue("hud_layout.txt", "gui_health_fillup_offset_y");
    int filled = 0;
    for (int py = y; py < y + demoLayoutValue("hud_layout.txt", "gui_health_fillup_size_y"); ++py)
        for (int px = x; px < x + demoLayoutValue("hud_layout.txt", "gui_health_fillup_size_x"); ++px)
        {
            const uint32_t p = demo.screen.pixels[size_t(py) * demo.screen.width + px];
            const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
            filled += g > 120 && g > r + 40 && g > b + 40;
        }
    return filled;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The walker comes in
// hurt: its health bar is short. A blue medikit lies by the way in; the
// player walks over it and it is gone from the ground into the walker's
// pack. "h" uses one: the health bar grows.
TEST(DemoItems, TheWalkerPicksUpAMedikitAndHealsWithIt)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    YardPlayer player(demo);
    ASSERT_TRUE(startYard(demo, player)) << demo.failure << player.tail();
    // Hurt once the yard's opening has played.
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 80); rounds && player.value("health") >= 100;)
        player.nextRound();
    ASSERT_LT(player.value("health"), 100) << "the walker came in unhurt\n" << player.tail();
    const int carried = player.value("medikits");

    // To the medikit until it is gone from the ground.
    bool seen = false, picked = false;
    int missing = 0;
    for (Patience patience(240); patience && !picked;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        std::vector<Spot> cases;
        for (const Spot &s : spotsOf(demo.screen, medikitBlue, 40))
            if (s.y > 130 && s.y < 660)
                cases.push_back(s);
        const std::optional<Spot> medikit = nearest(cases, player.walkerX, player.walkerY);
        if (medikit)
        {
            if (!seen)
                demo.screen.save("demo_yard_medikit_lying.png");
            seen = true;
            missing = 0;
            player.walkTowards(medikit->x, medikit->y, 200);
            continue;
        }
        if (!seen)
            player.walkTowards(player.walkerX + 100, player.walkerY - 150, 300);
        picked = seen && ++missing >= 2 && player.value("medikits") > carried;
    }
    ASSERT_TRUE(seen) << "no medikit in sight\n" << player.tail();
    ASSERT_TRUE(picked) << "the medikit was not picked up\n" << player.tail();

    const int hurt = player.value("health"), barHurt = healthBar(demo);
    demo.keys("h");
    bool healed = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && !healed;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        healed = player.value("health") > hurt && healthBar(demo) > barHurt + 10;
    }
    ASSERT_TRUE(healed) << "health " << hurt << " bar " << barHurt << ": no healing\n" << player.tail();
    demo.screen.save("demo_yard_medikit.png");
    EXPECT_EQ(player.value("medikits"), carried);
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(notedLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// How many pixels of the region are of that colour.
template <typename Colour> int pixelsOf(const ScreenGrab &screen, Colour colour, int x, int y, int w, int h)
{
    int n = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
        {
            const uint32_t p = screen.pixels[size_t(py) * screen.width + px];
            n += colour(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return n;
}
// The guns' wooden stocks and grips in the weapon window.
bool gunWood(int r, int g, int b)
{
    return r > 110 && r < 170 && g > 70 && g < 115 && b > 30 && b < 75;
}
// The HUD's cream figures, which the bluish rain falling over them is not.
bool figure(int r, int, int b)
{
    return r > 170 && r - b > 25;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The weapon window shows
// the scatter gun; "2" brings out the rifle, whose picture takes the gun's
// place, and a click fires it: its clip's count goes down.
TEST(DemoItems, TheSecondKeyBringsOutTheRifleThatFires)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    YardPlayer player(demo);
    ASSERT_TRUE(startYard(demo, player)) << demo.failure << player.tail();
    const int iconX = demoLayoutValue("hud_layout.txt", "gui_weapon_icon_position_x"),
              iconY = demoLayoutValue("hud_layout.txt", "gui_weapon_icon_position_y");
    // The scatter gun's grip hangs under its body, where the rifle has none.
    const auto grip = [&] { return pixelsOf(demo.screen, gunWood, iconX + 38, iconY + 2 + 28, 8, 8); };
    // Once the HUD has opened.
    bool scatter = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 60); rounds && !scatter;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        scatter = grip() > 20;
    }
    ASSERT_TRUE(scatter) << "no scatter gun in the weapon window\n" << player.tail();
    demo.keys("2");
    bool rifle = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && !rifle;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        rifle = grip() < 5 && pixelsOf(demo.screen, gunWood, iconX, iconY, 96, 48) > 40;
    }
    ASSERT_TRUE(rifle) << "the weapon window still shows the scatter gun\n" << player.tail();
    demo.screen.save("demo_yard_rifle.png");
    // The clip's count under the weapon window, before and after a shot.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(player.nextRound()) << player.tail();
    demo.screen.grab(demo.server.display);
    const auto count = [&] { return pixelsOf(demo.screen, figure, 810, 682, 90, 36); };
    const int loaded = count();
    // The button held until the count shows the shot: a click shorter than
    // a tick of a loaded machine's game goes unseen.
    demo.server.xdotool("mousedown 1");
    int changed = 0;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && changed < 2;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        changed = std::abs(count() - loaded) > 12 ? changed + 1 : 0;
    }
    demo.server.xdotool("mouseup 1");
    const bool fired = changed >= 2;
    EXPECT_TRUE(fired) << "the rifle's count stayed\n" << player.tail();
    demo.screen.save("demo_yard_rifle_fired.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(notedLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The gold of the HUD's bars.
bool barGold(int r, int g, int b)
{
    return r > 180 && g > 130 && b < 130 && r - b > 80;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The player walks to the
// depot's broken radio by the way in (north-west of the start, which the
// log's place tells) and holds space by it: a bar under the view fills,
// step by step, until the radio is mended.
TEST(DemoItems, HoldingSpaceByTheRadioFillsItsBar)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    YardPlayer player(demo);
    ASSERT_TRUE(startYard(demo, player)) << demo.failure << player.tail();
    // The radio stands at (-25, 4): up the screen is +x, left is +z.
    bool there = false;
    for (Patience patience(240); patience && !there;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        const double dx = -25 - player.value("walker x") / 1000.0, dz = 4 - player.value("walker z") / 1000.0;
        there = std::hypot(dx, dz) < 1.0;
        if (!there)
            player.walkTowards(512 - dz * 25, 384 - dx * 25, std::clamp(int(std::hypot(dx, dz) * 150), 80, 400));
    }
    ASSERT_TRUE(there) << "the walker never reached the radio\n" << player.tail();
    const int barX = demoLayoutValue("hud_layout.txt", "gui_progressbar_bar_position_x"),
              barY = demoLayoutValue("hud_layout.txt", "gui_progressbar_bar_position_y"),
              barW = demoLayoutValue("hud_layout.txt", "gui_progressbar_bar_size_x"),
              barH = demoLayoutValue("hud_layout.txt", "gui_progressbar_bar_size_y");
    std::vector<int> fills;
    const bool full = holdKeyUntil(
        demo, "space",
        [&]
        {
            demo.screen.grab(demo.server.display);
            const int now = pixelsOf(demo.screen, barGold, barX, barY, barW, barH);
            if (now > 0 && (fills.empty() || now > fills.back() + 50))
            {
                fills.push_back(now);
                if (fills.size() == 2)
                    demo.screen.save("demo_yard_progress_bar.png");
            }
            return now > barW * barH * 9 / 10;
        },
        120);
    std::string seen;
    for (int f : fills)
        seen += std::to_string(f) + " ";
    EXPECT_TRUE(full) << "the bar never filled: " << seen << "\n" << player.tail();
    EXPECT_GE(fills.size(), 3u) << "the bar did not fill step by step: " << seen;
    demo.screen.save("demo_yard_progress_full.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(notedLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
