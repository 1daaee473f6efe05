// The demo's second mission, the ford, played under Xvfb as a player plays
// it: reached from the load menu by a save made at its start (as a player
// who won the crossing has one), and won by what the screen shows.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
// A save made at the ford's start, slot 1 of the load menu.
std::string fordStartSave()
{
    return readWholeFile((fs::path(VARN_SOURCE_DIR) / "tests/demo/reference/save_ford_start.krs").string());
}

// The player's script: every half second, the states of the ford's two log
// entries, ending with "ford done".
const char *const fordWatch = R"(
script ford_watch
permanentGlobal int,log_entry_state_ford_orders
permanentGlobal int,log_entry_state_ford_report
sub main
loop
setString "ford orders"
printStringValue
getVariable log_entry_state_ford_orders
printValue
setString "ford report"
printStringValue
getVariable log_entry_state_ford_report
printValue
setString "ford done"
printStringValue
wait 1
endLoop
endSub
endScript
)";

// The relay and the box of pellets shine a flat white; the relay is the
// larger, square one.
bool shining(int r, int g, int b)
{
    return r > 250 && g > 140 && std::abs(g - b) < 8;
}

std::optional<Spot> relayOnScreen(const ScreenGrab &screen)
{
    std::optional<Spot> relay;
    for (const Spot &s : spotsOf(screen, shining, 60))
        if (s.pixels >= 500 && (!relay || s.pixels > relay->pixels))
            relay = s;
    return relay;
}

// Holds the walking keys towards the screen point for a moment, from the
// middle of the screen where the camera keeps the walker: up, left, down
// and right are "w", "a", "s" and "d".
void walkTowards(DemoWindow &demo, double x, double y, int ms)
{
    const double dx = x - 512, dy = y - 384;
    std::string down, up;
    auto key = [&](const char *k) {
        down += std::string("keydown ") + k + " ";
        up += std::string("keyup ") + k + " ";
    };
    if (std::abs(dy) > std::abs(dx) * 0.4)
        key(dy < 0 ? "w" : "s");
    if (std::abs(dx) > std::abs(dy) * 0.4)
        key(dx < 0 ? "a" : "d");
    demo.server.xdotool(down);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    demo.server.xdotool(up);
}

// Towards the relay until the result screen shows, with a look at each
// screen on the way; with the relay out of sight (a flash, the walker over
// it), on up the screen. Whether the result screen showed.
template <typename Look> bool walkToTheRelayUntilWon(DemoWindow &demo, Look look)
{
    for (Patience patience(300); patience;)
    {
        demo.screen.grab(demo.server.display);
        // A hit's red flash, or the river lying still for a frame, can pass
        // for the screen's dark panel; the result screen stays, and comes
        // only after the mission's report (where the player's script logs it).
        if (showsResultScreen(demo) && lastLoggedValue(demo.log(), "ford report").value_or(1) == 1)
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            demo.screen.grab(demo.server.display);
            if (showsResultScreen(demo))
                return true;
        }
        look();
        const std::optional<Spot> relay = relayOnScreen(demo.screen);
        const double x = relay ? relay->x : 512, y = relay ? relay->y : 200;
        if (std::hypot(x - 512, y - 384) > 30)
            walkTowards(demo, x, y, 400);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return false;
}

// From the main menu's "Load game" into the mission of the save in slot 1,
// through the loading window's "Start".
bool loadFirstSlot(DemoWindow &demo, int seconds)
{
    demo.clickAt(columnX, loadGameY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(528, 218); // slot 1
    demo.clickAt(463, 683); // "Load"
    if (!waitForLog(demo.dir, "Game::startCombat - Start done", 1, seconds))
        return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.clickAt(768, 648); // the loading window's "Start"
    return true;
}
} // namespace

