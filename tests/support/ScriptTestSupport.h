// Shared pieces of the script tests: a log capture, a small game command
// table, and a compact dump of compiled commands for golden comparisons.
#pragma once
#include "core/Logger.h"
#include "script/Script.h"
#include "script/ScriptManager.h"

#include <string>
#include <vector>

// Collects every log line (all levels) while it lives.
// Each test library has its own capture; the namespace keeps them apart
// where one program links two of them.
namespace scripttest
{
class LogCapture : public ILoggerListener
{
  public:
    LogCapture();
    ~LogCapture() override;
    void logMessage(const char *text, int level) override;
    // Every line so far, "E: ", "W: ", "I: " or "D: " and the text.
    const std::vector<std::string> &lines();
    // Error and warning lines only.
    std::vector<std::string> problems();
    bool contains(const std::string &text);
    int count(const std::string &text);
    void clear();

  private:
    std::vector<std::string> collected;
};
} // namespace scripttest
using scripttest::LogCapture;

// Game commands of the tests: slot, name, data type.
//   0 waitTicks int, 1 print string, 2 setSpeed float, 3 stop none,
//   4 __reserved_no_command none, 5 setValue int, 6 SetVolume float
void registerTestCommands(ScriptManager *manager);
std::shared_ptr<const ScriptCommandTable> testCommandTable();

// "name" or "name=int" plus " 'string'" per command, joined by "; ",
// from position `from` on.
std::string dumpCommands(const Script &script, int from = 0);

// A fresh manager with the test commands; cleaned at the end of the scope.
class ManagerScope
{
  public:
    ManagerScope();
    ~ManagerScope();
    ScriptManager *operator->() const { return manager; }
    ScriptManager *get() const { return manager; }
    // Parses text as file "test.krs" and returns the script of that name.
    Script *load(const std::string &text, const std::string &scriptName, const char *fileName = "test.krs");

  private:
    ScriptManager *manager;
};

// A script with the test commands and name, compiled statement by statement
// through Script::addCommand (no block parser).
std::unique_ptr<Script>
compileStatements(const std::vector<std::pair<const char *, const char *>> &statements,
                  const char *name = "t");
