// The engine terrain's implementation, shared with the scene that holds it.
#pragma once
#include "platform/engine/IVrell3D.h"

#include <functional>
#include <vector>

namespace vrell
{

class TerrainImpl final : public IVrell3D_Terrain
{
  public:
    explicit TerrainImpl(int detail) : detail(detail) {}

    void initialize(const uint16_t *heightmap, int width, int height, const Vector3 &realSize, int detail,
                    const uint16_t *obstacleHeightMap, int obstacleHeightFactor, int obstacleFactor) override;
    void setObstacleAndAreaMap(const uint16_t *obstacles, const uint16_t *areas) override
    {
        obstacleMap = obstacles;
        areaMap = areas;
    }
    const uint16_t *getObstacleMap() const override { return obstacleMap; }
    const uint16_t *getAreaMap() const override { return areaMap; }
    void build() override { built = true; }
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

    // Told when the terrain goes, so the scene forgets it.
    std::function<void(IVrell3D_Terrain *)> onRelease;
    bool built = false;

  private:
    ~TerrainImpl() override = default;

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

    int detail;
    int width = 0, height = 0;
    float sizeX = 0, sizeZ = 0, scaleX = 1, scaleZ = 1, scaleHeight = 0;
    int heightFactor = 4, obstacleCells = 8;
    std::vector<uint16_t> samples;
    std::vector<std::vector<Triangle>> strips; // strip r: between rows r and r + 1
    const uint16_t *obstacleHeightMap = nullptr;
    const uint16_t *obstacleMap = nullptr;
    const uint16_t *areaMap = nullptr;
    int notifications = 0;
};

} // namespace vrell