namespace
{
// The letterbox bars: the rows above 128 and below 640 black, the view
// between them not.
bool showsLetterbox(const DemoWindow &demo)
{
    return demo.screen.brightness(0, 0, 1024, 120) < 6 && demo.screen.brightness(0, 648, 1024, 120) < 6 &&
           demo.screen.brightness(0, 200, 1024, 360) > 25;
}

// The left portrait, where the pilot's face shows as it speaks: the box of
// its face within the frame.
constexpr DemoWindow::Region portrait{24, 24, 88, 104};

// The orange visor of the pilot's face in the portrait.
bool visor(int r, int g, int b)
{
    return r > 200 && g > 110 && g < 210 && b < 110;
}

int visorPixels(const ScreenGrab &screen)
{
    int count = 0;
    for (int y = portrait.y; y < portrait.y + portrait.h; ++y)
        for (int x = portrait.x; x < portrait.x + portrait.w; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += visor(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return count;
}

// The health window of the combat HUD, bottom left, once it shows: its dark
// panel over the lit ground beside it.
bool showsHud(const DemoWindow &demo)
{
    const double beside = demo.screen.brightness(260, 690, 190, 46);
    return beside > 30 && demo.screen.brightness(30, 690, 190, 46) < beside - 12;
}

// The intro is over: the combat window shows and the pilot has spoken, its
// face gone from the portrait and the goal told.
bool introOver(const DemoWindow &demo)
{
    return !showsLetterbox(demo) && showsHud(demo) && visorPixels(demo.screen) == 0 &&
           demo.screen.brightness(140, 30, 480, 70) < 50;
}
} // namespace

// Under Xvfb, as a player: "Load game", the save of the ford's start,
// "Load", the loading window's "Start". Once its intro is over the view
// stands over the west bank; the relay shines across the river, up the
// screen. The player walks
// the walker towards it, through the ford, until the mission is won: its
// result screen, whose "Close" ends the mission. The orders were in the log
// from the start, the report is there once it is won. The session logs no
// error.
TEST(DemoFord, PlayerWadesTheFordToTheRelayAndWins)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess ford_watch") + fordWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: ford done", 1, roundPatience)) << demo.log();
    EXPECT_EQ(lastLoggedValue(demo.log(), "ford orders"), 1) << "the orders are not in the log";
    EXPECT_EQ(lastLoggedValue(demo.log(), "ford report"), 0) << "the report came before the win";

    // Once the intro is over (the combat window shows and the pilot has
    // spoken, its face gone from the portrait), the relay shows up the
    // screen, across the river.
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    std::optional<Spot> relay;
    const bool relaySeen = grabLongUntil(demo, [&] { return (relay = relayOnScreen(demo.screen)).has_value(); });
    demo.screen.save("demo_ford_start.png");
    ASSERT_TRUE(relaySeen) << "no relay on the screen";
    EXPECT_LT(relay->y, 384) << "the relay is not up the screen";

    const bool won = walkToTheRelayUntilWon(demo, [] {});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    demo.screen.save("demo_ford_won.png");
    ASSERT_TRUE(won) << "no result screen\n" << demo.log();
    const std::string log = demo.log();
    EXPECT_EQ(lastLoggedValue(log, "ford report"), 1) << "the report is not in the log\n" << log;

    const DemoWindow::Region close = resultCloseButton();
    demo.clickAt(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_TRUE(waitForLog(demo.dir, "Game::endCombat - Physics deleted.", 1, 60)) << demo.log();
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
    EXPECT_EQ(notDoneLines(demo.log()), std::vector<std::string>{}) << demo.log();
}


// Under Xvfb, as a player: the ford's save loaded, "Start". Out of black
// the intro flies between the letterbox bars: the view moves along the
// river while the bars stay. Then the bars go, the combat window shows and
// the pilot speaks: its face in the left portrait, its subtitled line in
// the box beside it, until the face goes and the goal is told.
TEST(DemoFord, TheIntroFliesBetweenTheBarsAndThePilotSpeaks)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return showsLetterbox(demo); })) << "no letterbox\n" << demo.log();
    const ScreenGrab first = demo.screen;
    // The camera on its way: the view between the bars changes.
    bool moved = false;
    for (Patience patience(120); patience && !moved && showsLetterbox(demo);)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        demo.screen.grab(demo.server.display);
        double change = 0;
        for (int y = 200; y < 560; y += 8)
            for (int x = 0; x < 1024; x += 8)
            {
                const uint32_t a = first.pixels[size_t(y) * 1024 + x], b = demo.screen.pixels[size_t(y) * 1024 + x];
                change += std::abs(int(a >> 8 & 255) - int(b >> 8 & 255));
            }
        moved = showsLetterbox(demo) && change / (45.0 * 128.0) > 12;
        if (moved)
            demo.screen.save("demo_ford_cinematic.png");
    }
    EXPECT_TRUE(moved) << "the view did not move between the bars";

    // The bars go and the pilot speaks: its face in the portrait, its line
    // in the conversation box beside it; then the face goes with its last
    // line and the goal is told (a box without a face).
    const auto speaking = [&] {
        return !showsLetterbox(demo) && visorPixels(demo.screen) > 30 &&
               demo.screen.brightness(140, 30, 480, 70) < 50;
    };
    const bool spoke = grabLongUntil(demo, speaking);
    demo.screen.save("demo_ford_portrait.png");
    ASSERT_TRUE(spoke) << "the pilot did not speak\n" << demo.log();
    EXPECT_TRUE(showsHud(demo)) << "no combat window with the speech";
    EXPECT_TRUE(grabLongUntil(demo, [&] {
        return visorPixels(demo.screen) == 0 && demo.screen.brightness(140, 30, 480, 70) < 50;
    })) << "the pilot's lines did not end in the goal";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// Under Xvfb, as a player: the ford's save loaded, "Start"; as the intro
