// A player who walks the walker by the screen: the player's script logs the
// pointer's place, the walker's place and health under a label of its own
// ("<label> cursor x", "<label> walker x", "<label> health"), each round
// ending with "<label> done"; the player finds the walker on the screen and
// walks it with "w", "a", "s" and "d" towards what it sees.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// The player's script part that logs one round: to be put in a loop with
// the round's pause after it.
[[maybe_unused]] std::string walkerWatchRound(const std::string &label)
{
    std::string round;
    auto logged = [&](const std::string &name, const std::string &value)
    { round += "setString \"" + label + " " + name + "\"\nprintStringValue\n" + value + "\nprintValue\n"; };
    logged("cursor x", "setValue 0\ngetControllerCursorScreenPositionX");
    logged("cursor y", "setValue 0\ngetControllerCursorScreenPositionY");
    round += "setPlayer 0\nsetUnitByIdString walker\nunitPosition\n";
    logged("walker x", "getAccuratePositionX");
    logged("walker z", "getAccuratePositionZ");
    logged("health", "healthPercentage");
    return round;
}

// The walker's and its tail's yellow, dimmed a little by the dusk.
[[maybe_unused]] bool walkerYellow(int r, int g, int b)
{
    return r > 200 && g > 190 && b < 170 && r - b > 60;
}

// The relay's and the items' flat white, which no light of the dusk tints.
[[maybe_unused]] bool shining(int r, int g, int b)
{
    return r > 245 && g > 245 && b > 245;
}

struct WalkerPlayer
{
    WalkerPlayer(DemoWindow &window, std::string watchLabel) : demo(window), label(std::move(watchLabel)) {}
    DemoWindow &demo;
    std::string label;
    double walkerX = 512, walkerY = 384, cursorX = 512, cursorY = 384;
    std::string trace;

    std::string log() const { return demo.log(); }
    std::string tail() const
    {
        const std::string all = log();
        return trace + "...\n" + all.substr(all.size() > 6000 ? all.size() - 6000 : 0);
    }
    int value(const std::string &name) const
    {
        return lastLoggedValue(log(), label + " " + name).value_or(-9999);
    }
    // The next round of the watch, waited on for that many seconds.
    bool nextRound(int seconds = roundPatience)
    {
        const std::string done = "INFO: " + label + " done";
        const size_t rounds = countOf(log(), done);
        if (!waitForLog(demo.dir, done, rounds + 1, seconds))
            return false;
        cursorX = value("cursor x");
        cursorY = value("cursor y");
        return true;
    }
    // Rounds until the walker shows once the loading window has faded;
    // false when the game stops playing or the walker never shows.
    bool seeTheWalker()
    {
        for (Patience patience(120); patience;)
        {
            if (!nextRound())
                return false;
            if (look())
                return true;
        }
        return false;
    }
    // Pushes the pointer towards the screen point in one steady stroke: the
    // Varn's tail end, where the gun aims, goes where the pointer went.
    void pushPointer(double x, double y)
    {
        const double dx = x - cursorX, dy = y - cursorY, d = std::hypot(dx, dy);
        if (d < 1)
            return;
        const int moves = std::clamp(int(d / 15), 1, 12);
        std::string stroke;
        for (int k = 0; k < moves; ++k)
            stroke += "mousemove_relative -- " + std::to_string(std::lround(dx / d * 10)) + " " +
                      std::to_string(std::lround(dy / d * 10)) + " sleep 0.04 ";
        demo.server.xdotool(stroke);
    }
    // The walker: the largest yellow spot near the middle of the view,
    // which follows it.
    bool look()
    {
        demo.screen.grab(demo.server.display);
        double best = 0;
        for (const Spot &s : spotsOf(demo.screen, walkerYellow, 3))
            if (distance(s.x, s.y, 512, 384) < 200 && s.pixels > best)
            {
                best = s.pixels;
                walkerX = s.x;
                walkerY = s.y;
            }
        return best > 0;
    }
    // The relay in the last grab: the largest flat white box away from the
    // walker (its tail is yellow, its halo shines on its feet), larger than
    // the round boxes of pellets.
    std::optional<Spot> relayInView() const
    {
        std::optional<Spot> relay;
        for (const Spot &s : spotsOf(demo.screen, shining, 500))
            if (distance(s.x, s.y, walkerX, walkerY) > 25 && (!relay || s.pixels > relay->pixels))
                relay = s;
        return relay;
    }
    // Walks for a moment towards the screen point: up, left, down and right
    // on the screen are "w", "a", "s" and "d".
    void walkTowards(double x, double y, int ms)
    {
        const double dx = x - walkerX, dy = y - walkerY;
        std::string down, up;
        auto press = [&](char k)
        {
            down += std::string("keydown ") + k + " ";
            up += std::string("keyup ") + k + " ";
        };
        if (std::abs(dy) > std::abs(dx) * 0.4)
            press(dy < 0 ? 'w' : 's');
        if (std::abs(dx) > std::abs(dy) * 0.4)
            press(dx < 0 ? 'a' : 'd');
        trace += "walk " + std::to_string(int(dx)) + "," + std::to_string(int(dy)) + " from " +
                 std::to_string(value("walker x")) + "," + std::to_string(value("walker z")) + "\n";
        demo.server.xdotool(down);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        demo.server.xdotool(up);
    }
};
} // namespace
