// The demo mission's lights as a player sees them drawn by the OpenGL
// renderer at the demo's own lighting detail (50): the walker under the
// shadow light hung over its start, and the walker's halo and a shot's
// flash on the ground of the shaded hollow south of it. The screens are
// kept beside the test binary for a look (and the README's pictures).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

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
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The opening fade over and the cameras at rest.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(demo.screen.grab(demo.server.display));
    demo.screen.save("demo_window_shadow_light.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// [SECTION] The shaded hollow

// The view keeps the walker in the screen's middle.
constexpr double middleX = 512, middleY = 384;

int brightnessOf(uint32_t p)
{
    return int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3;
}

// The middle of the darkest stretch of ground in sight: 32-pixel squares
// darker than lit ground, weighted by how dark; false when there is none.
bool darkestGround(const ScreenGrab &screen, double &x, double &y)
{
    double sumX = 0, sumY = 0, weights = 0;
    for (int ty = 0; ty + 32 <= screen.height; ty += 32)
        for (int tx = 0; tx + 32 <= screen.width; tx += 32)
        {
            if (underHud(tx, ty) || underHud(tx + 31, ty + 31) || underHud(tx + 31, ty) || underHud(tx, ty + 31))
                continue;
            const std::array<double, 3> mean = screen.mean(tx, ty, 32, 32);
            const double dark = 45 - (mean[0] + mean[1] + mean[2]) / 3;
            if (dark <= 0)
                continue;
            sumX += (tx + 16) * dark;
            sumY += (ty + 16) * dark;
            weights += dark;
        }
    if (weights <= 0)
        return false;
    x = sumX / weights;
    y = sumY / weights;
    return true;
}

// The mean brightness of the ground in a ring round a screen point: its
// dim pixels only (the walker's frame and its tail shine brighter).
double groundRing(const ScreenGrab &screen, double cx, double cy, double inner, double outer)
{
    double sum = 0;
    int count = 0;
    for (int y = int(cy - outer); y <= int(cy + outer); ++y)
        for (int x = int(cx - outer); x <= int(cx + outer); ++x)
        {
            const double r = std::hypot(x - cx, y - cy);
            if (r < inner || r > outer || x < 0 || y < 0 || x >= screen.width || y >= screen.height)
                continue;
            const int b = brightnessOf(screen.pixels[size_t(y) * screen.width + x]);
            if (b < 110)
            {
                sum += b;
                ++count;
            }
        }
    return count > 0 ? sum / count : 0;
}

// Pixels within the radius of a screen point that a warm light lit since
// the frame before: red and green up alike by more than the step.
int litSince(const ScreenGrab &before, const ScreenGrab &after, double cx, double cy, double radius, int step)
{
    int lit = 0;
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
        for (int x = int(cx - radius); x <= int(cx + radius); ++x)
        {
            if (std::hypot(x - cx, y - cy) > radius || x < 0 || y < 0 || x >= after.width || y >= after.height)
                continue;
            const uint32_t a = before.pixels[size_t(y) * before.width + x];
            const uint32_t b = after.pixels[size_t(y) * after.width + x];
            const int red = int(b >> 16 & 255) - int(a >> 16 & 255), green = int(b >> 8 & 255) - int(a >> 8 & 255);
            lit += red > step && green > step && std::abs(red - green) < step;
        }
    return lit;
}

// Holds the keys of the screen's direction towards the point for a moment:
// up, left, down and right on the screen are "w", "a", "s" and "d".
void walkTowards(DemoWindow &demo, double x, double y, int ms)
{
    const double dx = x - middleX, dy = y - middleY;
    std::string down, up;
    const auto key = [&](char k)
    {
        down += std::string("keydown ") + k + " ";
        up += std::string("keyup ") + k + " ";
    };
    if (std::abs(dy) > std::abs(dx) * 0.4)
        key(dy < 0 ? 'w' : 's');
    if (std::abs(dx) > std::abs(dy) * 0.4)
        key(dx < 0 ? 'a' : 'd');
    demo.server.xdotool(down);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    demo.server.xdotool(up);
}

// The player's scripts: each second of the game's time logged from the
// start (with the walker's health, as the log folds a line repeated at
// once); F6 ("run_script_2") slows the whole game to a tenth, so that a
// flash living a few ticks stays on the screen for many drawn frames however
// loaded the machine, and from then on logs the gun's ammunition each tick.
const char *const lightsWatch = R"(
script lights_round
sub main
loop
setPlayer 0
setUnitByIdString walker
setString "lights round"
printStringValue
healthPercentage
printValue
wait 1
endLoop
endSub
endScript

script lights_tick
sub main
loop
setPlayer 0
setUnitByIdString walker
setString "lights ammo"
printStringValue
getAmmoForUnitWeapon W_Scatter
printValue
waitTick
endLoop
endSub
endScript

script controller_script_2
sub main
setGlobalTimeFactor 0.1
startScriptProcess lights_tick
endSub
endScript
)";

// Waits for the given rounds of the game's time to pass.
bool waitRounds(const TempDir &dir, size_t rounds)
{
    const size_t seen = countOf(readWholeFile(dir.file("log.txt")), "INFO: lights round");
    return waitForLog(dir, "INFO: lights round", seen + rounds, roundPatience * int(rounds));
}

