/*
 * Runs the game binary as a child process and watches it from outside, through waitpid and /proc.
 * The waits poll every 20 ms against a steady-clock deadline, so a test does not wait forever on a
 * hung child. startGame gives the pid that the waiting functions take, and runGame joins start and
 * wait. An exit status can be collected only once: after stillRunning has seen the child end,
 * waitForExit can no longer obtain its code.
 */
#include "GameProgram.h"

#include "../core/TestHelpers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

pid_t startGame(const std::string &dir, std::vector<std::string> args, const std::vector<std::string> &settings)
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
        // The compared length includes the '=', so A=1 replaces A=0 but leaves AB=0 alone. Each
        // setting must therefore contain one.
        for (const std::string &setting : settings)
            replaced |= strncmp(*entry, setting.c_str(), setting.find('=') + 1) == 0;
        if (!replaced)
            env.emplace_back(*entry);
    }
    std::vector<char *> envp;
    // Pointers are taken only once env is complete, since a growing vector would move its strings.
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int result = posix_spawn(&pid, VARN_GAME_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

int waitForExit(pid_t pid, int seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        // An ending by signal is reported as 128 plus its number: SIGTERM, 15, gives 143.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // Reaps the killed child, which would otherwise stay as a zombie.
    waitpid(pid, nullptr, 0);
    return -1;
}

int runGame(const std::string &dir, std::vector<std::string> args, int seconds)
{
    const pid_t pid = startGame(dir, std::move(args));
    return pid > 0 ? waitForExit(pid, seconds) : -1;
}

bool stillRunning(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

bool waitUntilCatchingTermination(pid_t pid, int seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline && stillRunning(pid))
    {
        std::istringstream lines(readWholeFile(status));
        // SigCgt is a hexadecimal mask with signal n at bit n - 1, so SIGTERM, 15, is 0x4000.
        // Until that bit is set, the signal would not reach a handler.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool waitUntilHoldingInstanceLock(pid_t pid, int seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline && stillRunning(pid))
    {
        std::vector<std::string> inodes;
        std::error_code error;
        // With the error code, a directory that cannot be opened gives an empty range instead of
        // an exception.
        for (const auto &entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        {
            std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            // "socket:[12345]" has 14 characters; dropping the 8 before the number and the closing
            // bracket leaves 5.
            if (target.rfind("socket:[", 0) == 0)
                inodes.push_back(target.substr(8, target.size() - 9));
        }
        std::istringstream lines(readWholeFile("/proc/" + std::to_string(pid) + "/net/unix"));
        for (std::string line; std::getline(lines, line);)
        {
            // Num RefCount Protocol Flags Type St Inode Path
            std::istringstream fields(line);
            std::string field, inode, path;
            for (int i = 0; i < 6 && fields >> field; ++i)
                ;
            fields >> inode >> path;
            // The kernel prints an abstract socket's leading null byte as '@'. The table covers
            // the whole network namespace, so the inode must also be among this process's own
            // descriptors.
            if (path.rfind("@varn-instance-", 0) == 0 &&
                std::find(inodes.begin(), inodes.end(), inode) != inodes.end())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> errorLines(const std::string &log)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0)
            found.push_back(line);
    return found;
}
