// The game-logic view of a mission's terrain: its size in world units, the
// conversions between world positions and grid cells, the ground height,
// and the grids game logic reads and paints (obstacle, obstacle height,
// area, cover, colour and brightness), with their cache files beside the
// mission's "scene.bin".
//
// World x and z lie on the ground with the origin at the map's centre; the
// grids call z "y". Grids are row by row, cell (col, row) at col + row x
// width. The obstacle, area and cover grids have 8 cells a heightmap cell
// in each direction, the obstacle height map 4.
#pragma once
#include "game/GameObject.h"
#include "terrain/AreaMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVrell3D_Terrain;

namespace game
{

class BrightnessMap;
class ColorMap;
class CoverMap;

// The pathfinder's per-cell obstacle counters, as "obstacle.bin" keeps
// them (one byte a cell at obstacle resolution).
class IObstacleCounters
{
  public:
    virtual ~IObstacleCounters() = default;
    virtual int getObstacleCount(int x, int y) const = 0;
    virtual void setObstacleCount(int x, int y, int count) = 0;
};

// The derived sizes, in the order they are worked out.
struct GameMapSizes
{
    int heightmapWidth = 0, heightmapHeight = 0;
    int heightRange = 65536;
    int obstacleWidth = 0, obstacleHeight = 0;
    float scaleX = 1, scaleY = 1;
    float scaleHeight = 1;
    float scaledSizeX = 0, scaledSizeY = 0;
    float scaledMaxHeight = 0;
    float halfSizeX = 0, halfSizeY = 0;
    int halfHeightmapWidth = 0, halfHeightmapHeight = 0;
    int halfObstacleWidth = 0, halfObstacleHeight = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float innerMinX = 0, innerMinY = 0, innerMaxX = 0, innerMaxY = 0;
    float inverseScaleX = 0, inverseScaleY = 0;
    float obstacleCellSizeX = 0, obstacleCellSizeY = 0;
    float obstacleCellsPerUnitX = 0, obstacleCellsPerUnitY = 0;
};

class GameMap : public GameObject
{
  public:
    GameMap();
    ~GameMap() override;

    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "GameMap"; }

    // The terrain's heightmap (W x H) and obstacle height map (4W x 4H)
    // stay the terrain's. Replaces the obstacle, cover and area maps; with a
    // scene path longer than 9 characters the colour and brightness maps
    // come from the "color.bin" beside it, otherwise they are empty. Makes a
    // new heat grid.
    void setData(uint16_t *heightmap, uint16_t *obstacleHeightMap, int width, int height, float realSizeX,
                 float realSizeZ, float realHeight, const char *scenePath);
    void setEngineTerrain(IVrell3D_Terrain *terrain) { engineTerrain = terrain; }
    IVrell3D_Terrain *getEngineTerrain() const { return engineTerrain; }
    // Tells the engine terrain that buildings changed the floors; 0 without
    // one.
    int notifyEngineTerrain();

    const GameMapSizes &getSizes() const { return sizes; }
    const std::string &getScenePath() const { return scenePath; }

    // [conversions] Cells truncate toward zero: less than a cell outside the
    // low edge is still cell 0.
    int scaledToObstacleX(float x) const { return toCell((x + sizes.halfSizeX) * sizes.obstacleCellsPerUnitX); }
    int scaledToObstacleY(float z) const { return toCell((z + sizes.halfSizeY) * sizes.obstacleCellsPerUnitY); }
    float obstacleToScaledX(int col) const
    {
        return (float(col - sizes.halfObstacleWidth) + 0.5f) * sizes.obstacleCellSizeX;
    }
    float obstacleToScaledY(int row) const
    {
        return (float(row - sizes.halfObstacleHeight) + 0.5f) * sizes.obstacleCellSizeY;
    }
    // The obstacle height map cell of a position.
    int scaledToObstacleHeightX(float x) const { return toCell((x + sizes.halfSizeX) * sizes.inverseScaleX * 4); }
    int scaledToObstacleHeightY(float z) const { return toCell((z + sizes.halfSizeY) * sizes.inverseScaleY * 4); }
    // Truncation toward zero; positions far off the map (or not numbers)
    // give a cell far outside rather than an undefined conversion.
    static int toCell(float value)
    {
        if (value > -2147483520.0f && value < 2147483520.0f)
            return int(value);
        return value > 0 ? 2147483647 : -2147483647 - 1;
    }
    // The world position of a heightmap cell's centre (z runs against rows).
    float cellToWorldX(int col) const { return (float(col - sizes.heightmapWidth / 2) + 0.5f) * sizes.scaleX; }
    float cellToWorldZ(int row) const { return (float(sizes.heightmapHeight / 2 - row) + 0.5f) * sizes.scaleY; }
    bool isInsideScaledBounds(float x, float z) const
    {
        return sizes.minX < x && x < sizes.maxX && sizes.minY < z && z < sizes.maxY;
    }
    bool isInsideInnerBounds(float x, float z) const
    {
        return sizes.innerMinX < x && x < sizes.innerMaxX && sizes.innerMinY < z && z < sizes.innerMaxY;
    }
    bool isInsideObstacleMap(int col, int row) const
    {
        return col >= 0 && row >= 0 && col < sizes.obstacleWidth && row < sizes.obstacleHeight;
    }

