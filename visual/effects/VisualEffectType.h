// Visual effect types: what every muzzle flash, impact, explosion, ray and
// ejected shell is made of (a model, particle effects, a decal effect with
// its placement, a spotlight and a point light type, a camera shake, how it
// moves), read once from "Data/Effects/visualeffects.txt" into a fixed table
// that game code indexes by the number it looks up by name.
//
// File, read with the line parser:
//   visualeffect        starts the next entry (1 .. 383)
//   {                   opens it
//   key = value         sets a field of the current entry (keys before the
//                       first block set entry 0)
//   }                   closes it
#pragma once
#include <memory>
#include <string>

class VisualObject;
class VisualObjectModel;

class VisualEffectType
{
  public:
    enum Type
    {
        TypeNormal = 1,
        TypeRay = 2,
        TypeMuzzleflash = 3,
        TypeEject = 4
    };
    enum Follow
    {
        FollowNone = 1,
        FollowObject = 2,
        FollowOrigin = 3
    };
    enum DecalPositioning
    {
        DecalDefault = 1,
        DecalVelocity = 2,
        DecalDownward = 3,
        DecalOrigin = 4
    };

    VisualEffectType();
    ~VisualEffectType();
    VisualEffectType(const VisualEffectType &) = delete;
    VisualEffectType &operator=(const VisualEffectType &) = delete;

    // A new instance of the model (with the model effect, casting no shadow),
    // not yet in the scene; an empty one without a model file, null when the
    // model gives no instance.
    VisualObject *getNewVisualObject();

    // Empty texts stand for none.
    const std::string &getName() const { return name; }
    void setName(const std::string &value) { name = value; }
    const std::string &getModelFilename() const { return modelFileName; }
    void setModelFilename(const std::string &value) { modelFileName = value; }
    const std::string &getParticleEffectName() const { return particleEffectName; }
    const std::string &getHardwareFluidEffectName() const { return hardwareFluidEffectName; }
    const std::string &getHardwareRigidEffectName() const { return hardwareRigidEffectName; }
    const std::string &getDecalEffectName() const { return decalEffectName; }
    const std::string &getSpotlightTypeName() const { return spotlightTypeName; }
    const std::string &getPointLightTypeName() const { return pointLightTypeName; }
    unsigned int getModelEffect() const { return modelEffect; }
    int getType() const { return type; }
    int getFollow() const { return follow; }
    int getParticleEffectId() const { return particleEffectId; }
    void setParticleEffectId(int id) { particleEffectId = id; }
    int getHardwareFluidEffectId() const { return hardwareFluidEffectId; }
    void setHardwareFluidEffectId(int id) { hardwareFluidEffectId = id; }
    int getHardwareRigidEffectId() const { return hardwareRigidEffectId; }
    void setHardwareRigidEffectId(int id) { hardwareRigidEffectId = id; }
    bool isFadeOut() const { return fadeOut; }
    int getDecalEffectId() const { return decalEffectId; }
    void setDecalEffectId(int id) { decalEffectId = id; }
    int getDecalAmount() const { return decalAmount; }
    int getDecalAmountVariation() const { return decalAmountVariation; }
    int getDecalPositionRandom() const { return decalPositionRandom; }
    bool isDecalAutoRemove() const { return decalAutoRemove; }
    int getDecalPositioning() const { return decalPositioning; }
    int getCameraShakeAmount() const { return cameraShakeAmount; }
    bool isAttachToSpawnModel() const { return attachToSpawnModel; }

    // Applies one key = value line; false for a key that names nothing or a
    // value that none of a fixed key's values match (the field then keeps
    // its value).
    // A number past its range is clamped and *problem names why.
    bool setData(const std::string &key, const std::string &value, std::string *problem = nullptr);

  private:
    std::string name;
    std::string modelFileName;
    std::string particleEffectName;
    std::string hardwareFluidEffectName;
    std::string hardwareRigidEffectName;
    std::string decalEffectName;
    std::string spotlightTypeName;
    std::string pointLightTypeName;
    unsigned int modelEffect = 0;
    std::unique_ptr<VisualObjectModel> vovodModel;
    int type = TypeNormal;
    int follow = FollowNone;
    int particleEffectId = -1;
    int hardwareFluidEffectId = -1;
    int hardwareRigidEffectId = -1;
    bool fadeOut = false;
    int decalEffectId = -1;
    int decalAmount = 0;
    int decalAmountVariation = 0;
    int decalPositionRandom = 0;
    bool decalAutoRemove = false;
    int decalPositioning = DecalDefault;
    int cameraShakeAmount = 0;
    bool attachToSpawnModel = false;
};

// The process-wide table of types.
namespace visual_effect_types
{
constexpr int tableSize = 384;
constexpr const char *fileName = "Data/Effects/visualeffects.txt";

// Makes a table of default entries and reads the file into it.
void loadVisualEffectTypes();
// The same from a text, for tests and fuzzing; fileName names it in reports.
void loadVisualEffectTypesFromText(const std::string &text, const std::string &fileName);
// The first entry of exactly that name, or -1; loads the table first when
// there is none.
int getVisualEffectIdByName(const std::string &name);
// Null outside 0 .. 383 or without a table.
VisualEffectType *getVisualEffectType(int id);
bool hasTable();
void deleteTable();
} // namespace visual_effect_types
