// The hidden half of Terrain: what the scene and object files put in, who
// owns what, and the record operations the terrain code shares.
#pragma once
#include "terrain/FogManager.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"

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
}

namespace game
{

class GameMap;
class LightManager;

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
    void makeDamagedModel(TerrainObjectModel &model);

    // [records] Null, with an error line naming the operation, for an id or
    // numbers that name no instance.
    TerrainObjectInstance *find(int model, int instance, const char *operation) const;
    TerrainObjectInstance *find(int id, const char *operation) const;
    std::string getMetaValue(int model, const std::string &key) const;
    void updateLatestReplacementInfo(int model, int instance, int newestModel, int newestInstance);
    void stopObjectAmbientSound(int model, int instance);
    void deleteObject(int id);
    // Adds a model with its engine model to the list and the engine terrain;
    // -1 (with an error line) past the 1024 models an id can name.
    int addModel(TerrainObjectModel model);
    // Places an instance of the model in the engine terrain; -1 (with an
    // error line) past the 4096 instances an id can name.
    int addInstance(int model, const TerrainObjectInstance &instance);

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
    std::shared_ptr<IVrell3D_Model> backgroundModel;
    std::vector<TerrainObjectModel> models;
    std::map<std::string, int> fileNameIndex;
    FogManager fogManager;
    bool obstaclePaintingEnabled = true;
    int cameraAreaMask = 1;
};

} // namespace game
