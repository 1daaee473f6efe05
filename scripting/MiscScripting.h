// The handler of the miscellaneous commands (ids 1400 to 1595) and terrain-object commands (ids 2350 to
// 2363).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class MiscScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
    // The terrain-object commands, ids 2350 to 2363.
    static void processTerrainObject(ScriptProcess *process, int command, int intData, const char *stringData,
                                     CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
};

} // namespace game
