/*
 * Tests a ground point against a circle by squared distance, rim included, then picks the half by
 * dx's sign.
 */
#include "core/ClippedArea.h"

bool isInsideClippedArea(const Vector3 &point, const Vector3 &centre, float range, int clip)
{
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    const float squared = dx * dx + dz * dz;
    if (squared > range * range)
        return false;
    if (dx == 0.0f)
        return true;
    return dx < 0.0f ? (clip & 8) != 0 : (clip & 4) != 0;
}
