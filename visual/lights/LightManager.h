// The lights of one mission: the point lights that the engine terrain shows
// and game logic asks about, the building lights, the scripted lighting and
// shadow-casting lights with their one engine spot and four shadow lights,
// and the light colour modifiers of the building models.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class IVrell3D_Model;
class IVrell3D_Spot;

namespace game
{

class BrightnessMap;
class LightColorModifierSet;
class LightManagerImpl;
class Terrain;
class UnifiedHandleResolver;

struct LightColor
{
    float r = 0, g = 0, b = 0;
    constexpr LightColor() = default;
    constexpr LightColor(float r, float g, float b) : r(r), g(g), b(b) {}
    LightColor operator*(float f) const { return LightColor(r * f, g * f, b * f); }
    bool operator==(const LightColor &) const = default;
};

// One slot of the point-light array, and the record callers fill to add a
// light (position, range, colour and the candidate rectangle).
struct PointLight
{
    // In use, no engine light, a random flicker phase.
    PointLight();

    Vector3 position;
    float range = 0;
    LightColor colour;
    // On the ground plane: a query point outside it (widened by the query's
    // extra range) is not lit by this light.
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    int engineLight = -1;
    Vector3 referencePosition; // where the rectangle was last moved to
    float referenceRange = 0;  // the range it was last scaled for
    uint8_t inUse = 1;
    uint8_t callerByte = 0; // the adder's own mark; not read here
    uint8_t attached = 0;
    uint8_t fire = 0; // a fire colour: the light flickers
    int flickerTime = 0;
};

// What getLighting found: up to five lights, strongest first. A new one
// holds no lights and black.
struct LightingResult
{
    LightColor colour;
    int16_t engineLights[5] = {-1, -1, -1, -1, -1};
    int16_t lightIndices[5] = {-1, -1, -1, -1, -1};
};

// What a script fills before "addLight".
struct LightProperties
{
    enum Type
    {
        Lighting = 0,
        ShadowCaster = 1
    };
    int type = Lighting;
    float range = 0;
    float fov = 0; // radians
    float height = 0;
    float angleX = 0; // radians, the tilt about the x axis
    float strength = 0.2f;
    LightColor colour{1, 1, 1};
    int group = 0;
    int priority = 1;
    std::string texture;
    std::string coneTexture;
    std::string model;
    bool blink = false;
    int blinkTime = 0; // ms
    bool rotate = false;
    float rotateRange = 0; // turns
    int rotateTime = 0;    // ms
    bool fade = false;
    int fadeTime = 0; // ms
    float cone = 0;
    float spotValue = 5;
    bool shadows = true;
    bool disableObjectRendering = false;
    float sourceHeight = 0.2f;
    // Fractions of the range.
    float minPlaneX = 0, minPlaneY = 0, maxPlaneX = 1, maxPlaneY = 1;
    int lightingModelType = 1;
    bool lightingModelFade = true;
};

class LightManager
{
  public:
    static constexpr UnifiedHandle handleBase = UnifiedHandle(0x58000000);

    // Takes "render_max_pointlights" as the lights per query when it is
    // 1..5. Any of the engine objects, the map and the terrain may be null.
    LightManager(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *engineTerrain,
                 BrightnessMap *brightnessMap, Terrain *terrain);
    ~LightManager();
    LightManager(const LightManager &) = delete;
    LightManager &operator=(const LightManager &) = delete;

    // [options] The shadows level also sets the shadow lights per point: 4
    // from 100, 3 from 50, else 0.
    void setShadowsLevel(int level);
    void setLightingLevel(int level);
    int getShadowsLevel() const;
    int getLightingLevel() const;
    static int getShadowLightsPerPoint();
    // Ignored outside 1..5.
    void setMaxPointLights(int count);
    int getMaxPointLights() const;
    // Kept for the callers that read it back; nothing here uses it.
    void setColormapBrightness(const LightColor &colour);
    LightColor getColormapBrightness() const;
    LightColorModifierSet &getLightColorModifiers();

    // [point lights] Index-based operations ignore indices out of range.
    // A slot freed by removePointLight is reused, clean, by the next add.
    int addPointLight(const PointLight &light);
    void setPointLightPosition(int index, const Vector3 &position);
    void setPointLightRange(int index, float range);
    // The fire flag is not looked at again.
    void setPointLightColor(int index, const LightColor &colour);
    void removePointLight(int index);
    // Empties the array (later lights get new slots); the building lights
    // stay.
    void removeAllPointLights();
    int getPointLightCount() const;
    // Null out of range; free slots too.
    const PointLight *getPointLight(int index) const;

