// The handler of the tracking commands (ids 2000 to 2029).
#pragma once
#include <string>

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;
class Unit;

class TrackingScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);
    // What the projectile tracker type reads: the shooter of the next
    // attaching tracker (null for none) and the bullet id text.
    static Unit *projectileShooter;
    static const std::string &getProjectileBulletText();
};

} // namespace game
