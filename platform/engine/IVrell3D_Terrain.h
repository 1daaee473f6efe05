// The engine's terrain of a mission: the ground as triangles over the
// heightmap (the same triangles the physics cooker makes, so units stand
// where physics has the ground), the floor heights under buildings, and the
// obstacle and area grids the game hands over for the engine's own use.
#pragma once
#include "core/Vector.h"

#include <cstdint>

struct Vrell3D_RayHit;
struct Vrell3D_Color;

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
    virtual const uint16_t *getAreaMap() const = 0;
    // Prepares the terrain for drawing once its data is in place.
    virtual void build() = 0;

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

    // A point light on the terrain; its index among the terrain's lights.
    virtual int addLight(const Vector3 &position, float range, const Vrell3D_Color &colour) = 0;
    virtual int getLightCount() const = 0;

    // Removes it from the scene and deletes it.
    virtual void release() = 0;

  protected:
    virtual ~IVrell3D_Terrain() = default;
};
