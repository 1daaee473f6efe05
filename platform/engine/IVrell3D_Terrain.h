// The engine's terrain of a mission: the ground as triangles over the
// heightmap (the same triangles the physics cooker makes, so units stand
// where physics has the ground), the floor heights under buildings, and the
// obstacle and area grids the game hands over for the engine's own use.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct Vrell3D_RayHit;
struct Vrell3D_Color;
class IVrell3D_Material;
class IVrell3D_Model;
class IVrell3D_Texture;

// An object instance met by a ray: model and instance number.
struct Vrell3D_TerrainObjectHit
{
    int model = -1, instance = -1;
    float distance = 0;
    Vector3 position;
    Vector3 normal;
};

// A ray through the terrain: the ground, and the two nearest objects by
// distance.
struct Vrell3D_TerrainTrace
{
    bool groundHit = false;
    float groundDistance = 0;
    Vector3 groundPosition;
    Vector3 groundNormal;
    int objectHits = 0;
    Vrell3D_TerrainObjectHit objects[2];
};

// What the terrain keeps of one instance of an object model.
struct Vrell3D_TerrainInstance
{
    Vector3 position;
    Quaternion rotation;
    float color[3] = {1, 1, 1};
    bool hidden = false;
    bool removed = false;
    int16_t lights[5] = {-1, -1, -1, -1, -1};
    bool firstFlag = false;
    bool secondFlag = true;
    float extraColor[3] = {};
    float extraColorFactor = 0;
    float damageFade = 1; // 1: the damaged model does not show
};

// What an engine spot light or shadow light was last told. Spot lights
// project their texture; shadow lights darken their rectangle where what
// stands between them and it hides them.
struct Vrell3D_SpotState
{
    bool enabled = false;
    Vector3 position;
    Vector3 direction{0, 0, 1};
    float fov = 90;     // degrees
    float coneFov = 40; // degrees
    float range = 10;
    float secondDistance = 0;
    IVrell3D_Texture *texture = nullptr; // kept, not owned
    IVrell3D_Texture *coneTexture = nullptr;
    int type = 1; // 1 flat, 2 point
    // 0 fade, 1 cone, 2 shadows, 3 a fourth switch the stand-in only keeps.
    bool features[4] = {};
    float colour[3] = {1, 1, 1};
    float coneMultiplier = 0;
    float spotValue = 0;
    IVrell3D_Model *model = nullptr; // the carrier, or the light's own model
    // Shadow lights: the fade colour and its factor, the shadow rectangle
    // (light-relative x and z) at a height, whether objects cast into it.
    float fadeColour[3] = {1, 1, 1};
    float fadeFactor = 0;
    float rectangle[4] = {};
    float rectangleHeight = 0;
    bool renderObjects = true;
};

class IVrell3D_Spot
{
  public:
    virtual void setEnabled(bool enabled) = 0;
    virtual void setPosition(const Vector3 &position) = 0;
    virtual void setDirection(const Vector3 &direction) = 0;
    // The rotation that turns the forward axis (0, 0, 1) onto the direction.
    virtual Quaternion getOrientation() const = 0;
    virtual void setFov(float degrees) = 0;
    virtual void setConeFov(float degrees) = 0;
    virtual void setRange(float range) = 0;
    virtual void setSecondDistance(float distance) = 0;
    virtual void setTexture(IVrell3D_Texture *texture) = 0;
    virtual void setConeTexture(IVrell3D_Texture *texture) = 0;
    virtual void setType(int type) = 0;
    virtual void setFeature(int feature, bool on) = 0;
    virtual void setColor(float r, float g, float b) = 0;
    virtual void setConeMultiplier(float multiplier) = 0;
    virtual void setSpotValue(float value) = 0;
    virtual void setModel(IVrell3D_Model *model) = 0;
    virtual void setFade(float r, float g, float b, float factor) = 0;
    virtual void setShadowRectangle(float minX, float minZ, float maxX, float maxZ, float height) = 0;
    virtual void setRenderObjects(bool render) = 0;
    virtual const Vrell3D_SpotState &getState() const = 0;
    virtual ~IVrell3D_Spot() = default;
};

