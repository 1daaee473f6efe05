// An X server of the test's own (Xvfb on a display of its own), stopped with the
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
        // Display numbers from one of the process's own: parallel tests never
        // meet on a display that another one is just shutting down.
        int base = 100 + static_cast<int>(getpid() % 4000) * 2;
        for (int number = base; number < base + 20 && display.empty(); ++number)
            start(number);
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

  private:
    void start(int number)
    {
        std::string name = ':' + std::to_string(number);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return; // another server's
        pid = fork();
        if (pid == 0)
        {
            // The server goes with the test, also when the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid <= 0)
            return;
        // Up once it takes connections; gone when the display was taken.
        display = name;
        for (int i = 0; i < 200; ++i)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                break;
            if (xdotool("getdisplaygeometry"))
                return;
            usleep(25000);
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        display.clear();
    }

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
