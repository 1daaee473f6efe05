// Reading, writing and logging any typed script variable (an option) as an int.
#pragma once

namespace game
{

class IScriptVariable;

class VariableScriptingUtils
{
  public:
    // Bool 1 or 0, int as is, float truncated and string read as a decimal
    // int (both with a warning). A null variable leaves the value as it was.
    static void getVariableValueToInt(IScriptVariable *variable, int *value);
    // Bool value != 0, int, float and string (both with a warning).
    static void setVariableValueToInt(IScriptVariable *variable, int value);
    // The value at info level.
    static void logVariableValue(IScriptVariable *variable);
};

} // namespace game
