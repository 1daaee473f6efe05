// What an effect follows: a game object's position and the offset of its
// centre (a unit's centre is its position raised by a height of its type).
#pragma once
#include "core/Vector.h"

class FollowableObject
{
  public:
    virtual ~FollowableObject() = default;
    virtual Vector3 getPosition() const = 0;
    virtual void getCentreOffset(Vector3 &offset) const = 0;
};
