/*
 * Blends a unit's sunlight direction towards a short muzzle flash according to the flash clock,
 * and detaches an ending eject effect from the unit it followed.
 */
#include "units/UnitSunlight.h"

#include "units/Unit.h"

#include <cmath>

namespace game
{

void UnitSunlight::startMuzzleFlash(float headingDegrees)
{
    const float a = headingDegrees * 0.017453292f;
    startFlash(Vector3(-std::sin(a), 0, -std::cos(a)), 0, 30, 60);
}

void UnitSunlight::evaluate(Vector3 &direction, float &value) const
{
    direction = baseDirection;
    value = strength;
    if (clock >= fallEnd)
        return;
    float weight = 1;
    if (clock < holdEnd)
        weight = clock < riseEnd ? float(clock) / float(riseEnd) : 1.0f;
    else
        weight = 1.0f - float(clock - holdEnd) / float(fallEnd - holdEnd);
    // Halving the weight limits the pull to halfway. With the 0/30/60 muzzle flash at clock 60,
    // weight is 0.5, so f is 0.25 and g 0.75.
    const float f = weight * 0.5f, g = 1.0f - f;
    direction = Vector3(baseDirection.x * g + flashDirection.x * f, baseDirection.y * g + flashDirection.y * f,
                        baseDirection.z * g + flashDirection.z * f);
}

void clearUnitEjectEffect(FollowableObject *followed)
{
    if (Unit *unit = dynamic_cast<Unit *>(followed))
        unit->setEjectVisualEffect(nullptr, 0);
}

} // namespace game
