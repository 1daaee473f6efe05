// Starting other programs with an argument vector (never through a shell)
// and polling their exit, as the game's Win32 code created processes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace win
{

// Splits a command line into words at blanks and tabs; double quotes group
// words and are removed.
std::vector<std::string> splitCommandLine(const char *commandLine);

struct ProcessOptions
{
    // Standard input, output and error go to /dev/null: the program shows
    // nothing, like a process started hidden with a console of its own.
    bool hidden = true;
    // Where standard output goes when not hidden; empty keeps ours.
    std::string outputFile;
    // A session of its own: the program outlives us and our terminal.
    bool newSession = false;
    // When set, the program's standard input reads from inputFd and its
    // standard output and error write to outputFd (pipe ends of ours).
    int inputFd = -1;
    int outputFd = -1;
};

class Process
{
  public:
    Process() = default;
    ~Process();
    Process(Process &&other) noexcept;
    Process &operator=(Process &&other) noexcept;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Starts argv[0], looked up on PATH, with the caller's environment and
    // working directory and no other open files; false when it cannot start.
    bool start(const std::vector<std::string> &argv, const ProcessOptions &options = {});
    bool started() const { return pid > 0; }
    // True while the program runs; once it has ended, its exit code (or 128
    // plus the signal) is in exitCode.
    bool isRunning(int *exitCode = nullptr);
    // Leaves the program running; it is reaped when it ends.
    void detach();

  private:
    int pid = -1;
    bool ended = false;
    int code = 0;
};

} // namespace win
