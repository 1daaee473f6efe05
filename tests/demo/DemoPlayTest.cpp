// The demo mission played to its end under Xvfb as a player plays it, by
// what the screen shows: the raiders are the orange figures, the walker the
// yellow one with the Varn's tail, the crates the shaded white boxes; the
// arm's end is where the game puts the pointer (its own projection of the
// tail end, as the player's script reads it).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{

// The player's script: four times a second, where the game has the pointer
// (the tail end's place on the screen) and what lies under it (the unit's
// hit points, -1 for none, and its place, or the ground's), the walker's
// rounds, health and place (millimetres), the tail end's place, what the
// Varn holds, how many raiders live, and where the object the Varn took
// last lies (a crate or a barrel: of the mission's models only theirs have an
// "e" in their names); a round ends with "seen done".
std::string sightWatch()
{
    std::string pause;
    for (int k = 0; k < 15; ++k)
        pause += "waitTick\n";
    return R"(
script sight_watch
sub main
local int,held
local int,picked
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
setValue 0
getControllerSceneSelectionPosition
setString "seen pointed x"
printStringValue
getAccuratePositionX
printValue
setString "seen pointed z"
printStringValue
getAccuratePositionZ
printValue
setValue 0
getControllerSceneSelectionUnit
if
then
getUnitHP
else
setValue -1
endif
setVariable picked
setString "seen picked hp"
printStringValue
getVariable picked
printValue
setPlayer 0
setUnitByIdString walker
setString "seen ammo"
printStringValue
getAmmoForUnitWeapon W_Scatter
printValue
setString "seen health"
printStringValue
healthPercentage
printValue
unitPosition
setString "seen walker x"
printStringValue
getAccuratePositionX
printValue
setString "seen walker z"
printStringValue
getAccuratePositionZ
printValue
setString "seen raiders"
printStringValue
countAliveHostileUnits
printValue
setString "seen varn"
printStringValue
varnHasObject
printValue
if
then
getVarnPosition
findClosestTerrainObjectWithFilenamePart "e"
unifiedHandleToValue
setVariable held
endif
getVariable held
valueEquals 0
if
then
else
getVariable held
valueToUnifiedHandle
getUnifiedHandleObjectPosition
setString "seen crate x"
printStringValue
getAccuratePositionX
printValue
setString "seen crate z"
printStringValue
getAccuratePositionZ
printValue
endif
setString "seen done"
printStringValue
)" + pause + R"(endLoop
endSub
endScript
)";
}

std::optional<int> seen(const std::string &log, const std::string &label)
{
    return lastLoggedValue(log, "seen " + label);
}

// The raiders' orange, the walker's and the tail's yellow, the crates' lit
// white (the items by the road shine a flat white, the rocks are grey). A
// hit's flash tints the screen red for a while (the walker is under fire
// for most of the mission): green and blue dim alike, the whites and greys
// keep the two even.
bool orange(int r, int g, int b)
{
    return r > 180 && g > 55 && g < 215 && b < 120 && r - g > 30;
}
bool yellow(int r, int g, int b)
{
    return r > 235 && g > 235 && b > 80 && b < 190;
}
// The boxes of pellets and the terminal shine a flat white.
bool shining(int r, int g, int b)
{
    return r > 250 && g > 140 && std::abs(g - b) < 8;
}
bool crateWhite(int r, int g, int b)
{
    return r > 185 && r < 247 && g > 100 && r - g > -6 && r - g < 110 && std::abs(g - b) < 8;
}

// How far a point lies from the line from a to b.
double fromSegment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, d2 = dx * dx + dy * dy;
    const double t = d2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / d2, 0.0, 1.0) : 0.0;
    return distance(x, y, ax + t * dx, ay + t * dy);
}

// A played session: the window, the watch's last round, the screen.
struct Player
{
    explicit Player(DemoWindow &window) : demo(window) {}
    DemoWindow &demo;
    double cursorX = 512, cursorY = 384;
    double walkerX = 512, walkerY = 384;
    // The last round's places in the world, in metres: the walker's and the
    // point under the pointer (the unit's place when a unit is under it).
    double worldX = 0, worldZ = 0, pointedX = 0, pointedZ = 0;
    int pickedHp = -1;
    // The screen's scale and turn as the player learns it: the pointer's
    // steps on the screen against the steps of the ground under it while the
    // walker stands (sums for a least-squares fit).
    double ws[2][2] = {}, ss[2][2] = {};
    struct Round
    {
        bool valid = false, onGround = false;
        double cx = 0, cy = 0, px = 0, pz = 0, wx = 0, wz = 0;
    } last, beforeLast;
    // What the player saw and did, for a failure's message.
    std::string trace;
    void note(const std::string &what, double x, double y)
    {
        trace += what + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " walker " +
                 std::to_string(int(walkerX)) + "," + std::to_string(int(walkerY)) + " pointer " +
                 std::to_string(int(cursorX)) + "," + std::to_string(int(cursorY)) + "\n";
    }

