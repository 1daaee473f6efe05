/*
 * Turns the text parameters of commands into numbers and map points, refusing malformed input by
 * returning false. parseMapPosition builds on parsePositionPair and brings both notations to world
 * coordinates before one shared bounds check. parseVector3 stands apart and knows nothing of a
 * map. Results can be partly written when a parser fails, so callers should read them after true
 * alone; parseMapPosition writes its point last.
 */
#include "scripting/PositionTexts.h"

#include "terrain/GameMap.h"

#include "core/Conversion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

bool parsePositionPair(const char *text, int *x, int *y, bool *worldFlag, float *worldX, float *worldY)
{
    if (!text || std::strlen(text) > 79)
        return false;
    *worldFlag = false;
    if (text[0] == 's' && text[1] == ',')
    {
        *worldFlag = true;
        // Skipping the marker makes the search below find the comma between the two numbers:
        // "s,10,20" splits into "10" and "20".
        text += 2;
    }
    const char *comma = std::strchr(text, ',');
    if (!comma)
        return false;
    std::string first(text, comma);
    std::string second(comma + 1);
    if (*worldFlag)
    {
        *worldX = std::strtof(first.c_str(), nullptr);
        *worldY = std::strtof(second.c_str(), nullptr);
        // "nan" and "inf" read as numbers but are no place on any map.
        return std::isfinite(*worldX) && std::isfinite(*worldY);
    }
    *x = stringToInt(first.c_str());
    if (getStringToIntError())
        return false;
    *y = stringToInt(second.c_str());
    return !getStringToIntError();
}

bool parseVector3(const char *text, Vector3 *result)
{
    if (!text || std::strlen(text) >= 64)
        return false;
    const char *first = std::strchr(text, ',');
    const char *second = first ? std::strchr(first + 1, ',') : nullptr;
    // Components that would stay unread refuse the text.
    if (!second)
        return false;
    result->x = std::strtof(std::string(text, first).c_str(), nullptr);
    result->y = std::strtof(std::string(first + 1, second).c_str(), nullptr);
    // Reading stops at the first character that is no part of a number, so "1,2,3,4" gives z = 3.
    result->z = std::strtof(second + 1, nullptr);
    return std::isfinite(result->x) && std::isfinite(result->y) && std::isfinite(result->z);
}

bool parseMapPosition(const GameMap *map, const char *text, Vector3 *out)
{
    if (map == nullptr || text == nullptr)
        return false;
    int cellX = 0, cellY = 0;
    bool world = false;
    float worldX = 0.0f, worldZ = 0.0f;
    if (!parsePositionPair(text, &cellX, &cellY, &world, &worldX, &worldZ))
        return false;
    const GameMapSizes &sizes = map->getSizes();
    if (!world)
    {
        if (cellX < 1 || cellY < 1)
            return false;
        // The half moves from the cell's edge to its centre, and rows run against z. With a size
        // of 100 and a scale of 2, cell 50,50 gives (1, 1) and cell 50,51 gives (1, -1).
        worldX = (float(cellX - sizes.heightmapWidth / 2) + 0.5f) * sizes.scaleX;
        worldZ = (float(sizes.heightmapHeight / 2 - cellY) + 0.5f) * sizes.scaleY;
    }
    if (!map->isInsideScaledBounds(worldX, worldZ))
        return false;
    *out = Vector3(worldX, 0.0f, worldZ);
    return true;
}

} // namespace game
