// Building maps: a 0.25-unit grid laid over one building model with its
// walls, the height of the structure above each cell, its floor heights and
// doors, cached beside the model in a "BMAP" file per model and rotation.
//
// The BMAP file, integers 32-bit little-endian:
//   offset  size   field
//   0       5      "BMAP" and a NUL byte (a file without it is version 0,
//                  read from offset 0 without the version and flags words)
//   5       4      version, 3
//   9       4      flags: 1 when the floor layer follows
//   13      4      width W
//   17      4      height H
//   21      W*H    obstacle layer, row by row (r outer, c inner)
//           W*H    height layer, same order
//           W*H    floor layer, same order; only with flags
//           4      door count n
//           8n     doors: x, then y
#pragma once
#include "core/Quaternion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IVrell3D_Model;

namespace game
{

// Grids are stored column by column: column * height + row.
struct BuildingMapData
{
    // 0 free, 1 wall, 2 fire passes through (or a room no door reaches).
    std::vector<uint8_t> obstacle;
    // Tenths of a unit above the cell's floor, 0..250; 0 nothing above.
    std::vector<uint8_t> heights;
    // Signed tenths from the building's origin; 130 no floor.
    std::vector<uint8_t> floor;
    // Relative to the map centre: cell (width / 2 + x, height / 2 + y).
    std::vector<std::pair<int, int>> doors;
    bool hasFloorLayer = false;
    bool oldVersion = false;
    int width = 0, height = 0;

    void resize(int w, int h);
    uint8_t &obstacleAt(int c, int r) { return obstacle[size_t(c) * size_t(height) + size_t(r)]; }
    uint8_t &heightAt(int c, int r) { return heights[size_t(c) * size_t(height) + size_t(r)]; }
    uint8_t &floorAt(int c, int r) { return floor[size_t(c) * size_t(height) + size_t(r)]; }
};

// The cache file of a model file and rotation in degrees:
// "Data/Models/house.v3d", (0, 90, 0) -> "Data/Models/house_R_0_90_0.bin".
std::string buildingMapFileName(const std::string &modelFile, int rx, int ry, int rz);

// False for a file that is cut short, whose sizes or door count the bytes
// cannot hold, or (with oldRecreate) an old version, which sets
// data.oldVersion. name is for the log lines.
bool readBuildingMap(const std::vector<unsigned char> &bytes, const char *name, bool oldRecreate,
                     BuildingMapData &data);
void writeBuildingMap(const BuildingMapData &data, std::vector<unsigned char> &bytes);

// Corners and doors reach the free cells; the rest of the free cells become
// 2 and cells nothing stands over get height 1 where there is a wall.
void floodfillInteriors(BuildingMapData &data);

class BuildingMap
{
  public:
    // Loads the cache file, or rebuilds the map from the model and saves it.
    BuildingMap(const char *modelFile, IVrell3D_Model *model, int rx, int ry, int rz);
    ~BuildingMap();

    const BuildingMapData &getData() const { return *data; }
    const std::vector<std::pair<int, int>> &getDoors() const { return data->doors; }
    bool hasFloorLayer() const { return data->hasFloorLayer; }
    static float getCellSize() { return 0.25f; }
    static float getHeightUnit() { return 0.1f; }

    // found tells a file that is there but refused from a missing one.
    bool loadBinary(const std::string &fileName, bool *found = nullptr);
    // Whole or not at all; a failure (a read-only model folder) is logged.
    bool saveBinary(const std::string &fileName) const;

    // The model's turn by three angles in radians: about z, then x, then y.
    static Quaternion makeRotation(float x, float y, float z);

  private:
    enum class Rebuild
    {
        Done,
        Failed,  // no model: nothing to probe
        Aborted, // Escape held
    };
    Rebuild recalculate();
    Quaternion rotation() const;
    // Grid sizes from the farthest vertex, two units of margin around.
    void calculateSizes();
    // Walls, fire-through walls and the height of what stands over each
    // cell, by spheres against the model; false when abandoned.
    bool calculateMaps();
    bool calculateFloorHeight();
    bool calculateWindowShootThrough();
    void findDoors();

    std::unique_ptr<BuildingMapData> data;
    IVrell3D_Model *model;
    int rx, ry, rz;
    bool floorPass = false;
};

} // namespace game
