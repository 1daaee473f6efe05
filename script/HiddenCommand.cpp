/*
 * Validates a command line, splits it into arguments, starts the program and, if asked, polls it
 * until it ends or the wait runs out. Failures before or at the start are logged and give
 * NotStarted. The bool form wraps the detailed one, so a timed-out run still counts as true there.
 */
#include "script/HiddenCommand.h"

#include "core/Logger.h"
#include "platform/win/Clock.h"
#include "platform/win/Process.h"

#include <cstring>

namespace
{
constexpr size_t maxCommandLength = 512;
constexpr int maxWaitSleeps = 100;
} // namespace

HiddenCommandResult runHiddenCommand(const char *commandLine, bool wait, int *exitCode, bool limitLength)
{
    Logger *log = Logger::getInstance();
    if (commandLine == nullptr)
    {
        log->error("hiddencommand - Null parameter given.");
        return HiddenCommandResult::NotStarted;
    }
    if (limitLength && strlen(commandLine) > maxCommandLength)
    {
        log->error("hiddencommand - Command string too long.");
        return HiddenCommandResult::NotStarted;
    }
    win::Process process;
    if (!process.start(win::splitCommandLine(commandLine)))
    {
        log->error("hiddencommand - Failed to run given command.");
        log->debug(commandLine);
        return HiddenCommandResult::NotStarted;
    }
    if (!wait)
        return HiddenCommandResult::Started;

    int sleeps = 0;
    int code = 0;
    while (process.isRunning(&code))
    {
        win::Sleep(100);
        // Gives up after the 101st sleep of 100 ms, about 10.1 seconds.
        if (++sleeps > maxWaitSleeps)
        {
            log->warning("hiddencommand - Command did not terminate within time limit");
            log->debug(commandLine);
            return HiddenCommandResult::TimedOut;
        }
    }
    // Written only for a finished program; the other results leave the caller's value untouched.
    if (exitCode != nullptr)
        *exitCode = code;
    return HiddenCommandResult::Finished;
}

bool hiddencommand(const char *commandLine, bool wait)
{
    return runHiddenCommand(commandLine, wait) != HiddenCommandResult::NotStarted;
}
