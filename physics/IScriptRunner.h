// Runs a named sub of a named script to its end: the script bridge's side,
// which the physics library uses for "physics_init".
#pragma once

namespace physics
{

class IScriptRunner
{
  public:
    virtual ~IScriptRunner() = default;
    // True when the sub ran and ended with a non-zero value.
    virtual bool runScript(const char *scriptName, const char *subName) = 0;
};

} // namespace physics
