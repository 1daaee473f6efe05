// The handler of the position commands (ids 1700 to 1736).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class PositionScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
    // Empties the one temporary position slot all processes share.
    static void clearGlobalTempPosition();
};

} // namespace game
