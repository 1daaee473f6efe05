// A unit's flashlight: energy that drains while it shines and recharges in
// light, flicker when low, sway and impact jolts, and the light cone the AI
// asks whether a point is lit.
#pragma once
#include "core/Vector.h"
#include "terrain/ColorMap.h"

#include <functional>
#include <memory>

namespace game
{

class GameMap;
class Spotlight;
class Unit;

// A cone of 8 sectors whose reach is found by one ray each, at most once per
// sector between two placements.
class FlashlightCone final : public LightAmountSource
{
  public:
    // Hit distance of a ray, or a negative value for no hit.
    using RayTest = std::function<float(const Vector3 &origin, const Vector3 &direction, float range)>;

    FlashlightCone(float fullAngle, float range, Unit *owner);
    void setPositionAndDirection(const Vector3 &position, const Vector3 &direction);
    // 0 outside; else 1 - distance / range.
    float getLightAmount(const Vector3 &point, const RayTest &ray, float height);
    float getLightAmount(const Vector3 &position, IVrell3D_Terrain *terrain, float height) override;
    Unit *getLightOwner() override { return owner; }
    Unit *getOwner() const { return owner; }

  private:
    float halfAngle, range, rangeSquared;
    Unit *owner;
    Vector3 position, direction;
    float sectorDistance[8];
    bool sectorKnown[8];
};

// Where the flashlight reads the light level 0..1 it recharges by.
using FlashlightLightLevel = std::function<float(float x, float z)>;

// The light level of the map at a point (clamped into the map's inner
// area): the brightness map where a light brightened it clearly above the
// baked colour, else the darkest channel of the lit colour.
float flashlightLightLevelAt(const GameMap &map, float x, float z);

// Makes the spot light of type "flashlight" for the unit; null where the
// game shows no lights.
using FlashlightSpotMaker = std::function<std::unique_ptr<Spotlight>(Unit *unit)>;

class Flashlight
{
  public:
    // lightLevel may be empty (darkness); tick gives the game tick and
    // randomInt the game's random table.
    Flashlight(Unit *unit, FlashlightLightLevel lightLevel, std::function<int()> tick,
               std::function<int()> randomInt);
    ~Flashlight();
    Flashlight(const Flashlight &) = delete;
    Flashlight &operator=(const Flashlight &) = delete;

    void setUnit(Unit *unit);
    // The light shown while it shines; made anew at each switching on.
    void setSpotMaker(FlashlightSpotMaker maker) { spotMaker = std::move(maker); }
    void setOn(bool on);
    void toggle() { setOn(!isFlashlightOn()); }
    // False also switches off.
    void setOperable(bool operable);
    bool isFlashlightOn() const { return shining; }
    // Energy x 100 / energy max.
    int getFlashlightEnergy() const;
    // Percent, clamped to 0..2000.
    void setEnergy(int percent);
    float getEnergyRatio() const;
    bool isDepleted() const { return depleted; }
    int getRechargeRate() const { return rechargeRate; }
    void setRotation(float aimAngle);
    float getRotation() const { return aimAngle; }
    void setPitch(float value) { pitch = value; }
    void setLightOffset(float value) { lightOffset = value; }
    void setSwayFactor(float target);
    void setSwayTime(int period);
    void addImpact(float amount);
    // Once per game tick.
    void update(const Vector3 &position);
    // The interface's brightness for the next frame, and its application
    // (once a frame), which also draws the fake light.
    void setBrightness(float value) { requestedBrightness = value; }
    void applyBrightness();

    // What the spot light would show.
    const Vector3 &getColorMultiplier() const { return colorMultiplier; }
    const Vector3 &getLightDirection() const { return lightDirection; }
    const Vector3 &getLightPosition() const { return lightPosition; }
    // Where the last update placed it (the unit's shoulder, by the tick).
    const Vector3 &getPosition() const { return position; }
    const std::shared_ptr<FlashlightCone> &getCone() const { return cone; }
    float getSwayAmount() const { return swayAmount; }
    Spotlight *getSpotlight() const { return spotlight.get(); }

  private:
    void switchOff();
    int energyMax() const;
    int energyLow() const;
    void showColor();

    Unit *unit;
    FlashlightLightLevel lightLevel;
    std::function<int()> tick, randomInt;
    bool shining = false;
    Vector3 position;
    int energy;
    bool depleted = false;
    bool operable = true;
    float aimAngle = 0.0f, pitch = 0.0f, lightOffset = 0.0f;
    int rechargeRate = 0;
    std::shared_ptr<FlashlightCone> cone;
    float swayAmount = 0.0f, shakeAmount = 0.0f;
    int swayPhase = 0, shakePhase = 0, swayPeriod = 100, shakePeriod = 10;
    float impactAmount = 0.0f, impactDirection = 0.0f;
    Vector3 colorMultiplier = Vector3(1.0f, 1.0f, 1.0f);
    Vector3 lightDirection, lightPosition;
    FlashlightSpotMaker spotMaker;
    std::unique_ptr<Spotlight> spotlight;
    float requestedBrightness = 1.0f, appliedBrightness = 1.0f;
};

} // namespace game
