// The breakable and tracked things played as a player meets them: the
// yard's stove smokes, and in the crossing a crate thrown with the Varn's
// tail strikes sparks where it lands.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoArmSupport.h"
#include "DemoScreenSpots.h"

#include "DemoYardPlayer.h"

namespace
{
// The sparks' orange and red, which the light of the scene dims: red well
// over green and blue, which neither the ground, the crates, the walker's
// yellow nor the raiders' orange show.
bool sparkColour(int r, int g, int b)
{
    return r > 110 && g < r * 0.72 && b < r * 0.4 && r - g > 35;
}
bool crateGrey(int r, int g, int b)
{
    return r > 100 && std::abs(r - g) < 20 && std::abs(g - b) < 25;
}
bool markerMagenta(int r, int g, int b)
{
    return r > 150 && b > 150 && g < 100;
}

// Sparks on the screen that rise beside a crate (or a barrel), away from
// any raider's marker.
bool sparksByACrate(const ScreenGrab &screen)
{
    const std::vector<Spot> crates = spotsOf(screen, crateGrey, 150);
    const std::vector<Spot> all = spotsOf(screen, sparkColour, 6);
    // A hit's red flash tints the whole screen: no sparks seen then.
    int tinted = 0;
    for (const Spot &s : all)
        tinted += s.pixels;
    if (tinted > 20000)
        return false;
    for (const Spot &sparks : all)
    {
        if (colourBeside(screen, sparks, markerMagenta, 30))
            continue;
        for (const Spot &crate : crates)
            if (distance(sparks.x, sparks.y, crate.x, crate.y) < 90)
                return true;
    }
    return false;
}

// Walks the walker until the ground point is within the distance: screen
// up is +x, left is +z.
void walkUpTo(DemoWindow &demo, double x, double z, double within)
{
    for (PlayedRounds patience(demo.dir, "INFO: watch crate lift", 30); patience;)
    {
        const std::string log = demo.log();
        const double dx = x - metres(log, "x"), dz = z - metres(log, "z");
        if (std::hypot(dx, dz) < within)
            return;
        std::string keys;
        if (std::abs(dx) > 1.5)
            keys += dx > 0 ? " w" : " s";
        if (std::abs(dz) > 1.5)
            keys += dz > 0 ? " a" : " d";
        ASSERT_TRUE(demo.server.xdotool("keydown" + keys));
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        ASSERT_TRUE(demo.server.xdotool("keyup" + keys));
    }
    FAIL() << "the walker did not come within " << within << " m of " << x << ", " << z << "\n" << demo.log();
}

// Spends the scatter gun's pellets up the empty road (the button both fires
// and grabs), walks to the crate by the road, takes it with the tail end
// and throws it at the guard. Where the crate lay.
void throwTheCrateByTheRoad(DemoWindow &demo, double &crateX, double &crateZ)
{
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience)) << demo.log();
    std::string log = demo.log();
    ASSERT_TRUE(pointArmAt(demo.server, demo.dir, metres(log, "x") + 10, metres(log, "z"), 0)) << log;
    ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
    for (PlayedRounds patience(demo.dir, "INFO: watch crate lift", 30);
         patience && lastWatched(demo.log(), "ammo").value_or(0) > 0;)
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
    ASSERT_EQ(lastWatched(demo.log(), "ammo"), 0) << demo.log();
    log = demo.log();
    crateX = metres(log, "crate x");
    crateZ = metres(log, "crate z");
    // Walked to the crate, within the tail's reach.
    walkUpTo(demo, crateX, crateZ, 4);
    if (::testing::Test::HasFatalFailure())
        return;
    log = demo.log();
    ASSERT_TRUE(bringArmTo(demo.server, demo.dir, crateX, crateZ, 0.7)) << log;
    ASSERT_TRUE(demo.server.xdotool("mousedown 1"));
    bool held = false;
    for (PlayedRounds patience(demo.dir, "INFO: watch crate lift", 5); patience && !held;)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        held = lastWatched(demo.log(), "varn") == 1;
    }
    ASSERT_TRUE(demo.server.xdotool("mouseup 1"));
    ASSERT_TRUE(held) << "the Varn did not take the crate\n" << demo.log();
    // Carried up to the guard by the road, the tail end held out towards it
    // and left to come to rest, then the press that throws: a throw goes some
    // forty metres, but one that strikes the guard drops beside it, in
    // sight.
    log = demo.log();
    walkUpTo(demo, metres(log, "raider x"), metres(log, "raider z"), 4);
    if (::testing::Test::HasFatalFailure())
        return;
    // The tail end held out towards the guard, a few metres off: swung
    // round the walker first when it hangs out on another side.
    log = demo.log();
    if (std::hypot(metres(log, "arm x") - metres(log, "x"), metres(log, "arm z") - metres(log, "z")) > 1)
    {
        ASSERT_TRUE(pointArmAt(demo.server, demo.dir, metres(log, "raider x"), metres(log, "raider z"), 0)) << log;
    }
    log = demo.log();
    const double wx = metres(log, "x"), wz = metres(log, "z");
    const double toX = metres(log, "raider x") - wx, toZ = metres(log, "raider z") - wz;
    const double to = std::max(std::hypot(toX, toZ), 0.1);
    ASSERT_TRUE(bringArmTo(demo.server, demo.dir, wx + toX / to * 2.5, wz + toZ / to * 2.5, 0.4)) << log;
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    ASSERT_EQ(lastWatched(demo.log(), "varn"), 1) << "the crate fell from the tail\n" << demo.log();
    ASSERT_TRUE(demo.server.xdotool("click 1"));
}
} // namespace

