// The small interfaces a unit offers to the rest of the game: an aim target
// (also projectiles), a type tag for the ray trace, and the animator's view.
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

class IAnimatedObject
{
  public:
    virtual ~IAnimatedObject() = default;
    virtual VisualObject *getVisualObject() const = 0;
    virtual void setAnimation(int animation) = 0;
    virtual int getAnimation() const = 0;
    // Index 0..2.
    virtual void setBlendAnimation(int index, int animation) = 0;
    virtual int getBlendAnimation(int index) const = 0;
    virtual void setAnimationSpeedFactor(float factor) = 0;
    virtual float getAnimationSpeedFactor() const = 0;
};

} // namespace game