// flies between the bars, Escape. The intro ends there: the bars go and the
// combat window shows without the pilot's lines (no face in the portrait
// on the way), and Escape opened no in-game menu.
TEST(DemoFord, EscapeSkipsTheIntro)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return showsLetterbox(demo); })) << "no letterbox\n" << demo.log();
    demo.keys("Escape");
    bool faceSeen = false;
    const bool ended = grabLongUntil(demo, [&] {
        faceSeen = faceSeen || visorPixels(demo.screen) > 400;
        return !showsLetterbox(demo) && showsHud(demo);
    });
    demo.screen.save("demo_ford_skipped.png");
    ASSERT_TRUE(ended) << "the intro went on\n" << demo.log();
    EXPECT_FALSE(faceSeen) << "the pilot spoke in a skipped intro";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    demo.screen.grab(demo.server.display);
    EXPECT_FALSE(showsInGameMenu(demo)) << "Escape opened the in-game menu";
    EXPECT_FALSE(visorPixels(demo.screen) > 400) << "the pilot spoke in a skipped intro";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The player's script: every half second the walker's depth in the water,
// in hundredths.
const char *const fordDepthWatch = R"(
script ford_depth_watch
sub main
loop
setString "walker depth"
printStringValue
setPlayer 0
setUnitByIdString walker
unitPosition
getWaterDepthAtPosition
printValue
waitAccurate 500
endLoop
endSub
endScript
)";

// The river's surface: a dull blue, bluer than green and red.
bool water(int r, int g, int b)
{
    return b > 60 && b > g + 12 && g > r + 12;
}

