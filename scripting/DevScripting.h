// The handler of the developer commands (ids 700 to 740).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class DevScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
};

} // namespace game
