#include "visual/TerrainMaterial.h"

#include "game/Game.h"
#include "game/GameScene.h"
#include "terrain/ColorMap.h"
#include "units/Unit.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"

int getTerrainMaterialAt(const game::GameMap *map, const Vector3 &position)
{
    if (map == nullptr || map->getAreaMap() == nullptr)
        return 0;
    const int col = map->scaledToObstacleX(position.x);
    const int row = map->scaledToObstacleY(position.z);
    return game::GameScene::getTerrainMaterialForPaletteSlot(map->getAreaMap()->getMaskedValue(col, row, 15));
}

bool isLineOfJumpClear(const game::Unit &unit, const Vector3 &target, const game::Game &game,
                       const Vector3 &proximity, float radius)
{
    return isLineOfJumpClear(game.getGameMap(), game.getGameScene(), unit.getPosition(), target, proximity, radius);
}

bool isLineOfJumpClear(const game::GameMap *map, const game::GameScene *scene, Vector3 from, Vector3 to,
                       const Vector3 &proximity, float radius)
{
    if (map == nullptr || scene == nullptr)
        return false;
    map->clampToInnerBounds(from.x, from.z);
    map->clampToInnerBounds(to.x, to.z);
    if (radius > 0 && !game::isPointNearSegment(proximity, from, to, radius))
        return false;
    const game::AreaMap *area = map->getAreaMap();
    for (int i = 1; i <= 9; ++i)
    {
        const float f = float(i) / 10.0f;
        const float x = f * from.x + (1 - f) * to.x, z = f * from.z + (1 - f) * to.z;
        if (!scene->isBlockedAtHeight(x, z, map->getScaledHeightAt(x, z) + 0.01f))
            continue;
        if (area != nullptr && area->isAnySet(map->scaledToObstacleX(x), map->scaledToObstacleY(z), 0x400))
            continue;
        return false;
    }
    return true;
}

bool isTerrainMaterialAt(const game::GameMap *map, const Vector3 &position, int material)
{
    return getTerrainMaterialAt(map, position) == material;
}
