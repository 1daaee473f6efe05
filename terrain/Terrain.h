// The game's handle on the ground of one mission: the heightmap and its
// sizes, the engine terrain that draws it, its lighting and fog, and every
// terrain object model and instance on it. Objects are named by the packed
// id of terrain/objects/TerrainObjectRecords.h (also their unified handle).
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "physics/Trackable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;

namespace physics
{
class GamePhysics;
class IPhysicsObject;
} // namespace physics
namespace sfx
{
class AmbientSoundManager;
}

namespace game
{

class FogManager;
class GameMap;
class GridOcclusionCuller;
class LightManager;
struct TerrainObjectExplosionEvent;
class TerrainData;
struct TerrainObjectObstacleInfo;

// An oriented box: centre, three axes and the half extent along each.
struct TerrainObjectBox
{
    Vector3 centre;
    Vector3 axes[3];
    Vector3 halfExtents;
};

class Terrain final : public physics::ITrackableObjectFactory
{
  public:
    // Reads "scene.bin" and "objects.bin" of the mission directory into a
    // new engine terrain. Without ground (hasGround false) nothing else is
    // built and the caller ends the program.
    Terrain(IVrell3D *engine, IVrell3D_Scene *scene, const char *missionDirectory, GameMap *gameMap,
            LightManager *lightManager, sfx::AmbientSoundManager *ambientSoundManager);
    ~Terrain() override;
    Terrain(const Terrain &) = delete;
    Terrain &operator=(const Terrain &) = delete;

    bool hasGround() const;
    TerrainData &getData() { return *data; }

    // [trackable source]
    bool doesTrackableUnifiedHandleObjectExist(UnifiedHandle handle) const override
    {
        return doesObjectExist(int(handle));
    }
    Vector3 getTrackableUnifiedHandleObjectPosition(UnifiedHandle handle) const override;
    Quaternion getTrackableUnifiedHandleObjectRotation(UnifiedHandle handle) const override;
    Vector3 getTrackableUnifiedHandleObjectVelocity(UnifiedHandle handle) const override;
    std::unique_ptr<physics::TrackableHandleIterator>
    getTrackableUnifiedHandleObjectsFromArea(const Vector3 &position, float radius, int typeMask) const override;

    // [accessors]
    IVrell3D_Terrain *getEngineTerrain() const;
    void setLightManager(LightManager *lightManager);
    uint16_t *getHeightMap() const;
    uint16_t *getObstacleHeightMap() const;
    // As the engine terrain holds it (the same array once set up).
    const uint16_t *getEngineObstacleHeightMap() const;
    void getHeightMapSize(int &width, int &height) const;
    void getRealSize(float &x, float &z) const;
    float getRealHeight() const;
    float getCameraRange() const;
    const float *getSunlightDirection() const;
    float getSunlightAmount() const;
    Vector3 getAmbientColor() const;
    void setAmbientColor(const Vector3 &colour);
    void setLightmapBrightness(const Vector3 &colour);
    void setOutdoorLightmapBrightness(const Vector3 &colour);
    void setFogId(const std::string &name);
    void setFogInterpolate(bool flag);
    FogManager &getFogManager();
    void setObstaclePaintingEnabled(bool enabled);
    bool isObstaclePaintingEnabled() const;
    void setObjectDamageTextureFadeFactor(int id, float factor);
    void applyEngineTerrainCircle(float x, float z, float radius, bool first, bool second);
    float getWorldUnitsPerCell() const;

    // [objects] Operations taking an id log an error and answer neutrally
    // for one that names no object.
    bool doesObjectExist(int id) const;
    Vector3 getObjectPosition(int id) const;
    Quaternion getObjectRotation(int id) const;
    Vector3 getObjectVelocity(int id) const;
    int getFirstObject() const;
    int getNextObject(int id) const;
    std::shared_ptr<physics::IPhysicsObject> getObjectPhysicsObject(int id) const;
    int findObjectByUniqueId(uint64_t uniqueId) const;
    int getReplacementForObject(int id) const;
    int getMaterialForObject(int model, int instance) const;
    int getLastObjectEffectTime(int model, int instance) const;
    void setLastObjectEffectTime(int model, int instance, int time);
    int getModelIdForFilename(const std::string &fileName) const;
    std::string getModelFilename(int model) const;
    std::string getModelFilenameById(int id) const;
    int findClosestObjectWithFilenamePart(const Vector3 &position, const std::string &text, float radius) const;
    int findClosestObjectOfMaterial(const Vector3 &position, const std::string &material, float radius) const;
    bool getObjectBoundingBox(int id, TerrainObjectBox &box) const;
    void pushObjects(const Vector3 &position, const Vector3 &direction, float radius, float factor,
                     bool nearestOnly);
    void deleteObject(int id);
    void setObjectPositionAndRotation(int model, int instance, const Vector3 &position, const Quaternion &rotation);
    void setObjectPosition(int model, int instance, const Vector3 &position);
    // One footprint record per instance, model by model; deleted instances
    // have none.
    void getAllObstacleInfos(std::vector<TerrainObjectObstacleInfo> &list) const;

