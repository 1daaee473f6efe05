// The demo's data is whole: a headless run into its first mission, through
// the loading of its ground, units and sounds and some seconds of combat,
// logs no warning and no error, nor do its upgrades, map and log screens.
#include "DemoRunSupport.h"

#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> warningAndErrorLines(const std::string &log)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0)
            found.push_back(line);
    return found;
}
} // namespace

TEST(DemoLog, AMissionStartsAndPlaysWithoutWarningsOrErrors)
{
    TempDir dir;
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"", "unpause\nsetValue 977300\nprintValue"));
    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"VARN_RENDERER=null", "VARN_INPUT=scripted", "ALSOFT_DRIVERS=null"});
    ASSERT_GT(pid, 0);
    // The combat has started; the raiders meet the walker within seconds.
    EXPECT_TRUE(waitForLog(dir, "INFO: 977300", 1, 90));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(warningAndErrorLines(log), std::vector<std::string>{}) << log;
}

// On an X server of the test's own (drawn by the null renderer) the player
// opens the upgrades, the map and the log in combat, each closed with Escape.
TEST(DemoLog, TheCombatScreensOpenWithoutWarningsOrErrors)
{
    if (!XServer::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    TempDir dir;
    copyDemo(dir);
    writeWholeFile(dir.file("Config/user_autoexec.krs"),
                   userAutoexec("loadGame \"new\"", "unpause\nsetValue 977300\nprintValue"));
    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11", "VARN_RENDERER=null",
                                 "ALSOFT_DRIVERS=null"});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitForLog(dir, "INFO: 977300", 1, 90));
    const std::string window = "search --onlyvisible --pid " + std::to_string(pid) + " .";
    EXPECT_TRUE(server.xdotool(window + " windowfocus --sync"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (const char *key : {"u", "Escape", "m", "Escape", "l", "Escape"})
    {
        EXPECT_TRUE(server.xdotool(std::string("key --delay 80 ") + key)) << key;
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
    const std::string log = readWholeFile(dir.file("log.txt"));
    EXPECT_EQ(warningAndErrorLines(log), std::vector<std::string>{}) << log;
}
