// The hidden half of Terrain: what the scene and object files put in, who
// owns what, and the record operations the terrain code shares.
#pragma once
#include "terrain/FogManager.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Model;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class IVrell3D_Texture;

namespace sfx
{
class AmbientSoundManager;
class SoundMaterialParser;
} // namespace sfx
namespace physics
{
class GamePhysics;
class ObjectDurabilityParser;
} // namespace physics

namespace game
{

class GameMap;
class GridOcclusionCuller;
class LightManager;

// A toppled object's copy thrown off by a blast, tipping over until it lies
// on the ground; then it stays as scenery.
struct FallingTerrainPiece
{
    IVrell3D_Model *object = nullptr; // the terrain's scenery, not the piece's
    Vector3 position;                 // x, centre height, z
    Vector3 velocity;                 // units a second
    float height = 0;
    float heading = 0; // radians, the tipping axis
    float tilt = 0;    // radians, 0 upright
    float tiltSpeed = 0;
    int age = 0; // milliseconds
};

struct TerrainBlendTextures
{
    std::shared_ptr<IVrell3D_Texture> first, second;
};

class TerrainData
{
  public:
    ~TerrainData();

    // [loading] Each step logs what it cannot read and goes on with defaults.
    bool loadScene();
    void createEngineTerrain();
    void applySceneSettings();
    void loadObjects();
    void createObjectAmbientSound(int model, int instance);
    // The instance's ambient sound, when it has one, to where it stands now.
    void moveObjectAmbientSound(const TerrainObjectInstance &record);
    void makeDamagedModel(TerrainObjectModel &model);

    // [records] Null, with an error line naming the operation, for an id or
    // numbers that name no instance.
    TerrainObjectInstance *find(int model, int instance, const char *operation) const;
    TerrainObjectInstance *find(int id, const char *operation) const;
    std::string getMetaValue(int model, const std::string &key) const;
    // Empty, without a log line, when the model has no such key.
    std::string getMetaValueIfAny(int model, const std::string &key) const;
    void updateLatestReplacementInfo(int model, int instance, int newestModel, int newestInstance);
    void stopObjectAmbientSound(int model, int instance);
    void deleteObject(int id);
    // Adds a model with its engine model to the list and the engine terrain;
    // -1 (with an error line) past the 1024 models an id can name.
    int addModel(TerrainObjectModel model);
    // Places an instance of the model in the engine terrain; -1 (with an
    // error line) past the 4096 instances an id can name.
    int addInstance(int model, const TerrainObjectInstance &instance);

    // [damage] (TerrainDamage.cpp) True when the instance was destroyed or
    // replaced; the caller takes it out of the engine terrain.
    bool breakObject(int model, int instance, int damage, std::vector<TerrainObjectObstacleInfo> &obstacles,
                     std::vector<TerrainObjectExplosionEvent> &events, const Vector3 &direction,
                     const Vector3 &hitPosition, bool keepDirection, bool onlyWithProjectile, bool forced);
    bool pushObject(int model, int instance, float factor, const Vector3 &direction, const Vector3 &hitPosition,
                    bool radial);
    // A copy of the source instance as an instance of model; its number.
    int addReplacement(int model, int sourceModel, int sourceInstance);
    // The current physics made a physics object for the instance (when the
    // model is loaded), moving as given.
    void giveNewObjectPhysics(int model, int instance, const Vector3 &velocity, const Vector3 &angularVelocity);
    // The dynamic footprint (TerrainDamage.cpp).
    void paintObjectObstacle(int model, int instance);
    void unpaintObjectObstacle(int model, int instance);
    void paintDynamicObstacle(int model, int instance, int cellX, int cellY, float yaw, bool paint);

    // [physics] (TerrainPhysics.cpp)
    // The static mesh model or the cylinder cook file a model's instances
    // need.
    void prepareModelPhysics(int model, IVrell3D_Model *&staticMeshModel, std::string &cylinderFile);
    void createObjectPhysics(physics::GamePhysics *physics, int model, int instance, bool settled,
                             const sfx::SoundMaterialParser &materials,
                             const physics::ObjectDurabilityParser &durabilities, int &count);

    // [lighting] (TerrainLighting.cpp)
    void lightObject(int model, int instance);
    void updateObjectOcclusion(const GridOcclusionCuller *culler, int model, int instance, int areaMask);
    void addFallingPiece(IVrell3D_Model *object, float height, const Vector3 &blastPoint, float push, bool turn);
    void updateFallingPieces(int milliseconds);

    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene = nullptr;
    IVrell3D_Terrain *engineTerrain = nullptr;
    GameMap *gameMap = nullptr;
    LightManager *lightManager = nullptr;
    sfx::AmbientSoundManager *ambientSoundManager = nullptr;
    std::string missionDirectory;

    SceneFile sceneFile; // heightmap, sizes, light, fog, blends, lightmaps
    bool ground = false;
    std::vector<uint16_t> obstacleHeightMap;
    float worldUnitsPerCell = 1;
    std::vector<std::shared_ptr<IVrell3D_Texture>> textures;
    std::map<int, std::vector<TerrainBlendTextures>> blendTextures;
    std::map<int, std::shared_ptr<IVrell3D_Texture>> lightmapTextures;
    std::shared_ptr<IVrell3D_Texture> blackLightmap;
    // The damaged copies' marks, looked for once (none when missing).
    std::shared_ptr<IVrell3D_Texture> damageMarks;
    // The picture of the engine terrain's shadow decal material, held for
    // as long as that material (it keeps the handle it was given).
    std::shared_ptr<IVrell3D_Texture> shadowDecal;
    bool damageMarksLoaded = false;
    std::shared_ptr<IVrell3D_Model> backgroundModel;
    std::vector<TerrainObjectModel> models;
    std::map<std::string, int> fileNameIndex;
    FogManager fogManager;
    bool obstaclePaintingEnabled = true;
    int cameraAreaMask = 1;
    std::shared_ptr<physics::IPhysicsObject> terrainPhysicsObject;
    // Toppled and animated copies left in the scene by blasts.
    std::vector<std::shared_ptr<IVrell3D_Model>> sceneryModels;
    std::deque<FallingTerrainPiece> fallingPieces;
};

} // namespace game