    // [damage and movement] Footprints that must go from the obstacle grids
    // are appended to obstacles, explosions to carry out to events.
    // A new instance of the model, copied from the source object when
    // sourceId is not 0; its id, or 0 past 4096 instances (the most an id
    // carries).
    int createTerrainObject(int model, int sourceId, const Vector3 &position, const Quaternion &rotation,
                            const Vector3 &velocity);
    int changeObjectTo(int id, int model);
    void breakObjects(const Vector3 &position, const Vector3 &direction, float radius,
                      std::vector<TerrainObjectObstacleInfo> &obstacles, std::vector<TerrainObjectExplosionEvent> &events,
                      int damage, bool nearestOnly, bool onlyWithProjectile);
    bool breakObjectByContact(int model, int instance, int damage, std::vector<TerrainObjectObstacleInfo> &obstacles,
                              std::vector<TerrainObjectExplosionEvent> &events, const Vector3 &direction,
                              const Vector3 &hitPosition, bool keepDirection, bool onlyWithProjectile);
    void blastObjects(const Vector3 &position, float radius, std::vector<TerrainObjectObstacleInfo> &obstacles);
    // The crater of a blast aboveGround over the ground (digCrater); the
    // engine terrain and the game map's heights follow.
    void deformAt(const Vector3 &position, float radius, float aboveGround);
    // Each tick: objects follow their physics objects.
    void updateMovedObjects(physics::GamePhysics *physics, std::vector<TerrainObjectObstacleInfo> &obstacles,
                            const GridOcclusionCuller *culler);
    // Set by a break whose break model is a "_loop" one.
    static bool isLoopedBreak();
    static void clearLoopedBreak();
    void paintDynamicObstacle(int model, int instance, int cellX, int cellY, float yaw, bool paint);

    // [physics] The ground's heightfield ("terrain.cook" beside
    // "scene.bin") and one physics object per instance by its model's
    // physics type. mask: the game scene's building floor mask, or null.
    void createPhysics(physics::GamePhysics *physics, const uint8_t *mask, bool settled,
                       const std::string &missionDirectory);
    void releaseObjectPhysics();
    void deleteTerrainPhysics();
    // The game physics of the terrain objects' physics objects; null
    // outside combat.
    static physics::GamePhysics *getCurrentPhysics();

    // [lighting and occlusion]
    void updateLighting(const Vector3 &centre, float radius);
    void relightAllObjects();
    void relightDynamicObjects();
    void updateOcclusionCulling(const GridOcclusionCuller *culler, int cameraAreaMask);
    void updateObjectOcclusion(const GridOcclusionCuller *culler, int model, int instance, int cameraAreaMask);
    // Each tick: falling pieces, then the fog.
    void update(int milliseconds);

    // [physics cache] "pcache.bin" of the mission directory
    // (TerrainPhysicsCache.cpp): every instance's place, written whole;
    // applied to the instances whose record had physics. A cache that does
    // not hold one record for every instance, or holds a place that is no
    // place, is refused whole (false, one line naming it): nothing moves
    // and the caller settles again.
    void savePhysicsCache(const std::string &missionDirectory) const;
    bool loadPhysicsCache(const std::string &missionDirectory);

    // [meta values]
    bool hasMetaValue(int id, const std::string &key) const;
    std::string getMetaValue(int id, const std::string &key) const;

    // [variables]
    int getObjectVariableNumberByName(const std::string &name) const;
    int getObjectVariable(int id, int slot) const;
    void setObjectVariable(int id, int slot, int value);

    // [id strings] Only the chain holders of the obelisk monument carry them.
    int setObjectByIdString(const std::string &text);
    // Empty for none.
    std::string getObjectIdString(int id);

  private:
    std::unique_ptr<TerrainData> data;
};

// The samples a crater changed: columns x rows from column, row.
struct HeightmapRect
{
    int column = 0, row = 0, columns = 0, rows = 0;
};

// Lowers the samples of a heightmap (width x height over realSize.x by
// realSize.z, sample values of 65536 reaching realSize.y; sample (i, r) at
// i x size x / width - size x / 2, likewise in z) into a bowl of the radius
// around the position, 0.25 x (radius - aboveGround) deep in its middle;
// nothing when the blast was the radius or more above the ground. Samples
// never rise and never go below 0.
HeightmapRect digCrater(uint16_t *heights, int width, int height, const Vector3 &realSize, const Vector3 &position,
                        float radius, float aboveGround);

// The engine models static meshes are cooked from go once their actors
// exist; also at every terrain's creation and end.
void clearStaticMeshModels();
// How many such engine models are held now.
int getStaticMeshModelCount();
// "Data/Models/cylinder_L_R.cook", the sizes in hundredths, truncated.
std::string cylinderCookFileName(float length, float radius);

// Makes terrains on the interface's engine and scene.
class TerrainCreator
{
  public:
    TerrainCreator(IVrell3D *engine, IVrell3D_Scene *scene) : engine(engine), scene(scene) {}
    void clear() { engine = nullptr, scene = nullptr; }
    void setViewRange(float range) { viewRange = range; }
    float getViewRange() const { return viewRange; }
    // The terrain with the game map filled from it; a terrain without
    // ground comes back as it is (hasGround false), the map untouched.
    std::unique_ptr<Terrain> createTerrain(GameMap *gameMap, LightManager *lightManager,
                                           sfx::AmbientSoundManager *ambientSoundManager,
                                           const char *missionDirectory);

  private:
    IVrell3D *engine;
    IVrell3D_Scene *scene;
    float viewRange = 0;
};

} // namespace game