int waterPixels(const ScreenGrab &screen, int x0, int y0, int w, int h)
{
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += water(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return count;
}

// The largest depth the player's script logged, in hundredths.
int deepestLogged(const std::string &log)
{
    int deepest = 0;
    const std::string line = "INFO: walker depth\r\nINFO: ";
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        deepest = std::max(deepest, std::atoi(log.c_str() + at + line.size()));
    return deepest;
}

// Where the log first holds the text after a place, or npos.
size_t loggedAfter(const std::string &log, const std::string &text, size_t after)
{
    return after == std::string::npos ? std::string::npos : log.find(text, after);
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched to its end. The river shows as water across the screen between the walker
// and the relay. Walking to the relay, the walker wades into it: the game
// finds it under the surface, it splashes, and the wind gives way to the
// river's rush (the relay stands so near the water that the walker may
// win before it is out, so the wind's return is not awaited). All the
// while the ford's tunes play: the first, and the other once it wades.
TEST(DemoFord, TheWalkerWadesTheRiverAndTheSoundsChange)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess ford_depth_watch") + fordDepthWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    // The river across the view, between the walker and the relay.
    const bool riverSeen = grabLongUntil(demo, [&] { return waterPixels(demo.screen, 0, 120, 1024, 520) > 8000; });
    demo.screen.save("demo_ford_river.png");
    ASSERT_TRUE(riverSeen) << "no water on the screen";

    bool wadeSaved = false;
    const std::string river = "AmbientAreaManager - Area sound: Data/Sounds/Ambient/river.wav";
    const bool won = walkToTheRelayUntilWon(demo, [&] {
        // Once in the water, the walker among its surface.
        if (!wadeSaved && demo.log().find(river) != std::string::npos &&
            waterPixels(demo.screen, 412, 284, 200, 200) > 2000)
        {
            demo.screen.save("demo_ford_wading.png");
            wadeSaved = true;
        }
    });
    ASSERT_TRUE(won) << "no result screen\n" << demo.log();
    EXPECT_TRUE(wadeSaved) << "the walker was not seen in the water";
    const std::string log = demo.log();
    EXPECT_GT(deepestLogged(log), 20) << "the walker never waded\n" << log;
    const size_t wind = log.find("AmbientAreaManager - Area sound: Data/Sounds/Ambient/wind.wav");
    const size_t splashed = loggedAfter(log, "data/sounds/ambient/splash.wav", wind);
    const size_t rush = loggedAfter(log, river, wind);
    EXPECT_NE(splashed, std::string::npos) << "no splash\n" << log;
    EXPECT_NE(rush, std::string::npos) << "the wind did not give way to the river\n" << log;
    // The ford's first tune from its start, the other once the walker is in.
    const std::string playing = "MusicPlaylist::play - Playing track.";
    const size_t firstTune = loggedAfter(log, playing, log.find("Data/Music/Playlists/ford.txt"));
    EXPECT_NE(firstTune, std::string::npos) << "no tune\n" << log;
    EXPECT_NE(loggedAfter(log, playing, splashed), std::string::npos) << "the tune did not change\n" << log;
    EXPECT_EQ(log.find("Multiple track changes"), std::string::npos) << "a tune did not play\n" << log;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}

namespace
{
// The dark red of the pilot's mouth, which shows in the portrait as its jaw
// drops (not the orange of its visor).
bool mouth(int r, int g, int b)
{
    return r > 35 && g < r / 2 && b < r / 2;
}

int mouthPixels(const ScreenGrab &screen)
{
    int count = 0;
    for (int y = portrait.y; y < portrait.y + portrait.h; ++y)
        for (int x = portrait.x; x < portrait.x + portrait.w; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += mouth(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
        }
    return count;
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched. As the pilot speaks its face in the portrait moves its mouth
// with the loudness of the line: the jaw drops to show the mouth and
// closes again, over and over while the line plays; once the line is over,
// with the face still there, the mouth rests closed.
TEST(DemoFord, ThePilotsMouthMovesWithItsLines)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return !showsLetterbox(demo) && visorPixels(demo.screen) > 30; }))
        << "no face in the portrait\n" << demo.log();
    // While the face shows: how much of the mouth each grab sees.
    std::vector<int> seen;
    int widest = -1;
    for (Patience patience(240); patience && visorPixels(demo.screen) > 30;)
    {
        const int now = mouthPixels(demo.screen);
        seen.push_back(now);
        if (now > widest)
        {
            widest = now;
            demo.screen.save("demo_ford_lipsync.png");
        }
        demo.screen.grab(demo.server.display);
    }
    std::string counts;
    for (int n : seen)
        counts += std::to_string(n) + " ";
    ASSERT_GE(seen.size(), 10u) << counts;
    // Closed, the jaw hides the mouth: the fewest pixels of it seen.
    const int closed = *std::min_element(seen.begin(), seen.end());
    EXPECT_GT(widest, closed + 40) << "the mouth never opened: " << counts;
    // Open and closed in turn while a line plays: many changes between grabs.
    const int half = (closed + widest) / 2;
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        changes += (seen[i] > half) != (seen[i - 1] > half);
    EXPECT_GE(changes, 6) << "the mouth did not move with the line: " << counts;
    // At rest after the last line, the face still shown: closed.
    const size_t tail = std::min<size_t>(3, seen.size());
    for (size_t i = seen.size() - tail; i < seen.size(); ++i)
        EXPECT_LE(seen[i], closed + 10) << "the mouth did not rest after the line: " << counts;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The animation recorder's panel at the screen's top left, as its layout
// places it: the "save camera" and "delete camera" buttons and the first
// entry of its camera list; the question box in the middle of the screen
// and its two buttons, "yes" (a tick) and "no" (a cross).
constexpr DemoWindow::Region recorderTitle{0, 0, 512, 6}, saveCameraButton{48, 32, 32, 32},
    deleteCameraButton{168, 32, 32, 32}, firstCameraEntry{8, 72, 204, 16}, questionTop{384, 338, 256, 6},
    yesButton{416, 392, 96, 27}, noButton{512, 392, 96, 27};

// The camera dumps the recorder wrote into its record set.
std::string cameraDumps(const DemoWindow &demo)
{
    return readWholeFile(demo.dir.file("Data/Record/ani_camera_dumps_demo.krs"));
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched. F8 opens the animation recorder's panel; the pause key leaves
// the pointer to the player. "Save camera" lists the view as a camera
// dump, chosen; "delete camera" asks "Delete selected camera?" in a box in
// the middle of the screen. "No" closes the box and keeps the dump; asked
// again, "yes" closes it and the dump is gone from the list and from the
// record set's file.
TEST(DemoFord, TheRecordersQuestionBoxDeletesACameraOnlyOnYes)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    const auto panelShown = [&] { return rimPixels(demo, recorderTitle) > 300; };
    const auto entryShown = [&] { return rimPixels(demo, firstCameraEntry) > 150; };
    const auto boxShown = [&] { return rimPixels(demo, questionTop) > 150; };
    ASSERT_FALSE(panelShown()) << "a panel before the key";
    demo.keys("F8");
    ASSERT_TRUE(grabLongUntil(demo, panelShown)) << "no recorder panel\n" << demo.log();
    EXPECT_FALSE(entryShown()) << "a camera dump before one was saved";
    demo.keys("p");

    clickOn(demo, saveCameraButton);
    ASSERT_TRUE(grabLongUntil(demo, entryShown)) << "no camera dump listed\n" << demo.log();
    EXPECT_NE(cameraDumps(demo).find("sub dumped_camera_position_0\r"), std::string::npos);
    clickOn(demo, deleteCameraButton);
    const bool asked = grabLongUntil(demo, boxShown);
    demo.screen.save("demo_ford_recorder_question.png");
    ASSERT_TRUE(asked) << "no question box\n" << demo.log();
    clickOn(demo, noButton);
    ASSERT_TRUE(grabLongUntil(demo, [&] { return !boxShown(); })) << "the box stayed after no";
    EXPECT_TRUE(entryShown()) << "no deleted the camera dump";
    EXPECT_NE(cameraDumps(demo).find("sub dumped_camera_position_0\r"), std::string::npos) << "no deleted it";

    clickOn(demo, deleteCameraButton);
    ASSERT_TRUE(grabLongUntil(demo, boxShown)) << "no question box the second time\n" << demo.log();
    clickOn(demo, yesButton);
    const bool deleted = grabLongUntil(demo, [&] { return !boxShown() && !entryShown(); });
    demo.screen.save("demo_ford_recorder_deleted.png");
    ASSERT_TRUE(deleted) << "yes left the box or the camera dump\n" << demo.log();
    EXPECT_EQ(cameraDumps(demo).find("dumped_camera_position_0"), std::string::npos) << cameraDumps(demo);
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The player's script: each second of the game's time where the pointer
// (the tail's end) shows and where the first raider stands (millimetres);
// a round ends with "beat second".
const char *const beatWatch = R"(
script beat_watch
sub main
loop
setValue 0
getControllerCursorScreenPositionX
setString "beat cursor x"
printStringValue
printValue
setValue 0
getControllerCursorScreenPositionY
setString "beat cursor y"
printStringValue
printValue
setPlayer 1
setUnitByIdString raider1
unitPosition
setString "beat x"
printStringValue
getAccuratePositionX
printValue
setString "beat z"
printStringValue
getAccuratePositionZ
printValue
setString "beat second"
printStringValue
wait 1
endLoop
endSub
endScript
)";

struct Place
{
    double x, z;
};

// The places of the ford's recorded walk, tick by tick: its first place
// and the moves of each tick after it.
std::vector<Place> recordedWalk()
{
    std::istringstream lines(readWholeFile(
        (fs::path(VARN_SOURCE_DIR) / "demo/Data/Missions/m02_ford/ani_ford_raider_walk.krs").string()));
    std::vector<Place> walk;
    Place at{0, 0};
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("aniWarp s,", 0) == 0)
            std::sscanf(line.c_str(), "aniWarp s,%lf,%lf", &at.x, &at.z);
        else if (line.rfind("aniMoveX ", 0) == 0)
            at.x += std::atof(line.c_str() + 9);
        else if (line.rfind("aniMoveZ ", 0) == 0)
            at.z += std::atof(line.c_str() + 9);
        else if (line.rfind("aniTick", 0) == 0)
            walk.push_back(at);
    }
    return walk;
}

