// The engine terrain's implementation, shared with the scene that holds it.
#pragma once
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/TerrainObjectIndex.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vrell
{

// The spot and shadow lights a terrain's renderer made. A spot outlives the
// terrain only as a holder's handle: the list goes with the terrain.
struct SpotList
{
    // Plain pointers without ownership: the deleter that make() puts on each handle takes its spot
    // out before deleting it, so no entry is left pointing to a deleted spot.
    std::vector<IVrell3D_Spot *> spots, shadowLights;
};

// Records what callers ask to have shown on the terrain; the calls only store, and the frame's
// draws are worked out from the stored lists.
class TerrainRendererImpl final : public IVrell3D_TerrainRenderer
{
  public:
    std::shared_ptr<IVrell3D_Spot> createSpot() override { return make(false); }
    std::shared_ptr<IVrell3D_Spot> createShadowLight() override { return make(true); }
    int getSpotCount() const override { return int(list->spots.size()); }
    int getShadowLightCount() const override { return int(list->shadowLights.size()); }
    const IVrell3D_Spot *getSpot(int index) const override
    {
        // An index is a place in the list at this moment: when the first of three spots goes, the
        // second becomes index 0.
        return index >= 0 && index < getSpotCount() ? list->spots[size_t(index)] : nullptr;
    }
    const IVrell3D_Spot *getShadowLight(int index) const override
    {
        return index >= 0 && index < getShadowLightCount() ? list->shadowLights[size_t(index)] : nullptr;
    }
    // The draw holds the texture's pixels: its owner (a unit's halo) may be
    // freed before the frame is drawn.
    void drawFakeLight(IVrell3D_Texture *texture, float minX, float minZ, float maxX, float maxZ, float r,
                       float g, float b) override;
    const std::vector<Vrell3D_FakeLightDraw> &getFakeLightDraws() const override { return fakeLights; }
    void drawTerrainShadow(const Vector3 &point, float yaw, float width, float depth, float strength) override
    {
        // Summing is enough to check six numbers at once, since a NaN or infinity in any of them
        // leaves the sum non-finite. A NaN strength already fails strength > 0, and a strength of
        // 2.5 is stored as 1.
        if (strength > 0 && width > 0 && depth > 0 && std::isfinite(point.x + point.y + point.z + yaw + width + depth))
            blobShadows.push_back({point, yaw, width, depth, std::min(strength, 1.0f)});
    }
    const std::vector<Vrell3D_TerrainShadowDraw> &getTerrainShadowDraws() const override { return blobShadows; }
    void setSunlight(bool enabled, const Vector3 &direction, float r, float g, float b) override
    {
        sunEnabled = enabled;
        sunDirection = direction;
        sunColour[0] = r, sunColour[1] = g, sunColour[2] = b;
    }
    void setMovieAspectRatio(bool on) override { movieAspect = on; }
    bool isMovieAspectRatio() const override { return movieAspect; }

    std::shared_ptr<IVrell3D_Spot> make(bool shadow);
    // Shared so that the handles' deleters can watch it through weak pointers; the renderer holds
    // the lasting reference, and the list dies with it.
    std::shared_ptr<SpotList> list = std::make_shared<SpotList>();
    std::vector<Vrell3D_FakeLightDraw> fakeLights;
    std::vector<std::shared_ptr<TextureData>> fakeLightTextures; // one per fake light
    std::vector<Vrell3D_TerrainShadowDraw> blobShadows;
    bool sunEnabled = false;
    Vector3 sunDirection{0, -1, 0};
    float sunColour[3] = {1, 1, 1};
    bool movieAspect = false;
};

class TerrainImpl;

class DecalSystemImpl final : public IVrell3D_DecalSystem
{
  public:
    explicit DecalSystemImpl(const TerrainImpl &terrain) : terrain(terrain) {}
    ~DecalSystemImpl() override;
    int registerMaterial(IVrell3D_Material *material) override;
    int getMaterialCount() const override { return int(materials.size()); }
    Vrell3D_DecalHandle addDecal(int material, bool outdoor, const Vector3 &position, bool forceSpawn) override;
    void setRotation(const Vrell3D_DecalHandle &decal, const Quaternion &rotation) override;
    void setSize(const Vrell3D_DecalHandle &decal, float width, float height) override;
    void setAlpha(const Vrell3D_DecalHandle &decal, float alpha) override;
    void setColor(const Vrell3D_DecalHandle &decal, const Vrell3D_Color &colour) override;
    void remove(const Vrell3D_DecalHandle &decal) override;
    const Vrell3D_DecalState *getDecal(const Vrell3D_DecalHandle &decal) const override;
    // liveCount is kept rather than counted, so each change of a slot's live flag must adjust it.
    int getDecalCount() const override { return liveCount; }
    // The live decals as alpha-blended quads over the ground.
    void collectDraws(std::vector<MeshDraw> &meshes);

  private:
    struct Slot
    {
        bool live = false;
        int generation = 0;
        Vrell3D_DecalState state;
        std::shared_ptr<Geometry> geometry; // remade when moved, turned or sized
    };
    Slot *slotOf(const Vrell3D_DecalHandle &decal);
    const Slot *slotOf(const Vrell3D_DecalHandle &decal) const;
    void makeGeometry(Slot &slot) const;

    const TerrainImpl &terrain;
    struct Material
    {
        IVrell3D_Material *material;
        // The shared pointer keeps the texture data alive even if the material's own texture goes.
        std::shared_ptr<TextureData> texture;
    };
    std::vector<Material> materials;
    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    int liveCount = 0;
};

// Holds the ground, lights, decals and placed objects of one terrain. initialize copies the
// heights and splits them into strips of triangles, which getHeight and rayTest search;
// updateHeights keeps the strips and the built blocks in step with changed samples.
class TerrainImpl final : public IVrell3D_Terrain
{
  public:
    // At least 1, so that a block never covers zero cells.
    explicit TerrainImpl(int blockSize) : blockSize(std::max(blockSize, 1)) {}

    void initialize(const uint16_t *heightmap, int width, int height, const Vector3 &realSize, int detail,
                    const uint16_t *obstacleHeightMap, int obstacleHeightFactor, int obstacleFactor) override;
    // Only the pointers are kept, so both arrays must stay alive while the terrain or anyone using
    // the getters below reads them.
    void setObstacleAndAreaMap(const uint16_t *obstacles, const uint16_t *areas) override
    {
        obstacleMap = obstacles;
        areaMap = areas;
    }
    const uint16_t *getObstacleMap() const override { return obstacleMap; }
    const uint16_t *getObstacleHeightMap() const override { return obstacleHeightMap; }
    const uint16_t *getAreaMap() const override { return areaMap; }
    void build() override;
    void updateHeights(const uint16_t *heightmap, int column, int row, int columns, int rows) override;
    void setRenderOption(int option, bool on) override
    {
        // Shifting a 64-bit value by 64 or more is undefined, so other options are ignored. Option
        // 3 works on mask 8: on sets that bit, off clears it, and the rest stay as they were.
        if (option >= 0 && option < 64)
            renderOptions = on ? renderOptions | (uint64_t(1) << option) : renderOptions & ~(uint64_t(1) << option);
    }
    bool getRenderOption(int option) const override
    {
        return option >= 0 && option < 64 && (renderOptions & (uint64_t(1) << option)) != 0;
    }
    void setRenderMode(int mode) override
    {
        if (mode >= 0 && mode <= 2)
            renderMode = mode;
    }
    int getRenderMode() const override { return renderMode; }
    void setColorEffect(float contrast, float brightness, const Vrell3D_Color &offsets) override
    {
        colorEffect = {contrast, brightness, offsets};
    }
    void getColorEffect(float &contrast, float &brightness, Vrell3D_Color &offsets) const override
    {
        contrast = colorEffect.contrast, brightness = colorEffect.brightness, offsets = colorEffect.offsets;
    }
    const ColorEffectData &getColorEffectData() const { return colorEffect; }
    float getHeight(float x, float z) const override;
    float getIndoorHeight(float x, float z) const override;
    bool rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit) const override;
    int notifyObstaclesChanged() override { return ++notifications; }
    int getWidth() const override { return width; }
    int getHeightmapHeight() const override { return height; }
    int addLight(const Vector3 &position, float range, const Vrell3D_Color &colour) override
    {
        lights.push_back({position, range, {colour.r, colour.g, colour.b}});
        // The returned handle is the light's index. There is no call to remove a single light, so
        // it holds until removeAllLights, after which numbering starts at 0 again.
        return int(lights.size()) - 1;
    }
    int getLightCount() const override { return int(lights.size()); }
    void setLightPosition(int light, const Vector3 &position) override
    {
        // An index outside the list gives null here and the call does nothing; the two setters
        // below follow the same rule.
        if (Vrell3D_TerrainLight *l = lightAt(light))
            l->position = position;
    }
    void setLightColor(int light, const Vrell3D_Color &colour) override
    {
        if (Vrell3D_TerrainLight *l = lightAt(light))
            l->colour[0] = colour.r, l->colour[1] = colour.g, l->colour[2] = colour.b;
    }
    void setLightRange(int light, float range) override
    {
        if (Vrell3D_TerrainLight *l = lightAt(light))
            l->range = range;
    }
    const Vrell3D_TerrainLight *getLight(int light) const override
    {
        // The pointer leads into the vector, so adding a light may move the record and
        // removeAllLights ends it.
        return light >= 0 && light < getLightCount() ? &lights[size_t(light)] : nullptr;
    }
    void removeAllLights() override { lights.clear(); }
    IVrell3D_TerrainRenderer *getRenderer() override { return &renderer; }
    TerrainRendererImpl &getRendererImpl() { return renderer; }
    void release() override;

    int getBlockCount() const override { return blocksAcross * blocksDown; }
    int getBlocksAcross() const override { return blocksAcross; }
    int addTexture(IVrell3D_Texture *texture) override;
    bool isTwoTextureBlending() const override { return false; }
    void addBlendTexture(int block, IVrell3D_Texture *weights, int texture1, int texture2) override;
    void setBlockLightmap(int block, IVrell3D_Texture *lightmap) override;
    void setLightmapColor(const Vrell3D_Color &colour) override
    {
        lightmapColor = colour;
        groundDirty = true;
    }
    void setOutdoorLightmapColor(const Vrell3D_Color &colour) override { outdoorLightmapColor = colour; }
    void setLightingParameter(int index, float value) override
    {
        if (index >= 0 && index < 6)
            lightingParameters[index] = value;
    }
    float getLightingParameter(int index) const override
    {
        return index >= 0 && index < 6 ? lightingParameters[index] : 0.0f;
    }
    void setLightingSlotColor(int slot, const Vrell3D_Color &colour) override
    {
        // Slot 0 is the only one stored: other slots are ignored here and read back as a default
        // colour.
        if (slot == 0)
            slotColor = colour;
    }
    Vrell3D_Color getLightingSlotColor(int slot) const override { return slot == 0 ? slotColor : Vrell3D_Color{}; }
    void applyCircle(float x, float z, float radius, bool first, bool second) override;
    int getCircleCount() const override { return int(circles.size()); }
    // The terrain keeps the decal material and releases it with itself.
    void setShadowDecalMaterial(IVrell3D_Material *material) override
    {
        // Setting the same material again must not release it, since the terrain goes on holding
        // it. A different material or null releases the old one.
        if (shadowDecal != nullptr && shadowDecal != material)
            shadowDecal->release();
        shadowDecal = material;
    }
    IVrell3D_Material *getShadowDecalMaterial() const override { return shadowDecal; }
    IVrell3D_DecalSystem *getDecalSystem() override { return &decals; }

    int addModel(IVrell3D_Model *model, IVrell3D_Model *damaged, const char *animation1,
                 const char *animation2) override;
    int getModelCount() const override { return int(objectModels.size()); }
    int addInstance(int model, const Vector3 &position, const Quaternion &rotation,
                    const Vrell3D_Color &colour) override;
    int getInstanceCount(int model) const override;
    Vrell3D_TerrainInstance *getInstance(int model, int instance) override;
    void removeInstance(int model, int instance) override;
    bool getInstanceBox(int model, int instance, Vector3 &minimum, Vector3 &maximum) override;
    std::vector<std::pair<int, int>> findInstances(const Vector3 &centre, float radius) const override;
    bool findNearestInstance(const Vector3 &centre, float radius, int &model, int &instance) const override;
    void traceRay(const Vector3 &origin, const Vector3 &direction, float range,
                  Vrell3D_TerrainTrace &trace) override;

    // The frame's draws: the ground blocks, the fake lights on them, then
    // every shown instance.
    void collectDraws(std::vector<MeshDraw> &meshes);
    // The terrain lights of five slots (-1 none) onto a mesh.
    void lightMesh(const int slots[5], MeshDraw &mesh) const;
    // The enabled spots that project a texture.
    void collectSpots(std::vector<SpotDraw> &spots) const;
    // The blob shadows asked for the frame, as meshes over the ground.
    void collectBlobShadows(std::vector<MeshDraw> &meshes);
    // The enabled shadow lights whose rectangle has an inside and whose
    // shadow darkens anything.
    void collectShadows(std::vector<ShadowDraw> &shadows) const;

    // Told when the terrain goes, so the scene forgets it.
    std::function<void(IVrell3D_Terrain *)> onRelease;
    // updateHeights looks at this flag: while it is false, only samples and strips are renewed and
    // no block geometry is made.
    bool built = false;

  private:
    // Private, so a TerrainImpl cannot live on the stack or be deleted from outside through its
    // own type; release() deletes it, after calling onRelease.
    ~TerrainImpl() override
    {
        if (shadowDecal != nullptr)
            shadowDecal->release();
    }

    Vrell3D_TerrainLight *lightAt(int light)
    {
        return light >= 0 && light < getLightCount() ? &lights[size_t(light)] : nullptr;
    }
    std::vector<Vrell3D_TerrainLight> lights;
    TerrainRendererImpl renderer;
    // Built while the members declared after it do not exist yet, so the DecalSystemImpl
    // constructor must not read heights or sizes from the terrain it is given. It is also
    // destroyed after them, so its destructor is bound by the same rule.
    DecalSystemImpl decals{*this};

    // The ground as the height and ray searches see it: corners are sample indices into the whole
    // heightmap, and corner() works out positions when needed, so a changed sample leaves no
    // stored position to correct.
    struct Triangle
    {
        uint32_t corner[3];
        // Columns are floats for direct comparison with sample coordinates. Within a strip maxI
        // never falls, which the binary searches need, and it may exceed the triangle's own right
        // end.
        float minI, maxI; // columns the triangle spans (maxI: the reach so far in its strip)
    };
    Vector3 corner(uint32_t index) const;
    // The strips between rows first and last + 1 made anew from the samples.
    void triangulateStrips(int first, int last);

    int detail = 5;
    int blockSize; // heightmap cells a block, each way
    uint64_t renderOptions = ~uint64_t(0);
    int renderMode = 0;
    ColorEffectData colorEffect;
    // Counted in samples, not cells: both are 0 without a map, and getHeight and rayTest need at
    // least 2 each way to have a cell.
    int width = 0, height = 0;
    // scaleX and scaleZ are the world size of one cell; they are 1 rather than 0 without a map, so
    // dividing by them stays defined.
    float sizeX = 0, sizeZ = 0, scaleX = 1, scaleZ = 1, scaleHeight = 0;
    int heightFactor = 4, obstacleCells = 8;
    // The terrain's own copy of the heights, row by row: column c of row r is at c + r * width, so
    // with width 10, column 3 of row 2 is sample 23.
    std::vector<uint16_t> samples;
    // A map of height rows has height - 1 strips, so the searches hold their row to height - 2
    // before indexing this.
    std::vector<std::vector<Triangle>> strips; // strip r: between rows r and r + 1
    const uint16_t *obstacleHeightMap = nullptr;
    const uint16_t *obstacleMap = nullptr;
    const uint16_t *areaMap = nullptr;
    int notifications = 0;

    // [blocks]
    struct BlendLayer
    {
        IVrell3D_Texture *weights;
        int texture1, texture2;
    };
    // Block b lies in column b % blocksAcross and row b / blocksAcross: with 4 across, block 6 is
    // column 2 of row 1, counted from 0.
    struct Block
    {
        std::vector<BlendLayer> layers;
        IVrell3D_Texture *lightmap = nullptr;
        std::shared_ptr<Geometry> geometry;
        std::shared_ptr<TextureData> picture; // the layers and light, blended
    };
    void makeBlocks();
    void makeBlockGeometry(int index);
    void paintBlock(int index);
    int blocksAcross = 0, blocksDown = 0;
    std::vector<Block> blocks;
    std::vector<IVrell3D_Texture *> textures;
    Vrell3D_Color lightmapColor{1, 1, 1}, outdoorLightmapColor{1, 1, 1};
    float lightingParameters[6] = {1, 1, 0, 0, 0, 0};
    Vrell3D_Color slotColor{1, 1, 1};
    bool groundDirty = true;
    // The blob shadows' picture, made at the first one drawn.
    std::shared_ptr<TextureData> blobPicture;
    struct Circle
    {
        float x, z, radius;
        bool first, second;
    };
    std::vector<Circle> circles;
    IVrell3D_Material *shadowDecal = nullptr;

    // [objects]
    struct ObjectModel
    {
        IVrell3D_Model *model, *damaged;
        std::string animations[2];
        // The records sit by value in the vector, so adding one may move the others in memory and
        // end pointers to them.
        std::vector<Vrell3D_TerrainInstance> instances;
    };
    void placeModel(ObjectModel &model, const Vrell3D_TerrainInstance &instance) const;
    // The index with every handed-out record back in its cell.
    const TerrainObjectIndex &objectIndex() const;
    // The farthest any model's geometry reaches from its origin, for the
    // cells a ray must look at.
    float modelReach() const;
    std::vector<ObjectModel> objectModels;
    mutable TerrainObjectIndex instanceIndex;
    // Starts at -1, which no distance can be, and is mutable so that the const modelReach() can
    // store into it.
    mutable float reach = -1;
};

} // namespace vrell
