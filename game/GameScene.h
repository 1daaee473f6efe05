// The game logic's view of the level's geometry in combat: the route search,
// the obstacle painting of terrain objects, buildings, units and moving
// obstacles into the game map's grids, the height and obstacle questions
// about grid cells, and the one ray trace that weapons, sight, the camera
// and scripts share. One scene a combat; the current one is reachable while
// it lives.
#pragma once
#include "core/Vector.h"
#include "terrain/ObstacleTriangle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Line;
class IVrell3D_Model;
class IVrell3D_Scene;
class IVrell3D_Terrain;

namespace game
{

class GameMap;
class Part;
class Path;
class Pathfind;
class Terrain;
class Unit;
struct TerrainObjectObstacleInfo;
struct TypeTag;

// The owner token of a building's visual object.
const TypeTag *getBuildingTypeTag();

struct GameCollisionInfo
{
    bool hit = false;
    bool hitTerrain = false;
    bool hitBuilding = false;
    bool hitTerrainObject = false;
    bool hitUnit = false;
    Vector3 position;
    Vector3 normal;
    Unit *unit = nullptr;
    Part *part = nullptr;
    int terrainModelId = -1, terrainInstanceId = -1;
    float distance = 0;
};

// What a building hands the scene for its footprint: its model file, its
// engine model and its place.
struct BuildingObstacleSource
{
    std::string modelFile;
    IVrell3D_Model *model = nullptr;
    Vector3 position;
};

// The area map's obstacle kinds (mask 0x1F00) and the other bits painted.
enum : int
{
    AREA_MATERIAL_MASK = 0x000F,
    AREA_BUILDING_FLOOR = 0x0010,
    AREA_STACKED = 0x0020,
    AREA_BUILDING_DOOR = 0x0040,
    AREA_REMOVABLE = 0x0400,
    AREA_KIND_MASK = 0x1F00,
    AREA_KIND_TERRAIN_OBJECT = 0x0800,
    AREA_KIND_SPECIAL_TERRAIN_OBJECT = 0x0B00,
    AREA_KIND_MOVING = 0x0700,
    AREA_KIND_DYNAMIC = 0x0D00,
    AREA_KIND_BUILDING_WALL = 0x1800,
    AREA_KIND_BUILDING_FIRE_THROUGH = 0x1B00,
};

class GameScene final : public IMovingObstacleCells
{
  public:
    static constexpr int debugLineSlots = 256;

    // Without a terrain the engine terrain is the game map's (tests).
    GameScene(IVrell3D *engine, IVrell3D_Scene *scene, Terrain *terrain, GameMap *gameMap);
    ~GameScene() override;
    GameScene(const GameScene &) = delete;
    GameScene &operator=(const GameScene &) = delete;

    // Null outside combat.
    static GameScene *getCurrent();

    IVrell3D *getEngine() const { return engine; }
    IVrell3D_Scene *getEngineScene() const { return scene; }
    IVrell3D_Terrain *getEngineTerrain() const { return engineTerrain; }
    Terrain *getTerrain() const { return terrain; }
    GameMap *getGameMap() const { return gameMap; }
    Pathfind *getPathfind() const { return pathfind.get(); }

    // [ray trace] direction is a unit vector. With both skip flags no model
    // is traced: only the terrain and terrain objects stop the ray.
    void rayTrace(const Vector3 &origin, const Vector3 &direction, float range, GameCollisionInfo &result,
                  bool modelTraceOption, bool terrainFirst, bool skipModelsA, bool skipModelsB);
    // Traces without and with terrainFirst, for the frame statistics; read
    // and reset by them.
    static int rayTraceCount;
    static int terrainFirstRayTraceCount;
    // The debug line in a slot, null when empty.
    IVrell3D_Line *getDebugLine(int slot) const;
    int getDebugLineIndex() const { return debugLineIndex; }

    // [cell questions] Heights in world units.
    bool isBlockedAtHeight(float x, float z, float height) const;
    int getObstacleAboveHeight(int col, int row, float height) const;
    bool isObstacleAboveHeight(int col, int row, float height) const
    {
        return getObstacleAboveHeight(col, row, height) != 0;
    }
    int countObstaclesAboveHeight(int col, int row, float height) const;
    // The engine model of the building holding the cell; null outside.
    IVrell3D_Model *isInsideBuilding(int col, int row) const;

    // [routes] Climb values in world units; point 0 of the appended route
    // is the start.
    bool findPath(Path &path, float startX, float startZ, float goalX, float goalZ, float maxClimb,
                  float climbCost, int coverAvoid, int coverBlock, int searchDepthPercent, int lightAvoid);

    // Whether a unit could walk the straight line between the two points:
    // every obstacle cell on it free and each step between them within
    // the climb (world units); no room is asked on either side.
    bool isStraightMovePossible(const Vector3 &from, const Vector3 &to, float maxClimb) const;

    // [single cells] Heights in height units; 0 or less paints nothing.
    void addMovingObstacle(int col, int row, int height);
    void addDynamicObstacle(int col, int row, int height);
    void removeDynamicObstacle(int col, int row, int height);
    // The dynamic footprints of moved terrain objects.
    void addMovingObstacleCell(int col, int row, int height) override { addDynamicObstacle(col, row, height); }
    void removeMovingObstacleCell(int col, int row, int height) override { removeDynamicObstacle(col, row, height); }

    // [unit footprints] size in obstacle cells, height in height units.
    void addUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back, int halfWidth);
    void removeUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                            int halfWidth);
    void moveUnitObstacle(Unit &unit, int col, int row, int size, int height, bool directional, bool front,
                          bool back, int halfWidth);
    // Whether the offset lies on the painted side of a line footprint
    // turned by rotation (radians), within its half width.
    static bool isDirectionalCell(int dx, int dy, float rotation, bool front, bool back, int halfWidth);

    // [terrain objects, buildings] Nothing when the obstacle grids came
    // from the cache.
    void addTerrainObstacles(const std::vector<TerrainObjectObstacleInfo> &records);
    void removeTerrainObstacles(const std::vector<TerrainObjectObstacleInfo> &records);
    void addBuildingObstacle(const BuildingObstacleSource &building, bool markFloor);
    // One byte a heightmap sample, 1 where every obstacle cell of its block
    // is building floor; also handed to the engine terrain.
    std::vector<uint8_t> createFloorMask();

    // [terrain material]
    static void setTerrainMaterialName(const std::string &name);
    static const std::string &getTerrainMaterialName();
    void initTerrainMaterial();
    // The material number of a palette slot (0..15).
    static int getTerrainMaterialForPaletteSlot(int slot);
    // A line of the debug views (argb colour), in a ring of slots: the
    // oldest goes when all are taken.
    void addDebugLine(const Vector3 &from, const Vector3 &to, uint32_t colour, float width);

  private:
    void stamp(int col, int row, int height, int kind);
    void paintFootprint(Unit &unit, int col, int row, int size, int height, bool directional, bool front,
                        bool back, int halfWidth, float rotation, bool add, bool countOverlap);
    void modifyTerrainObstaclesImpl(const std::vector<TerrainObjectObstacleInfo> &records, bool adding);
    void clearDebugLine(int slot);

    IVrell3D *engine;
    IVrell3D_Scene *scene;
    IVrell3D_Terrain *engineTerrain;
    Terrain *terrain;
    GameMap *gameMap;
    std::unique_ptr<Pathfind> pathfind;
    IVrell3D_Line *debugLines[debugLineSlots] = {};
    int debugLineIndex = 0;
};

} // namespace game
