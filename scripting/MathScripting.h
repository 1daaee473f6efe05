// The math commands (ids 1350 to 1385): arithmetic, comparisons and logic on
// the value register, the secondary value register and the float register.
#pragma once
#include "script/Script.h"

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class MathScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);

    // The form the interpreter calls without the dispatch, for the commands
    // that touch only the two value registers; null for the others.
    static ScriptDirectCommand getDirectCommand(int command);
    // The operation the interpreter runs itself for that command, or None.
    static ScriptValueOperation getValueOperation(int command);
};

// Float to int by truncation toward zero; NaN gives 0 and values past the
// int range stop at its ends, where a plain cast would be undefined.
int truncateFloatToInt(float value);

} // namespace game
