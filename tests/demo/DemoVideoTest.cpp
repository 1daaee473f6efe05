// The demo's videos as a player meets them: the two logo videos before the
// main menu, the first skipped with Escape, and the menu video turned on and
// off by the launcher's "Menu video" box. Screens are kept beside the test
// binary for a look (and the docs' pictures).
#include "../core/TestHelpers.h"
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <thread>

// Last: it brings in Xlib, whose macros would break the headers above.
#include "DemoWindowSupport.h"

namespace
{
// The first logo video's picture (320 x 240) fills the 1024 x 768 window: its
// gold rule (x 32 to 288, y 200 to 208 of the picture) is drawn out over the
// video's four seconds.
constexpr double logoScale = 1024.0 / 320.0;
constexpr int ruleLeft = int(32 * logoScale), ruleRight = int(288 * logoScale), ruleRow = int(204 * logoScale);

bool gold(uint32_t p)
{
    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return r > 170 && g > 130 && b < 140 && r > b + 80;
}

// How far the rule is drawn, 0 to 1; negative when the screen shows no rule
// (not the first logo video).
double ruleDrawn(const ScreenGrab &screen)
{
    if (screen.height <= ruleRow || !gold(screen.pixels[size_t(ruleRow) * screen.width + ruleLeft + 2]))
        return -1;
    int right = ruleLeft;
    for (int x = ruleLeft; x < std::min(ruleRight + 8, screen.width); ++x)
        if (gold(screen.pixels[size_t(ruleRow) * screen.width + x]))
            right = x;
    return double(right - ruleLeft) / double(ruleRight - ruleLeft);
}

// The second logo video: the studio's deep green round its pale ring.
bool studioMarkShown(const ScreenGrab &screen)
{
    const std::array<double, 3> m = screen.mean(100, 100, 200, 200);
    return m[1] > 50 && m[1] > m[0] + 25 && m[1] > m[2] + 15;
}

// Under Xvfb: the game starts; the dusk of the first logo video fades in and
// its rule is drawn out; Escape while the rule is short skips the rest of it,
// so the studio's mark follows before the rule is drawn to its end; the mark
// plays to its end and the main menu comes.
TEST(DemoVideos, TheLogoVideosPlayBeforeTheMenuAndEscapeSkipsOne)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    copyDemo(demo.dir);
    demo.pid = startGame(demo.dir.path().string(), {"-windowed", "-loglevel=4"}, onDisplay(demo.server));
    ASSERT_GT(demo.pid, 0);
    demo.window = waitForGameWindow(demo.server, demo.dir, demo.pid);
    ASSERT_FALSE(demo.window.empty()) << demo.log();

    // The rule begun but short: the player presses Escape.
    double drawn = -1;
    ASSERT_TRUE(demo.grabUntil([&] { return (drawn = ruleDrawn(demo.screen)) > 0.05; }, 90)) << demo.log();
    demo.screen.save("demo_logo_video.png");
    ASSERT_LT(drawn, 0.5) << "seen too late to skip";
    demo.server.xdotool("windowfocus --sync " + demo.window);
    demo.server.xdotool("key Escape");
    // Watched until the mark shows: the rule never reached its end.
    double last = drawn;
    ASSERT_TRUE(demo.grabUntil([&] {
        const double now = ruleDrawn(demo.screen);
        if (now >= 0)
            last = now;
        return studioMarkShown(demo.screen);
    }, 90)) << "no studio mark after the dusk\n" << demo.log();
    EXPECT_LT(last, 0.9) << "the first video played to its end";
    demo.screen.save("demo_logo_video_mark.png");
    // The mark fades out by itself, and the menu's column comes.
    EXPECT_TRUE(demo.grabUntil([&] {
        return demo.brightness(DemoWindow::loadGameButton) > demo.brightness(DemoWindow::besideColumn) + 15;
    }, 90)) << "no main menu after the logo videos";
    EXPECT_EQ(demo.stop(), 0);
    const std::string log = demo.log();
    const size_t first = log.find("Data\\Videos\\logo.wmv"), second = log.find("Data\\Videos\\logo_pub.wmv");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_EQ(log.find("Vrell3D::loadVideo"), std::string::npos) << log;
    EXPECT_EQ(errorLines(log), std::vector<std::string>{}) << log;
}

// [SECTION] The launcher's "Menu video" box

