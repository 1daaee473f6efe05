// The handler of the animation commands (ids 400 to 446).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class AnimationScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
};

} // namespace game
