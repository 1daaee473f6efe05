// The crossing's combat view around its fight, played under Xvfb by what the
// screen shows: it comes out of black, the raiders in sight wear magenta
// target markers with their health above, the guard's health bar and the
// hint that explains it come once the guard opens fire and the bar empties
// as the walker hits it, and the won crossing fades to black before its
// result screen.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: they bring in Xlib, whose macros would break the headers above.
#include "DemoPlayerScreens.h"
#include "DemoScreenSpots.h"

namespace
{
// Each second of the game's time: where the tail's end (the pointer) shows
// and the raiders alive; "hud second" ends a round.
const std::string hudWatch = std::string(R"(
script hud_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "hud cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "hud cursor y"
printStringValue
printValue
setString "hud raiders"
printStringValue
countAliveHostileUnits
printValue
setString "hud second"
printStringValue
wait 1
endLoop
endSub
endScript
)") + raidersFallOnF6;

bool orange(int r, int g, int b)
{
    return r > 180 && g > 55 && g < 215 && b < 120 && r - g > 30;
}
// The markers' corners.
bool magenta(int r, int g, int b)
{
    return r > 180 && b > 180 && g < 150 && std::abs(r - b) < 40;
}
// The fill of a unit's health: over a marker and in the guard's bar.
bool healthBlue(int r, int g, int b)
{
    return b > 160 && b > g && g > 120 && b - r > 70;
}
// The tutorial hint's letters, a paler blue.
bool hintBlue(int r, int g, int b)
{
    return b > 180 && b - r > 40 && g - r > 20 && r > 100;
}

// The view over the crossing, clear of the windows round its edges.
const DemoWindow::Region play{240, 180, 540, 360};

// The guard's health bar under the portrait's texts, and where its hint
// shows.
DemoWindow::Region guardBar()
{
    return {demoLayoutValue("hud_layout.txt", "unit_health_bar_x"),
            demoLayoutValue("hud_layout.txt", "unit_health_bar_y"),
            demoLayoutValue("hud_layout.txt", "unit_health_bar_w"),
            demoLayoutValue("hud_layout.txt", "unit_health_bar_h")};
}
DemoWindow::Region hintText()
{
    const std::string key = "gui_elaborate_hint_tutorial_formatted_text_";
    return {demoLayoutValue("hud_layout.txt", key + "x"), demoLayoutValue("hud_layout.txt", key + "y"),
            demoLayoutValue("hud_layout.txt", key + "w"), demoLayoutValue("hud_layout.txt", key + "h")};
}
int inRegion(const ScreenGrab &screen, const DemoWindow::Region &r, bool (*colour)(int, int, int))
{
    return pixelsIn(screen, r.x, r.y, r.w, r.h, colour);
}

// A stride of the walker (the screen's middle: the view follows it)
// towards the screen point: up, left, down and right are "w", "a", "s", "d".
void strideTowards(DemoWindow &demo, double x, double y)
{
    const double dx = x - 512, dy = y - 384;
    std::string keys;
    if (std::abs(dy) > std::abs(dx) * 0.4)
        keys += dy < 0 ? "w" : "s";
    if (std::abs(dx) > std::abs(dy) * 0.4)
        keys += std::string(keys.empty() ? "" : " ") + (dx < 0 ? "a" : "d");
    demo.server.xdotool("keydown " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    demo.server.xdotool("keyup " + keys);
}

// The raiders that wear a marker: orange spots with magenta corners round
// them.
std::vector<Spot> markedRaiders(const ScreenGrab &screen)
{
    std::vector<Spot> marked;
    for (const Spot &raider : spotsOf(screen, orange, 20))
        if (colourBeside(screen, raider, magenta, 30))
            marked.push_back(raider);
    return marked;
}
} // namespace

// Under Xvfb, as a player: "New game", "Start game", the loading window's
// "Start". The crossing comes out of black. The raiders in sight wear
// markers with their health; the player walks towards the nearest marked
// raider, the guard, until it opens fire: its health bar shows at the top
// with the hint that tells what it is. The player lays the tail on the
// guard and fires until the bar has lost some of its fill. The raiders
// fall (F6): the screen goes black before the result screen comes out of it.
TEST(DemoHud, MarkersAndTheGuardsHealthBarShowAndTheCrossingFadesInAndOut)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess hud_watch") + hudWatch;
    demo.replacedFiles["Profiles/Default/Config/keybinds.txt"] = bindingsWithF6();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(enterNewGame(demo, 90)) << demo.log();

    // The loading window gives way to the crossing in the dark, which then
    // clears: the first grab without the window is the darkest.
    const double first = demo.brightness(play);
    demo.screen.save("demo_crossing_fade_first.png");
    double faded = first;
    EXPECT_TRUE(grabLongUntil(demo,
                              [&]
                              {
                                  faded = demo.brightness(play);
                                  if (faded > first + 5 && faded < 50)
                                      demo.screen.save("demo_crossing_fade_in.png");
                                  return faded > 60;
                              }))
        << "the crossing stays dark: " << faded;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    EXPECT_LT(first, demo.brightness(play) * 0.6) << "the crossing does not come out of black";

    // The raiders up the road wear their markers, each with its health.
    std::vector<Spot> marked;
    EXPECT_TRUE(grabLongUntil(demo,
                              [&]
                              {
                                  marked = markedRaiders(demo.screen);
                                  return !marked.empty();
                              }))
        << "no raider wears a marker";
    demo.screen.save("demo_crossing_markers.png");
    bool withHealth = false;
    for (const Spot &raider : marked)
        withHealth = withHealth || colourBeside(demo.screen, raider, healthBlue, 40);
    EXPECT_TRUE(withHealth) << "no health over a marker";

