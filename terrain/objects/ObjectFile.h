// "objects.bin", a mission's terrain object models with every placed
// instance of each, as stored (the load applies the file name rules).
// Little-endian, no magic; strings and bools as in "scene.bin".
//
//   header: version int32, 3 floats (ignored), model count int32
//   model, in order:
//     file name string; obstacle value int32; topple mode int32;
//     height float; lighting extra range float; fire through bool
//     break model string, explosion effect string             >= 3
//     explosion script string, explosion projectile string    >= 5
//     explosion sound string                                  7, 8
//     explosion sounds int32 n, n x string                    >= 9
//     material name string                                    >= 6
//     environment animation names 2 x string,
//       environment animations int32 n, n x string            >= 10
//     hit points int32                                        >= 5
//     damage texture mode int32                               >= 15
//     physics type int32, mass float, sound material string,
//       physics size 3 x float, second vector 3 x float       >= 18
//     durability type string                                  >= 19
//     meta values int32 n, n x (key string, value string)     >= 21
//     instance count int32, then the instances
//   instance, in order:
//     x float, z float
//     angles x y z 3 x float                                  >= 13
//     angle y float                                           < 13
//     colour R G B 3 x float                                  >= 2
//     height offset float                                     >= 4
//     ground height float                                     >= 8
//     obsolete 6 floats, +1 from 16, +6 +1 from 17            4..19
//     extra colour 3 x float, factor float, first flag bool   >= 11
//     second flag bool                                        >= 14
//     unique id: low int32, high int32                        >= 22
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace game
{

struct ObjectFileInstance
{
    float x = 0, z = 0;
    float angles[3] = {};
    bool hasColor = false; // version 2 on
    float color[3] = {};
    bool hasHeightOffset = false; // version 4 on
    float heightOffset = 0;
    bool hasGroundHeight = false; // version 8 on
    float groundHeight = 0;
    bool hasExtras = false; // version 11 on
    float extraColor[3] = {};
    float extraColorFactor = 0;
    bool firstEngineFlag = false;
    bool secondEngineFlag = true; // read from version 14
    uint64_t uniqueId = 0;
};

struct ObjectFileModel
{
    std::string fileName;
    int obstacleValue = -1;
    int toppleMode = -1;
    float height = 0;
    float lightingExtraRange = 0;
    // Writers make blocking models unless told; the file always carries it.
    bool fireThrough = false;
    std::string breakModel, explosionEffect, explosionScript, explosionProjectile;
    std::vector<std::string> explosionSounds;
    std::string materialName;
    std::string environmentAnimationNames[2];
    std::vector<std::string> environmentAnimations;
    int hitPoints = 0;
    int damageTextureMode = 0;
    int physicsType = -1;
    float mass = 0;
    std::string soundMaterialName;
    float physicsSize[3] = {};
    std::string durabilityTypeName;
    // In file order; a later key stands over an earlier one.
    std::vector<std::pair<std::string, std::string>> meta;
    std::vector<ObjectFileInstance> instances;
};

struct ObjectFile
{
    int version = 0;
    std::vector<ObjectFileModel> models;
};

// Reads the whole file. A missing or empty file is a file without models.
// False when a count overran the bytes (the models read until then are kept,
// the one being read is dropped).
bool readObjectFile(std::span<const uint8_t> bytes, ObjectFile &file);

// Physics sizes past this (each way) and hit points past this (either sign)
// are no object a tool writes.
inline constexpr float maxPhysicsSize = 1000.0f;
inline constexpr int maxHitPoints = 1000000000;
// Place, angles, height offset and ground height finite and within the
// largest map: an instance can stand there.
bool isInstancePlaceSound(const ObjectFileInstance &instance);
// Makes a model's values safe to use: a physics size or mass that is no
// number or out of range leaves the model without physics, hit points out
// of range are brought in. One text for each value refused.
std::vector<std::string> refuseUnsoundModelValues(ObjectFileModel &model);

// The file in the given version (1 to 22); fields that version lacks are
// left out.
std::vector<uint8_t> writeObjectFile(const ObjectFile &file, int version);

// The explosion effect after the "<filename>" rule: an effect of at least 10
// characters beginning "<filename>" takes the model file's name after its
// last '/' or '\' without the last four characters, then the rest of the
// effect. Without a separator, or with a name too short for it, the effect
// stays as read.
std::string expandFilenameEffect(const std::string &effect, const std::string &modelFile);

} // namespace game
