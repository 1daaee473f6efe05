// What a visual effect follows: a game object's place and the offset of its
// centre from it.
#pragma once
#include "core/Vector.h"

class FollowableObject
{
  public:
    virtual ~FollowableObject() = default;
    virtual const Vector3 &getPosition() const = 0;
    virtual void getCentreOffset(Vector3 &offset) const = 0;
};
