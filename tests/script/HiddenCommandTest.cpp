// The hidden command runner: limits, waiting, and no shell.
#include "script/HiddenCommand.h"

#include "core/Logger.h"
#include "platform/win/Clock.h"

#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Runs each test in a working directory with a log of its own. The manual clock is shared by the
// whole process, so it is reset after every test, even a failed one, or later waits would not take
// real time.
class HiddenCommandTest : public ::testing::Test
{
  protected:
    void TearDown() override { win::clearManualTime(); }
    std::string log() { return workingDir.log(); }
    LoggedWorkingDir workingDir;
};
} // namespace

TEST_F(HiddenCommandTest, RefusedCommandLines)
{
    EXPECT_FALSE(hiddencommand(nullptr, false));
    EXPECT_NE(log().find("ERROR: hiddencommand - Null parameter given."), std::string::npos);
    std::string tooLong = "true " + std::string(508, 'x'); // 513 characters
    EXPECT_FALSE(hiddencommand(tooLong.c_str(), false));
    EXPECT_NE(log().find("ERROR: hiddencommand - Command string too long."), std::string::npos);
    // The limit is inclusive: 5 characters of "true " and 508 of x make 513, one too many, and
    // dropping one leaves 512.
    tooLong.pop_back(); // 512 is still taken
    EXPECT_TRUE(hiddencommand(tooLong.c_str(), true));
    EXPECT_FALSE(hiddencommand("/nonexistent/tool arg", false));
    EXPECT_NE(
        log().find("ERROR: hiddencommand - Failed to run given command.\r\nDEBUG: /nonexistent/tool arg"),
        std::string::npos);
}

TEST_F(HiddenCommandTest, WaitsForTheProgram)
{
    int code = -1;
    // The quotes keep the whole script one argument. The redirection works only because sh is
    // named as the program; the runner itself does not interpret it.
    EXPECT_EQ(runHiddenCommand("sh -c \"echo made > out.txt; exit 4\"", true, &code),
              HiddenCommandResult::Finished);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(readWholeFile("out.txt"), "made\n");
}

TEST_F(HiddenCommandTest, GivesUpAfterAboutTenSeconds)
{
    // The manual clock makes each 100 ms sleep instant.
    win::setManualTime(1000);
    EXPECT_EQ(runHiddenCommand("sleep 60", true), HiddenCommandResult::TimedOut);
    // From 1000 the clock reaches 11100.
    EXPECT_EQ(win::timeGetTime() - 1000, 10100u) << "101 sleeps of 100 ms";
    EXPECT_NE(
        log().find("WARNING: hiddencommand - Command did not terminate within time limit\r\nDEBUG: sleep 60"),
        std::string::npos);
    EXPECT_TRUE(hiddencommand("sleep 60", true)) << "a timed-out wait still counts as started";
}

TEST_F(HiddenCommandTest, FileNamesWithShellSyntaxRunNothing)
{
    // The words reach true as plain arguments: the quoted one with its semicolon, then $(touch and
    // pwned2) as two more. A shell on the way would have created the files.
    EXPECT_TRUE(hiddencommand("true \"x; touch pwned\" $(touch pwned2)", true));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}
