// What the animator plays on: a unit's visual object with the animation
// state the unit keeps (units implement it).
#pragma once

class VisualObject;

class IAnimatable
{
  public:
    virtual ~IAnimatable() = default;
    virtual VisualObject *getVisualObject() = 0;
    virtual void setAnimation(int id) = 0;
    virtual int getAnimation() = 0;
    virtual void setBlendAnimation(int slot, int id) = 0;
    virtual int getBlendAnimation(int slot) = 0;
    virtual void setAnimationSpeedFactor(float factor) = 0;
    virtual float getAnimationSpeedFactor() = 0;
};
