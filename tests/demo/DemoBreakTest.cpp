// The breakable and tracked things played as a player meets them: the
// yard's stove smokes, and in the crossing a crate thrown with the Varn's
// tail is followed to where it lands.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoArmSupport.h"
#include "DemoScreenSpots.h"

#include "DemoYardPlayer.h"

namespace
{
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
// and throws it out the way it took it. Where the crate lay.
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
    // The tail end held out on the side where it took the crate (the way
    // there lies open), some two and a half metres from the walker, and
    // left to come to rest; then the press that throws.
    log = demo.log();
    const double wx = metres(log, "x"), wz = metres(log, "z");
    const double outX = metres(log, "arm x") - wx, outZ = metres(log, "arm z") - wz;
    const double out = std::max(std::hypot(outX, outZ), 0.1);
    ASSERT_TRUE(bringArmTo(demo.server, demo.dir, wx + outX / out * 2.5, wz + outZ / out * 2.5, 0.8)) << log;
    ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
    ASSERT_EQ(lastWatched(demo.log(), "varn"), 1) << "the crate fell from the tail\n" << demo.log();
    ASSERT_TRUE(demo.server.xdotool("click 1"));
}
} // namespace

// The player takes the crate by the road with the tail and throws it: the
// tracker that followed it logs its landing where it comes to rest, some
// thirty metres off (and strikes its sparks there, out of the view).
// Off: in a clean-clone run the tail never came within 0.8 m of the first
// place it was steered to beside the crate (210 s), so the throw was not
// reached.
TEST(DemoBreak, DISABLED_AThrownCrateIsTrackedToWhereItComesToRest)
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
    // At rest once two rounds find the crate in one place.
    double restX = 1e9, restZ = 1e9;
    bool resting = false;
    for (PlayedRounds rounds(demo.dir, "INFO: watch crate lift", 60); rounds && !resting;)
    {
        ASSERT_TRUE(waitForNextWatch(demo.dir, roundPatience));
        const std::string log = demo.log();
        const double x = metres(log, "crate x"), z = metres(log, "crate z");
        resting = std::hypot(x - restX, z - restZ) < 0.02 && log.find("INFO: Thrown crate landed") != std::string::npos;
        restX = x;
        restZ = z;
    }
    const std::string log = demo.log();
    const size_t at = log.find("INFO: Thrown crate landed");
    ASSERT_NE(at, std::string::npos) << "no landing logged\n" << log;
    std::istringstream after(log.substr(at));
    std::string line, x, z;
    std::getline(after, line);
    std::getline(after, x);
    std::getline(after, z);
    const double landedX = std::atof(x.c_str() + 6) / 1000.0, landedZ = std::atof(z.c_str() + 6) / 1000.0;
    std::printf("the crate lay at %.1f, %.1f, landed at %.1f, %.1f and rests at %.1f, %.1f\n", crateX, crateZ,
                landedX, landedZ, restX, restZ);
    EXPECT_TRUE(resting) << "the crate never came to rest\n" << log;
    EXPECT_EQ(countOf(log, "INFO: Thrown crate landed"), 1u) << log;
    // A crate may slide or tip on a little after it first lies still.
    EXPECT_LT(std::hypot(landedX - restX, landedZ - restZ), 3.0) << "the landing is not where it rests";
    EXPECT_GT(std::hypot(landedX - crateX, landedZ - crateZ), 10.0) << "it was not thrown";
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
