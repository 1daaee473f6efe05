// The game program on a copy of the demo data (with its generated pictures
// and fonts): it starts, logs no error and quits cleanly, offscreen and on
// an X server of the test's own, where a pointer driven by xdotool opens the
// new game menu, makes a profile, quits, and keeps the options it changed.
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include "control/GameController.h"
#include "gui/BitmapFontFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"
// Start-up, one pass of the loop and shut-down on the demo: every file the
// game reads is there, so the log has no error, and the default font and
// the interface's pictures load.
TEST(Demo, RunsAndLogsNoError)
{
    TempDir dir;
    copyDemo(dir);
    pid_t pid = startGame(dir.path().string(), {"-compileonly", "-loglevel=4", "-create_error_log"}, {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 60), 0);
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(log.find("DEBUG: Cleanup done, exiting."), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
    EXPECT_EQ(log.find("No default GUI font"), std::string::npos) << log;
    EXPECT_EQ(log.find("Interface file missing"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir.file("log_errors.txt"))) << log;
}

// Idle, the demo's frame cap of 60 a second puts the loop to sleep between
// frames (without a renderer, so that only the loop itself counts). How much
// processor time idle takes is measured by scripts/measure-idle, not here:
// only that the main thread is seen asleep, whatever the machine's speed.
TEST(Demo, IdleLoopSleepsBetweenFrames)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own work would count as the loop's";
#endif
    TempDir dir;
    copyDemo(dir);
    pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"}, {"VARN_RENDERER=null"});
    ASSERT_GT(pid, 0);
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline &&
           readWholeFile(dir.file("log.txt")).find("createUnitTypes") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string stat = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    int asleep = 0, samples = 0;
    for (; samples < 400 && asleep < 20; ++samples)
    {
        std::string text = readWholeFile(stat);
        size_t end = text.rfind(')');
        asleep += end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(asleep, 20) << "the main thread was seen asleep " << asleep << " times in " << samples;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
}

// Under Xvfb the demo opens its window at the size of its options and shows
// its own cursor, and a window manager's close ends it cleanly with nothing
// logged as an error.
TEST(Demo, ShowsItsWindowAndQuitsCleanly)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    copyDemo(dir);
    pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                          onDisplay(server));
    ASSERT_GT(pid, 0);

    // The window is there once start-up has made the unit types.
    std::string window = waitForGameWindow(server, dir, pid);
    ASSERT_FALSE(window.empty()) << "no window\n" << readWholeFile(dir.file("log.txt"));
    std::string size = xdotoolOutput(server, "getwindowgeometry " + window + " | sed -n 3p");
    EXPECT_NE(size.find("1024x768"), std::string::npos) << size;

    // The demo's arrow cursor stands where start-up put the mouse, the middle
    // of the screen; away from it the screen is dark. (Drawn by the game's
    // GUI: Xvfb leaves its own pointer out of the picture.)
    ScreenGrab screen;
    auto brightness = [&](int x, int y, int w, int h) { return screen.brightness(x, y, w, h); };
    screen.grabUntil(server.display,
                     [&] { return brightness(80, 326, 220, 28) > brightness(600, 326, 220, 28) + 10; });
    ASSERT_FALSE(screen.pixels.empty()) << "no screen grab";
    screen.save("demo_screen.png");
    // The game starts on its main menu: the column of buttons on the left.
    EXPECT_GT(brightness(80, 326, 220, 28), brightness(600, 326, 220, 28) + 10) << "no main menu";

    auto closeDeadline = Clock::now() + std::chrono::seconds(30);
    int status = -1;
    while (status == -1 && Clock::now() < closeDeadline)
    {
        server.closeWindowsOf(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid)
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    if (status == -1)
        status = waitForExit(pid, 1);
    EXPECT_EQ(status, 0);
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_NE(log.find("DEBUG: Cleanup done, exiting."), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}


// Under Xvfb the main menu shows the logo, and the pointer works it as a
// player's would: "New game" opens the new game menu beside the button column, which stays; in it
// "Hard" is picked and "Start game" opens the first mission's loading
// window over the whole screen.
TEST(Demo, PointerStartsANewGame)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    using Region = DemoWindow::Region;
    const Region hard{680, 526, 112, 28}, startGame{706, 666, 244, 28};
    demo.screen.save("demo_window_main_menu.png");
    // The logo over the main menu, top left; dark sky beside it.
    EXPECT_GT(demo.brightness({60, 72, 104, 104}), demo.brightness({600, 72, 104, 104}) + 10) << "no logo";
    const double columnBefore = demo.brightness(DemoWindow::loadGameButton);
    const double startBefore = demo.brightness(startGame);

    demo.clickAt(columnX, newGameY);
    EXPECT_TRUE(demo.grabUntil([&] { return demo.brightness(startGame) > startBefore + 10; }))
        << "no new game menu";
    EXPECT_NEAR(demo.brightness(DemoWindow::loadGameButton), columnBefore, 8) << "the button column stays";
    const double hardBefore = demo.brightness(hard);
    demo.clickAt(736, 540); // "Hard"
    EXPECT_TRUE(demo.grabUntil([&] { return demo.brightness(hard) > hardBefore + 8; })) << "Hard not picked";
    demo.screen.save("demo_window_new_game.png");

    demo.clickAt(828, 680); // "Start game"
    EXPECT_TRUE(demo.grabUntil([&]
                               { return std::abs(demo.brightness(DemoWindow::loadGameButton) - columnBefore) > 15; }))
        << "no loading window";
    demo.screen.save("demo_window_loading.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// In the profiles menu a new profile is made and named from the keyboard and
// selected; in the load game menu a double click on its save loads it (the
// loading window covers the menus). "Quit" of a fresh start ends the game.
TEST(Demo, PointerMakesAProfileAndLoadsItsSave)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    const double columnBefore = demo.brightness(DemoWindow::loadGameButton);

    demo.clickAt(columnX, profilesY);
    demo.clickAt(600, 714); // "New"
    demo.keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    demo.type("Tester");
    demo.keys("Return");
    ASSERT_TRUE(demo.grabUntil([&] { return fs::is_directory(demo.dir.path() / "Profiles/Tester"); }))
        << "no new profile\n"
        << demo.log();
    demo.screen.save("demo_window_profiles.png");
    demo.clickAt(464, 714); // "Select"

    // A save of the new profile, as the game writes them.
    std::ofstream(demo.dir.path() / "Profiles/Tester/Save/save_1.krs")
        << "#!krs -nopp\n\n// <SAVEGAME>\n\nscript savegame_1\nsub get_info\nsavegameVersion \"x\"\n"
           "savegameDescription \"At the crossing\"\nsavegameTime \"2026/01/02 - 10:00\"\n"
           "savegameType \"savegame\"\nendSub\n\nsub apply_mission\n"
           "setLoadMissionFile \"Data/Missions/m01_crossing.txt\"\nsetMissionId \"m01_crossing\"\nendSub\n\n"
           "sub apply_variables\nendSub\n\nendScript\n";
    demo.clickAt(columnX, loadGameY);
    demo.clickAt(528, 220, 2); // slot 1
    EXPECT_TRUE(demo.grabUntil([&]
                               { return std::abs(demo.brightness(DemoWindow::loadGameButton) - columnBefore) > 15; }))
        << "no loading window";
    demo.screen.save("demo_window_loaded.png");
    EXPECT_EQ(demo.stop(), 0);
    EXPECT_NE(readWholeFile(demo.dir.file("Profiles/current_profile.txt")).find("current_profile=Tester"),
              std::string::npos)
        << "not selected";
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

// "Quit" of the main menu ends the game cleanly.
TEST(Demo, PointerQuits)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_TRUE(demo.start()) << demo.failure;
    demo.clickAt(columnX, quitY);
    EXPECT_EQ(waitForExit(demo.pid, 30), 0) << "Quit did not end the game";
    demo.pid = -1;
    EXPECT_NE(demo.log().find("DEBUG: Cleanup done, exiting."), std::string::npos) << demo.log();
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}

namespace
{
// The demo game on an X server of the test's own, its window found and
// focused, with screen grabs of it.
struct DemoOnX
{
    XServer &server;
    const TempDir &dir;
    pid_t pid = -1;
    std::string window;
    ScreenGrab screen;

    DemoOnX(XServer &server, const TempDir &dir) : server(server), dir(dir)
    {
        pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                        onDisplay(server));
        window = waitForGameWindow(server, dir, pid);
        if (!window.empty())
            server.xdotool("windowfocus --sync " + window);
    }
    ~DemoOnX()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    double brightness(int x, int y, int w, int h) const { return screen.brightness(x, y, w, h); }
    template <typename Condition> bool grabUntil(Condition condition)
    {
        return screen.grabUntil(server.display, condition);
    }
    bool moveTo(int x, int y) const
    {
        bool moved = server.xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                                    std::to_string(y));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return moved;
    }
    bool clickAt(int x, int y) const { return moveTo(x, y) && server.xdotool("click 1"); }
    // Pressed long enough for the game to see it held over some frames.
    bool holdAt(int x, int y) const
    {
        if (!moveTo(x, y) || !server.xdotool("mousedown 1"))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        bool released = server.xdotool("mouseup 1");
        // Released where it was pressed, before the pointer moves on.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return released;
    }
};