// How far a place lies from the nearest place of the walk.
double offTheWalk(const std::vector<Place> &walk, double x, double z)
{
    double nearest = 1e9;
    for (const Place &p : walk)
        nearest = std::min(nearest, std::hypot(p.x - x, p.z - z));
    return nearest;
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched. The player walks up the screen ("w") through the river to the
// far bank, draws the tail in and stands and watches: the first raider walks
// its beat, its figure seen at place after place. Every place where it stands
// as it walks (the player's script logs them) lies on the walk recorded for
// it, and it gets round a good part of it.
TEST(DemoFord, ARaiderWalksItsRecordedBeat)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::vector<Place> walk = recordedWalk();
    ASSERT_GT(walk.size(), 600u) << "no recorded walk";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    demo.replacedFiles["Config/user_autoexec.krs"] = userAutoexec("", "startScriptProcess beat_watch") + beatWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    const auto raiders = [&] {
        return raidersBeyondTheTail(demo.screen, lastLoggedValue(demo.log(), "beat cursor x").value_or(512),
                                    lastLoggedValue(demo.log(), "beat cursor y").value_or(384));
    };
    const auto cursor = [&] {
        const std::string log = demo.log();
        return Place{double(lastLoggedValue(log, "beat cursor x").value_or(512)),
                     double(lastLoggedValue(log, "beat cursor y").value_or(384))};
    };
    // The tail drawn in to the walker, so that it hides no figure near it.
    const auto drawTailIn = [&] {
        for (Patience patience(60); patience && std::hypot(cursor().x - 512, cursor().z - 384) > 40;)
        {
            const Place at = cursor();
            const double d = std::hypot(512 - at.x, 384 - at.z);
            std::string stroke;
            for (int k = 0; k < std::clamp(int(d / 15), 1, 12); ++k)
                stroke += "mousemove_relative -- " + std::to_string(std::lround((512 - at.x) / d * 10)) + " " +
                          std::to_string(std::lround((384 - at.z) / d * 10)) + " sleep 0.04 ";
            demo.server.xdotool(stroke);
            const size_t rounds = countOf(demo.log(), "INFO: beat second");
            if (!waitForLog(demo.dir, "INFO: beat second", rounds + 1, roundPatience))
                return;
        }
    };
    // Up the screen through the river to the far bank: the walker in the
    // water, then out of it, the wind in place of the river's rush (the
    // river's mist pales the water on the screen while it wades).
    const auto underTheWalker = [&] { return waterPixels(demo.screen, 412, 284, 200, 200); };
    EXPECT_TRUE(holdKeyUntil(demo, "w", [&] {
        return demo.screen.grab(demo.server.display) && underTheWalker() > 2000;
    }, 120)) << "the walker did not reach the river";
    EXPECT_TRUE(holdKeyUntil(demo, "w", [&] {
        const std::string log = demo.log();
        const size_t in = log.find("AmbientAreaManager - Area sound: Data/Sounds/Ambient/river.wav");
        return in != std::string::npos &&
               log.find("AmbientAreaManager - Area sound: Data/Sounds/Ambient/wind.wav", in) != std::string::npos;
    }, 120)) << "the walker did not cross the river";
    drawTailIn();
    // Seen once the mist has cleared off the river.
    EXPECT_TRUE(grabLongUntil(demo, [&] { return !raiders().empty(); })) << "no raider in sight on the far bank";
    demo.screen.save("demo_ford_beat_seen.png");

    // Standing, round by round: where raider figures show, and where the
    // first raider stands.
    std::vector<Spot> places;
    size_t mostAtOnce = 0;
    double walked = 0, worst = 0;
    std::optional<Place> first;
    std::string trace;
    for (PlayedRounds played(demo.dir, "INFO: beat second", 40); played && places.size() < mostAtOnce + 5;)
    {
        const size_t rounds = countOf(demo.log(), "INFO: beat second");
        ASSERT_TRUE(waitForLog(demo.dir, "INFO: beat second", rounds + 1, roundPatience)) << demo.log();
        ASSERT_TRUE(demo.screen.grab(demo.server.display));
        const std::vector<Spot> seen = raiders();
        mostAtOnce = std::max(mostAtOnce, seen.size());
        for (const Spot &s : seen)
            if (std::none_of(places.begin(), places.end(),
                             [&](const Spot &p) { return distance(p.x, p.y, s.x, s.y) < 25; }))
                places.push_back(s);
        const std::string log = demo.log();
        const Place at{lastLoggedValue(log, "beat x").value_or(0) / 1000.0,
                       lastLoggedValue(log, "beat z").value_or(0) / 1000.0};
        if (!first)
            first = at;
        walked = std::max(walked, std::hypot(at.x - first->x, at.z - first->z));
        worst = std::max(worst, offTheWalk(walk, at.x, at.z));
        trace += "raider at " + std::to_string(at.x) + "," + std::to_string(at.z) + ", " +
                 std::to_string(seen.size()) + " seen\n";
        if (places.size() == mostAtOnce + 3)
            demo.screen.save("demo_ford_recorded_walk.png");
    }
    demo.screen.save("demo_ford_beat_end.png");
    EXPECT_GE(places.size(), mostAtOnce + 5) << "no raider seen walking\n" << trace;
    EXPECT_GT(walked, 3.0) << "the raider did not walk its beat\n" << trace;
    EXPECT_LT(worst, 0.5) << "the raider left its recorded walk\n" << trace;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}


