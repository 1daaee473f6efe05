/*
 * Turns a position into an obstacle-grid cell, reads the low four bits of the area map there and
 * translates them through the scene's palette. The comparison uses the same lookup, so material 0
 * also matches without a map.
 */
#include "visual/TerrainMaterial.h"

#include "game/GameScene.h"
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

bool isTerrainMaterialAt(const game::GameMap *map, const Vector3 &position, int material)
{
    return getTerrainMaterialAt(map, position) == material;
}
