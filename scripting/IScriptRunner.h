// The side of the script bridge that runs a named sub of a named script, and
// hands out the small runner the physics library takes for "physics_init".
#pragma once
#include "physics/IScriptRunner.h"

namespace game
{

class IScriptRunnerOwner
{
  public:
    virtual ~IScriptRunnerOwner() = default;
    // True when the sub ran and left a non-zero value.
    virtual bool runScript(const char *scriptName, const char *subName) = 0;
    virtual physics::IScriptRunner *getScriptRunner() = 0;
};

} // namespace game
