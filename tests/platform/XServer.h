// An X server of the test's own (Xvfb on a free display), stopped with the
// test, and xdotool to drive it. Tests skip where either is missing.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            // The server goes with the test, also when the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it takes connections.
        char text[16] = {};
        ssize_t got = pid > 0 ? read(fds[0], text, sizeof(text) - 1) : -1;
        close(fds[0]);
        if (got > 0)
            display = ":" + std::string(text, static_cast<size_t>(got - (text[got - 1] == '\n' ? 1 : 0)));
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
