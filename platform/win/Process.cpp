/*
 * Splits command lines and runs child programs through posix_spawnp. A Process owns at most one
 * child pid: start() sets it, isRunning() polls and reaps it, and detach() passes an unfinished
 * child to a background thread that waits for it. Moving hands the pid over, so a child is waited
 * for in one place.
 */
#include "platform/win/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program.
extern char **environ;

namespace win
{

// Quotes may open inside a word: a "b c"d gives a and b cd. An empty pair gives an empty word, and
// an unclosed quote runs to the end.
std::vector<std::string> splitCommandLine(const char *commandLine)
{
    std::vector<std::string> words;
    if (commandLine == nullptr)
        return words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char *c = commandLine; *c; ++c)
    {
        if (*c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if ((*c == ' ' || *c == '\t') && !quoted)
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += *c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// Does not stop the child.
Process::~Process()
{
    detach();
}

Process::Process(Process &&other) noexcept : pid(other.pid), ended(other.ended), code(other.code)
{
    other.pid = -1;
}

Process &Process::operator=(Process &&other) noexcept
{
    // Without this check, self-assignment would detach the child and lose its pid.
    if (this != &other)
    {
        detach();
        pid = other.pid;
        ended = other.ended;
        code = other.code;
        other.pid = -1;
    }
    return *this;
}

bool Process::start(const std::vector<std::string> &argv, const ProcessOptions &options)
{
    detach();
    ended = false;
    code = 0;
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char *> args;
    // These pointers borrow from argv, which outlives the spawn call.
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.hidden)
    {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    else if (!options.outputFile.empty())
    {
        posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // File actions run in the order added, so these replace the /dev/null or file set above.
    if (options.inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.inputFd, 0);
    if (options.outputFd >= 0)
    {
        posix_spawn_file_actions_adddup2(&actions, options.outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, options.outputFd, 2);
    }
    // No handles of ours reach the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so both are reset for the child.
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (options.newSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);
    pid_t child = -1;
    int result = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return false;
    pid = child;
    return true;
}

// Never blocks. After the child is reaped, ended prevents another waitpid on a pid the system may
// reuse.
bool Process::isRunning(int *exitCode)
{
    if (pid > 0 && !ended)
    {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            ended = true;
            // A child killed by SIGTERM (15) reports 128 + 15 = 143.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        else if (done < 0 && errno != EINTR)
        {
            ended = true;
            code = -1;
        }
    }
    if (exitCode != nullptr)
        *exitCode = code;
    return pid > 0 && !ended;
}

void Process::detach()
{
    if (pid > 0 && !ended)
    {
        // Reap it when it ends, so it leaves no zombie behind.
        int child = pid;
        std::thread(
            [child]
            {
                int status;
                while (waitpid(child, &status, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
    }
    pid = -1;
}

} // namespace win