namespace
{
// The player's script: five times a second of the game's time where the
// camera stands along the ford's length (millimetres).
const char *const introCameraWatch = R"(
script intro_camera_watch
sub main
loop
cameraPosition
setString "intro camera x"
printStringValue
getAccuratePositionX
printValue
waitAccurate 200
endLoop
endSub
endScript
)";

// The view between the letterbox bars, sampled: how much it changed from
// the last grab.
double viewChange(const ScreenGrab &a, const ScreenGrab &b)
{
    double change = 0;
    for (int y = 200; y < 560; y += 8)
        for (int x = 0; x < 1024; x += 8)
            change += std::abs(int(a.pixels[size_t(y) * 1024 + x] >> 8 & 255) -
                               int(b.pixels[size_t(y) * 1024 + x] >> 8 & 255));
    return change / (45.0 * 128.0);
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start". Between the
// letterbox bars the intro's camera backs away up the east bank, the view
// drawing back over the river, until it reaches the map's edge: there it
// holds, the view at rest while the bars stay, and it never goes past the
// edge of the land (its place in the player's script's log).
TEST(DemoFord, TheIntroCameraBacksToTheMapsEdgeAndHoldsThere)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess intro_camera_watch") + introCameraWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return showsLetterbox(demo); })) << "no letterbox\n" << demo.log();
    // The land ends a cell short of the map's half size (64 for the ford).
    constexpr double edge = 62.0;
    bool drewBack = false;
    int heldGrabs = 0, mostHeld = 0;
    double farthest = -1e9;
    std::string trace;
    ScreenGrab last = demo.screen;
    for (Patience patience(240); patience && showsLetterbox(demo);)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        demo.screen.grab(demo.server.display);
        if (!showsLetterbox(demo))
            break;
        const double x = lastLoggedValue(demo.log(), "intro camera x").value_or(0) / 1000.0;
        const double change = viewChange(last, demo.screen);
        last = demo.screen;
        farthest = std::max(farthest, x);
        trace += std::to_string(x) + " " + std::to_string(change) + "\n";
        if (x > 25 && x < edge - 1 && change > 5)
            drewBack = true;
        heldGrabs = drewBack && x > edge - 0.2 && change < 1.5 ? heldGrabs + 1 : 0;
        if (heldGrabs == 2)
            demo.screen.save("demo_ford_intro_edge.png");
        mostHeld = std::max(mostHeld, heldGrabs);
    }
    EXPECT_TRUE(drewBack) << "the view did not draw back\n" << trace;
    EXPECT_GE(mostHeld, 2) << "the camera did not hold at the map's edge\n" << trace;
    EXPECT_LT(farthest, edge + 0.5) << "the camera went past the land's edge\n" << trace;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The player's script: every half second whether the map has the ford's