    // [map queries] Virtual so the camera's tests can stand in a map.
    virtual float getScaledSizeX() const { return sizes.scaledSizeX; }
    virtual float getScaledSizeY() const { return sizes.scaledSizeY; }
    virtual float getScaledMaxHeight() const { return sizes.scaledMaxHeight; }
    float getScaleX() const { return sizes.scaleX; }
    float getScaleY() const { return sizes.scaleY; }
    float getScaleHeight() const { return sizes.scaleHeight; }
    virtual float getObstacleCellsPerUnitX() const { return sizes.obstacleCellsPerUnitX; }
    virtual float getObstacleCellsPerUnitY() const { return sizes.obstacleCellsPerUnitY; }
    virtual int getObstacleSizeX() const { return sizes.obstacleWidth; }
    virtual int getObstacleSizeY() const { return sizes.obstacleHeight; }
    // The ground at a world position, the building floor where the area map
    // marks the cell inside a building; 0 outside the map or without an
    // engine terrain.
    virtual float getScaledHeightAt(float x, float z) const;
    // Raises to the inner minimum, then lowers to the inner maximum.
    virtual void clampToInnerBounds(float &x, float &z) const;
    // The obstacle height map (4W x 4H); 0 outside, writes there ignored.
    virtual int getObstacleHeightAt(int col, int row) const;
    void setObstacleHeightAt(int col, int row, int value);
    virtual bool isAreaAnySet(int col, int row, int mask) const
    {
        return areaMap != nullptr && areaMap->isAnySet(col, row, mask);
    }

    // [grids]
    // The obstacle map (8W x 8H): obstacle heights above the floor in height
    // units; 0 outside, writes there ignored.
    int getObstacleValueAt(int col, int row) const
    {
        return isInsideObstacleMap(col, row) ? obstacleMap[cell(col, row)] : 0;
    }
    void setObstacleValueAt(int col, int row, int value)
    {
        if (isInsideObstacleMap(col, row))
            obstacleMap[cell(col, row)] = uint16_t(value);
    }
    uint16_t *getObstacleMap() { return obstacleMap.data(); }
    const uint16_t *getObstacleMap() const { return obstacleMap.data(); }
    uint16_t *getHeightmap() const { return heightmap; }
    uint16_t *getObstacleHeightMap() const { return obstacleHeightMap; }
    AreaMap *getAreaMap() const { return areaMap.get(); }
    CoverMap *getCoverMap() const { return coverMap.get(); }
    ColorMap *getColorMap() const { return colorMap.get(); }
    BrightnessMap *getBrightnessMap() const { return brightnessMap.get(); }

    // [cache files]
    // The cache beside "scene.bin": its last 9 characters replaced when the
    // path has 11 or more, else the name appended.
    std::string getCachePath(const char *name) const;
    bool isObstacleMapLoaded() const { return obstacleMapLoaded; }
    // Before the scene paints obstacles: loads "obstacle.bin" when it may.
    void loadObstacleAndAreaMap(IObstacleCounters *counters);
    // After painting and the cover map: puts a loaded obstacle height map in
    // place and writes "obstacle.bin" when it was not loaded.
    void saveObstacleAndAreaMap(IObstacleCounters *counters);
    // Loads "cover.bin", or computes the cover map and writes the file.
    void createCoverMap();
    bool loadObstacleAndAreaImpl(const std::string &path, IObstacleCounters *counters);
    bool saveObstacleAndAreaImpl(const std::string &path, IObstacleCounters *counters);

    // [blocking]
    // Blocks every free obstacle cell that cannot be reached from the cell.
    void makeUnreachableAreaBlocked(int col, int row);
    // Blocks the obstacle cells over the floor of the obstacle height map
    // cell's height that touch another height or blocked ground.
    void makeHeightAreaBlocked(int col, int row);

  private:
    size_t cell(int col, int row) const { return size_t(col) + size_t(row) * size_t(sizes.obstacleWidth); }

    GameMapSizes sizes;
    uint16_t *heightmap = nullptr;
    uint16_t *obstacleHeightMap = nullptr;
    std::vector<uint16_t> loadedObstacleHeightMap;
    bool hasLoadedObstacleHeightMap = false;
    IVrell3D_Terrain *engineTerrain = nullptr;
    std::vector<uint16_t> obstacleMap;
    std::unique_ptr<CoverMap> coverMap;
    std::string scenePath;
    bool obstacleMapLoaded = false;
    // Off when both rebuild options are off: the file is then only read.
    bool obstacleSaveAllowed = true;
    std::unique_ptr<AreaMap> areaMap;
    std::unique_ptr<ColorMap> colorMap;
    std::unique_ptr<BrightnessMap> brightnessMap;
};

} // namespace game
