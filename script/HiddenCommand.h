// Runs an external program without a window, optionally waiting about ten
// seconds for it to end.
#pragma once

enum class HiddenCommandResult
{
    NotStarted, // refused or failed to start
    Started,    // started and not waited for
    Finished,   // ended within the wait
    TimedOut,   // still running when the wait gave up; it is left running
};

// True when the program was started, also when waiting gave up. The first
// word of the command line names the program; double quotes group words. It
// runs with an argument vector, never through a shell.
bool hiddencommand(const char *commandLine, bool wait);

// The same, telling whether a waited-for program ended in time and its exit
// code (for callers that must not take a half-finished run as success). The
// launcher's build has no length limit (limitLength false).
HiddenCommandResult runHiddenCommand(const char *commandLine, bool wait, int *exitCode = nullptr,
                                     bool limitLength = true);
