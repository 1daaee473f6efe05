// The sunlight of the units' models, once a frame: the map's light, none
// indoors, eased in and out as a unit crosses (for units that take the map's
// lighting).
#include "ui/GameUI.h"

#include "core/LinkedList.h"
#include "game/Game.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/models/VisualObject.h"

namespace ui
{

void GameUI::runUnitSunlight(int elapsed)
{
    if (game == nullptr || game->getUnitList() == nullptr || gameMap == nullptr)
        return;
    const float *sun = terrain ? terrain->getSunlightDirection() : nullptr;
    const Vector3 sunlight = sun != nullptr ? Vector3(sun[0], sun[1], sun[2]) : Vector3(0, -1, 0);
    // Only the units the last tick handled as near take this step.
    LinkedListIterator it(game->getUnitList()->getAllUnits());
    while (it.hasNext())
    {
        game::Unit *unit = static_cast<game::Unit *>(it.next());
        if (!unit->isActive() || !unit->isNear() || unit->getVisualObject() == nullptr ||
            !unit->isFakeShadowAndMapLighting())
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
        if (IVrell3D_Model *model = unit->getVisualObject()->getVisualObjectModel())
        {
            model->setSunlight(direction, strength);
            model->setSunlightFactor(1.0f);
        }
    }
}

} // namespace ui