    // [handles] 0x58000000 + slot index.
    static int getLightIndexFromHandle(UnifiedHandle handle) { return int(handle - handleBase); }
    bool doesLightExist(UnifiedHandle handle) const;
    // (0, 0, 0) for a bad handle.
    Vector3 getLightPosition(UnifiedHandle handle) const;
    void setLightPosition(UnifiedHandle handle, const Vector3 &position);
    // 0 when there is none.
    UnifiedHandle getFirstLightHandle() const;
    UnifiedHandle getNextLightHandle(UnifiedHandle handle) const;
    UnifiedHandle findClosestLight(const Vector3 &position) const;
    UnifiedHandle findClosestDetachedLight(const Vector3 &position) const;
    // The light follows the object (raised 1.5) every frame, and turns
    // black once the object is gone.
    void attachLightToObject(UnifiedHandle light, UnifiedHandle object);
    // Point lights carry no editor identity.
    UnifiedHandle findLightByEditorHandle(int64_t) const { return 0; }

    // [queries] The lights that reach the position (or the model, whose
    // box is tested when given), strongest first, at most max point lights.
    // The caller's colour stays, dimmed by the strongest light's share.
    // The two flags have no effect.
    const LightingResult &getLighting(const Vector3 &position, LightingResult &result, float extraRange, bool,
                                      bool, IVrell3D_Model *model) const;
    // The result's lights summed at the position, each component 0.01..0.99.
    LightColor getLightingColor(const Vector3 &position, const LightingResult &result) const;

    // [buildings] Building lights have no slot and no handle.
    void addBuildingLight(const Vector3 &position, const LightColor &colour, float range);
    int getBuildingLightCount() const;
    // Lights each "OuterWall" and "BuildingRoof" object of the model by its
    // nearest building lights.
    void assignBuildingLights(IVrell3D_Model *building);
    // A building model that goes: its modifier entries go too.
    void forgetBuildingModel(IVrell3D_Model *building);

    // [per frame] The lighting spot, the shadow casters, flicker and
    // attachments; resolver may be null (then every attachment's object is
    // gone).
    void update(const Vector3 &viewPosition, int frameMilliseconds, const UnifiedHandleResolver *resolver);
    // The step of update that moves attached lights; locate answers whether
    // the object exists and where.
    void updateAttachments(const std::function<bool(UnifiedHandle, Vector3 &)> &locate);

    // [scripted lights and shadow casters]
    void addScriptLight(const Vector3 &position, float angleY, const LightProperties &properties);
    void setLightGroupEnabled(int group, bool enabled);
    bool isLightGroupEnabled(int group) const;
    // Process-wide; cull range 30 and fade-out 20 at start.
    static void setLightingSpotCullRange(float range);
    static void setLightingSpotFadeoutRange(float range);
    static float getLightingSpotCullRange();
    static float getLightingSpotFadeoutRange();
    void updateLightingSpot(const Vector3 &viewPosition, int frameMilliseconds);
    void updateShadowCasters();
    // How much the point lies in the chosen shadow casters' areas, 0..1.
    float getShadowAmount(const Vector3 &position) const;
    int getActiveLightingLightCount() const;
    int getActiveShadowCasterCount() const;
    // The active lighting light the spot was given last frame (-1 none),
    // and the caster shadow light i holds (-1 none).
    int getLightingSpotLight() const;
    int getShadowLightCaster(int shadowLight) const;
    // Null without an engine terrain.
    IVrell3D_Spot *getLightingSpot() const;
    IVrell3D_Spot *getShadowLight(int index) const;

  private:
    std::unique_ptr<LightManagerImpl> impl;
};

// Half the ground-plane diagonal of the model's box; 0 without a model.
float getModelLightingRadius(IVrell3D_Model *model);

// The blink, fade and rotation of a scripted light at its timers.
float getScriptLightBlinkFactor(const LightProperties &properties, int blinkTimer);
float getScriptLightFadeFactor(const LightProperties &properties, int fadeTimer);
float getScriptLightRotation(const LightProperties &properties, float angleY, int rotateTimer);

} // namespace game
