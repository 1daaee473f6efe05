// The sunlight of the units' models, once a frame.
#include "ui/GameUI.h"

#include "core/LinkedList.h"
#include "game/Game.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "units/Unit.h"
#include "units/UnitList.h"

namespace ui
{

void GameUI::runUnitSunlight(int elapsed)
{
    if (game == nullptr || game->getUnitList() == nullptr || gameMap == nullptr)
        return;
    const float *sun = terrain ? terrain->getSunlightDirection() : nullptr;
    const Vector3 sunlight = sun != nullptr ? Vector3(sun[0], sun[1], sun[2]) : Vector3(0, -1, 0);
    // Place 31.8: only the units the tick marked near (within their type's
    // update range) take this step; the tick keeps no such mark yet, so
    // every active unit with a visual does.
    LinkedListIterator it(game->getUnitList()->getAllUnits());
    while (it.hasNext())
    {
        game::Unit *unit = static_cast<game::Unit *>(it.next());
        if (!unit->isActive() || unit->getVisualObject() == nullptr)
            continue;
        const Vector3 &at = unit->getPosition();
        game::UnitSunlight &light = unit->getLightFlash();
        if (gameMap->isInsideInnerBounds(at.x, at.z) &&
            gameMap->isAreaAnySet(gameMap->scaledToObstacleX(at.x), gameMap->scaledToObstacleY(at.z), 0x10))
            light.setSunlight(Vector3(), 0);
        else
            light.setSunlight(sunlight, 1.0f);
        if (!game->isPaused())
            light.advance(elapsed);
        Vector3 direction;
        float strength = 0;
        light.evaluate(direction, strength);
        // Place 31.7: the direction and strength go to the unit's engine
        // model as its sunlight, then its second light value 1; the
        // engine's models have no directional light of their own yet.
        (void)direction, (void)strength;
    }
}

} // namespace ui
