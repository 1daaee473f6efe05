// Programs started with an argument vector, never through a shell.
#include "platform/win/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
int waitFor(win::Process &process)
{
    // The -1 stays if the program is still running after 500 waits of 10 ms, about five seconds,
    // so a hang shows up as a wrong exit code and not as a stuck test.
    int code = -1;
    for (int i = 0; i < 500 && process.isRunning(&code); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return code;
}
} // namespace

TEST(Process, SplitsWordsWithQuotes)
{
    // Quotes group text without ending the word they stand in: x"y z" becomes the single word xy
    // z.
    EXPECT_EQ(win::splitCommandLine("  cpp -P  \"two words\" x\"y z\" "),
              (std::vector<std::string>{"cpp", "-P", "two words", "xy z"}));
    EXPECT_TRUE(win::splitCommandLine(nullptr).empty());
    EXPECT_TRUE(win::splitCommandLine("   ").empty());
}

TEST(Process, ExitCodeAndNoShell)
{
    win::Process process;
    ASSERT_TRUE(process.start({"sh", "-c", "exit 3"}));
    EXPECT_EQ(waitFor(process), 3);
    EXPECT_FALSE(process.isRunning());

    // A name with shell syntax in it is one argument, not a command.
    auto marker = std::filesystem::temp_directory_path() / ("varn_no_shell_" + std::to_string(getpid()));
    // A leftover marker would make the check below fail without any shell being involved.
    std::filesystem::remove(marker);
    win::Process touch;
    ASSERT_TRUE(touch.start({"true", "; touch " + marker.string()}));
    // The program must be over before the marker is looked for, or a late touch would go unseen.
    waitFor(touch);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, MissingProgramDoesNotStart)
{
    win::Process process;
    EXPECT_FALSE(process.start({"/nonexistent/program"}));
    EXPECT_FALSE(process.start({}));
    // Neither a program that cannot be run nor an empty argument vector may leave the object
    // looking started.
    EXPECT_FALSE(process.started());
}

TEST(Process, OutputToFile)
{
    auto out = std::filesystem::temp_directory_path() / ("varn_out_" + std::to_string(getpid()));
    win::ProcessOptions options;
    options.hidden = false;
    options.outputFile = out.string();
    win::Process process;
    ASSERT_TRUE(process.start({"echo", "hello"}, options));
    // Waiting first makes sure the whole output is in the file before it is read.
    EXPECT_EQ(waitFor(process), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "hello");
    std::filesystem::remove(out);
}
