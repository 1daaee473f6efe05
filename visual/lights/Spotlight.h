// A directed light that follows a game object: an engine spot that projects
// a texture, a fake light (a textured quad on the ground under it), or
// both, chosen by a built-in type name at creation. Flashlights, muzzle
// flashes, explosion glows and the halos of players and items are ones.
#pragma once
#include "core/Vector.h"
#include "visual/lights/LightManager.h"

#include <memory>
#include <string>

class IVrell3D;
class IVrell3D_Model;
class IVrell3D_Scene;
class IVrell3D_Spot;
class IVrell3D_Terrain;

namespace game
{

class SpotlightImpl;

// A spot type record scripts register ("spotTypeAdd" ... "spotTypeAddDone").
// Creation by name reads only the built-in names.
struct SpotType
{
    std::string name;
    std::string texture;
    std::string coneTexture;
    float fov = 50;
    float coneFov = 40;
    float range = 20;
    int type = 3; // 0 none, 1 flat, 2 point, 3 directional
    float coneMultiplier = 0.3f;
    std::string model;
    bool shadows = true;
    bool fade = true;
    bool noShadowFromOrigin = true;
    bool fakelight = false;
    float fadeRange = 10;
    bool scissor = true;
    Vector3 direction{0, -1, 0.001f};
    Vector3 positionOffset;
    LightColor colorMultiplier{1, 1, 1};
    LightColor fakelightColor{1, 1, 1};
    // 0 none, 1 explosion, 2 electric flow, 3 flamethrower, 4 muzzle, 5
    // flamer muzzle, 6 script
    int flashType = 0;
    std::string flashScript;
    std::string lowDetailVersion;
};

class Spotlight
{
  public:
    enum FlashType
    {
        FlashNone = 0,
        FlashExplosion = 1,
        FlashElectricFlow = 2,
        FlashFlamethrower = 3,
        FlashMuzzle = 4,
        FlashFlamerMuzzle = 5
    };

    // Fake lights a unit carries (its weapon flashes and its halo) ride
    // at the flash spot's height above the unit's feet: a fake light fades
    // by its height above the ground and shows nothing below 1.5.
    static constexpr float carriedHeight = 2.8f;

    // An unknown type name, or a texture that cannot be loaded, gives a
    // spotlight that shows nothing. "lighting_level" 50 or less makes the
    // flashes fake lights.
    Spotlight(IVrell3D *engine, IVrell3D_Terrain *engineTerrain, IVrell3D_Scene *scene, IVrell3D_Model *carrier,
              const std::string &type);
    ~Spotlight();
    Spotlight(const Spotlight &) = delete;
    Spotlight &operator=(const Spotlight &) = delete;

    void setPosition(const Vector3 &position);
    void setFakelightPosition(const Vector3 &position);
    // Only with an engine spot.
    void setDirection(const Vector3 &direction);
    void setColorMultiplier(const LightColor &colour);
    void setFakelightRangeAndColor(float range, const LightColor &colour);
    // The fake colour becomes the base colour times the factor.
    void setFakelightBrightness(float factor);
    // Draws the fake light on the ground for this frame; once a frame,
    // after placing it.
    void updateFakelight();
    void setFlashTime(int milliseconds);
    void updateFlash(int frameMilliseconds);

    // 0 fake light only, 1 engine spot.
    int getLightMode() const;
    bool isFakelightOn() const;
    float getFakelightRange() const;
    LightColor getFakelightColor() const;
    int getFlashType() const;
    int getFlashTime() const;
    Vector3 getPosition() const;
    // Null for fake-only lights.
    IVrell3D_Spot *getSpot() const;
    IVrell3D_Model *getFlareModel() const;

    // [type registry] Process-wide.
    static void addNewType(const std::string &name);
    // The record being added; null when none is.
    static SpotType *getAddingSpotTypeProperties();
    static void addNewTypeDone();
    static int getSpotTypeCount();
    static const SpotType *getSpotType(int index);

  private:
    std::unique_ptr<SpotlightImpl> impl;
};

} // namespace game
