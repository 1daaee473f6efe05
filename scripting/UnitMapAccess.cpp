#include "scripting/UnitMapAccess.h"

namespace game
{

// 7. The game map: until it joins, there is no map to ask.
bool hasGameMap(Game *)
{
    return false;
}

bool parseMapPosition(Game *, const char *, Vector3 *)
{
    return false;
}

void clampToMapInnerBounds(Game *, float &, float &)
{
}

float mapHeightAt(Game *, float, float)
{
    return 0.0f;
}

bool groundHeightInside(Game *, float, float, float &)
{
    return false;
}

int findCoverFrom(Game *, const Vector3 &, const Vector3 &, Vector3 &)
{
    return -1;
}

int isInsideBuildingArea(Game *, const Vector3 &)
{
    return -1;
}

int isCoveredFrom(Game *, const Vector3 &, const Unit *, const Vector3 &)
{
    return -1;
}

int distanceToCover(Game *, const Vector3 &)
{
    return -1;
}

} // namespace game