// The launcher started in the demo's copy, as scripts/launcher starts it; the
// game it launches is the copy's "./varn_vovod". -1 when it did not start.
pid_t startLauncher(const DemoWindow &demo)
{
    std::vector<std::string> args{VARN_LAUNCHER_BINARY};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = onDisplay(demo.server);
    for (char **entry = environ; *entry != nullptr; ++entry)
        if (strncmp(*entry, "DISPLAY=", 8) != 0 && strncmp(*entry, "SDL_VIDEODRIVER=", 16) != 0)
            env.emplace_back(*entry);
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, demo.dir.path().c_str());
    pid_t pid = -1;
    const int result = posix_spawn(&pid, VARN_LAUNCHER_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// The launcher's launch page in the window at the screen's top left: its
// controls at 7/4 pixels a dialog unit.
constexpr int launchX = 339, launchY = 25;         // "Launch" (156,7 76 x 15)
constexpr int menuVideoX = 306, menuVideoY = 207;  // "Menu video" (125,114 101 x 10)

// A player's launch: the launcher's window, the "Menu video" box clicked
// when asked, then "Launch"; the launcher ends and the game's window comes.
// The game's process id, or -1 (with the reason in `why`).
pid_t launchFromLauncher(DemoWindow &demo, bool clickMenuVideo, std::string &why)
{
    const auto failed = [&](const std::string &reason)
    {
        why = reason;
        return pid_t(-1);
    };
    const pid_t launcher = startLauncher(demo);
    if (launcher <= 0)
        return failed("the launcher did not start");
    std::string window;
    for (Patience patience(120); patience && window.empty();)
    {
        window = xdotoolOutput(demo.server, "search --onlyvisible --name '^Pell Varn Launcher$'");
        if (window.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (window.empty())
    {
        const bool ended = waitpid(launcher, nullptr, WNOHANG) == launcher;
        kill(launcher, SIGKILL);
        waitpid(launcher, nullptr, 0);
        return failed(std::string("no launcher window (the launcher ") + (ended ? "ended" : "ran on") + ")\n" +
                      readWholeFile(demo.dir.file("launcher.log")));
    }
    // Where the window stands on the screen ("X=… Y=…").
    int left = 0, top = 0;
    const std::string place =
        xdotoolOutput(demo.server, "getwindowgeometry --shell " + window + " | grep -E '^[XY]=' | tr '\\n' ' '");
    if (std::sscanf(place.c_str(), "X=%d Y=%d", &left, &top) != 2)
        return failed("the launcher's window has no place: " + place);
    // The box's tick: the theme's blue in its square at the label's left.
    const auto ticked = [&]
    {
        const std::array<double, 3> m = demo.screen.mean(left + 224, top + 202, 14, 14);
        return m[2] > m[0] + 60;
    };
    // Clicked once its page is drawn: the launch button lit on the screen's
    // black.
    if (!demo.grabUntil([&] { return demo.screen.brightness(left + launchX - 30, top + launchY - 6, 60, 12) > 60; },
                        120))
        return failed("the launcher's page is not drawn");
    if (ticked())
        return failed("the Menu video box is ticked before the player ticks it");
    if (clickMenuVideo)
    {
        demo.server.xdotool("mousemove --window " + window + " " + std::to_string(menuVideoX) + " " +
                            std::to_string(menuVideoY) + " click 1");
        if (!demo.grabUntil(ticked, 60))
            return failed("the Menu video box shows no tick once clicked");
        demo.screen.save("demo_launcher_menu_video.png");
    }
    demo.server.xdotool("mousemove --window " + window + " " + std::to_string(launchX) + " " +
                        std::to_string(launchY) + " click 1");
    if (waitForExit(launcher, 60) != 0)
        return failed("the launcher did not end with its launch");
    // The game's window, once start-up has made it visible.
    std::string game;
    for (Patience patience(120); patience && game.empty();)
    {
        game = xdotoolOutput(demo.server, "search --onlyvisible --name '^VarnVovod$'");
        if (game.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (game.empty())
        return failed("no game window\n" + demo.log());
    demo.window = game;
    const pid_t pid = std::atoi(xdotoolOutput(demo.server, "getwindowpid " + game).c_str());
    if (pid <= 0)
        return failed("the game window has no process id");
    // The main menu: the button column lit beside the backdrop.
    if (!demo.grabUntil([&] {
            return demo.brightness(DemoWindow::loadGameButton) > demo.brightness(DemoWindow::besideColumn) + 15;
        }, 120))
    {
        kill(pid, SIGKILL);
        return failed("no main menu\n" + demo.log());
    }
    return pid;
}

// Ends a game the launcher started (not this process's child) as a window
// close would, and waits until it is gone.
bool endLaunchedGame(pid_t pid)
{
    kill(pid, SIGTERM);
    for (Patience patience(60); patience;)
    {
        if (kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    return false;
}

// The sky just over the backdrop's sun, where the menu video glows.
double aboveTheSun(const ScreenGrab &screen) { return screen.brightness(729, 383, 16, 8); }

// Once the menus have faded in: the sun's disc (which the menu video shows
// as the backdrop does) is as bright in two grabs running, with the pointer
// off the buttons.
bool menuSettled(DemoWindow &demo)
{
    demo.server.xdotool("mousemove --window " + demo.window + " 600 200");
    double before = -1;
    return demo.grabUntil([&] {
        const double disc = demo.screen.brightness(720, 410, 30, 20);
        const bool same = disc > 100 && std::abs(disc - before) < 0.5;
        before = disc;
        return same;
    }, roundPatience);
}

// Under Xvfb, on a copy of the demo (whose options leave the menu video
// off): launched from the launcher as it stands, the menus show the
// backdrop's sun unlit while the game draws on (a menu button lights and
// goes dark under the pointer, again and again) through two of the video's
// four-second loops; launched again with the "Menu video" box ticked, the
// sky round the sun glows and fades.
TEST(DemoVideos, TheLaunchersMenuVideoBoxTurnsTheMenuVideoOnAndOff)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DemoWindow demo;
    ASSERT_FALSE(demo.server.display.empty());
    copyDemo(demo.dir);
    std::error_code error;
    fs::remove(demo.dir.file("varn_vovod"), error);
    fs::create_symlink(VARN_GAME_BINARY, demo.dir.file("varn_vovod"));

    std::string why;
    pid_t game = launchFromLauncher(demo, false, why);
    ASSERT_GT(game, 0) << why;
    EXPECT_NE(readWholeFile(demo.dir.file("Config/options.txt")).find("menu_video_enabled = 0"), std::string::npos);
    // The sun's sky watched while the pointer goes on and off "Load game":
    // each change of its light is a frame the game drew.
    double least = 1e9, most = -1e9;
    int changes = 0;
    bool lit = false;
    ASSERT_TRUE(menuSettled(demo)) << "the menus' fade-in goes on";
    // "Load game" as the menu came, the pointer elsewhere.
    const double unlit = demo.brightness(DemoWindow::loadGameButton);
    const auto watchedFrom = Clock::now();
    for (Patience patience(roundPatience); patience && (changes < 8 || Clock::now() - watchedFrom < std::chrono::seconds(8));)
    {
        demo.server.xdotool("mousemove --window " + demo.window + " " +
                            (lit ? std::string("600 200") : std::to_string(columnX) + " " + std::to_string(loadGameY)));
        const bool wantLit = !lit;
        if (demo.grabUntil([&] {
                const double button = demo.brightness(DemoWindow::loadGameButton);
                const double above = aboveTheSun(demo.screen);
                least = std::min(least, above);
                most = std::max(most, above);
                return wantLit ? button > unlit + 8 : button < unlit + 4;
            }, roundPatience))
        {
            lit = wantLit;
            ++changes;
        }
    }
    EXPECT_GE(changes, 8) << "the menus stopped drawing";
    EXPECT_LT(most - least, 4) << "the sky round the sun changed with the video off";
    EXPECT_TRUE(endLaunchedGame(game));

    game = launchFromLauncher(demo, true, why);
    ASSERT_GT(game, 0) << why;
    EXPECT_NE(readWholeFile(demo.dir.file("Config/options.txt")).find("menu_video_enabled = 1"), std::string::npos);
    ASSERT_TRUE(menuSettled(demo)) << "the menus' fade-in goes on";
    least = 1e9, most = -1e9;
    EXPECT_TRUE(demo.grabUntil([&] {
        const double above = aboveTheSun(demo.screen);
        least = std::min(least, above);
        most = std::max(most, above);
        if (most - least >= 12 && above == most)
            demo.screen.save("demo_menu_video_launched.png");
        return most - least >= 12;
    }, roundPatience)) << "the sky round the sun stays as it is: " << least << " to " << most;
    EXPECT_TRUE(endLaunchedGame(game));
    EXPECT_EQ(errorLines(demo.log()), std::vector<std::string>{}) << demo.log();
}
} // namespace
