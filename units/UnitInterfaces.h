// The small interfaces a unit offers to the rest of the game: an aim target
// (also projectiles) and a type tag for the ray trace.
#pragma once
#include "core/Vector.h"

class VisualObject;

namespace game
{

class IAimTarget
{
  public:
    virtual ~IAimTarget() = default;
    virtual const Vector3 &getPosition() const = 0;
    virtual Vector3 getAimOffset() const = 0;
};

// A static record per class; its address tells the classes apart.
struct TypeTag
{
    const char *className;
};

class ITypeTagged
{
  public:
    virtual ~ITypeTagged() = default;
    virtual const TypeTag *getTypeTag() const = 0;
};

} // namespace game