    std::string log() const { return demo.log(); }
    // For a failure's message: what the player did and the log's end.
    std::string tail() const
    {
        const std::string all = log();
        return trace + "...\n" + all.substr(all.size() > 6000 ? all.size() - 6000 : 0);
    }
    // The next round of the watch: the pointer, what lies under it, the
    // walker's place.
    bool nextRound()
    {
        const size_t rounds = countOf(log(), "INFO: seen done");
        if (!waitForLog(demo.dir, "INFO: seen done", rounds + 1, roundPatience))
            return false;
        const std::string now = log();
        cursorX = seen(now, "cursor x").value_or(512);
        cursorY = seen(now, "cursor y").value_or(384);
        pointedX = seen(now, "pointed x").value_or(0) / 1000.0;
        pointedZ = seen(now, "pointed z").value_or(0) / 1000.0;
        pickedHp = seen(now, "picked hp").value_or(-1);
        worldX = seen(now, "walker x").value_or(0) / 1000.0;
        worldZ = seen(now, "walker z").value_or(0) / 1000.0;
        Round round{true, pickedHp < 0, cursorX, cursorY, pointedX, pointedZ, worldX, worldZ};
        auto still = [](const Round &a, const Round &b) { return std::hypot(a.wx - b.wx, a.wz - b.wz) < 0.03; };
        if (last.valid && beforeLast.valid && still(round, last) && still(last, beforeLast) && round.onGround &&
            last.onGround)
        {
            const double s[2] = {round.cx - last.cx, round.cy - last.cy}, w[2] = {round.px - last.px,
                                                                                   round.pz - last.pz};
            if (std::hypot(s[0], s[1]) > 4 && std::hypot(w[0], w[1]) < 8)
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j)
                    {
                        ws[i][j] += w[i] * s[j];
                        ss[i][j] += s[i] * s[j];
                    }
        }
        beforeLast = last;
        last = round;
        return true;
    }
    int value(const std::string &label) const { return seen(log(), label).value_or(-9999); }
    // Where a screen point lies in the world, once the player has seen the
    // pointer go two ways over the ground.
    std::optional<std::pair<double, double>> toWorld(double x, double y) const
    {
        double n[2][2];
        if (!screenToWorld(n))
            return std::nullopt;
        const double dx = x - cursorX, dy = y - cursorY;
        return std::make_pair(pointedX + n[0][0] * dx + n[0][1] * dy, pointedZ + n[1][0] * dx + n[1][1] * dy);
    }
    // Where a place in the world shows on the screen, as toWorld learnt it.
    std::optional<std::pair<double, double>> toScreen(double x, double z) const
    {
        double n[2][2];
        if (!screenToWorld(n))
            return std::nullopt;
        const double det = n[0][0] * n[1][1] - n[0][1] * n[1][0];
        if (std::abs(det) < 1e-9)
            return std::nullopt;
        const double dx = x - pointedX, dz = z - pointedZ;
        return std::make_pair(cursorX + (n[1][1] * dx - n[0][1] * dz) / det,
                              cursorY + (-n[1][0] * dx + n[0][0] * dz) / det);
    }
    // The world's steps for the screen's (metres a pixel), once learnt.
    bool screenToWorld(double n[2][2]) const
    {
        const double det = ss[0][0] * ss[1][1] - ss[0][1] * ss[1][0], trace = ss[0][0] + ss[1][1];
        if (trace <= 0 || det / trace < 400)
            return false;
        const double inv[2][2] = {{ss[1][1] / det, -ss[0][1] / det}, {-ss[1][0] / det, ss[0][0] / det}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                n[i][j] = ws[i][0] * inv[0][j] + ws[i][1] * inv[1][j];
        return true;
    }
    // Looks at the screen, waiting a little (patience: grabs) for a hit's red
    // flash to pass: the walker is the yellow spot farthest from the tail end
    // among those near it (the tail runs from the walker to its end, and no
    // farther than a reach).
    void look(int patience = 6)
    {
        for (int tries = 0; tries < patience; ++tries)
        {
            demo.screen.grab(demo.server.display);
            // The greys (rocks, crates, shaded boxes) turn pink under a flash.
            double tint = 0;
            int greys = 0;
            for (int y = 150; y < 650; y += 4)
                for (int x = 0; x < demo.screen.width; x += 4)
                {
                    const uint32_t p = demo.screen.pixels[size_t(y) * demo.screen.width + x];
                    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                    if (r > 60 && std::abs(g - b) < 4 && r - g > -10 && r - g < 40)
                    {
                        tint += r - g;
                        ++greys;
                    }
                }
            if (greys == 0 || tint / greys < 5)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        std::vector<Spot> yellows = spotsOf(demo.screen, yellow, 3);
        double best = -1;
        for (const Spot &s : yellows)
        {
            const double d = distance(s.x, s.y, cursorX, cursorY);
            if (d < 300 && d > best)
            {
                best = d;
                walkerX = s.x;
                walkerY = s.y;
            }
        }
    }
    // Walks the walker towards the screen point for a moment: up, left,
    // down and right on the screen are "w", "a", "s" and "d".
    void walkTowards(double x, double y, int ms)
    {
        const double dx = x - walkerX, dy = y - walkerY;
        std::string keys;
        if (std::abs(dy) > std::abs(dx) * 0.4)
            keys += dy < 0 ? "w " : "s ";
        if (std::abs(dx) > std::abs(dy) * 0.4)
            keys += dx < 0 ? "a " : "d ";
        std::string down, up;
        for (char k : keys)
            if (k != ' ')
            {
                down += std::string("keydown ") + k + " ";
                up += std::string("keyup ") + k + " ";
            }
        demo.server.xdotool(down);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        demo.server.xdotool(up);
    }
    // Pushes the pointer towards the screen point: the Varn's tail end goes
    // where the pointer went.
    void pushPointer(double x, double y)
    {
        const double dx = x - cursorX, dy = y - cursorY, d = std::hypot(dx, dy);
        if (d < 1)
            return;
        // One steady stroke of the hand: a pointer program started for each
        // step would stall the stroke on a loaded machine.
        const int moves = std::clamp(int(d / 15), 1, 12);
        std::string stroke;
        for (int k = 0; k < moves; ++k)
            stroke += "mousemove_relative -- " + std::to_string(std::lround(dx / d * 10)) + " " +
                      std::to_string(std::lround(dy / d * 10)) + " sleep 0.04 ";
        demo.server.xdotool(stroke);
    }
    // Brings the tail end onto the spot of that colour, walking nearer
    // while it lies beyond the tail's reach and following it on the screen
    // as the view moves with the walker; true once the pointer is on it:
    // within that many pixels of its middle, or, for a unit (whose figure
    // may lie beside its colour's middle), once the game has the unit under
    // the pointer or the cross lies on the middle.
    template <typename Colour>
    bool reach(Spot &target, Colour colour, int least, double within, double reachPixels, bool unit = false)
    {
        for (PlayedRounds patience(demo.dir, "INFO: seen done", 400); patience;)
        {
            if (!nextRound())
                return false;
            look();
            std::optional<Spot> now;
            for (const Spot &s : spotsOf(demo.screen, colour, least))
                if (!now || distance(s.x, s.y, target.x, target.y) < distance(now->x, now->y, target.x, target.y))
                    now = s;
            if (!now || distance(now->x, now->y, target.x, target.y) > 80)
                return false;
            target = *now;
            note("reach", target.x, target.y);
            const double off = distance(cursorX, cursorY, target.x, target.y);
            if (unit ? pickedHp > 0 || (pickedHp < 0 && off < 4) : off < within)
                return true;
            // A fallen one under the pointer: the caller remembers it.
            if (unit && pickedHp == 0)
                return false;
            const double far = distance(walkerX, walkerY, target.x, target.y);
            if (far > reachPixels)
                walkTowards(target.x, target.y, std::clamp(int((far - reachPixels) * 4), 150, 500));
            else
                pushPointer(target.x, target.y);
        }
        return false;
    }
};

// "name,v0,v1,..." of an array the save keeps.
std::vector<int> savedArray(const std::string &save, const std::string &name)
{
    std::vector<int> values;
    const size_t at = save.find("setArrayVariableValues " + name + ",");
    if (at == std::string::npos)
        return values;
    size_t from = at + std::string("setArrayVariableValues ").size() + name.size() + 1;
    const size_t end = save.find_first_of(";\r\n", from);
    std::istringstream list(save.substr(from, end - from));
    for (std::string item; std::getline(list, item, ',');)
        values.push_back(std::atoi(item.c_str()));
    return values;
}


} // namespace

