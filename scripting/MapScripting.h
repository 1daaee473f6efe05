// The handler of the map commands (ids 1300 to 1326).
#pragma once
#include "core/Vector.h"

#include <functional>
#include <string>

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;

// A route between two map layers, as the map window shows it.
struct MapPortal
{
    std::string fromLayer, toLayer;
    Vector3 origin, destination;
};

class MapScripting
{
  public:
    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game);
    // The map window, once made, takes the portals added before it existed,
    // in the order they were added; the queue is then empty.
    static void flushPendingPortals(const std::function<void(const MapPortal &)> &addPortal);
    static int getPendingPortalCount();
    // Every pending value back to its start, the queue emptied.
    static void reset();
};

} // namespace game