// two objectives and whether the ford's is met, ending with "objectives
// done".
const char *const objectiveWatch = R"(
script objective_watch
sub main
loop
setString "relay objective"
printStringValue
doesMissionObjectiveExist relay
printValue
setString "ford objective"
printStringValue
doesMissionObjectiveExist ford
printValue
setString "ford objective met"
printStringValue
isMissionObjectiveComplete ford
printValue
setString "objectives done"
printStringValue
waitAccurate 500
endLoop
endSub
endScript
)";

// Where the line in the message box at the top of the screen ends: its
// letters' rightmost column, or -1 with no letters there.
int lineEnd(const ScreenGrab &screen)
{
    int end = -1;
    for (int y = 28; y < 52; ++y)
        for (int x = 130; x < 640; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            if (std::min({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}) > 200)
                end = std::max(end, x);
        }
    return end;
}

// The map screen ("m"): its picture on the left, the lists' dark panels on
// the right, the secondary one empty below its lines.
bool showsMap(const DemoWindow &demo)
{
    return demo.screen.brightness(40, 300, 680, 400) > 40 && demo.screen.brightness(780, 480, 200, 180) < 20;
}

// The tick of a met objective: the amber of a filled check box, here the
// box of the list's first line (primary or secondary).
int tickPixels(const ScreenGrab &screen, bool secondary)
{
    const int x0 = demoLayoutValue("hud_layout.txt", "gui_map_checkbox_position_x"),
              y0 = demoLayoutValue("hud_layout.txt", secondary ? "gui_map_secondary_objects_text_position_y"
                                                               : "gui_map_primary_objects_text_position_y");
    int count = 0;
    for (int y = y0; y < y0 + 20; ++y)
        for (int x = x0; x < x0 + 20; ++x)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            count += int(p >> 16 & 255) > 190 && int(p >> 8 & 255) > 130 && int(p & 255) < 100;
        }
    return count;
}

