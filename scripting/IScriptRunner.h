// Running a named sub of a named script, for parts of the game that need no
// more of the script bridge (the physics library's group tables).
#pragma once

namespace game
{

class IScriptRunner
{
  public:
    virtual ~IScriptRunner() = default;
    // True when the sub ran and left a non-zero value.
    virtual bool runScript(const char *scriptName, const char *subName) = 0;
};

// The side of the script bridge that owns a runner to hand out.
class IScriptRunnerOwner
{
  public:
    virtual ~IScriptRunnerOwner() = default;
    virtual bool runScript(const char *scriptName, const char *subName) = 0;
    virtual IScriptRunner *getScriptRunner() = 0;
};

} // namespace game
