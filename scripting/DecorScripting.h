// The handler of the decoration commands (ids 2050 to 2067).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class DecorScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
};

} // namespace game
