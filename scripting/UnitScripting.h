// The handler of the unit commands (ids 1 to 350).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class UnitScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
};

} // namespace game
