// The directional light a unit's model gets: the terrain's sunlight (none
// inside buildings), pulled halfway towards a flash direction for a moment
// after the unit fires, so that the muzzle flash seems to light the model.
#pragma once
#include "core/Vector.h"

class FollowableObject;

namespace game
{

class UnitSunlight
{
  public:
    void clear() { *this = UnitSunlight(); }
    // The flash stays as it is.
    void setSunlight(const Vector3 &direction, float value)
    {
        baseDirection = direction;
        strength = value;
    }
    void startFlash(const Vector3 &direction, int rise, int hold, int fall)
    {
        flashDirection = direction;
        riseEnd = rise;
        holdEnd = rise + hold;
        fallEnd = rise + hold + fall;
        clock = 0;
    }
    // The muzzle flash of a unit turned by headingDegrees: from its front,
    // held 30 ms and gone over 60 more.
    void startMuzzleFlash(float headingDegrees);
    void advance(int elapsed) { clock += elapsed; }
    // The strength is never changed by the flash.
    void evaluate(Vector3 &direction, float &value) const;

  private:
    Vector3 baseDirection;
    float strength = 0;
    Vector3 flashDirection;
    int riseEnd = 0, holdEnd = 0, fallEnd = 0;
    int clock = 0;
};

// An ending eject effect lets go of the unit it followed.
void clearUnitEjectEffect(FollowableObject *followed);

} // namespace game
