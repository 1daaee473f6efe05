// Runs the game on a copy of the demo as a process.
#include "DemoProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// In a directory of the test's own so that parallel runs never share a log
// or options file.
void copyDemo(const TempDir &dir)
{
    const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
    // A failed assertion returns from this function alone; the caller runs on unless it checks for
    // the failure itself.
    for (const char *made :
         {"Data/Fonts/default.wxf", "Data/Cursors/cursor_arrow.tga", "Data/GUI/Menus/background.png"})
        ASSERT_TRUE(fs::exists(demo / made)) << made << " is missing: build the varn_demo_data target";
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(demo))
    {
        const fs::path relative = fs::relative(entry.path(), demo);
        // The first path component decides, so everything under Screenshots is skipped although
        // the iterator still descends into it.
        const std::string first = relative.begin()->string();
        // What an earlier play left behind is not demo data.
        if (first == "log.txt" || first == "log_errors.txt" || first == "Screenshots" ||
            first == "missing_locales.txt" || relative == fs::path("Config/options.txt"))
            continue;
        // The iterator gives a directory before its contents, so a file's parent already exists
        // when the file is copied.
        if (entry.is_directory())
            fs::create_directories(dir.path() / relative);
        else if (entry.is_regular_file())
            fs::copy_file(entry.path(), dir.path() / relative, fs::copy_options::overwrite_existing);
    }
}

pid_t startGame(const std::string &dir, std::vector<std::string> args,
                const std::vector<std::string> &settings)
{
    args.insert(args.begin(), VARN_GAME_BINARY);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(settings);
    for (char **entry = environ; *entry != nullptr; ++entry)
    {
        bool replaced = false;
        // The compared length takes in the "=", so "HOME=/tmp" compares five characters and
        // replaces HOME but leaves HOMEPAGE alone. Each setting needs its "=".
        for (const std::string &setting : settings)
            replaced |= strncmp(*entry, setting.c_str(), setting.find('=') + 1) == 0;
        if (!replaced)
            env.emplace_back(*entry);
    }
    // Pointers are taken only once env is complete: a later emplace_back could move the strings
    // and leave them dangling.
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The directory changes in the child only, so the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int result = posix_spawn(&pid, VARN_GAME_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

int waitForExit(pid_t pid, int seconds)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline)
    {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the game still runs. A death by signal becomes 128
        // plus its number, so SIGSEGV (11) gives 139.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends and reaps the child, leaving no zombie.
    waitpid(pid, nullptr, 0);
    return -1;
}

