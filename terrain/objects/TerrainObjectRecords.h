// The records of terrain objects: one model per distinct model file, one
// instance per placed copy, and what the damage code hands on about them.
// Records are values: an instance is marked deleted, never removed, so its
// number stays valid while the terrain lives.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IVrell3D_Animation;
class IVrell3D_Model;

namespace physics
{
class IPhysicsObject;
}

namespace game
{

// Packed id: model | ((instance | 0x4000) << 11). Bit 25 is set in every
// id, so 0 is no object; models above 1023 and instances above 4095 do not
// fit (isPackableTerrainObject).
inline int packTerrainObjectId(int model, int instance)
{
    return model | ((instance | 0x4000) << 11);
}
inline void unpackTerrainObjectId(int id, int &model, int &instance)
{
    model = id & 0x3ff;
    instance = (id >> 11) & 0xfff;
}
// The most instances a model holds: loaded, created and break replacements
// alike, so every live instance keeps an id of its own.
inline constexpr int maxTerrainObjectInstances = 4096;
inline bool isPackableTerrainObject(int model, int instance)
{
    return model >= 0 && model < 1024 && instance >= 0 && instance < maxTerrainObjectInstances;
}

// The three axis angles (radians) kept next to a rotation.
Vector3 quaternionToAngles(const Quaternion &q);
// The rotation of a placed model by three angles in radians: the turn of z
// (in the y place), then x, then y.
Quaternion makeBuildingRotation(float x, float y, float z);

// The terrain material names; the position is the material number.
inline constexpr const char *terrainMaterialNames[16] = {
    "sand", "rock",  "concrete", "metal_hard", "metal_tin", "wood",         "glass",      "plastic",
    "leaves", "liquid", "metal_grate", "soil", "grass",    "snow_shallow", "snow_deep", "_reserved_15"};
// The material number of the name, exact; -1 when none.
int terrainMaterialNumber(const std::string &name);

struct EnvironmentAnimation
{
    std::shared_ptr<IVrell3D_Animation> animation;
    uint8_t flags = 0;
};

struct TerrainObjectModelInfo
{
    std::string fileName;
    bool loaded = true;
    float height = 0;
    int obstacleValue = -1;
    int toppleMode = -1;
    int damageTextureMode = 0;
    std::string breakModelName, explosionScript, explosionProjectile, explosionEffect, materialName;
    int hitPoints = 0;
    float lightingExtraRange = 0;
    bool fireThrough = true;
    std::vector<std::string> explosionSounds;
    int nextExplosionSound = 0;
    std::string ambientSound;
    int ambientSoundRange = 0, ambientSoundRolloff = 0;
    std::string environmentAnimationNames[2];
    std::vector<EnvironmentAnimation> environmentAnimations;
    int physicsType = -1;
    float mass = 0;
    std::string soundMaterialName;
    float physicsSize[3] = {};
    std::string durabilityTypeName;
    int trackableTypeMask = 0;
    std::string script;
    int collisionGroup = 7;
    std::map<std::string, std::string> metaValues;
};

struct TerrainObjectInstance
{
    TerrainObjectInstance() = default;
    // The variables are copied into an array of their own; the physics
    // object is shared.
    TerrainObjectInstance(const TerrainObjectInstance &other);
    TerrainObjectInstance &operator=(const TerrainObjectInstance &other);
    TerrainObjectInstance(TerrainObjectInstance &&) = default;
    TerrainObjectInstance &operator=(TerrainObjectInstance &&) = default;

    float x = 0, z = 0;
    float angleX = 0, angleY = 0, angleZ = 0;
    Quaternion rotation;
    Vector3 litPosition;
    float height = 0, heightOffset = 0, groundHeight = 0;
    float lightColor[3] = {};
    // The colour the file gave: every lighting starts from it, so lights
    // that dim the object do not dim it again at each relight.
    float fileColor[3] = {};
    int16_t engineLights[5] = {-1, -1, -1, -1, -1};
    float extraColor[3] = {};
    float extraColorFactor = 0;
    uint8_t firstEngineFlag = 0;
    int hitPointsLeft = 0;
    std::string obstacleName;
    uint8_t secondEngineFlag = 1;
    std::shared_ptr<physics::IPhysicsObject> physicsObject;
    int parentModel = 0, parentInstance = 0;
    int latestReplacementModel = 0, latestReplacementInstance = 0;
    uint8_t obstacleReleased = 0;
    int lastEffectTime = 0;
    // None until a non-zero value is stored.
    std::unique_ptr<std::array<int, 8>> variables;
    bool obstaclePainted = false;
    int paintedCellX = 0, paintedCellY = 0;
    float paintedYaw = 0;
    bool deleted = false;
    std::string idString;
    int ambientSound = -1;
    uint64_t uniqueId = 0;
};

struct TerrainObjectModel
{
    std::shared_ptr<IVrell3D_Model> engineModel;
    std::shared_ptr<IVrell3D_Model> damagedModel;
    TerrainObjectModelInfo info;
    std::vector<TerrainObjectInstance> instances;
};

struct TerrainObjectObstacleInfo
{
    std::string name, materialName;
    float x = 0, z = 0, angleX = 0, angleY = 0, angleZ = 0;
    int obstacleValue = 0;
    float height = 0, baseHeight = 0, lightingExtraRange = 0;
    bool fireThrough = false;
    bool breakable = false;
};

struct TerrainObjectExplosionEvent
{
    Vector3 position;
    Vector3 unused;
    Vector3 angles; // degrees
    Vector3 hitPosition;
    bool keepDirection = false;
    std::string explosionScript, explosionProjectile, explosionEffect, explosionSound;
    int object = 0;
};

// True when breaking the object does anything beyond removing it.
bool hasBreakEffects(const TerrainObjectModelInfo &info);
TerrainObjectObstacleInfo makeObstacleInfo(const TerrainObjectModelInfo &info, const TerrainObjectInstance &instance);
// Takes the model's next explosion sound and moves the turn on.
TerrainObjectExplosionEvent makeExplosionEvent(TerrainObjectModelInfo &info, const TerrainObjectInstance &instance,
                                               const Vector3 &hitPosition, bool keepDirection, int id);

// Scripts of terrain objects, run at fixed points of the combat start.
struct TerrainObjectScriptEntry
{
    std::string script;
    Vector3 position;
    int object = 0;
};
std::vector<TerrainObjectScriptEntry> &terrainObjectScripts();
void clearTerrainObjectScripts();
// Runs the sub ("added_pre", "added_joint", "added_post") of every entry's
// script for its object, in load order, through the game scripting's
// runOtherScriptForUnifiedHandle; a missing sub is the script engine's
// matter and the list still runs to its end.
template <typename Scripting> void runTerrainObjectScripts(Scripting &scripting, const char *sub)
{
    const std::vector<TerrainObjectScriptEntry> &entries = terrainObjectScripts();
    for (size_t k = 0; k < entries.size(); ++k)
        scripting.runOtherScriptForUnifiedHandle(entries[k].script.c_str(), sub, UnifiedHandle(entries[k].object),
                                                 entries[k].position);
}

// The process-wide names of the eight terrain object variables, from
// "Data/Misc/terrain_object_variables.txt"; slots the file leaves empty are
// "_reserved_N".
void init_terrain_object_variables();
void resetTerrainObjectVariableNames();
const std::string &terrainObjectVariableName(int slot);

// The trackable type bits of a "trackable_type" meta value: names split at
// ",", trimmed; unknown names are logged and skipped; "0" is 0.
int parseTrackableTypeFromString(const std::string &text);

} // namespace game
