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
#include "DemoWalkerPlayer.h"

namespace
{
// The player's script: four times a second, the walker's place
// (millimetres), health and medikits; a round ends with "yard done".
std::string yardWatch()
{
    std::string pause;
    for (int k = 0; k < 15; ++k)
        pause += "waitTick\n";
    return "\nscript yard_watch\nsub main\nloop\n" + walkerWatchRound("yard") +
           "setString \"yard medikits\"\nprintStringValue\ngetUnitItemCount medikit\nprintValue\n"
           "setString \"yard done\"\nprintStringValue\n" +
           pause + "endLoop\nendSub\nendScript\n";
}

// A played session of the yard: the window, the watch's rounds, the screen.
struct YardPlayer : WalkerPlayer
{
    explicit YardPlayer(DemoWindow &window) : WalkerPlayer(window, "yard") {}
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
