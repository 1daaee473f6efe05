// Programs and documents started by the launcher.
#include "launcher/ProgramStarter.h"

#include "core/Logger.h"
#include "platform/win/Process.h"
#include "script/HiddenCommand.h"

#include <sys/stat.h>

namespace norquell::launcher
{

namespace
{
class SystemProgramStarter final : public IProgramStarter
{
  public:
    bool startProgram(const std::vector<std::string> &argv) override
    {
        win::Process process;
        win::ProcessOptions options;
        options.hidden = false;
        options.newSession = true;
        if (!process.start(argv, options))
        {
            Logger::getInstance()->warning("Launcher - Could not start " + (argv.empty() ? std::string() : argv[0]));
            return false;
        }
        process.detach();
        return true;
    }

    bool openDocument(const std::string &path) override { return startProgram({"xdg-open", path}); }

    bool runHiddenCommand(const std::string &commandLine) override
    {
        return ::runHiddenCommand(commandLine.c_str(), false, nullptr, false) != HiddenCommandResult::NotStarted;
    }
};
} // namespace

IProgramStarter &getSystemProgramStarter()
{
    static SystemProgramStarter starter;
    return starter;
}

bool fileExists(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

} // namespace norquell::launcher
