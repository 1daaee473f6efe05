// The real game program, started in an empty directory under the offscreen
// video driver.
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace
{
pid_t startGame(const std::string &dir, std::vector<std::string> args)
{
    args.insert(args.begin(), VARN_GAME_BINARY);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int result = posix_spawn(&pid, VARN_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// The exit code, or -1 when the program did not end in time (it is killed).
int waitForExit(pid_t pid, int seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

bool stillRunning(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}
} // namespace

TEST(Program, CompileOnlyRunsOnePassAndExits)
{
    TempDir dir;
    pid_t pid = startGame(dir.path().string(), {"-compileonly"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, 30), 0);
}

TEST(Program, WindowedRunsUntilTerminated)
{
    TempDir dir;
    pid_t pid = startGame(dir.path().string(), {"-windowed"});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(stillRunning(pid)) << "the loop ended by itself";
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 30), 0);
}

TEST(Program, SecondCopyInTheSameDirectoryGivesUp)
{
    TempDir dir;
    pid_t first = startGame(dir.path().string(), {"-windowed"});
    ASSERT_GT(first, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    auto start = std::chrono::steady_clock::now();
    pid_t second = startGame(dir.path().string(), {"-windowed"});
    EXPECT_EQ(waitForExit(second, 30), 0);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(2900)) << "one retry after 3000 ms";
    EXPECT_TRUE(stillRunning(first));
    kill(first, SIGTERM);
    EXPECT_EQ(waitForExit(first, 30), 0);
}