// Under Xvfb, as a player: "New game", "Start game", the loading window's
// "Start". The player grabs the crate nearest the walker with the Varn (the
// button held with the tail end on it) and throws it (pressed again), then
// finds each raider on the screen, walks within the tail's reach, lays the
// tail end on it and fires until it falls, keeping to that raider until it
// is down and, with none in sight, going back to where it saw one last; the
// fallen lie where they fell until their bodies sink. With the yard clear
// the mission is won: its
// message, then the result screen, whose "Close" ends the mission, and the
// ford begins, its intro skipped with Escape. There the player fires, walks
// and quicksaves (F5), loads the save from the in-game menu's "Load game"
// (skipping the intro again) and finds the walker's rounds, health and
// place as saved, and the ford's three raiders up as in a new game. The
// session logs no warning and no error.
TEST(DemoMission, PlayerAimsAtRaidersThrowsACrateWinsAndLoadsTheQuicksave)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess sight_watch") + sightWatch();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();
    Player player(demo);
    ASSERT_TRUE(player.nextRound()) << demo.log();
    // The combat view at the start distance, once the loading window has
    // faded: the walker, raiders and crates in sight.
    const auto startInSight = [&]
    {
        return !spotsOf(demo.screen, orange, 20).empty() && spotsOf(demo.screen, crateWhite, 250).size() >= 2;
    };
    for (PlayedRounds patience(demo.dir, "INFO: seen done", 40); patience;)
    {
        ASSERT_TRUE(player.nextRound()) << player.tail();
        player.look(20);
        if (startInSight())
            break;
    }
    demo.screen.save("demo_play_start.png");
    EXPECT_GE(spotsOf(demo.screen, orange, 20).size(), 1u) << "no raider in sight at the start";
    EXPECT_GE(spotsOf(demo.screen, crateWhite, 250).size(), 2u) << "no crates in sight at the start";
    EXPECT_LT(distance(player.walkerX, player.walkerY, 512, 384), 120) << "the walker is not in the middle";
    // The tail's reach on the screen: the tail lies outstretched at the start.
    const double reachPixels =
        std::max(distance(player.walkerX, player.walkerY, player.cursorX, player.cursorY) * 0.75, 60.0);

    // The crate: the button held with the tail end on it until the Varn has
    // it (the scatter gun fires meanwhile), then pressed again: a throw.
    // A throw that falls short (it struck something on its way) is made
    // again, as a player would, with the crate nearest the tail end.
    double thrown = 0;
    for (int tries = 0; tries < 3 && thrown <= 4000; ++tries)
    {
        bool held = false;
        for (int attempt = 0; attempt < 12 && !held; ++attempt)
        {
            ASSERT_TRUE(player.nextRound()) << player.tail();
            player.look();
            std::optional<Spot> crate = nearest(spotsOf(demo.screen, crateWhite, 250), player.cursorX, player.cursorY);
            if (!crate)
                demo.screen.save("demo_play_failed.png");
            ASSERT_TRUE(crate) << "no crate on the screen\n" << player.trace;
            if (!player.reach(*crate, crateWhite, 250, 30, reachPixels))
                continue;
            // Held down, the tail end kept on the crate until the Varn has it.
            demo.server.xdotool("mousedown 1");
            for (PlayedRounds patience(demo.dir, "INFO: seen done", 260); patience && !held;)
            {
                ASSERT_TRUE(player.nextRound()) << player.tail();
                held = player.value("varn") == 1;
                player.look();
                if (std::optional<Spot> near = nearest(spotsOf(demo.screen, crateWhite, 250), player.cursorX,
                                                       player.cursorY))
                {
                    player.note("hold", near->x, near->y);
                    player.pushPointer(near->x, near->y);
                }
            }
            demo.server.xdotool("mouseup 1");
        }
        ASSERT_TRUE(held) << "the Varn did not take the crate\n" << player.trace << demo.log();
        ASSERT_TRUE(player.nextRound()) << player.tail();
        ASSERT_TRUE(player.nextRound()) << player.tail();
        // Thrown as a player throws: the crate carried out at the tail's full
        // reach the way that lies open (no other crate, barrel or box on the
        // screen near it), then the pointer swung on outwards and the button
        // pressed during the swing.
        player.look();
        // The raiders too: a throw bends towards a hostile near its way.
        std::vector<Spot> things = spotsOf(demo.screen, crateWhite, 60);
        for (const Spot &b : spotsOf(demo.screen, shining, 60))
            things.push_back(b);
        for (const Spot &b : spotsOf(demo.screen, orange, 20))
            if (distance(b.x, b.y, player.walkerX, player.walkerY) > 60)
                things.push_back(b);
        double outX = 1, outY = 0, clearest = -1;
        for (int k = 0; k < 16; ++k)
        {
            const double dx = std::cos(k * 3.14159265 / 8), dy = std::sin(k * 3.14159265 / 8);
            double clear = 1e9;
            for (const Spot &t : things)
                if (distance(t.x, t.y, player.cursorX, player.cursorY) > 40)
                    clear = std::min(clear, fromSegment(t.x, t.y, player.walkerX, player.walkerY,
                                                        player.walkerX + dx * reachPixels * 4,
                                                        player.walkerY + dy * reachPixels * 4));
            if (clear > clearest)
            {
                clearest = clear;
                outX = dx;
                outY = dy;
            }
        }
        // Eight rounds at least, then on while the tail end still comes out:
        // a loaded machine's game takes fewer of the strokes.
        double outBefore = -1;
        const PlayedRounds outwards(demo.dir, "INFO: seen done", 260);
        for (int round = 0; outwards; ++round)
        {
            player.pushPointer(player.walkerX + outX * reachPixels * 1.3, player.walkerY + outY * reachPixels * 1.3);
            ASSERT_TRUE(player.nextRound()) << player.tail();
            player.look();
            const double out = distance(player.cursorX, player.cursorY, player.walkerX, player.walkerY);
            if (round >= 7 && out < outBefore + 3)
                break;
            outBefore = out;
        }
        const double fromX = player.value("crate x"), fromZ = player.value("crate z");
        const std::string step = "mousemove_relative -- " + std::to_string(std::lround(outX * 30)) + " " +
                                 std::to_string(std::lround(outY * 30)) + " sleep 0.03 ";
        std::string swing;
        for (int k = 0; k < 10; ++k)
            swing += step + (k == 6 ? "click 1 " : "");
        player.note("throw", player.cursorX + outX, player.cursorY + outY);
        demo.server.xdotool(swing);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        demo.screen.grab(demo.server.display);
        demo.screen.save("demo_play_throw.png");
        // At rest once two rounds find it in one place; a long throw may
        // end on a slope, down which the crate slides on for a while.
        double restX = fromX, restZ = fromZ;
        bool resting = false;
        for (int round = 0; round < 100 && !resting; ++round)
        {
            ASSERT_TRUE(player.nextRound()) << player.tail();
            const double x = player.value("crate x"), z = player.value("crate z");
            resting = round > 2 && player.value("varn") == 0 && std::hypot(x - restX, z - restZ) < 30;
            restX = x;
            restZ = z;
        }
        EXPECT_TRUE(resting) << player.tail();
        thrown = std::hypot(restX - fromX, restZ - fromZ);
        player.note("thrown " + std::to_string(int(thrown)), restX, restZ);
    }
    EXPECT_GT(thrown, 4000) << "the crate was not thrown 4 m\n" << player.tail();

    // The raiders, the nearest first: the tail end laid on it, the button
    // held while the unit under the pointer lives. A raider found fallen
    // under the pointer is remembered where it lies and passed over.
    int raiders = player.value("raiders");
    ASSERT_EQ(raiders, 3) << demo.log();
    bool cursorShot = false;
    std::vector<std::pair<double, double>> fallen; // world places
    // Where the player saw raiders stand (world places): where to look for
    // them again once none is in sight.
    std::vector<std::pair<double, double>> sighted;
    // The search's leg and steps on it, and where the walker stood at its
    // last step.
    int searchLeg = 0, searchSteps = 0;
    double searchX = 1e9, searchZ = 1e9;
    auto remember = [&] {
        for (const auto &f : fallen)
            if (std::hypot(f.first - player.pointedX, f.second - player.pointedZ) < 1)
                return;
        fallen.emplace_back(player.pointedX, player.pointedZ);
        std::erase_if(sighted, [&](const auto &p) {
            return std::hypot(p.first - player.pointedX, p.second - player.pointedZ) < 2.5;
        });
        player.note("fallen", player.cursorX, player.cursorY);
    };
    auto isFallen = [&](const Spot &s) {
        const auto at = player.toWorld(s.x, s.y);
        return at && std::any_of(fallen.begin(), fallen.end(), [&](const auto &f) {
                   return std::hypot(f.first - at->first, f.second - at->second) < 2.5;
               });
    };
    // Fires while the unit under the pointer lives, keeping the tail end on
    // it as it moves.
    auto fire = [&](Spot aimed) {
        if (!cursorShot)
        {
            // The aim cursor shows while the button is down.
            demo.server.xdotool("mousedown 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            demo.screen.grab(demo.server.display);
            demo.screen.save("demo_play_aim.png");
            demo.server.xdotool("mouseup 1");
            cursorShot = true;
        }
        // On it while the game has it under the pointer or the cross lies
        // on the figure's middle.
        const int standing = player.value("raiders");
        const auto onIt = [&] {
            return player.pickedHp > 0 ||
                   (player.pickedHp < 0 && distance(aimed.x, aimed.y, player.cursorX, player.cursorY) < 8);
        };
        demo.server.xdotool("mousedown 1");
        for (int round = 0; round < 10 && onIt() && player.value("raiders") == standing; ++round)
        {
            if (!player.nextRound())
                break;
            player.look();
            if (std::optional<Spot> now = nearest(spotsOf(demo.screen, orange, 20), aimed.x, aimed.y);
                now && distance(now->x, now->y, aimed.x, aimed.y) < 40)
            {
                aimed = *now;
                if (distance(aimed.x, aimed.y, player.cursorX, player.cursorY) > 10)
                    player.pushPointer(aimed.x, aimed.y);
            }
        }
        demo.server.xdotool("mouseup 1");
        if (player.pickedHp == 0 || player.value("raiders") < standing)
            remember();
    };
    // The raider the player is after, where the screen last showed it: kept
    // until it falls, so that two raiders about as near never draw the tail
    // end back and forth between them.
    std::optional<Spot> chosen;
    for (PlayedRounds patience(demo.dir, "INFO: seen done", 2100); raiders > 0 && patience;)
    {
        // The last raider may fall at any moment (to a stray shot as well):
        // the won mission's result screen then stops the game.
        raiders = player.value("raiders");
        if (raiders == 0)
            break;
        ASSERT_TRUE(player.nextRound()) << player.tail();
        ASSERT_GT(player.value("health"), 0) << "the walker fell\n" << player.trace << demo.log();
        raiders = player.value("raiders");
        if (player.pickedHp == 0)
        {
            remember();
            chosen.reset();
        }
        player.look();
        if (player.pickedHp > 0)
        {
            fire(Spot{player.cursorX, player.cursorY, 0});
            raiders = player.value("raiders");
            chosen.reset();
            continue;
        }
        // The tail end carries what the button seized beside a raider: a
        // click throws it off.
        if (player.value("varn") == 1)
        {
            player.note("throw off", player.cursorX, player.cursorY);
            demo.server.xdotool("click 1");
            continue;
        }
        std::vector<Spot> targets, beside;
        for (const Spot &s : spotsOf(demo.screen, orange, 20))
            if (distance(s.x, s.y, player.walkerX, player.walkerY) > 60 && !isFallen(s))
            {
                beside.push_back(s);
                // The walker's tail is of the raiders' colour where it lies
                // in shade: its thin spots along it and beside its lit
                // yellow are passed over, but for the raider the player is
                // after, which the tail may lie over.
                const int w = s.right - s.left + 1, h = s.bottom - s.top + 1;
                if (fromSegment(s.x, s.y, player.walkerX, player.walkerY, player.cursorX, player.cursorY) > 25 &&
                    std::max(w, h) <= 3 * std::min(w, h) && !colourBeside(demo.screen, s, yellow, 2))
                    targets.push_back(s);
            }
        std::optional<Spot> raider;
        const Spot was = chosen.value_or(Spot{});
        if (chosen)
            raider = nearest(beside, was.x, was.y);
        if (!raider || !chosen || distance(raider->x, raider->y, was.x, was.y) > 60)
            raider = nearest(targets, player.walkerX, player.walkerY);
        chosen = raider;
        if (raider)
            searchLeg = searchSteps = 0;
        for (const Spot &t : targets)
            if (const auto at = player.toWorld(t.x, t.y))
            {
                auto known = std::find_if(sighted.begin(), sighted.end(), [&](const auto &p) {
                    return std::hypot(p.first - at->first, p.second - at->second) < 2.5;
                });
                if (known == sighted.end())
                    sighted.push_back(*at);
                else
                    *known = *at;
            }
        if (!raider)
        {
            // None in sight: back to where one was seen last, the nearest
            // first (none is there once the walker stands on the place);
            // with none seen yet, on up the road, where the yard lies.
            std::erase_if(sighted, [&](const auto &p) {
                return std::hypot(p.first - player.worldX, p.second - player.worldZ) < 3;
            });
            auto place = std::min_element(sighted.begin(), sighted.end(), [&](const auto &a, const auto &b) {
                return std::hypot(a.first - player.worldX, a.second - player.worldZ) <
                       std::hypot(b.first - player.worldX, b.second - player.worldZ);
            });
            std::optional<std::pair<double, double>> there;
            if (place != sighted.end())
                there = player.toScreen(place->first, place->second);
            if (!there)
            {
                // Round and round, ever wider: up the road first, then
                // left, down and right, turning early where the walker
                // stands still (at the map's edge).
                const bool still = std::hypot(player.worldX - searchX, player.worldZ - searchZ) < 0.2;
                if (++searchSteps > 6 * (searchLeg / 2 + 1) || still)
                {
                    ++searchLeg;
                    searchSteps = 0;
                }
                searchX = player.worldX;
                searchZ = player.worldZ;
                const double way[4][2] = {{0, -200}, {-200, 0}, {0, 200}, {200, 0}};
                there = std::make_pair(player.walkerX + way[searchLeg % 4][0],
                                       player.walkerY + way[searchLeg % 4][1]);
            }
            player.note("none", there->first, there->second);
            player.walkTowards(there->first, there->second, 500);
            continue;
        }
        Spot aimed = *raider;
        const bool reached = player.reach(aimed, orange, 20, 0, reachPixels, true);
        chosen = aimed;
        if (!reached)
        {
            if (player.pickedHp == 0)
            {
                remember();
                chosen.reset();
            }
            continue;
        }
        fire(aimed);
        const int before = raiders;
        raiders = player.value("raiders");
        if (raiders < before || player.pickedHp == 0)
            chosen.reset();
        // Low on rounds: walked over the nearest box of pellets (the round
        // shining spot; the terminal is a larger square one).
        for (int step = 0; step < 30 && raiders > 0 && player.value("ammo") <= 8; ++step)
        {
            if (!player.nextRound())
                break;
            raiders = player.value("raiders");
            player.look();
            std::vector<Spot> boxes;
            for (const Spot &b : spotsOf(demo.screen, shining, 60))
                if (b.pixels < 700)
                    boxes.push_back(b);
            std::optional<Spot> box = nearest(boxes, player.walkerX, player.walkerY);
            if (!box)
                player.walkTowards(player.walkerX, player.walkerY - 200, 400);
            else
                player.walkTowards(box->x, box->y, std::clamp(int(distance(box->x, box->y, player.walkerX,
                                                                             player.walkerY) * 3), 120, 500));
        }
        ASSERT_TRUE(raiders == 0 || player.value("ammo") > 0) << "the scatter gun is empty\n" << player.tail();
    }
    ASSERT_EQ(raiders, 0) << player.trace << demo.log();

    // Won: the message, then the result screen over the paused game; its
    // "Close" ends the mission and the ford begins behind the
    // loading window.
    const int panelX = demoLayoutValue("score_layout.txt", "gui_scorewindow_x"),
              panelY = demoLayoutValue("score_layout.txt", "gui_scorewindow_y");
    const DemoWindow::Region close{panelX + demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_x"),
                                   panelY + demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_y"),
                                   demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_w"),
                                   demoLayoutValue("score_layout.txt", "gui_scorewindow_closebutton_h")};
    // Shown: the button stands out of the screen's dark panel, which leaves
    // no green of the ground (nor the red of a flash) around it.
    const DemoWindow::Region beside{close.x - 2 * close.w, close.y, close.w, close.h},
        left{60, 560, 300, 30}, right{640, 560, 140, 30};
    auto panel = [&](const DemoWindow::Region &r)
    {
        const std::array<double, 3> m = demo.screen.mean(r.x, r.y, r.w, r.h);
        return m[2] + 2 >= m[1] && m[2] + 2 >= m[0] && demo.brightness(r) < 80;
    };
    bool shown = false;
    for (int wait = 0; wait < 3 && !shown; ++wait)
        shown = demo.grabUntil([&] {
            return std::abs(demo.brightness(close) - demo.brightness(beside)) > 12 && panel(left) && panel(right);
        });
    // Once faded in.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_play_won.png");
    ASSERT_TRUE(shown) << "no result screen\n" << demo.log();
    demo.clickAt(close.x + close.w / 2, close.y + close.h / 2);
    ASSERT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 2, 90)) << demo.log();
    ASSERT_TRUE(closeLoadingWindow(demo)) << "the loading window stayed\n" << demo.log();
    // The ford comes next: its intro, between the letterbox bars, skipped
    // with Escape, as an impatient player does.
    const auto letterbox = [&] {
        return demo.screen.brightness(0, 0, 1024, 120) < 6 && demo.screen.brightness(0, 648, 1024, 120) < 6 &&
               demo.screen.brightness(0, 200, 1024, 360) > 25;
    };
    const auto skipIntro = [&] {
        if (!grabLongUntil(demo, letterbox))
            return false;
        demo.keys("Escape");
        return grabLongUntil(demo, [&] { return !letterbox() && demo.screen.brightness(0, 648, 1024, 120) > 6; });
    };
    ASSERT_TRUE(skipIntro()) << "no intro of the ford to skip\n" << demo.log();

    // The new round: a shot, a walk, then F5.
    ASSERT_TRUE(player.nextRound()) << player.tail();
    demo.server.xdotool("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    demo.server.xdotool("mouseup 1");
    player.walkTowards(0, 384, 1200);
    ASSERT_TRUE(player.nextRound()) << player.tail();
    const std::string quicksave = demo.dir.file("Profiles/Default/Save/save_11.krs");
    demo.server.xdotool("keydown F5");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    demo.server.xdotool("keyup F5");
    auto until = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(quicksave) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(fs::exists(quicksave)) << demo.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string save = readWholeFile(quicksave);
    const std::vector<int> ammo = savedArray(save, "saved_unit_ammo"), health = savedArray(save, "saved_unit_health"),
                           x = savedArray(save, "saved_unit_x"), z = savedArray(save, "saved_unit_z");
    ASSERT_FALSE(ammo.empty() || health.empty() || x.empty() || z.empty()) << save;
    EXPECT_LT(ammo[0] - 1, 24) << "the shot took no round\n" << save;

    demo.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 617); // slot 11
    demo.clickAt(463, 683); // "Load"
    ASSERT_TRUE(waitForLog(demo.dir, "Game::startCombat - Start done", 3, 90)) << "the quicksave did not load\n"
                                                                               << demo.log();
    const size_t before = countOf(demo.log(), "INFO: seen done");
    ASSERT_TRUE(closeLoadingWindow(demo)) << "the loading window stayed\n" << demo.log();
    ASSERT_TRUE(skipIntro()) << "no intro of the loaded ford to skip\n" << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: seen done", before + 1, roundPatience)) << demo.log();
    EXPECT_EQ(player.value("ammo"), ammo[0] - 1) << demo.log();
    // The raiders may hit it in the moment before the watch looks.
    EXPECT_LE(player.value("health"), health[0]) << demo.log();
    EXPECT_GE(player.value("health"), health[0] - 15) << demo.log();
    EXPECT_NEAR(player.value("walker x"), x[0], 300) << demo.log();
    EXPECT_NEAR(player.value("walker z"), z[0], 300) << demo.log();
    // The ford's raiders as in a new game: all three up, once the game has
    // played a round of the loaded mission.
    ASSERT_TRUE(player.nextRound()) << player.tail();
    for (PlayedRounds patience(demo.dir, "INFO: seen done", 40); patience && player.value("raiders") != 3;)
        ASSERT_TRUE(player.nextRound()) << player.tail();
    player.look(20);
    demo.screen.save("demo_play_loaded.png");
    EXPECT_EQ(player.value("raiders"), 3) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    std::vector<std::string> noted;
    std::istringstream lines(demo.log());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
            noted.push_back(line);
    EXPECT_EQ(noted, std::vector<std::string>{}) << demo.log();
}
