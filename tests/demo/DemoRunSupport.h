// Running the demo game as a program on a copy of the demo: the copy, the
// start with settings, the wait for its end and for its log lines.
#pragma once
#include "../core/TestHelpers.h"
#include "../support/GameProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a played step may go on before it counts as not done. The step
// ends on what the screen or the log shows; this only bounds a step that
// never comes, generously enough that a machine loaded to three times its
// processors, which draws and ticks slowly, finishes every step that does.
class Patience
{
  public:
    explicit Patience(int seconds) : until(Clock::now() + std::chrono::seconds(seconds)) {}
    explicit operator bool() const { return Clock::now() < until; }

  private:
    Clock::time_point until;
};

// How long a player's script may take for its next round: a second or two
// of the game's time, which a loaded machine can stretch to a minute while
// the game does something heavy (a crate breaking into its pieces).
constexpr int roundPatience = 90;

// A number of the demo's layout files (Data/Locales): where the game draws a
// window. Zero, and a failure, when the key is missing.
[[maybe_unused]] int demoLayoutValue(const std::string &file, const std::string &key)
{
    std::istringstream lines(readWholeFile((fs::path(VARN_SOURCE_DIR) / "demo/Data/Locales" / file).string()));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + " = ", 0) == 0)
            return std::atoi(line.c_str() + key.size() + 3);
    ADD_FAILURE() << key << " is not in " << file;
    return 0;
}

// The demo as scripts/play would run it, in a directory of the test's own so
// that parallel runs never share a log or options file.
void copyDemo(const TempDir &dir)
{
    const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
    for (const char *made :
         {"Data/Fonts/default.wxf", "Data/Cursors/cursor_arrow.tga", "Data/GUI/Menus/background.png"})
        ASSERT_TRUE(fs::exists(demo / made)) << made << " is missing: build the varn_demo_data target";
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(demo))
    {
        const fs::path relative = fs::relative(entry.path(), demo);
        const std::string first = relative.begin()->string();
        // What an earlier play left behind is not demo data.
        if (first == "log.txt" || first == "log_errors.txt" || first == "Screenshots" ||
            first == "missing_locales.txt" || relative == fs::path("Config/options.txt"))
            continue;
        if (entry.is_directory())
            fs::create_directories(dir.path() / relative);
        else if (entry.is_regular_file())
            fs::copy_file(entry.path(), dir.path() / relative, fs::copy_options::overwrite_existing);
    }
}

// The interface's steps that this platform cannot take, as a played session
// logged them (one line for each step): none may be left.
[[maybe_unused]] std::vector<std::string> notDoneLines(const std::string &log)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Not done on this platform") != std::string::npos)
            found.push_back(line);
    return found;
}

// The player's own script of a test: how it plays the demo mission.
[[maybe_unused]] std::string userAutoexec(const std::string &runbefore, const std::string &runcombat2)
{
    return "#!krs -nopp\nscript user_autoexec\npermanentGlobal int,marker\nsub runbefore\n" + runbefore +
           "\nendSub\nsub runcombat\nendSub\nsub runcombat2\n" + runcombat2 +
           "\nendSub\nsub runafter\nendSub\nendScript\n";
}

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// How many rounds of the game's own time a played step may take: the lines
// a player's script logged at each round's end since the step began. A
// loaded machine stretches the seconds a round takes, never the rounds a
// step needs. A game that stopped playing (no round for roundPatience
// seconds) ends the step too.
class PlayedRounds
{
  public:
    PlayedRounds(const TempDir &dir, std::string roundEnd, size_t rounds)
        : file(dir.file("log.txt")), roundEnd(std::move(roundEnd)), start(count()), rounds(rounds), seen(start),
          seenAt(Clock::now())
    {
    }
    explicit operator bool() const
    {
        const size_t now = count();
        if (now != seen)
        {
            seen = now;
            seenAt = Clock::now();
        }
        return now - start < rounds && Clock::now() - seenAt < std::chrono::seconds(roundPatience);
    }
    size_t played() const { return count() - start; }

  private:
    size_t count() const { return countOf(readWholeFile(file), roundEnd); }
    std::string file, roundEnd;
    size_t start, rounds;
    mutable size_t seen;
    mutable Clock::time_point seenAt;
};

// Waits until the log holds the text the given number of times.
bool waitForLog(const TempDir &dir, const std::string &text, size_t times, int seconds)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline)
    {
        if (countOf(readWholeFile(dir.file("log.txt")), text) >= times)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Runs the demo copy without a renderer until its log holds the text that
// many times, then ends it as a window close would; its exit code goes to
// `status` (-1 when it did not start).
[[maybe_unused]] bool runHeadlessUntil(const TempDir &dir, const std::string &text, size_t times, int &status)
{
    status = -1;
    const pid_t pid = startGame(dir.path().string(), {"-windowed", "-loglevel=4"},
                                {"VARN_RENDERER=null", "VARN_INPUT=scripted"});
    if (pid <= 0)
        return false;
    const bool seen = waitForLog(dir, text, times, 90);
    kill(pid, SIGTERM);
    status = waitForExit(pid, 30);
    return seen;
}
} // namespace

// The number a player's script printed on the line after its label, the last
// time it printed that label, or nothing. The log ends its lines as the
// game's own files do, in "\r\n".
inline std::optional<int> lastLoggedValue(const std::string &log, const std::string &label)
{
    const std::string line = "INFO: " + label + "\r\nINFO: ";
    const size_t at = log.rfind(line);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoi(log.c_str() + at + line.size());
}