// The player takes the crate by the road with the tail and throws it: where
// it comes to rest, sparks fly up out of it (the tracker that followed it
// there logs the landing and its place). Off until the throw is sure to
// strike the guard: in most runs it flies past it, some thirty metres out
// of sight, and lying there the tracker logs no landing.
TEST(DemoBreak, DISABLED_AThrownCrateStrikesSparksWhereItLands)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess walker_watch") + walkerWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 60)) << demo.log();
    double crateX = 0, crateZ = 0;
    throwTheCrateByTheRoad(demo, crateX, crateZ);
    if (HasFatalFailure())
        return;
    // No sparks by a crate before it lands.
    demo.screen.grab(demo.server.display);
    EXPECT_FALSE(sparksByACrate(demo.screen));
    bool landed = false;
    for (PlayedRounds patience(demo.dir, "INFO: watch crate lift", 20); patience && !landed;)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        landed = demo.log().find("INFO: Thrown crate landed") != std::string::npos;
    }
    ASSERT_TRUE(landed) << demo.log();
    bool seen = false;
    for (Patience patience(60); patience && !seen;)
    {
        demo.screen.grab(demo.server.display);
        seen = sparksByACrate(demo.screen);
    }
    demo.screen.save("demo_crossing_tracked_throw.png");
    EXPECT_TRUE(seen) << "no sparks where the crate landed\n" << demo.log();
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    const std::string log = demo.log();
    std::printf("the crate lay at %.1f, %.1f and landed at %.1f, %.1f\n", crateX, crateZ, metres(log, "crate x"),
                metres(log, "crate z"));
    EXPECT_GT(std::hypot(metres(log, "crate x") - crateX, metres(log, "crate z") - crateZ), 2.0) << log;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}


namespace
{
// Walks the yard's walker towards the ground point (metres) until it is
// within the distance, by the watch's place: screen up is +x, left is +z.
bool walkYardTo(YardPlayer &player, double x, double z, double within)
{
    for (PlayedRounds rounds(player.demo.dir, "INFO: yard done", 200); rounds;)
    {
        if (!player.nextRound())
            return false;
        const double dx = x - player.value("walker x") / 1000.0, dz = z - player.value("walker z") / 1000.0;
        if (std::hypot(dx, dz) < within)
            return true;
        player.walkerX = player.walkerY = 0;
        player.walkTowards(-dz, -dx, std::clamp(int(std::hypot(dx, dz) * 60), 80, 400));
    }
    return false;
}
// The stove's smoke: an even grey, darker than the walls' lit tops.
bool smokeGrey(int r, int g, int b)
{
    return r > 80 && r < 200 && std::max({r, g, b}) - std::min({r, g, b}) < 14;
}
} // namespace

// Under Xvfb, as a player: the yard from its save. The player walks in
// through the gap in the near wall and on towards the crates in the yard's
// far right corner, where the depot's stove stands: grey smoke rises there,
// a cloud up and to the right of the walker that drifts and changes from
// one look to the next (the walls and crates stand still).
TEST(DemoBreak, TheYardsStoveSmokes)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    prepareYard(demo, yardWatch());
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterYard(demo)) << demo.log();
    YardPlayer player(demo);
    ASSERT_TRUE(player.seeTheWalker()) << "no walker on the screen\n" << player.tail();
    ASSERT_TRUE(walkYardTo(player, 8, 0, 2)) << "the walker never came through the gap\n" << player.tail();
    ASSERT_TRUE(walkYardTo(player, 19, -11, 1.5)) << "the walker never neared the corner\n" << player.tail();
    // Up and to the right of the walker, clear of the HUD's boxes.
    const auto cloud = [&] {
        std::optional<Spot> biggest;
        for (const Spot &s : spotsOf(demo.screen, smokeGrey, 200))
            if (s.x > 512 && s.y < 384 && (!biggest || s.pixels > biggest->pixels))
                biggest = s;
        return biggest;
    };
    const auto greyAt = [&](const ScreenGrab &screen, size_t k)
    {
        const uint32_t p = screen.pixels[k];
        return smokeGrey(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
    };
    int largest = 0, changed = 0;
    std::optional<ScreenGrab> before;
    for (PlayedRounds rounds(demo.dir, "INFO: yard done", 40); rounds && (largest < 3000 || changed < 1500);)
    {
        if (!player.nextRound())
            continue;
        demo.screen.grab(demo.server.display);
        const std::optional<Spot> now = cloud();
        if (now && now->pixels > largest)
        {
            largest = now->pixels;
            demo.screen.save("demo_yard_stove_smoke.png");
        }
        if (before)
        {
            int moved = 0;
            for (int y = 0; y < 384; ++y)
                for (int x = 512; x < demo.screen.width; ++x)
                {
                    const size_t k = size_t(y) * demo.screen.width + x;
                    moved += greyAt(demo.screen, k) != greyAt(*before, k);
                }
            changed = std::max(changed, moved);
        }
        before = demo.screen;
        player.trace += "cloud " + std::to_string(now ? now->pixels : 0) + ", changed " + std::to_string(changed) + "\n";
    }
    std::printf("the smoke's cloud: %d pixels, %d changed between looks\n", largest, changed);
    EXPECT_GE(largest, 3000) << "no smoke by the stove\n" << player.tail();
    EXPECT_GE(changed, 1500) << "the smoke stands still\n" << player.tail();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