    // Towards the nearest marked raider, in strides, until the guard's bar
    // shows.
    const DemoWindow::Region bar = guardBar(), hint = hintText();
    const auto barFill = [&] { return inRegion(demo.screen, bar, healthBlue); };
    int fullBar = 0, hintLetters = 0;
    std::string trace;
    for (PlayedRounds rounds(demo.dir, "INFO: hud second", 150); rounds && fullBar < bar.w * bar.h / 3;)
    {
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        fullBar = barFill();
        hintLetters = std::max(hintLetters, inRegion(demo.screen, hint, hintBlue));
        if (fullBar >= bar.w * bar.h / 3)
            break;
        const std::optional<Spot> raider = nearest(markedRaiders(demo.screen), 512, 384);
        if (raider && distance(raider->x, raider->y, 512, 384) > 90)
        {
            trace += "raider " + std::to_string(int(raider->x)) + "," + std::to_string(int(raider->y)) + "\n";
            strideTowards(demo, raider->x, raider->y);
        }
        const size_t seconds = countOf(demo.log(), "INFO: hud second");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: hud second", seconds + 1, roundPatience)) << demo.log();
    }
    ASSERT_GE(fullBar, bar.w * bar.h / 3) << "no health bar for the guard\n" << trace << demo.log();
    // The hint fades in beside it.
    EXPECT_TRUE(demo.grabUntil(
        [&]
        {
            hintLetters = std::max(hintLetters, inRegion(demo.screen, hint, hintBlue));
            return hintLetters > 150;
        }))
        << "no hint with the bar: " << hintLetters;
    demo.screen.save("demo_crossing_health_bar.png");

    // Within the tail's reach of the guard (the nearest marked raider), its
    // end on it and the trigger held, until the bar has lost a tenth of its
    // fill. The tail lies outstretched from the start: its reach is where
    // the pointer shows then.
    const double reach =
        std::max(0.8 * distance(512, 384, lastLoggedValue(demo.log(), "hud cursor x").value_or(512),
                                lastLoggedValue(demo.log(), "hud cursor y").value_or(384)),
                 60.0);
    // The guard is followed from round to round: the marked spot nearest
    // where it was (the tail's end, of the raiders' colour, comes near the
    // markers as it aims). Where the tail's end stops nearing it short of
    // the guard, the walker strides nearer.
    int fill = barFill();
    std::optional<Spot> guard;
    double closest = 1e9;
    int stalled = 0;
    for (PlayedRounds rounds(demo.dir, "INFO: hud second", 120); rounds && fill > fullBar * 9 / 10;)
    {
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        fill = barFill();
        std::vector<Spot> seen;
        for (const Spot &s : markedRaiders(demo.screen))
            if (distance(s.x, s.y, 512, 384) > 70)
                seen.push_back(s);
        if (const std::optional<Spot> now = guard ? nearest(seen, guard->x, guard->y) : nearest(seen, 512, 384))
            guard = now;
        const int cursorX = lastLoggedValue(demo.log(), "hud cursor x").value_or(512),
                  cursorY = lastLoggedValue(demo.log(), "hud cursor y").value_or(384);
        const double off = guard ? distance(guard->x, guard->y, cursorX, cursorY) : 0;
        stalled = off < closest - 1 ? 0 : stalled + 1;
        closest = std::min(closest, off);
        if (guard && (distance(guard->x, guard->y, 512, 384) > reach || (off > 15 && stalled > 3)))
        {
            demo.server.xdotool("mouseup 1");
            trace += "towards " + std::to_string(int(guard->x)) + "," + std::to_string(int(guard->y)) + "\n";
            strideTowards(demo, guard->x, guard->y);
            guard.reset();
            closest = 1e9;
            stalled = 0;
        }
        else if (guard)
        {
            const int dx = std::clamp(int(guard->x) - cursorX, -40, 40),
                      dy = std::clamp(int(guard->y) - cursorY, -40, 40);
            trace += "guard " + std::to_string(int(guard->x)) + "," + std::to_string(int(guard->y)) + " pointer " +
                     std::to_string(cursorX) + "," + std::to_string(cursorY) + " fill " + std::to_string(fill) + "\n";
            demo.server.xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy) +
                                " mousedown 1");
        }
        const size_t seconds = countOf(demo.log(), "INFO: hud second");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: hud second", seconds + 1, roundPatience)) << demo.log();
    }
    demo.server.xdotool("mouseup 1");
    EXPECT_LE(fill, fullBar * 9 / 10) << "the guard's bar kept its fill\n" << trace;
    demo.screen.save("demo_crossing_guard_hit.png");

    // The fight ends: black, then the result screen.
    ASSERT_TRUE(holdKeyUntil(
        demo, "F6", [&] { return lastLoggedValue(demo.log(), "hud raiders") == 0; }, 60))
        << demo.log();
    bool black = false;
    EXPECT_TRUE(grabLongUntil(demo,
                              [&]
                              {
                                  black = black || demo.brightness(play) < 8;
                                  return black;
                              }))
        << "the crossing did not fade out";
    demo.screen.save("demo_crossing_fade_out.png");
    EXPECT_TRUE(grabLongUntil(demo, [&] { return showsResultScreen(demo); })) << "no result screen";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