// Under Xvfb, as a player: from the start the player walks into the dark
// hollow in sight to the lower right, stands in it and sees the walker's
// halo light the ground round its feet (brighter near the walker than a
// few strides out), then fires and sees the flash light the ground round
// the walker (the frame against the one before the shot). The demo plays
// at lighting detail 50: the flashes are fake lights on the ground.
TEST(DemoMission, HaloAndMuzzleFlashLightTheHollowsGround)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess lights_round") + lightsWatch;
    const std::string bindings = "Profiles/Default/Config/keybinds.txt";
    demo.replacedFiles[bindings] =
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo" / bindings).string()) + "run_script_2 = f6\n";
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    // The opening fade over: a few seconds of the game's time.
    ASSERT_TRUE(waitRounds(demo.dir, 3)) << demo.log();
    // Into the hollow: towards the darkest ground in sight until the
    // walker stands in the middle of it.
    bool inside = false;
    std::string trace;
    for (PlayedRounds patience(demo.dir, "INFO: lights round", 120); patience && !inside;)
    {
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        double x = 0, y = 0;
        ASSERT_TRUE(darkestGround(demo.screen, x, y)) << "no dark ground in sight\n" << trace;
        trace += std::to_string(int(x)) + "," + std::to_string(int(y)) + " ";
        if (std::hypot(x - middleX, y - middleY) < 40 && groundRing(demo.screen, middleX, middleY, 40, 60) < 30)
            inside = true;
        else
            walkTowards(demo, x, y, std::hypot(x - middleX, y - middleY) > 150 ? 400 : 150);
    }
    ASSERT_TRUE(inside) << "the walker never stood in the hollow: " << trace;
    // The view at rest over the walker: two seconds of the game's time.
    ASSERT_TRUE(waitRounds(demo.dir, 2)) << demo.log();
    ASSERT_TRUE(demo.screen.grab(demo.server.display));
    const ScreenGrab still = demo.screen;
    // The halo's pool reaches a little past the walker's frame (about 18
    // pixels at the start distance); the ground just beyond it is the
    // hollow's own.
    const double nearFeet = groundRing(still, middleX, middleY, 5, 12);
    const double beyond = groundRing(still, middleX, middleY, 20, 32);
    std::printf("ground by the feet %.1f, beyond the halo %.1f\n", nearFeet, beyond);
    EXPECT_GT(nearFeet, beyond + 4) << "no halo round the walker's feet: " << nearFeet << " against " << beyond;
    // A closer look for the README's picture: the wheel zooms in, and out
    // again to the start distance.
    demo.server.xdotool("click --repeat 10 --delay 100 4");
    ASSERT_TRUE(waitRounds(demo.dir, 2)) << demo.log();
    ASSERT_TRUE(demo.screen.grab(demo.server.display));
    demo.screen.save("demo_player_halo.png");
    demo.server.xdotool("click --repeat 10 --delay 100 5");
    ASSERT_TRUE(waitRounds(demo.dir, 2)) << demo.log();

    // The game slowed to a tenth (F6), held until the ammunition is logged
    // every tick.
    ASSERT_TRUE(holdKeyUntil(
        demo, "F6", [&] { return demo.log().find("INFO: lights ammo") != std::string::npos; }, roundPatience))
        << demo.log();
    const auto ticks = [&] { return countOf(demo.log(), "INFO: lights ammo"); };
    const auto ammo = [&] { return lastLoggedValue(demo.log(), "lights ammo").value_or(-1); };

    // Shots, each against the frame before it, watched until the game has
    // played the flash out: the press takes its round of ammunition at once
    // (a press while the gun reloads takes none and fires nothing), the shot
    // leaves on the tick after it and its six pellets, a tick apart,
    // lengthen the flash. Only the ring round the walker is read back, many
    // times within any frame's time, from the moment the click is sent: the
    // shot may leave before the program that clicks has ended. (The pellets'
    // strikes, whose glow could light the ground too, come 40 ticks after
    // the shot.)
    constexpr int ring = 110;
    constexpr size_t flashTicks = 45, quietTicks = 100;
    int best = 0;
    ScreenGrab flash;
    std::string shots;
    // As many presses as the gun's clip holds.
    for (int shot = 0; best <= 800 && shot < 8; ++shot)
    {
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        const ScreenGrab before = demo.screen;
        const int ammoBefore = ammo();
        const size_t clicked = ticks();
        // Joined when it goes out of scope, a failed look included.
        std::jthread click([&] { demo.server.xdotool("click 1"); });
        size_t fired = 0, seen = clicked;
        for (auto progress = Clock::now(); best <= 800;)
        {
            ASSERT_TRUE(demo.screen.grab(demo.server.display, int(middleX) - ring, int(middleY) - ring, 2 * ring + 1,
                                         2 * ring + 1));
            const int lit = litSince(before, demo.screen, middleX, middleY, ring, 12);
            if (lit > best)
            {
                best = lit;
                flash = demo.screen;
            }
            const size_t now = ticks();
            if (now != seen)
                progress = Clock::now();
            ASSERT_LT(Clock::now() - progress, std::chrono::seconds(roundPatience)) << "the game stopped\n"
                                                                                   << demo.log();
            seen = now;
            if (fired == 0 && ammo() < ammoBefore)
                fired = now;
            if ((fired > 0 && now >= fired + flashTicks) || (fired == 0 && now >= clicked + quietTicks))
                break;
        }
        shots += "shot " + std::to_string(shot) + (fired > 0 ? " taken " + std::to_string(fired - clicked) +
                                                              " ticks after the click"
                                                        : std::string(" not taken")) +
                 ", " + std::to_string(best) + " pixels lit at best\n";
    }
    std::printf("%s", shots.c_str());
    EXPECT_GT(best, 800) << "no shot lit the ground round the walker\n" << shots;
    if (best > 0)
        flash.save("demo_muzzle_flash_low_lighting.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