// How pale the view is: the mean of each sampled pixel's weakest channel,
// which a whitish mist raises over the green banks and the blue river
// alike.
double paleness(const ScreenGrab &screen)
{
    double sum = 0;
    int count = 0;
    for (int y = 140; y < 640; y += 6)
        for (int x = 0; x < 1024; x += 6)
        {
            const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
            sum += std::min({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
            ++count;
        }
    return sum / count;
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched to its end; the map has the relay's objective and the ford's, not
// yet met. Walking to the relay, the walker wades in: a mist rises over the
// river and pales the view, the ford's objective is met and the mission
// says so. The map ("m") then shows it ticked. The mission is won at the
// relay.
TEST(DemoFord, WadingInRaisesTheRiverMistAndMeetsTheFordsObjective)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    demo.replacedFiles["Config/user_autoexec.krs"] =
        userAutoexec("", "startScriptProcess objective_watch") + objectiveWatch;
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    const size_t linesBefore = countOf(demo.log(), "INFO: objectives done");
    ASSERT_TRUE(waitForLog(demo.dir, "INFO: objectives done", linesBefore + 1, roundPatience)) << demo.log();
    EXPECT_EQ(lastLoggedValue(demo.log(), "relay objective"), 1) << "no relay objective";
    EXPECT_EQ(lastLoggedValue(demo.log(), "ford objective"), 1) << "no ford objective";
    EXPECT_EQ(lastLoggedValue(demo.log(), "ford objective met"), 0) << "the ford's objective met on the bank";
    const double clear = paleness(demo.screen);
    // The intro ends with the goal's line at the top.
    const int goalEnd = lineEnd(demo.screen);
    ASSERT_GT(goalEnd, 0) << "no goal's line";

    const std::string river = "AmbientAreaManager - Area sound: Data/Sounds/Ambient/river.wav";
    double palest = clear;
    bool mistSaved = false, met = false, said = false, mapSeen = false;
    int primaryTick = -1, secondaryTick = -1;
    const bool won = walkToTheRelayUntilWon(demo, [&] {
        const std::string log = demo.log();
        if (log.find(river) == std::string::npos)
            return;
        met = met || lastLoggedValue(log, "ford objective met") == 1;
        // The mission's line in its box at the top: a shorter one than the
        // goal's.
        const int end = lineEnd(demo.screen);
        said = said || (end > 0 && std::abs(end - goalEnd) > 30);
        palest = std::max(palest, paleness(demo.screen));
        if (mistSaved || palest < clear + 30)
            return;
        demo.screen.save("demo_ford_mist.png");
        mistSaved = true;
        // The map, with the ford's objective ticked and the relay's not;
        // closed again. A loaded machine may miss a key's press: again.
        for (int press = 0; press < 3 && !mapSeen; ++press)
        {
            demo.keys("m");
            mapSeen = demo.grabUntil([&] { return showsMap(demo); });
        }
        if (!mapSeen)
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        demo.screen.grab(demo.server.display);
        demo.screen.save("demo_ford_map_objectives.png");
        primaryTick = tickPixels(demo.screen, false);
        secondaryTick = tickPixels(demo.screen, true);
        for (int press = 0; press < 3 && showsMap(demo); ++press)
        {
            demo.keys("m");
            demo.grabUntil([&] { return !showsMap(demo); });
        }
    });
    ASSERT_TRUE(won) << "no result screen\n" << demo.log();
    const std::string log = demo.log();
    EXPECT_GT(palest, clear + 30) << "no mist over the river: " << clear << " then " << palest << "\n" << log;
    EXPECT_TRUE(met) << "the ford's objective was not met in the water\n" << log;
    EXPECT_TRUE(said) << "the mission did not say so";
    ASSERT_TRUE(mapSeen) << "the map did not open";
    EXPECT_GT(secondaryTick, 20) << "the ford's objective is not ticked on the map";
    EXPECT_EQ(primaryTick, 0) << "the relay's objective is ticked before the relay";
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}

namespace
{
// The brown of the log the river carries: redder than it is green, greener
// than blue (not the green banks, nor the blue river).
bool logWood(int r, int g, int b)
{
    return r > 70 && r > g + 25 && g > b + 20;
}

// A spot with the river round it: water a little way off each of its sides.
bool inTheRiver(const ScreenGrab &screen, const Spot &s)
{
    auto wet = [&](int x, int y)
    {
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
            return false;
        const uint32_t p = screen.pixels[size_t(y) * screen.width + x];
        return water(int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255));
    };
    const int x = int(s.x), y = int(s.y);
    return wet(s.left - 8, y) + wet(s.right + 8, y) + wet(x, s.top - 8) + wet(x, s.bottom + 8) >= 3;
}
} // namespace

// Under Xvfb, as a player: the ford's save loaded, "Start", the intro
// watched to its end, the walker left standing on the west bank. A log
// floats down the middle of the river past the ford: seen in the water at
// place after place along it, turning as it goes (its box on the screen,
// whole, long one way, then the other).
TEST(DemoFord, TheRiverCarriesALogPastTheFordTurningAsItGoes)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    demo.replacedFiles["Profiles/Default/Save/save_1.krs"] = fordStartSave();
    ASSERT_TRUE(demo.start()) << demo.failure;
    ASSERT_TRUE(loadFirstSlot(demo, 90)) << demo.log();
    ASSERT_TRUE(grabLongUntil(demo, [&] { return introOver(demo); })) << "the intro did not end\n" << demo.log();
    std::optional<double> firstX;
    double farthest = 0, longest = 0, widest = 0;
    int sightings = 0;
    std::string trace;
    for (Patience patience(240); patience && (farthest < 200 || longest < 2 || widest < 2);)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        demo.screen.grab(demo.server.display);
        for (const Spot &s : spotsOf(demo.screen, logWood, 40))
        {
            // Whole, not cut by the screen's edge or a window over it.
            if (!inTheRiver(demo.screen, s) || s.left < 4 || s.right > 1019 || s.top < 4 || s.bottom > 763 ||
                underHud(s.left - 4, s.top - 4) || underHud(s.right + 4, s.bottom + 4) ||
                underHud(s.left - 4, s.bottom + 4) || underHud(s.right + 4, s.top - 4))
                continue;
            const double w = s.right - s.left + 1, h = s.bottom - s.top + 1;
            trace += std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(w) + "x" +
                     std::to_string(h) + "\n";
            if (!firstX)
                firstX = s.x;
            farthest = std::max(farthest, std::abs(s.x - *firstX));
            longest = std::max(longest, w / h);
            widest = std::max(widest, h / w);
            if (++sightings == 3)
                demo.screen.save("demo_ford_drifting_log.png");
            break;
        }
    }
    EXPECT_GT(farthest, 200) << "no log carried along the river\n" << trace;
    EXPECT_GT(longest, 2) << "the log did not turn\n" << trace;
    EXPECT_GT(widest, 2) << "the log did not turn\n" << trace;
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