// "key = value" lines of an options file, whatever group they stand in.
std::map<std::string, std::string> optionEntries(const std::string &file)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(readWholeFile(file));
    for (std::string line; std::getline(lines, line);)
    {
        line.erase(0, line.find_first_not_of(" \t"));
        size_t equals = line.find(" = ");
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 3);
    }
    return entries;
}

// The options menu's music slider: its fill (clip) rectangle in the window.
constexpr int musicFillX = 852, musicFillY = 86, musicFillWidth = 156;
} // namespace

// Under Xvfb the options menu works as a player's hands would work it: the
// music slider held at a quarter, the gamma slider at three quarters, the
// reload row bound to a held key, Escape back to the main menu, and "Quit".
// The options and the profile's key file keep it all, and the next start
// shows the music slider filled to a quarter.
TEST(Demo, OptionsMenuChangesStayForTheNextStart)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    copyDemo(dir);
    // The first start: the options menu is opened and changed.
    {
        DemoOnX demo(server, dir);
        ASSERT_FALSE(demo.window.empty()) << "no window\n" << readWholeFile(dir.file("log.txt"));
        // The main menu's column, then the options menu beside it: the music
        // fill at 75 % reaches past the middle of its track.
        const auto fillAt = [&](int percent)
        { return demo.brightness(musicFillX + musicFillWidth * percent / 100 - 6, musicFillY, 4, 8); };
        EXPECT_TRUE(demo.grabUntil(
            [&] { return demo.brightness(70, 372, 244, 26) > demo.brightness(340, 372, 244, 26) + 15; }))
            << "no main menu";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double trackBefore = (demo.screen.grab(server.display), fillAt(60));
        EXPECT_TRUE(demo.clickAt(192, 476)); // "Options"
        EXPECT_TRUE(demo.grabUntil([&] { return fillAt(60) > trackBefore + 20; })) << "no options menu";
        demo.screen.save("demo_window_options.png");

        EXPECT_TRUE(demo.holdAt(musicFillX + musicFillWidth / 4, musicFillY + 4));
        EXPECT_TRUE(demo.holdAt(musicFillX + musicFillWidth * 3 / 4, 254)); // gamma
        EXPECT_TRUE(demo.clickAt(420, 266 + 9 * 21 + 10));                  // the reload row
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(server.xdotool("keydown k"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(server.xdotool("keyup k"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(demo.screen.grab(server.display));
        demo.screen.save("demo_window_options_changed.png");
        EXPECT_TRUE(server.xdotool("key Escape"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(demo.clickAt(192, 594)); // "Quit"
        EXPECT_EQ(waitForExit(demo.pid, 30), 0) << "Quit did not end the game";
        demo.pid = -1;
    }
    std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
    std::map<std::string, std::string> options = optionEntries(dir.file("Config/options.txt"));
    ASSERT_TRUE(options.count("music_volume")) << readWholeFile(dir.file("Config/options.txt"));
    // A pixel of the track is 100 / 156 of a percent.
    EXPECT_NEAR(std::stoi(options["music_volume"]), 25, 1);
    ASSERT_TRUE(options.count("gamma"));
    EXPECT_NEAR(std::stof(options["gamma"]), (0.75f + 0.5f) * 1.5f, 0.02f);
    std::map<std::string, std::string> binds =
        optionEntries(dir.file("Profiles/Default/Config/keybinds.txt"));
    EXPECT_EQ(binds["reload"], "k");
    EXPECT_EQ(binds["attack"], "button-1") << "the click on the row binds nothing";
    EXPECT_FALSE(fs::exists(dir.file("missing_keycode_locales.txt")));

    // The next start shows the music slider filled to a quarter.
    {
        DemoOnX demo(server, dir);
        ASSERT_FALSE(demo.window.empty()) << "no window\n" << readWholeFile(dir.file("log.txt"));
        EXPECT_TRUE(demo.grabUntil(
            [&] { return demo.brightness(70, 372, 244, 26) > demo.brightness(340, 372, 244, 26) + 15; }))
            << "no main menu";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(demo.clickAt(192, 476));
        const auto track = [&](int x) { return demo.brightness(x, musicFillY, 4, 8); };
        EXPECT_TRUE(demo.grabUntil(
            [&]
            { return track(musicFillX + musicFillWidth / 8) > track(musicFillX + musicFillWidth / 2) + 20; }))
            << "the music slider is not at a quarter";
        demo.screen.save("demo_window_options_again.png");
        EXPECT_GT(track(musicFillX + musicFillWidth / 8), track(musicFillX + musicFillWidth * 7 / 8) + 20);
        int status = -1;
        for (auto until = Clock::now() + std::chrono::seconds(30); status == -1 && Clock::now() < until;)
        {
            server.closeWindowsOf(demo.pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            int raw = 0;
            if (waitpid(demo.pid, &raw, WNOHANG) == demo.pid)
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        EXPECT_EQ(status, 0);
        demo.pid = -1;
    }
}
