// The fence west of the walker's start, played under Xvfb as a player plays
// it, by what the screen shows: the fence is the blue lattice, the tall
// crate behind it a grey box. The player walks south of the fence, lays the
// Varn's tail end on the crate over the fence and fires: the pellets pass
// the fence and the crate breaks into a puff of smoke.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoScreenSpots.h"

namespace
{

// The player's script: four times a second, where the game has the pointer
// (the tail end's place on the screen) and whether the Varn holds anything.
std::string pointerWatch()
{
    std::string pause;
    for (int k = 0; k < 15; ++k)
        pause += "waitTick\n";
    return R"(
script pointer_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "seen cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "seen cursor y"
printStringValue
printValue
setString "seen varn"
printStringValue
varnHasObject
printValue
setPlayer 0
setUnitByIdString walker
setString "seen ammo"
printStringValue
getAmmoForUnitWeapon W_Scatter
printValue
setString "seen done"
printStringValue
)" + pause + R"(endLoop
endSub
endScript
)";
}

int seenValue(const std::string &log, const std::string &label)
{
    return lastLoggedValue(log, "seen " + label).value_or(-9999);
}

// The fence's blue paint; nothing else in the crossing is blue.
bool fenceBlue(int r, int g, int b)
{
    return b >= 20 && 2 * b > 3 * g && 2 * b > 3 * r;
}
// A crate: an even grey, lit or in its own shade, tinted a little while the
// raiders' hits flash the screen (the aim cursor over it is whiter).
bool crateGrey(int r, int g, int b)
{
    return r > 60 && r < 215 && std::max({r, g, b}) - std::min({r, g, b}) < 16;
}

// A pixel of a crate's face: crate grey with the eight round it (the aim
// cursor's lines and their edges are thinner).
bool solidGrey(const ScreenGrab &screen, int cx, int cy)
{
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
        {
            if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
                return false;
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            if (!crateGrey(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)))
                return false;
        }
    return true;
}

// The raiders' hits flash the screen red for a moment; the grass east of
// the start, right of the middle, shows green again once it has passed.
bool untinted(const ScreenGrab &screen)
{
    const std::array<double, 3> grass = screen.mean(660, 160, 300, 280);
    return grass[1] > grass[0] * 1.25;
}

// The grey spot nearest the fence on its far side from the walker (the
// view keeps the walker in the screen's middle).
std::optional<Spot> crateBehind(const ScreenGrab &screen, const Spot &fence)
{
    std::optional<Spot> best;
    for (const Spot &s : spotsOf(screen, crateGrey, 120))
    {
        const double along = (s.x - fence.x) * (fence.x - 512) + (s.y - fence.y) * (fence.y - 384);
        if (along > 0 && distance(s.x, s.y, fence.x, fence.y) < 160 &&
            (!best || distance(s.x, s.y, fence.x, fence.y) < distance(best->x, best->y, fence.x, fence.y)))
            best = s;
    }
    return best;
}

