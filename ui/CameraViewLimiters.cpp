/*
 * Bounds a camera on the ground by the units a client still has in play. getCorrection rebuilds
 * the bounding rectangle from the unit list on each call, so nothing goes stale, and isAllowed
 * asks it for the move and accepts a negligible one.
 */
#include "ui/CameraViewLimiters.h"

#include "core/LinkedList.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <cmath>

namespace ui
{

namespace
{
constexpr float allowedMargin = 100.0f;
} // namespace

const ICameraPositionLimiter &getFreeCameraViewLimiter()
{
    static const FreeCameraViewLimiter limiter;
    return limiter;
}

bool OwnedUnitsCameraViewLimiter::isAllowed(const Vector3 &position) const
{
    Vector3 c;
    getCorrection(position, c);
    return std::fabs(c.x) <= 0.001f && std::fabs(c.y) <= 0.001f && std::fabs(c.z) <= 0.001f;
}

void OwnedUnitsCameraViewLimiter::getCorrection(const Vector3 &p, Vector3 &correction) const
{
    float minX = p.x, maxX = p.x, minZ = p.z, maxZ = p.z;
    bool first = true;
    LinkedList *owned = units != nullptr ? units->getOwnedUnits(client) : nullptr;
    if (owned != nullptr)
    {
        LinkedListIterator it(owned);
        while (it.hasNext())
        {
            const auto *unit = static_cast<const game::Unit *>(it.next());
            if (!unit->isActive() || unit->isDestroyed())
                continue;
            const Vector3 &at = unit->getPosition();
            // The first living unit replaces the starting values, which are the tested point
            // itself; kept in, that point would stretch the box and always count as inside.
            if (first)
            {
                minX = maxX = at.x;
                minZ = maxZ = at.z;
                first = false;
                continue;
            }
            minX = std::fmin(minX, at.x);
            maxX = std::fmax(maxX, at.x);
            minZ = std::fmin(minZ, at.z);
            maxZ = std::fmax(maxZ, at.z);
        }
    }
    // With units from x 0 to 50 the range is -100 to 150, so a point at 180 gets a correction of
    // -30.
    const float lowX = minX - allowedMargin, highX = maxX + allowedMargin;
    const float lowZ = minZ - allowedMargin, highZ = maxZ + allowedMargin;
    correction = Vector3();
    if (lowX > p.x)
        correction.x = lowX - p.x;
    if (p.x > highX)
        correction.x = highX - p.x;
    if (lowZ > p.z)
        correction.z = lowZ - p.z;
    if (p.z > highZ)
        correction.z = highZ - p.z;
}

} // namespace ui
