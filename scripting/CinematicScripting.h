// The handler of the cinematic commands (ids 600 to 666).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class CinematicScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
};

} // namespace game
