// The yard played as a player plays it: reached from "Load game" with the
// save made at its start, the player's watch logging the walker's place,
// health and the pointer four times a second, and the walker found on the
// screen (the yellow figure with the Varn's tail) and walked by its keys.
#pragma once
#include "DemoRunSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// The player's script: four times a second, the walker's place
// (millimetres), health and medikits; a round ends with "yard done".
std::string yardWatch()
{
    std::string pause;
    for (int k = 0; k < 15; ++k)
        pause += "waitTick\n";
    return R"(
script yard_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "yard cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "yard cursor y"
printStringValue
printValue
setPlayer 0
setUnitByIdString walker
unitPosition
setString "yard walker x"
printStringValue
getAccuratePositionX
printValue
setString "yard walker z"
printStringValue
getAccuratePositionZ
printValue
setString "yard health"
printStringValue
healthPercentage
printValue
setString "yard medikits"
printStringValue
getUnitItemCount medikit
printValue
setString "yard done"
printStringValue
)" + pause + R"(endLoop
endSub
endScript
)";
}

// The walker's and its tail's yellow, dimmed a little by the dusk; the
// items' flat white, which no light of the dusk tints.
bool yellow(int r, int g, int b)
{
    return r > 200 && g > 190 && b < 170 && r - b > 60;
}
[[maybe_unused]] bool shining(int r, int g, int b)
{
    return r > 245 && g > 245 && b > 245;
}

// A played session of the yard: the window, the watch's rounds, the screen.
struct YardPlayer
{
    explicit YardPlayer(DemoWindow &window) : demo(window) {}
    DemoWindow &demo;
    double walkerX = 512, walkerY = 384, cursorX = 512, cursorY = 384;
    std::string trace;

    std::string log() const { return demo.log(); }
    std::string tail() const
    {
        const std::string all = log();
        return trace + "...\n" + all.substr(all.size() > 6000 ? all.size() - 6000 : 0);
    }
    int value(const std::string &label) const { return lastLoggedValue(log(), "yard " + label).value_or(-9999); }
    // The next round of the watch, waited on for that many seconds.
    bool nextRound(int seconds = roundPatience)
    {
        const size_t rounds = countOf(log(), "INFO: yard done");
        if (!waitForLog(demo.dir, "INFO: yard done", rounds + 1, seconds))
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
        for (const Spot &s : spotsOf(demo.screen, yellow, 3))
            if (distance(s.x, s.y, 512, 384) < 200 && s.pixels > best)
            {
                best = s.pixels;
                walkerX = s.x;
                walkerY = s.y;
            }
        return best > 0;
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

// From the main menu's "Load game" the save made at the yard's start, its
// slot double-clicked; once loaded, the loading window's "Start".
bool enterYard(DemoWindow &demo)
{
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 220, 2); // slot 1
    if (!waitForLog(demo.dir, "Game::startCombat - Start done", 1, 120))
        return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(768, 648); // the loading window's "Start"
    return true;
}

// The demo with a save at the yard's start in the first slot and the
// player's watch.
void prepareYard(DemoWindow &demo, const std::string &watch)
{
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] =
        readWholeFile((fs::path(VARN_SOURCE_DIR) / "tests/demo/saves/yard_start.krs").string());
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess yard_watch") + watch;
}
} // namespace
