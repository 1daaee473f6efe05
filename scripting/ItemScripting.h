// The handler of the item commands (ids 1000 to 1041).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class ItemScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
    // The texts waiting for the next placed item, cleared.
    static void reset();
    static const char *getPendingSpecialString();
};

} // namespace game
