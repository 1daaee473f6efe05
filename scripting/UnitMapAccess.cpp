/*
 * Answers questions about ground height, cover, buildings and jump paths for positions in the
 * running mission. Each call looks the map up again through mapOf and keeps no state. World x and
 * z become obstacle grid columns and rows before the cover and area lookups. Where a function
 * returns an int, -1 means that the map data is not there, as distinct from 0 for a plain no.
 */
#include "scripting/UnitMapAccess.h"

#include "game/Game.h"
#include "game/GameScene.h"
#include "scripting/PositionTexts.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"

#include <algorithm>

namespace game
{

namespace
{
// The map of the running mission; none before its data is set.
const GameMap *mapOf(Game *game)
{
    const GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    // A map object without a heightmap width counts as no map, so callers need only one null test.
    return map != nullptr && map->getSizes().heightmapWidth > 0 ? map : nullptr;
}

const CoverMap *coverOf(const GameMap *map)
{
    return map != nullptr ? map->getCoverMap() : nullptr;
}
} // namespace

bool hasGameMap(Game *game)
{
    return mapOf(game) != nullptr;
}

// Hands the map to the overload that does the parsing, as null when there is none.
bool parseMapPosition(Game *game, const char *text, Vector3 *out)
{
    return parseMapPosition(mapOf(game), text, out);
}

// Without a map, x and z stay as they are.
void clampToMapInnerBounds(Game *game, float &x, float &z)
{
    if (const GameMap *map = mapOf(game))
        map->clampToInnerBounds(x, z);
}

float mapHeightAt(Game *game, float x, float z)
{
    const GameMap *map = mapOf(game);
    return map != nullptr ? map->getScaledHeightAt(x, z) : 0.0f;
}

// The height is written only when the result is true.
bool groundHeightInside(Game *game, float x, float z, float &height)
{
    const GameMap *map = mapOf(game);
    if (map == nullptr || !map->isInsideInnerBounds(x, z))
        return false;
    height = map->getScaledHeightAt(x, z);
    return true;
}

// Returns 1 with the cover spot written, or 0 with it untouched. A cell whose cover distance is
// 100 or more skips the search.
int findCoverFrom(Game *game, const Vector3 &from, const Vector3 &threat, Vector3 &cover)
{
    const GameMap *map = mapOf(game);
    const CoverMap *covers = coverOf(map);
    if (covers == nullptr)
        return -1;
    const int col = map->scaledToObstacleX(from.x), row = map->scaledToObstacleY(from.z);
    if (covers->getDistance(col, row) >= 100)
        return 0;
    int coverCol = col, coverRow = row;
    if (!covers->findCover(col, row, map->scaledToObstacleX(threat.x), map->scaledToObstacleY(threat.z), coverCol,
                           coverRow))
        return 0;
    cover.x = map->obstacleToScaledX(coverCol);
    cover.z = map->obstacleToScaledY(coverRow);
    cover.y = map->getScaledHeightAt(cover.x, cover.z);
    return 1;
}

int isInsideBuildingArea(Game *game, const Vector3 &position)
{
    const GameMap *map = mapOf(game);
    if (map == nullptr)
        return -1;
    if (!map->isInsideInnerBounds(position.x, position.z))
        return 0;
    return map->isAreaAnySet(map->scaledToObstacleX(position.x), map->scaledToObstacleY(position.z), 16) ? 1 : 0;
}

// The target pointer only selects the question, and its place comes from targetPosition. With
// null, cover on any side in the mask is enough.
int isCoveredFrom(Game *game, const Vector3 &position, const Unit *target, const Vector3 &targetPosition)
{
    const GameMap *map = mapOf(game);
    const CoverMap *covers = coverOf(map);
    if (covers == nullptr)
        return -1;
    const int col = map->scaledToObstacleX(position.x), row = map->scaledToObstacleY(position.z);
    if (target != nullptr)
        return covers->isCoveredFrom(col, row, map->scaledToObstacleX(targetPosition.x),
                                     map->scaledToObstacleY(targetPosition.z))
                   ? 1
                   : 0;
    return covers->hasAnyCoverSide(15, col, row) ? 1 : 0;
}

int distanceToCover(Game *game, const Vector3 &position)
{
    const GameMap *map = mapOf(game);
    const CoverMap *covers = coverOf(map);
    if (covers == nullptr || map->getSizes().obstacleWidth <= 0)
        return -1;
    // Capped at 120 cells, then scaled by the cell width and truncated: a map 512 wide with 1024
    // cells has cells of 0.5, so 31 cells give 15.
    const int c = std::min(
        covers->getDistance(map->scaledToObstacleX(position.x), map->scaledToObstacleY(position.z)), 120);
    return int(map->getSizes().scaledSizeX / float(map->getSizes().obstacleWidth) * float(c));
}

// With a positive radius, the path must also pass within it of the near point. Both ends are first
// pulled inside the map's inner bounds.
bool isLineOfJumpClear(Game *game, const Unit &unit, const Vector3 &target, const Vector3 &near, float radius)
{
    if (!hasGameMap(game))
        return false;
    const GameMap &map = *game->getGameMap();
    Vector3 from = unit.getPosition(), to = target;
    map.clampToInnerBounds(from.x, from.z);
    map.clampToInnerBounds(to.x, to.z);
    if (radius > 0 && !isPointNearSegment(near, from, to, radius))
        return false;
    const GameScene *scene = game->getGameScene();
    for (int i = 1; i <= 9; ++i)
    {
        // Nine samples run from the target's side back to the unit and leave out both ends: for x
        // from 0 to 10, they go from 9 down to 1.
        const float f = float(i) / 10.0f;
        const float x = f * from.x + (1 - f) * to.x, z = f * from.z + (1 - f) * to.z;
        const bool blocked = scene != nullptr && scene->isBlockedAtHeight(x, z, map.getScaledHeightAt(x, z) + 0.01f);
        // A blocked sample still passes when its cell has the 0x400 flag; without a scene, no
        // sample is blocked.
        if (blocked && !map.isAreaAnySet(map.scaledToObstacleX(x), map.scaledToObstacleY(z), 0x400))
            return false;
    }
    return true;
}

} // namespace game
