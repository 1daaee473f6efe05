// The demo's data is whole: a headless run into its first mission, through
// the loading of its ground, units and sounds and some seconds of combat,
// logs no warning and no error.
#include "DemoRunSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("WARNING", 0) == 0 || line.rfind("ERROR", 0) == 0)
            found.push_back(line);
    EXPECT_EQ(found, std::vector<std::string>{}) << log;
}