// A textured quad on the ground under a fake light, for the next frame.
struct Vrell3D_FakeLightDraw
{
    IVrell3D_Texture *texture = nullptr; // as asked: the draw holds its pixels
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float colour[3] = {};
};

// A unit's blob shadow on the ground, for the next frame.
struct Vrell3D_TerrainShadowDraw
{
    Vector3 point;
    float yaw = 0;               // radians about the vertical
    float width = 0, depth = 0;  // along the shadow's own x and z
    float strength = 0;          // 0..1, the darkening at its middle
};

// The terrain's light drawing: spot and shadow lights, fake lights, blob
// shadows and the sun.
class IVrell3D_TerrainRenderer
{
  public:
    // The spot goes from the renderer when the last holder lets it go (also
    // after the terrain itself went).
    virtual std::shared_ptr<IVrell3D_Spot> createSpot() = 0;
    virtual std::shared_ptr<IVrell3D_Spot> createShadowLight() = 0;
    // The spot lights, then the shadow lights, alive now.
    virtual int getSpotCount() const = 0;
    virtual int getShadowLightCount() const = 0;
    virtual const IVrell3D_Spot *getSpot(int index) const = 0;
    virtual const IVrell3D_Spot *getShadowLight(int index) const = 0;
    virtual void drawFakeLight(IVrell3D_Texture *texture, float minX, float minZ, float maxX, float maxZ,
                               float r, float g, float b) = 0;
    // Those asked since the last rendered frame.
    virtual const std::vector<Vrell3D_FakeLightDraw> &getFakeLightDraws() const = 0;
    // A soft dark ellipse laid on the ground round the point, darkest at
    // its middle; nothing for a strength of 0 or less or a size of none.
    virtual void drawTerrainShadow(const Vector3 &point, float yaw, float width, float depth, float strength) = 0;
    // Those asked since the last rendered frame.
    virtual const std::vector<Vrell3D_TerrainShadowDraw> &getTerrainShadowDraws() const = 0;
    virtual void setSunlight(bool enabled, const Vector3 &direction, float r, float g, float b) = 0;
    // Letterbox bars for cinematics; the stand-in records the switch.
    virtual void setMovieAspectRatio(bool on) = 0;
    virtual bool isMovieAspectRatio() const = 0;

  protected:
    virtual ~IVrell3D_TerrainRenderer() = default;
};

// A point light of the terrain as last set.
struct Vrell3D_TerrainLight
{
    Vector3 position;
    float range = 0;
    float colour[3] = {};
};

// A decal of the terrain's decal system: the material it shows, its slot
// and the slot's generation, so a handle kept after the decal went names
// nothing (and never the decal that took its slot).
struct Vrell3D_DecalHandle
{
    int material = -1;
    int instance = -1;
    int generation = 0;
    bool isValid() const { return instance >= 0; }
};

// What a live decal was last told.
struct Vrell3D_DecalState
{
    int material = -1;
    bool outdoor = true;
    bool forceSpawn = false;
    Vector3 position;
    // Turns the decal's plane (local x and y, facing local +z) into place.
    Quaternion rotation;
    float width = 0, height = 0;
    float alpha = 1;
    float colour[3] = {1, 1, 1};
};

// Flat textured marks on the ground and on walls: registered materials,
// decals added at a point and then turned, sized, faded, coloured and
// removed by handle. Drawn as quads that follow the ground under them.
class IVrell3D_DecalSystem
{
  public:
    // The system keeps the material and releases it with the terrain; -1
    // for none.
    virtual int registerMaterial(IVrell3D_Material *material) = 0;
    virtual int getMaterialCount() const = 0;
    // An invalid handle for a material that is not registered.
    virtual Vrell3D_DecalHandle addDecal(int material, bool outdoor, const Vector3 &position, bool forceSpawn) = 0;
    // Handles that name no live decal are ignored.
    virtual void setRotation(const Vrell3D_DecalHandle &decal, const Quaternion &rotation) = 0;
    virtual void setSize(const Vrell3D_DecalHandle &decal, float width, float height) = 0;
    virtual void setAlpha(const Vrell3D_DecalHandle &decal, float alpha) = 0;
    virtual void setColor(const Vrell3D_DecalHandle &decal, const Vrell3D_Color &colour) = 0;
    virtual void remove(const Vrell3D_DecalHandle &decal) = 0;
    // Null when the handle names no live decal.
    virtual const Vrell3D_DecalState *getDecal(const Vrell3D_DecalHandle &decal) const = 0;
    virtual int getDecalCount() const = 0;

