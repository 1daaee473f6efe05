// An X server of the test's own (Xvfb on a display of its own), stopped with the
// test, and xdotool to drive it. Tests skip where either is missing.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class XServer
{
  public:
    static bool available()
    {
        return std::filesystem::exists("/usr/bin/Xvfb") && std::system("command -v xdotool >/dev/null") == 0;
    }
    XServer()
    {
        // The server picks a free display itself and names it once it takes
        // connections: a display chosen here could be taken by another
        // test's server in between, and that server answered for ours.
        int ends[2];
        if (pipe(ends) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            // The server goes with the test, also when the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(ends[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string told = std::to_string(ends[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", told.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                  "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        std::string number;
        // A loaded machine may take a while to start it; a minute at most.
        pollfd told{ends[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && poll(&told, 1, 60000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (c == '\n' && !number.empty())
        {
            display = ':' + number;
            return;
        }
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~XServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

  public:
    // Runs xdotool on the server's display; true when it succeeded.
    bool xdotool(const std::string &arguments) const
    {
        std::string command = "DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Destroys every window of a process, as a window manager's close can.
    bool closeWindowsOf(pid_t owner) const
    {
        std::string command = "export DISPLAY=" + display + "; ids=$(xdotool search --pid " +
                              std::to_string(owner) +
                              "); [ -n \"$ids\" ] && for w in $ids; do xdotool windowclose $w; done";
        return std::system(("sh -c '" + command + "' >/dev/null 2>&1").c_str()) == 0;
    }

    pid_t pid = -1;
    std::string display; // empty when the server did not start
};
