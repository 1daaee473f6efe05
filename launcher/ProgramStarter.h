// Starting the game, the launcher itself, the editor, the updater and the
// editor manual: detached, each argument its own word, never through a
// shell. The launcher does not wait for any of them.
#pragma once

#include <string>
#include <vector>

namespace norquell::launcher
{

class IProgramStarter
{
  public:
    virtual ~IProgramStarter() = default;
    // argv[0] is the program's path; false (logged) when it cannot start.
    virtual bool startProgram(const std::vector<std::string> &argv) = 0;
    // Opens a document with the desktop's viewer.
    virtual bool openDocument(const std::string &path) = 0;
    // Through the hidden command runner, not waiting.
    virtual bool runHiddenCommand(const std::string &commandLine) = 0;
};

// The real starter: new sessions, so that the programs outlive the launcher
// and its terminal.
IProgramStarter &getSystemProgramStarter();

// The C library's stat of the name, relative to the working directory.
bool fileExists(const std::string &path);

} // namespace norquell::launcher