  protected:
    virtual ~IVrell3D_DecalSystem() = default;
};

class IVrell3D_Terrain
{
  public:
    // heightmap: width x height samples, row by row, copied. realSize: the
    // world extent in x, the height of the largest sample value (65536
    // units) and the extent in z. obstacleHeightMap: floor heights in height
    // units at obstacleHeightFactor samples a heightmap cell in each
    // direction; kept, not copied, so floors painted later are seen.
    // obstacleFactor: the obstacle and area grids' cells a heightmap cell.
    // Sample (i, r) stands at (i x scale x - size x / 2, r x scale z - size z / 2).
    virtual void initialize(const uint16_t *heightmap, int width, int height, const Vector3 &realSize,
                            int detail, const uint16_t *obstacleHeightMap, int obstacleHeightFactor,
                            int obstacleFactor) = 0;
    // Kept, not owned; null for none.
    virtual void setObstacleAndAreaMap(const uint16_t *obstacleMap, const uint16_t *areaMap) = 0;
    virtual const uint16_t *getObstacleMap() const = 0;
    // The obstacle height map given to initialize (null before).
    virtual const uint16_t *getObstacleHeightMap() const = 0;
    virtual const uint16_t *getAreaMap() const = 0;
    // Prepares the terrain for drawing once its data is in place.
    virtual void build() = 0;

    // Takes the samples of the rectangle (columns x rows from column, row)
    // anew from a heightmap laid out as the one given to initialize; the
    // ground's triangles and drawn blocks over them follow. Parts outside
    // the heightmap are ignored.
    virtual void updateHeights(const uint16_t *heightmap, int column, int row, int columns, int rows) = 0;
    // The ground under (x, z); positions beyond the last samples take the
    // edge's height, and 0 before initialize.
    virtual float getHeight(float x, float z) const = 0;
    // The ground, or the floor of the obstacle height map where that is
    // higher.
    virtual float getIndoorHeight(float x, float z) const = 0;
    // The nearest ground triangle along the unit direction within range.
    virtual bool rayTest(const Vector3 &origin, const Vector3 &direction, float range,
                         Vrell3D_RayHit &hit) const = 0;
    // Called after buildings changed the floors; returns how many times it
    // was called.
    virtual int notifyObstaclesChanged() = 0;

    virtual int getWidth() const = 0;
    virtual int getHeightmapHeight() const = 0;

    // [lights] A point light on the terrain; its index among the terrain's
    // lights, kept until removeAllLights. Numbers out of range are ignored.
    virtual int addLight(const Vector3 &position, float range, const Vrell3D_Color &colour) = 0;
    virtual int getLightCount() const = 0;
    virtual void setLightPosition(int light, const Vector3 &position) = 0;
    virtual void setLightColor(int light, const Vrell3D_Color &colour) = 0;
    virtual void setLightRange(int light, float range) = 0;
    // Null for numbers out of range.
    virtual const Vrell3D_TerrainLight *getLight(int light) const = 0;
    virtual void removeAllLights() = 0;
    virtual IVrell3D_TerrainRenderer *getRenderer() = 0;

