// Part types: the shared data records of every piece of equipment (bullets,
// weapons, limbs, packs, ammunition, reactors), their single-inheritance tree
// of types, and the process-wide registry that finds them by four-byte id.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LinkedList;

namespace game
{

class Part;

// An owned text that may be absent ("null"), which is not the same as empty.
using PartText = std::optional<std::string>;
inline const char *partTextOrNull(const PartText &text)
{
    return text ? text->c_str() : nullptr;
}

// Damage types index the resistance, pass and absorb arrays.
inline constexpr int PART_DAMAGE_TYPES = 4;
const char *partDamageTypeName(int damageType);
// 0..3, -1 for none of "projectile", "heat", "electric", "stun".
int partDamageTypeByName(const char *name);

// Slot position names, index = stored value; -1 for an unknown name.
inline constexpr int PART_SLOT_POSITIONS = 19;
inline constexpr int PART_SLOT_POSITION_EXTERNAL_ITEM = 12;
int partSlotPositionByName(const char *name);

inline constexpr int PART_MAX_SLOTS = 40;

// The id of a 3..12 character id text: the text padded with zero bytes to 12,
// read as three little-endian words, exclusive-ored. Callers check the length.
int partTypeIdFromString(const char *text);
bool isValidPartTypeIdString(const char *text);

class PartType
{
  public:
    // For the file reader: no id, the class default parent.
    PartType();
    // A base type, registered under the id text's id.
    explicit PartType(const char *idString);
    virtual ~PartType();
    PartType(const PartType &) = delete;
    PartType &operator=(const PartType &) = delete;

    // A new part of this type; null (with an error) for a type without id.
    virtual Part *createPart();
    // File reading: enter a named sub-level (null: leave it); one key.
    virtual bool setSub(const char *name);
    virtual bool setData(const char *key, const char *value);

    // The names of the type's pictures and models. The models are made
    // from these names by the game's shared model storage when a unit's
    // look is built (and go with it at each new interface generation), so
    // the type keeps no engine objects of its own.
    const char *getImageName() const { return partTextOrNull(imageName); }
    const char *getMirrorImageName() const { return partTextOrNull(mirrorImageName); }
    const char *getModelName() const { return partTextOrNull(modelName); }
    const char *getMirrorModelName() const { return partTextOrNull(mirrorModelName); }
    const char *getBonesFilename() const { return partTextOrNull(bonesFilename); }

    virtual const char *getName() const { return partTextOrNull(name); }
    virtual const char *getShortName() const { return partTextOrNull(shortName); }
    virtual const char *getDescription() const { return partTextOrNull(description); }
    virtual int getSlotAmount() const { return slotAmount; }
    virtual PartType *getParentType() const { return parentType; }
    // 0 <= slot < getSlotAmount().
    virtual PartType *getSlotType(int slot) const;
    virtual int getSlotLevels(int slot) const;
    virtual int getSlotPosition(int slot) const;
    // Copies the loaded values aside, so that restoreOriginals can undo
    // what scripts change later.
    virtual void saveOriginals();
    // Copies this type's values (not its name, id, parent or damage arrays).
    virtual void copyTo(PartType *other) const;
    void restoreOriginals();

    // Ids: with register, the type leaves the registry under its old id and
    // joins it under a non-zero new one.
    void setPartTypeId(int id, bool registerType);
    int getPartTypeId() const { return id; }
    const std::string &getPartTypeIdString() const { return idString; }
    void setPartTypeIdString(const std::string &text) { idString = text; }
    void setParentType(PartType *parent) { parentType = parent; }
    void setName(const char *text);

    // True when the type derives from the given one through its parents (a
    // type does not derive from itself). A chain that does not end within
    // 999 steps is a cycle: logged, false.
    bool isInheritedFrom(const PartType *type) const;
    // The same for a base type's id.
    bool isInheritedFrom(int partTypeId) const;

    int getMaxDamage() const { return maxDamage; }
    int getMaxHeat() const { return maxHeat; }
    int getDestroyHeat() const { return destroyHeat; }
    int getWeight() const { return weight; }
    int getReconEffect() const { return reconEffect; }
    int getRunningEffect() const { return runningEffect; }
    int getStealthEffect() const { return stealthEffect; }
    int getArmorRating() const { return armorRating; }
    int getPrice() const { return price; }
    int getLevelMask() const { return levelMask; }
    int getResistance(int damageType) const;
    int getDamagePass(int damageType) const;
    int getDamageAbsorb(int damageType) const;
    // Reactor and power pack energy; 0 for other classes.
    virtual int getEnergyAmount() const { return 0; }

