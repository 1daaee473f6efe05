// Something whose position the area trigger tree listens to (a unit).
#pragma once
#include "core/Vector.h"

class IUnitPositionSource
{
  public:
    virtual ~IUnitPositionSource() = default;
    // Named apart from the aim target's getPosition, which units also have.
    virtual Vector3 getTrackedPosition() const = 0;
    // The search margin around the position; 0 for units.
    virtual float getValue() const = 0;
};
