// The engine terrain's implementation, shared with the scene that holds it.
#pragma once
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vrell
{

class TerrainImpl final : public IVrell3D_Terrain
{
  public:
    explicit TerrainImpl(int blockSize) : blockSize(std::max(blockSize, 1)) {}

    void initialize(const uint16_t *heightmap, int width, int height, const Vector3 &realSize, int detail,
                    const uint16_t *obstacleHeightMap, int obstacleHeightFactor, int obstacleFactor) override;
    void setObstacleAndAreaMap(const uint16_t *obstacles, const uint16_t *areas) override
    {
        obstacleMap = obstacles;
        areaMap = areas;
    }
    const uint16_t *getObstacleMap() const override { return obstacleMap; }
    const uint16_t *getObstacleHeightMap() const override { return obstacleHeightMap; }
    const uint16_t *getAreaMap() const override { return areaMap; }
    void build() override;
    float getHeight(float x, float z) const override;
    float getIndoorHeight(float x, float z) const override;
    bool rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit) const override;
    int notifyObstaclesChanged() override { return ++notifications; }
    int getWidth() const override { return width; }
    int getHeightmapHeight() const override { return height; }
    int addLight(const Vector3 &position, float range, const Vrell3D_Color &colour) override
    {
        lights.push_back({position, range, colour});
        return int(lights.size()) - 1;
    }
    int getLightCount() const override { return int(lights.size()); }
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
    void applyCircle(float x, float z, float radius, bool first, bool second) override;
    int getCircleCount() const override { return int(circles.size()); }
    // The terrain keeps the decal material and releases it with itself.
    void setShadowDecalMaterial(IVrell3D_Material *material) override
    {
        if (shadowDecal != nullptr && shadowDecal != material)
            shadowDecal->release();
        shadowDecal = material;
    }
    IVrell3D_Material *getShadowDecalMaterial() const override { return shadowDecal; }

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

    // The frame's draws: the ground blocks, then every shown instance.
    void collectDraws(std::vector<MeshDraw> &meshes);

    // Told when the terrain goes, so the scene forgets it.
    std::function<void(IVrell3D_Terrain *)> onRelease;
    bool built = false;

  private:
    ~TerrainImpl() override
    {
        if (shadowDecal != nullptr)
            shadowDecal->release();
    }

    struct Light
    {
        Vector3 position;
        float range;
        Vrell3D_Color colour;
    };
    std::vector<Light> lights;

    struct Triangle
    {
        uint32_t corner[3];
        float minI, maxI; // columns the triangle spans (maxI: the reach so far in its strip)
    };
    Vector3 corner(uint32_t index) const;

    int detail = 5;
    int blockSize; // heightmap cells a block, each way
    int width = 0, height = 0;
    float sizeX = 0, sizeZ = 0, scaleX = 1, scaleZ = 1, scaleHeight = 0;
    int heightFactor = 4, obstacleCells = 8;
    std::vector<uint16_t> samples;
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
    struct Block
    {
        std::vector<BlendLayer> layers;
        IVrell3D_Texture *lightmap = nullptr;
        std::shared_ptr<Geometry> geometry;
        std::shared_ptr<TextureData> picture; // the layers and light, blended
    };
    void makeBlocks();
    void paintBlock(int index);
    int blocksAcross = 0, blocksDown = 0;
    std::vector<Block> blocks;
    std::vector<IVrell3D_Texture *> textures;
    Vrell3D_Color lightmapColor{1, 1, 1}, outdoorLightmapColor{1, 1, 1};
    bool groundDirty = true;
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
        std::vector<Vrell3D_TerrainInstance> instances;
    };
    void placeModel(ObjectModel &model, const Vrell3D_TerrainInstance &instance) const;
    std::vector<ObjectModel> objectModels;
};

} // namespace vrell