    // [blocks] The ground is drawn in blocks of detail x detail heightmap
    // cells, numbered row by row from the low x, low z corner.
    virtual int getBlockCount() const = 0;
    virtual int getBlocksAcross() const = 0;
    // Textures are kept, not owned; their index is the order of adding.
    virtual int addTexture(IVrell3D_Texture *texture) = 0;
    // True when every layer has its own weight texture (weights in the red
    // byte); false when one texture weights a pair of layers (the first in
    // the red byte, the second in alpha).
    virtual bool isTwoTextureBlending() const = 0;
    // Weights of 8 x 8 texels over the block for texture1 (and texture2,
    // -1 for none); layers add up in the order given.
    virtual void addBlendTexture(int block, IVrell3D_Texture *weights, int texture1, int texture2) = 0;
    // The block's light, (R << 16) | (G << 8) | B texels over the block.
    virtual void setBlockLightmap(int block, IVrell3D_Texture *lightmap) = 0;
    virtual void setLightmapColor(const Vrell3D_Color &colour) = 0;
    // Six lighting values kept for the renderer (0 lightmap brightness, 1
    // outdoor lightmap brightness, 2 forced ambient light, 3 glow fade, 4
    // glow transparency and 5 glow additive factor) and the colour of
    // lighting slot 0 (white at first). Others are ignored and read 0 or
    // black.
    virtual void setLightingParameter(int index, float value) = 0;
    virtual float getLightingParameter(int index) const = 0;
    virtual void setLightingSlotColor(int slot, const Vrell3D_Color &colour) = 0;
    virtual Vrell3D_Color getLightingSlotColor(int slot) const = 0;
    virtual void setOutdoorLightmapColor(const Vrell3D_Color &colour) = 0;
    // Marks the ground within the circle (buildings stand there).
    virtual void applyCircle(float x, float z, float radius, bool first, bool second) = 0;
    virtual int getCircleCount() const = 0;
    // Renderer options 0..63, kept for the renderer; all on at first. Option
    // 0 is the terrain's own drawing, off while a full-screen picture covers
    // it: off on a scene's first terrain, nothing of the scene's world
    // (ground, objects, models, particles, lines) is drawn under the
    // pictures. Option 35 is the alpha test pass (alpha-tested models cut out
    // their clear texels).
    virtual void setRenderOption(int option, bool on) = 0;
    virtual bool getRenderOption(int option) const = 0;
    // The render mode 0..2, kept for the renderer as the options are (0 at
    // first); other values leave it as it was.
    virtual void setRenderMode(int mode) = 0;
    virtual int getRenderMode() const = 0;
    // The level's colour effect on the 3D scene it lights: offsets of the
    // contrast, the brightness and of red, green and blue (all 0: none).
    virtual void setColorEffect(float contrast, float brightness, const Vrell3D_Color &offsets) = 0;
    virtual void getColorEffect(float &contrast, float &brightness, Vrell3D_Color &offsets) const = 0;
    // The terrain takes the material and releases it (and one it replaces).
    virtual void setShadowDecalMaterial(IVrell3D_Material *material) = 0;
    virtual IVrell3D_Material *getShadowDecalMaterial() const = 0;
    // The terrain's decals; lives as long as the terrain.
    virtual IVrell3D_DecalSystem *getDecalSystem() = 0;

    // [objects] Models are kept, not owned, and numbered in the order of
    // adding; instances of a model likewise. The damaged model (or null)
    // shows over an instance as its damage fade drops below 1.
    virtual int addModel(IVrell3D_Model *model, IVrell3D_Model *damaged, const char *animation1,
                         const char *animation2) = 0;
    virtual int getModelCount() const = 0;
    virtual int addInstance(int model, const Vector3 &position, const Quaternion &rotation,
                            const Vrell3D_Color &colour) = 0;
    virtual int getInstanceCount(int model) const = 0;
    // Null for numbers out of range. A removed instance keeps its number.
    virtual Vrell3D_TerrainInstance *getInstance(int model, int instance) = 0;
    virtual void removeInstance(int model, int instance) = 0;
    // The model's box (local, unturned) at the instance's position; false
    // without geometry or for numbers out of range.
    virtual bool getInstanceBox(int model, int instance, Vector3 &minimum, Vector3 &maximum) = 0;
    // Instances (not removed) whose position is within radius of the centre,
    // in model then instance order. A list, so the caller may remove
    // instances while walking it.
    virtual std::vector<std::pair<int, int>> findInstances(const Vector3 &centre, float radius) const = 0;
    // The nearest instance within radius; false when none.
    virtual bool findNearestInstance(const Vector3 &centre, float radius, int &model, int &instance) const = 0;
    // The ground and the objects along the unit direction within range.
    virtual void traceRay(const Vector3 &origin, const Vector3 &direction, float range,
                          Vrell3D_TerrainTrace &trace) = 0;

    // Removes it from the scene and deletes it.
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Terrain() = default;
};
