// The handler of the physics commands (ids 2300 to 2326).
#pragma once

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class PhysicsScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
    // The joint record and the legacy joint flags are process-wide.
    static void resetJointForTests();
};

} // namespace game
