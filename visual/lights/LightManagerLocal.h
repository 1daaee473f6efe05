// The light manager's hidden state, shared by its point-light and its
// scripted-light source files.
#pragma once
#include "visual/lights/LightColorModifierSet.h"
#include "visual/lights/LightManager.h"

#include <map>
#include <memory>
#include <vector>

class IVrell3D_Camera;
class IVrell3D_Texture;

namespace game
{

struct BuildingLight
{
    Vector3 position;
    LightColor colour;
    float range = 0;
    int engineLight = -1;
};

struct LightAttachment
{
    UnifiedHandle light = 0;
    UnifiedHandle object = 0;
};

// Released through the engine when the last holder lets go.
using SharedTexture = std::shared_ptr<IVrell3D_Texture>;

struct ScriptLight
{
    Vector3 position; // raised by the height (and 0.1 more for casters)
    float angleY = 0;
    LightProperties properties;
    int blinkTimer = 0, rotateTimer = 0, fadeTimer = 0;
    float shadowWeight = 1;
    float shadowFade = 1;
    float baseFade = 0;
    SharedTexture texture, coneTexture;
    IVrell3D_Model *model = nullptr; // owned
    bool registered = false;         // its footprint is in the brightness map
};

class LightManagerImpl
{
  public:
    LightManagerImpl(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *engineTerrain,
                     BrightnessMap *brightnessMap, Terrain *terrain);
    ~LightManagerImpl();

    bool validIndex(int index) const { return index >= 0 && index < int(pointLights.size()); }
    bool usedIndex(int index) const { return validIndex(index) && pointLights[size_t(index)].inUse != 0; }
    void relightRegion(const PointLight &light);
    void setEngineColor(int engineLight, const LightColor &colour);
    UnifiedHandle findClosest(const Vector3 &position, bool detachedOnly) const;

    // [scripted]
    Vector3 direction(const ScriptLight &light) const;
    void registerLight(ScriptLight &light, bool add);
    void rebuildActiveLists();
    float visibleArea(const ScriptLight &caster, float brightness) const;
    void casterRectangle(const ScriptLight &caster, float &minX, float &minZ, float &maxX, float &maxZ) const;

    IVrell3D *engine;
    IVrell3D_Scene *scene;
    IVrell3D_Terrain *engineTerrain;
    std::vector<ScriptLight *> activeLightingLights;
    std::map<int, std::vector<ScriptLight *>> lightingLightsByGroup;
    std::vector<ScriptLight *> activeShadowCasters;
    std::map<int, std::vector<ScriptLight *>> shadowCastersByGroup;
    std::vector<int> enabledGroups;
    std::vector<std::unique_ptr<ScriptLight>> scriptLights; // every one added, owned
    std::vector<BuildingLight> buildingLights;
    std::shared_ptr<IVrell3D_Spot> lightingSpot;
    int lightingSpotLight = -1;
    std::shared_ptr<IVrell3D_Spot> shadowLights[4];
    int shadowCasters[4] = {-1, -1, -1, -1};
    int shadowsLevel = 100;
    int lightingLevel = 100;
    std::vector<PointLight> pointLights;
    // The slots' rectangles side by side, for the query's first pass; a free
    // slot's rectangle holds no point.
    std::vector<float> rectMinX, rectMinZ, rectMaxX, rectMaxZ;
    void syncRectangle(int index);
    // Engine lights of point lights dropped by removeAllPointLights, black,
    // for the next new slots (the building lights keep their numbers).
    std::vector<int> spareEngineLights;
    LightColor colormapBrightness{1, 1, 1};
    LightColorModifierSet lightColorModifiers;
    IVrell3D_Camera *camera = nullptr;
    BrightnessMap *brightnessMap;
    Terrain *terrain;
    int maxPointLights = 5;
    std::vector<LightAttachment> attachments;
};

} // namespace game