  protected:
    // The sub-level keys and the root keys of every part type.
    bool setRootData(const char *key, const char *value);
    // A fresh object of the same class, without id, for the originals.
    virtual PartType *makeBlank() const { return new PartType(); }
    bool isAtRootLevel() const { return subLevel == 0; }

    // Sub-levels of every part type; subclasses number theirs from 100.
    enum
    {
        LEVEL_ROOT = 0,
        LEVEL_RESISTANCE = 1,
        LEVEL_DAMAGE_PASS = 2,
        LEVEL_DAMAGE_ABSORB = 3,
        LEVEL_SLOT = 4,
    };
    int subLevel = 0;
    int slotIndex = 0;

  private:
    PartText imageName, mirrorImageName;
    PartText modelName, mirrorModelName;
    PartText name, shortName, description;
    int price = 0;
    int levelMask = 255;
    PartText bonesFilename;
    int reconEffect = 0, runningEffect = 0, stealthEffect = 0;
    int weight = 0;
    int id = 0;
    std::string idString;
    PartType *parentType = nullptr;
    std::vector<PartType *> slotTypes;
    std::vector<int> slotPositions;
    std::vector<int> slotLevels;
    int slotAmount = 0;
    int maxDamage = 1, maxHeat = 1, destroyHeat = 100;
    int resistance[PART_DAMAGE_TYPES] = {};
    int damagePass[PART_DAMAGE_TYPES] = {};
    int damageAbsorb[PART_DAMAGE_TYPES] = {};
    int armorRating = 0;
    std::unique_ptr<PartType> originals;
    bool registered = false;

    struct RootTag
    {
    };
    explicit PartType(RootTag);
    friend PartType *getRootPartType();
};

// The static type of all defaults and id 0; the parent of the top classes.
PartType *getRootPartType();

class Leg : public PartType
{
  public:
    Leg() = default;
    explicit Leg(const char *idString) : PartType(idString) {}
    bool setData(const char *key, const char *value) override;
    void copyTo(PartType *other) const override;
    int getCarryingCapacity() const { return carryingCapacity; }

  protected:
    PartType *makeBlank() const override { return new Leg(); }

  private:
    int carryingCapacity = 0;
};

class Pack : public PartType
{
  public:
    Pack() = default;
    explicit Pack(const char *idString) : PartType(idString) {}
    bool setData(const char *key, const char *value) override;
    void copyTo(PartType *other) const override;
    int getAmount() const { return amount; }

  protected:
    PartType *makeBlank() const override { return new Pack(); }
    // Ammo and PowerPack start below the registered "Pack".
    void setPackParent();

  private:
    int amount = 0;
};

class Ammo : public Pack
{
  public:
    Ammo() { setPackParent(); }
    explicit Ammo(const char *idString) : Pack(idString) { setPackParent(); }
    // An AmmoPart with no ammunition and the type's amount as its maximum.
    Part *createPart() override;

  protected:
    PartType *makeBlank() const override { return new Ammo(); }
};

class PowerPack : public Pack
{
  public:
    PowerPack() { setPackParent(); }
    explicit PowerPack(const char *idString) : Pack(idString) { setPackParent(); }
    // A power pack's energy is its amount.
    int getEnergyAmount() const override { return getAmount(); }

  protected:
    PartType *makeBlank() const override { return new PowerPack(); }
};

class Reactor : public PartType
{
  public:
    Reactor() = default;
    explicit Reactor(const char *idString) : PartType(idString) {}
    bool setData(const char *key, const char *value) override;
    void copyTo(PartType *other) const override;
    int getEnergyAmount() const override { return energyAmount; }

  protected:
    PartType *makeBlank() const override { return new Reactor(); }

  private:
    int energyAmount = 0;
};

// The registry walk: the first registered type of the id, or null.
PartType *getPartTypeById(int id);
// The registry itself, in registration order.
LinkedList *getPartTypeList();
// Types made by the file reader, kept so that unregistered ones are freed too.
void adoptPartType(PartType *type);

// Builds the fourteen base types and loads every part directory listed in
// "Data/Parts/partlist.txt".
void createPartTypes();
void restorePartTypeOriginals();
void deletePartTypes();

// Reads a value as the part files do: a leading decimal number, 0 otherwise.
int partFileInt(const char *value);
float partFileFloat(const char *value);

} // namespace game