// Under Xvfb, as a player: "New game", "Start game", the loading window's
// "Start"; the fence is in sight. The walker goes where the fence lies a few
// strides to its north (the screen's left), the tail end is laid on the
// crate beyond it and the button held: the crate's grey goes from the
// screen, the Varn never took it, and the session logs no error. The
// screens are kept beside the test binary (and in docs/).
TEST(DemoMission, ShotsPassTheFenceAndBreakTheCrateBehindIt)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess pointer_watch") + pointerWatch();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: seen done", 1, roundPatience)) << demo.log();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    std::string trace;
    double cursorX = 512, cursorY = 384;
    const auto nextRound = [&]
    {
        const size_t rounds = countOf(demo.log(), "INFO: seen done");
        if (!waitForLog(demo.dir, "INFO: seen done", rounds + 1, roundPatience))
            return false;
        const std::string now = demo.log();
        cursorX = seenValue(now, "cursor x");
        cursorY = seenValue(now, "cursor y");
        return demo.grabUntil([&] { return untinted(demo.screen); });
    };
    const auto fenceSpot = [&]() -> std::optional<Spot>
    {
        std::vector<Spot> spots = spotsOf(demo.screen, fenceBlue, 40);
        auto biggest = std::max_element(spots.begin(), spots.end(),
                                        [](const Spot &a, const Spot &b) { return a.pixels < b.pixels; });
        return biggest == spots.end() ? std::nullopt : std::optional<Spot>(*biggest);
    };
    ASSERT_TRUE(nextRound()) << demo.log();
    demo.screen.save("demo_fence_start.png");
    std::optional<Spot> fence = fenceSpot();
    ASSERT_TRUE(fence) << "no fence in sight";
    std::optional<Spot> crate;

    // The walker goes where the fence lies a few strides to its north, the
    // crate beyond it; keys move it across the screen ("w" up, "a" left).
    const auto press = [&](const std::string &keys, int ms)
    {
        std::string down, up;
        for (char k : keys)
        {
            down += std::string("keydown ") + k + " ";
            up += std::string("keyup ") + k + " ";
        }
        demo.server.xdotool(down);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        demo.server.xdotool(up);
    };
    constexpr double standX = 512 - 80, standY = 384;
    bool inPlace = false;
    // A hold the game did not see (a loaded machine may take its key's
    // down and up in one frame) is held longer the next time.
    int lost = 0;
    bool pressed = false;
    PlayedRounds walking(demo.dir, "INFO: seen done", 600);
    while (walking && !inPlace)
    {
        ASSERT_TRUE(nextRound());
        std::optional<Spot> now = fenceSpot();
        ASSERT_TRUE(now) << "the fence went from sight\n" << trace;
        lost = pressed && distance(now->x, now->y, fence->x, fence->y) < 2 ? std::min(lost + 1, 3) : 0;
        fence = now;
        const double ex = fence->x - standX, ey = fence->y - standY;
        trace += "fence " + std::to_string(int(fence->x)) + "," + std::to_string(int(fence->y)) + "\n";
        inPlace = std::abs(ex) < 30 && std::abs(ey) < 10;
        std::string keys;
        if (std::abs(ey) >= 10)
            keys += ey > 0 ? "s" : "w";
        if (std::abs(ex) >= 30)
            keys += ex > 0 ? "d" : "a";
        pressed = !inPlace;
        if (pressed)
            press(keys, std::clamp(int(std::max(std::abs(ex), std::abs(ey)) * 3), 60, 400) << lost);
    }
    ASSERT_TRUE(inPlace) << "the walker never stood south of the fence\n" << trace << demo.log();
    const size_t walked = walking.played();
    // A round for the walker to stop, then the crate where it stands still.
    ASSERT_TRUE(nextRound());
    ASSERT_TRUE(nextRound());
    crate = crateBehind(demo.screen, *fence);
    ASSERT_TRUE(crate) << "no crate behind the fence\n" << trace;
    const Spot target = *crate;

    // The tail end laid on the crate: the gun aims where the pointer is.
    // The button held, the pointer kept there, until the crate's grey has
    // gone from where it stood.
    const auto pushPointer = [&]
    {
        const double dx = target.x - cursorX, dy = target.y - cursorY, d = std::hypot(dx, dy);
        for (int k = 0; k < std::clamp(int(d / 15), 0, 10); ++k)
        {
            demo.server.xdotool("mousemove_relative -- " + std::to_string(std::lround(dx / d * 10)) + " " +
                                std::to_string(std::lround(dy / d * 10)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    };
    // On a loaded machine the game may see a stroke as a few pixels only:
    // strokes until the pointer has come the whole way at that pace.
    bool onCrate = false;
    PlayedRounds pointing(demo.dir, "INFO: seen done", 400);
    while (pointing && !onCrate)
    {
        ASSERT_TRUE(nextRound());
        trace += "pointer " + std::to_string(int(cursorX)) + "," + std::to_string(int(cursorY)) + "\n";
        onCrate = distance(cursorX, cursorY, target.x, target.y) < 15;
        pushPointer();
    }
    ASSERT_TRUE(onCrate) << "the tail end never lay on the crate\n" << trace << demo.log();
    const size_t pointed = pointing.played();
    // The crate's solid grey near where it stood: the aim cursor over it is
    // drawn in thin lines whose edges are grey too, and the cursor stays
    // when the crate has gone.
    const auto crateLeft = [&]
    {
        int solid = 0;
        for (int y = int(target.y) - 40; y <= int(target.y) + 40; ++y)
            for (int x = int(target.x) - 40; x <= int(target.x) + 40; ++x)
                solid += distance(x, y, target.x, target.y) < 40 && solidGrey(demo.screen, x, y);
        return solid;
    };
    const int standing = crateLeft();
    ASSERT_GT(standing, 60) << "the crate shows no solid grey under the pointer\n" << trace;
    // Two shots' pellets break it; the gun holds 24 shots. The button is held
    // for as many rounds of the game as the gun takes to empty, and the smoke
    // to clear, many times over.
    bool broken = false, shown = false;
    demo.server.xdotool("mousedown 1");
    PlayedRounds firing(demo.dir, "INFO: seen done", 400);
    while (firing && !broken)
    {
        ASSERT_TRUE(nextRound());
        ASSERT_NE(seenValue(demo.log(), "varn"), 1) << "the Varn took something\n" << trace << demo.log();
        if (!shown && firing.played() >= 2)
            demo.screen.save("demo_shot_through_fence.png");
        shown = shown || firing.played() >= 2;
        const int left = crateLeft();
        trace += "firing, round " + std::to_string(firing.played()) + ": pointer " + std::to_string(int(cursorX)) +
                 "," + std::to_string(int(cursorY)) + ", ammo " + std::to_string(seenValue(demo.log(), "ammo")) +
                 ", crate grey " + std::to_string(left) + " of " + std::to_string(standing) + "\n";
        // Gone once its smoke has cleared too.
        broken = left < standing / 8;
        if (broken)
            demo.screen.save("demo_crate_breaks.png");
        else
            pushPointer();
    }
    demo.server.xdotool("mouseup 1");
    std::printf("rounds of the game: %zu walking, %zu pointing, %zu firing\n", walked, pointed,
                firing.played());
    EXPECT_TRUE(broken) << "the crate behind the fence still stands\n" << trace << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

} // namespace
