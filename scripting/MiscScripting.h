// The handler of the miscellaneous commands (ids 1400 to 1595) and terrain-object commands (ids 2350 to
// 2363).
#pragma once
#include <string>
#include <vector>

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;
class GameScripting;

class MiscScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
    // The terrain-object commands, ids 2350 to 2363.
    static void processTerrainObject(ScriptProcess *process, int command, int intData, const char *stringData,
                                     CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);

    // A wait of the milliseconds with the process's remainder carried:
    // the counter gets the ticks left after this one; pauses.
    static void wait(GameScriptData &gsd, int milliseconds, bool *pause);
    // "name(a, b)": the name before the first '(' and the current values of
    // the global ints named between it and the last ')'.
    static void parseProcessCall(const char *text, std::string &name, std::vector<int> &parameters,
                                 GameScripting *scripting);
};

} // namespace game
