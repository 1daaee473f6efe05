// Process-wide state of loading and compiling scripts: the file and line that
// reports name, the import stack and the compiler's nesting flags. Loading is
// single-threaded and re-entered only through import and generated statements.
#pragma once
#include <string>
#include <vector>

struct ScriptTextLimits;

struct ScriptLoadState
{
    static constexpr int maxFileNameLength = 255;
    static constexpr int importStackSize = 12;

    std::string currentFileName;
    int currentLine = 0;
    int importDepth = 0;
    std::string importStack[importStackSize];

    // Set while the block parser compiles unquoted data (integer-looking
    // string warning).
    bool blockParser = false;
    // Set while a sub declaration generates its enter code.
    bool parameterDeclaration = false;
    // Set while a call includes its enter and leave code (no block frame).
    bool noFrame = false;
    // Set while a call compiles the plain call it generates.
    bool innerCall = false;
    std::string lastDeclaredSub;
    // The current call's arguments; used ones become "_param_used".
    std::vector<std::string> callArguments;
    // Subs whose code is being copied by externInclude, innermost last.
    std::vector<std::pair<const void *, int>> includeChain;

    // Set while a text that may hold data only is compiled: every report
    // of the compile is counted and the first kept instead of logged.
    const ScriptTextLimits *limits = nullptr;
    int limitProblems = 0;
    std::string firstLimitProblem;
    bool limitScriptMade = false;

    // Sets the current file name, empty when it is too long.
    void setFileName(const std::string &name)
    {
        if (name.size() > maxFileNameLength)
            currentFileName.clear();
        else
            currentFileName = name;
    }
};

ScriptLoadState &scriptLoadState();

// Saves a flag and restores it when the scope ends.
class ScopedFlag
{
  public:
    ScopedFlag(bool &flag, bool value) : flag(flag), saved(flag) { flag = value; }
    ~ScopedFlag() { flag = saved; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

  private:
    bool &flag;
    bool saved;
};
