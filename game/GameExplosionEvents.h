// What broken terrain objects leave: each explosion event may fire a
// bullet, show an effect, run a script's "spawn" sub and play a sound. The
// projectiles' breaks and hard physics contacts share this, each with its
// own log texts and effect rules.
#pragma once
#include "core/Vector.h"

#include <vector>

namespace game
{

class Game;
struct TerrainObjectExplosionEvent;

struct ExplosionEventRules
{
    // The caller's class and method, as "ProjectileActor::act".
    const char *reporter = "";
    // Contacts: the effects of one object come at most every 13 ticks, but
    // for the hit that broke it; they last 670 ticks for "LONG_" names,
    // else 33, and move at velocity / 67.
    bool contactEffects = false;
    bool brokeNow = false;
    int terrainModel = -1, terrainInstance = -1;
    Vector3 velocity;
};

void processExplosionEvents(Game &game, const std::vector<TerrainObjectExplosionEvent> &events,
                            const ExplosionEventRules &rules);

} // namespace game
