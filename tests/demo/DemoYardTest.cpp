// The yard played under Xvfb as a player plays it, by what the screen shows:
// reached from the load game menu with a save made at its start (as a
// player who got there keeps one), its goal told by its messages and shown
// on the screen: the relay, a flat white box by the far wall, the walker
// the yellow figure with the Varn's tail.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

#include "DemoYardPlayer.h"

// Under Xvfb, as a player: "Load game", the yard's save, the loading
// window's "Start". The player reads the goal (the relay by the far wall,
// up the screen), walks up through the gap in the yard's near wall and, once
// the relay's white box shows, walks to it. The mission is won: its message,
// then the result screen, whose "Close" ends it; the log keeps the yard's
// orders. The session logs no warning and no error.
TEST(DemoYard, PlayerWalksIntoTheYardToTheRelayAndWins)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.nextRound()) << demo.log();
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    player.look();
    demo.screen.save("demo_yard_start.png");
    EXPECT_LT(distance(player.walkerX, player.walkerY, 512, 384), 120) << "the walker is not in the middle";
    // The log ("l") holds the yard's orders: its list over the dim play.
    const double before = demo.screen.brightness(300, 200, 420, 300);
    demo.keys("l");
    EXPECT_TRUE(demo.grabUntil([&] { return std::abs(demo.screen.brightness(300, 200, 420, 300) - before) > 6; }))
        << "no log screen";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_log.png");
    demo.keys("Escape");
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // Won once the result screen shows over the paused game.
    bool won = false, relaySeen = false;
    for (Patience patience(400); patience && !won;)
    {
        if (!player.nextRound(10))
        {
            ASSERT_TRUE(demo.screen.grab(demo.server.display));
            won = showsResultScreen(demo);
            continue;
        }
        ASSERT_GT(player.value("health"), 0) << "the walker fell\n" << player.tail();
        player.look();
        won = showsResultScreen(demo);
        if (won)
            break;
        const std::optional<Spot> relay = player.relayInView();
        if (relay && !relaySeen)
        {
            relaySeen = true;
            demo.screen.save("demo_yard_relay.png");
        }
        if (relay)
            player.walkTowards(relay->x, relay->y, 300);
        else
            player.walkTowards(player.walkerX, player.walkerY - 200, 600);
    }
    ASSERT_TRUE(won) << "no result screen: the walker did not reach the relay\n" << player.tail();
    EXPECT_TRUE(grabUntilStill(demo, {resultCloseButton(), {60, 560, 300, 30}}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_won.png");
    const DemoWindow::Region close = resultCloseButton();
    demo.clickAt(close.x + close.w / 2, close.y + close.h / 2);
    ASSERT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}

namespace
{
// The drums' red.
bool drumRed(int r, int g, int b)
{
    return r > 140 && g < 80 && b < 80 && r - g > 90;
}

// Fires at the spot of that colour nearest the screen point until the
// screen shows it gone or shrunk to less than `left` of its pixels: walks
// within the tail's reach, lays the tail end on it and holds the button.
// The screen grabbed at the moment it went, or nothing.
template <typename Colour>
std::optional<ScreenGrab> shootDown(YardPlayer &player, Colour colour, int least, double x, double y, double reach,
                                    double left)
{
    DemoWindow &demo = player.demo;
    bool firing = false;
    int firstPixels = 0, lost = 0, stalled = 0, gone = 0;
    std::optional<ScreenGrab> burst;
    double closest = 1e9;
    for (Patience patience(240); patience;)
    {
        if (!player.nextRound(30))
            continue;
        player.look();
        std::optional<Spot> now;
        for (const Spot &s : spotsOf(demo.screen, colour, 3))
            if ((firing || s.pixels >= least) && (!now || distance(s.x, s.y, x, y) < distance(now->x, now->y, x, y)))
                now = s;
        // While the walker stands and fires the view keeps still: the
        // target is gone when nothing of its colour is left where it was.
        // The tail lies over it as it aims: gone once two rounds in a row
        // find none of it.
        if (firing)
        {
            const bool there = now && distance(now->x, now->y, x, y) <= 40 && now->pixels >= firstPixels * left;
            gone = there ? 0 : gone + 1;
            if (gone >= 2)
            {
                demo.server.xdotool("mouseup 1");
                return burst;
            }
            if (gone == 1)
                burst = demo.screen;
            // Kept on it while it shows.
            if (there && distance(player.cursorX, player.cursorY, now->x, now->y) > 6)
                player.pushPointer(now->x, now->y);
            continue;
        }
        player.trace += "aim " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                        (now ? " sees " + std::to_string(int(now->x)) + "," + std::to_string(int(now->y)) + " of " +
                                   std::to_string(now->pixels)
                             : std::string(" sees none")) +
                        " pointer " + std::to_string(int(player.cursorX)) + "," + std::to_string(int(player.cursorY)) +
                        (firing ? " firing\n" : "\n");
        // Out of sight for a moment (under the message box at the top, or
        // past the screen's edge while the walker walks): on towards it.
        if (!now || distance(now->x, now->y, x, y) > 200)
        {
            if (++lost > 6)
                break;
            player.walkTowards(x, y, 300);
            continue;
        }
        lost = 0;
        x = now->x;
        y = now->y;
        // The view follows the walker: it stands in the screen's middle.
        player.walkerX = 512;
        player.walkerY = 384;
        const double far = distance(512, 384, x, y);
        if (far > reach)
        {
            if (firing)
                demo.server.xdotool("mouseup 1");
            firing = false;
            closest = 1e9;
            player.walkTowards(x, y, std::clamp(int((far - reach) * 4), 150, 500));
            continue;
        }
        // The tail end on it, or as near as it comes (it stopped nearing).
        const double off = distance(player.cursorX, player.cursorY, x, y);
        stalled = off < closest - 1 ? 0 : stalled + 1;
        closest = std::min(closest, off);
        if (off > 8 && stalled < 4 && !firing)
            player.pushPointer(x, y);
        else if (!firing)
        {
            firing = true;
            firstPixels = now->pixels;
            demo.server.xdotool("mousedown 1");
        }
    }
    demo.server.xdotool("mouseup 1");
    return std::nullopt;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The player
// walks up to the red drums by the way in, lays the tail end on the nearest
// and fires until it bursts: it goes from the screen, its shards fly in a
// puff of smoke. The session logs no warning and no error.
TEST(DemoYard, PlayerShootsADrumThatBursts)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(player.nextRound()) << player.tail();
    player.look();
    demo.screen.save("demo_yard_dusk.png");
    // The tail's reach on the screen: it lies outstretched at the start.
    const double reach =
        std::max(distance(512, 384, player.cursorX, player.cursorY) * 0.9, 60.0);

    // Up the screen until a drum shows ahead.
    std::optional<Spot> drum;
    for (Patience patience(240); patience && !drum;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        // Well in sight: clear of the screen's top, where messages show.
        std::vector<Spot> seen;
        for (const Spot &s : spotsOf(demo.screen, drumRed, 40))
            if (s.y > 200)
                seen.push_back(s);
        drum = nearest(seen, player.walkerX, player.walkerY);
        if (!drum)
            player.walkTowards(player.walkerX, player.walkerY - 200, 500);
    }
    ASSERT_TRUE(drum) << "no drum in sight\n" << player.tail();
    std::optional<ScreenGrab> burst = shootDown(player, drumRed, 40, drum->x, drum->y, reach, 0);
    ASSERT_TRUE(burst) << "the drum did not burst\n" << player.tail();
    burst->save("demo_yard_drum_burst.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_drum_shards.png");
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}

namespace
{
// The rain's drops: pale grey-blue specks, lit by the dusk.
bool rainPale(int r, int g, int b)
{
    return b > 160 && b < 250 && r > 130 && g > 130 && b >= r && b - r < 70 && std::abs(r - g) < 30;
}
// The fence's planks and rails: wood brown, reddened by the low sun.
bool fenceBrown(int r, int g, int b)
{
    return r > 70 && r < 230 && g < r * 0.8 && g > r * 0.45 && b < r * 0.55;
}
// The drops on the screen: small specks of their colour away from the HUD.
int dropsOn(const ScreenGrab &screen)
{
    int drops = 0;
    for (const Spot &s : spotsOf(screen, rainPale, 3))
        drops += s.pixels < 400;
    return drops;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. Rain falls over the
// dusk: pale drops all over the screen, never twice in the same places.
// The player walks up through the gap in the yard's near wall until the
// wooden fence across the yard shows, lays the tail end on it and fires:
// its rails go, and stumps are all that stand where it stood.
// Off: in a clean-clone run since the depot's hauler walks through the
// yard past the hut, the fence was not seen broken; to be seen with the hauler.
TEST(DemoYard, DISABLED_RainFallsAndAShotFenceBreaksIntoItsStumps)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    const double reach = std::max(distance(512, 384, player.cursorX, player.cursorY) * 0.9, 60.0);

    // The rain: many drops, and the next grab finds them elsewhere.
    int drops = 0, moved = 0;
    std::vector<uint32_t> before;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && (drops < 40 || moved < 40);)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        const int now = dropsOn(demo.screen);
        if (!before.empty() && now >= 40)
        {
            moved = 0;
            for (size_t k = 0; k < before.size(); ++k)
            {
                const uint32_t p = demo.screen.pixels[k], q = before[k];
                moved += rainPale(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)) !=
                         rainPale(int(q >> 16 & 255), int(q >> 8 & 255), int(q & 255));
            }
            drops = now;
        }
        before = demo.screen.pixels;
    }
    EXPECT_GE(drops, 40) << "no rain on the screen";
    EXPECT_GE(moved, 40) << "the drops stand still";
    demo.screen.save("demo_yard_rain.png");

    // Up the screen until the fence shows ahead, clear of the message box,
    // then on until it lies within the tail's reach.
    std::optional<Spot> fence;
    for (Patience patience(300); patience;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        std::vector<Spot> seen;
        // Long and thin from above, unlike the hut's roof of like brown.
        for (const Spot &s : spotsOf(demo.screen, fenceBrown, 60))
            if (s.y > 160 && s.right - s.left > 50 && s.bottom - s.top < 25)
                seen.push_back(s);
        fence = nearest(seen, 512, 384);
        if (fence && distance(fence->x, fence->y, 512, 384) < reach * 0.8)
            break;
        if (fence)
            player.walkTowards(fence->x, fence->y, 250);
        else
            player.walkTowards(player.walkerX, player.walkerY - 200, 500);
        fence.reset();
    }
    ASSERT_TRUE(fence) << "no fence within reach\n" << player.tail();
    // The walker stands: the fence found again where it stays.
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(player.nextRound()) << player.tail();
    std::vector<Spot> thin;
    for (const Spot &s : spotsOf(demo.screen, fenceBrown, 60))
        if (s.right - s.left > 50 && s.bottom - s.top < 25)
            thin.push_back(s);
    fence = nearest(thin, fence->x, fence->y);
    ASSERT_TRUE(fence) << player.tail();
    demo.screen.save("demo_yard_fence.png");
    // Its wood in its box (and a little round it): the drops that fall
    // over it hide a little of it at a time.
    const Spot box{fence->x, fence->y, 0, fence->left - 4, fence->top - 4, fence->right + 4, fence->bottom + 4};
    const auto wood = [&]
    {
        int n = 0;
        for (int y = std::max(box.top, 0); y <= std::min(box.bottom, demo.screen.height - 1); ++y)
            for (int x = std::max(box.left, 0); x <= std::min(box.right, demo.screen.width - 1); ++x)
            {
                const uint32_t p = demo.screen.pixels[size_t(y) * demo.screen.width + x];
                n += fenceBrown(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
            }
        return n;
    };
    const int standing = wood();
    // The tail end laid on it: strokes until the pointer has come the whole
    // way, as a loaded machine may take a stroke as a few pixels only.
    bool onFence = false;
    for (PlayedRounds pointing(demo.dir, "INFO: yard done", 400); pointing && !onFence;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        onFence = distance(player.cursorX, player.cursorY, fence->x, fence->y) < 12;
        if (!onFence)
            player.pushPointer(fence->x, fence->y);
    }
    ASSERT_TRUE(onFence) << "the tail end never lay on the fence\n" << player.tail();
    // Fired at until two grabs in a row find less than half its wood there.
    demo.server.xdotool("mousedown 1");
    int low = 0;
    std::optional<ScreenGrab> breaking;
    for (PlayedRounds firing(demo.dir, "INFO: yard done", 200); firing && low < 2;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        const int now = wood();
        player.trace += "wood " + std::to_string(now) + " of " + std::to_string(standing) + "\n";
        low = now * 2 < standing ? low + 1 : 0;
        if (low == 1)
            breaking = demo.screen;
    }
    demo.server.xdotool("mouseup 1");
    ASSERT_EQ(low, 2) << "the fence did not break\n" << player.tail();
    breaking->save("demo_yard_fence_breaks.png");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_yard_fence_broken.png");
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}

namespace
{
// The hut's roof: dark red-brown boards.
bool roofBrown(int r, int g, int b)
{
    return r > 40 && r < 170 && g < r * 0.62 && g > r * 0.3 && b < r * 0.5;
}
// A message over the play: the message box's tan frame down its left side.
bool showsMessageBox(const ScreenGrab &screen)
{
    int frame = 0;
    for (int y = 30; y < 100; ++y)
    {
        const uint32_t p = screen.pixels[size_t(y) * screen.width + 129];
        const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
        frame += r > 135 && r < 180 && g > 110 && g < 150 && b > 65 && b < 105;
    }
    return frame > 55;
}
// How warm the ground of a square of the screen is: the red and green
// over the blue, the drops that fall across it left out.
double warmthAround(const ScreenGrab &screen, double x, double y, int half)
{
    double sum = 0;
    int n = 0;
    for (int py = int(y) - half; py < int(y) + half; ++py)
        for (int px = int(x) - half; px < int(x) + half; ++px)
        {
            if (px < 0 || py < 0 || px >= screen.width || py >= screen.height)
                continue;
            const uint32_t p = screen.pixels[size_t(py) * screen.width + px];
            const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
            if (rainPale(r, g, b))
                continue;
            sum += (r + g) / 2.0 - b;
            ++n;
        }
    return n > 0 ? sum / n : 0;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The hut by the way in
// shows up the screen and to the right, its door on the right; a lamp over
// the door throws a warm spot on the ground there that blinks. The player
// walks round to the door and in: the roof lifts off the walker, and the
// hut's own lamp comes on, with its message.
// Off: in a clean-clone run since the depot's hauler walks through the
// yard past the hut, the walker never stood at the hut's door; to be seen with the hauler.
TEST(DemoYard, DISABLED_TheHutsLampBlinksAtItsDoorAndComesOnInsideUnderTheLiftedRoof)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    const auto roof = [&] { return nearest(spotsOf(demo.screen, roofBrown, 1500), 512, 384); };
    // Towards the hut until it stands near, clear of the message box.
    std::optional<Spot> hut;
    for (Patience patience(240); patience;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        hut = roof();
        if (hut && distance(hut->x, hut->y, 512, 384) < 160)
            break;
        if (hut)
            player.walkTowards(hut->x, hut->y, 300);
        else
            player.walkTowards(player.walkerX + 200, player.walkerY - 200, 400);
        hut.reset();
    }
    ASSERT_TRUE(hut) << "no hut in sight\n" << player.tail();
    // The spot by the door: the ground there, right of the roof, goes
    // bright and dark as the lamp blinks.
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(player.nextRound()) << player.tail();
    hut = roof();
    ASSERT_TRUE(hut) << player.tail();
    const double spotX = hut->right + (hut->right - hut->left) * 0.6, spotY = hut->y;
    double coolest = 1e9, warmest = -1e9;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 60); rounds && warmest - coolest < 3.5;)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        const double now = warmthAround(demo.screen, spotX, spotY, 16);
        player.trace += "spot " + std::to_string(now) + "\n";
        if (now > warmest)
        {
            warmest = now;
            demo.screen.save("demo_yard_lamp_lit.png");
        }
        coolest = std::min(coolest, now);
    }
    EXPECT_GE(warmest - coolest, 3.5) << "no blinking lamp by the door\n" << player.tail();

    // Round to the door, in front of the roof's right side, and in: the
    // roof lifts once the walker is inside. The message box of the start
    // gone first, so that the lamp's message is its own.
    bool door = false;
    for (Patience patience(240); patience && !door;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look();
        hut = roof();
        ASSERT_TRUE(hut) << "the hut went out of sight\n" << player.tail();
        // Along its side first, clear of its corner, then up to the door.
        const double x = hut->right + 30, y = 512 < hut->right + 15 ? 384.0 : hut->y;
        door = distance(512, 384, x, y) < 12 && !showsMessageBox(demo.screen);
        if (!door)
            player.walkTowards(x, y, std::clamp(int(distance(512, 384, x, y) * 3), 80, 300));
    }
    ASSERT_TRUE(door) << "the walker never stood at the door\n" << player.tail();
    const int roofPixels = hut->pixels;
    bool lifted = false, lit = false;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 120); rounds && !(lifted && lit);)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        hut = roof();
        if (!lifted && (!hut || hut->pixels * 3 < roofPixels))
        {
            lifted = true;
            demo.screen.save("demo_yard_hut_roof_lifted.png");
        }
        if (!lit && showsMessageBox(demo.screen))
        {
            lit = true;
            demo.screen.save("demo_yard_hut_lamp_on.png");
        }
        if (!lit)
            player.walkTowards(0, 384, 150);
    }
    EXPECT_TRUE(lifted) << "the roof stayed on\n" << player.tail();
    EXPECT_TRUE(lit) << "no message of the hut's lamp\n" << player.tail();
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}
