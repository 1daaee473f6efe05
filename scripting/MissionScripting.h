// The handler of the mission commands (ids 1600 to 1642).
#pragma once
#include <string>


class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

class MissionScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
    // What new buildings read: the terrain cut flag and the terrain material.
    static bool isTerrainCutEnabled();
    static const std::string &getTerrainMaterial();
};

} // namespace game
