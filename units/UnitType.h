// Unit types: what all units of one kind share, read from unit files
// (".kru") by the part and unit file reader; the process-wide type list and
// the unit list file.
#pragma once
#include "items/PartType.h"

#include <memory>
#include <string>
#include <vector>

// Declares the shared data of unit types and the calls that make, list and find them. Lists of
// keys are expanded into the fields of one value struct, so each plain key is declared once
// together with its default. A UnitType holds that struct plus tables for gore, walked-on
// materials and footsteps, which are filled through setSub and setData and read back through const
// getters. Two derived classes supply the actor and the new units that the base type lacks. A type
// takes part in the list once it has a non-zero id, and pointers to it last until deleteUnitTypes.
class LinkedList;

namespace game
{

// Unit and UnitActor appear here only as pointers, so these declarations are enough; code that
// calls into them needs their own headers.
class Unit;
class UnitActor;

// The plain keys: name, default. Field names are the keys themselves.
#define UNIT_TYPE_TEXT_KEYS(X)                                                                               \
    X(name)                                                                                                  \
    X(jumptiming) X(jumptimingbackward) X(jumptimingsideways) X(jumpsoundforward) X(jumpsoundbackward)       \
        X(jumpsoundsideways) X(halotype) X(animation) X(bones) X(infomodel) X(infoimage) X(desc)             \
            X(destroysound) X(aimbone) X(directcontroltype) X(turningsound)

// These keys carry no default: each becomes a PartType pointer that starts as null, so a reader
// must test it before use. The macro passed in as X takes one argument here and for the text keys,
// but two for the lists below.
#define UNIT_TYPE_BULLET_KEYS(X)                                                                             \
    X(explosion)                                                                                             \
    X(deathbleed) X(touchbullet) X(physicscontactdamagebullet) X(physicscontactimpactdamagebullet)

// Each entry gives a key and its default, so X(visionfov, 360) becomes an int field visionfov that
// starts at 360. Each line but the last must end in a backslash. A // comment cannot go inside the
// list, because the backslash would join the next line to it and swallow those entries.
#define UNIT_TYPE_INT_KEYS(X)                                                                                \
    X(maxheat, 0)                                                                                            \
    X(energy, 0) X(visionfov, 360) X(visionrange, 0) X(minvisionrange, 0) X(rechargerate, 1) X(              \
        rechargeamount, 1) X(coolrate, 1) X(coolamount, 1) X(aiming, 100) X(aimingfof, 90) X(preferfof, 40)  \
        X(flyvelocityrotation, 0) X(radarrange, 0) X(hp, 100) X(minhp, 0) X(blockradius, 1) X(coveravoid, 0) \
            X(coverblock, 0) X(aimbonefof, 360) X(hpgain, 1) X(hpgainmax, 1000) X(aimbonedirection, 0)       \
                X(lineblockwidth, 1) X(aidisablerange, 0) X(lightavoid, 0) X(collisioncheckradius, 1)        \
                    X(baserotation, 0) X(alwaysonplayerside, -1) X(rotationinterpolation, 0)                 \
                        X(positioninterpolation, 0) X(jumplanddelay, 0) X(turntimeatjumpstart, 0)            \
                            X(targetlosetime, 8) X(hitanimationtime, 0) X(hitanimationangle, 0)              \
                                X(blockstartz, 0) X(blockstopz, 0) X(blockjumpstartz, 0)                     \
                                    X(blockjumpstopz, 0) X(collisioncheckstartz, 0)                          \
                                        X(collisioncheckstopz, 0) X(collisioncheckjumpstartz, 0)             \
                                            X(collisioncheckjumpstopz, 0) X(ledgegrabx, 0) X(ledgegrabz, 0)  \
                                                X(physicsobjectcollisiongroup, 5)                            \
                                                    X(breathingparticleeffecttimeout, 1000000)               \
                                                        X(walkonmaterial_particleeffecttimeout, 340)         \
                                                            X(walkonmaterial_soundeffecttimeout, 340)        \
                                                                X(lineoffirelosetime, 0)

// Defaults written as whole numbers, such as 1, become floats only because the field is declared
// float; an expansion that deduces the type from the default would get an int. Five keys,
// criticalhitpercent and the four aim rotation speeds and accuracies, start at -1 rather than 0,
// so code that reads them has to expect a negative number.
#define UNIT_TYPE_FLOAT_KEYS(X)                                                                              \
    X(visibilityratio, 1)                                                                                    \
    X(weaponaim, 1) X(characteraim, 1) X(maxclimb, 1) X(climbcost, 0) X(turningaccuracy, 1) X(gravity, 1)    \
        X(hover, 0) X(hovervary, 0) X(elevationspeed, 0) X(turning, 360) X(friction, 0) X(acceleration, 1)   \
            X(maxspeed, 1) X(slowspeed, 1) X(crawlspeed, 1) X(sprintspeed, 1) X(jumpspeed, 1) X(             \
                backwardmovementfactor, 1) X(pathaccuracy, 1) X(size, 0) X(radarratio, 1) X(sightbonus, 0)   \
                X(stealthratio, 1) X(aimheightstanding, 1.7f) X(aimheightcrawling, 0.5f) X(scale, 1)         \
                    X(randomscale, 0) X(deathbleedoffset, 0) X(flashlightoffset, 0) X(heightoffset, 0) X(    \
                        eyeheight, 1.7f) X(slowdownaddfactor, 0) X(maxslowdown, 0) X(slowdownwearoff, 0)     \
                        X(soundrange, 40) X(turningatjumpstart, 160) X(shadowsizex, 0) X(shadowsizez, 0)     \
                            X(shadowstrength, 0) X(hitanimationtwistfactor, 0) X(sidegravityx, 0)            \
                                X(sidegravityz, 0) X(sidevelocitymax, 0) X(physicsobjectsizex, 0.5f)         \
                                    X(physicsobjectsizey, 0.5f) X(physicsobjectsizez, 0.5f) X(               \
                                        physicsobjectheightoffset, 0) X(physicsobjectimpulsefactor, 0.45f)   \
                                        X(physicsobjectimpulsefeedbackfactor,                                \
                                          0.3f) X(physicsobjectimpulsethreshold, 0.05f)                      \
                                            X(physicsobjectwarpthreshold, 1) X(physicsobjectmass, 1)         \
                                                X(healthtextmultiplier, 1) X(poisonresistance, 0) X(         \
                                                    criticalhitpercent, -1) X(jumpacceleration, 0)           \
                                                    X(jumpaccelerationspeedlimit, 0) X(weaponrangeoffset, 0) \
                                                        X(aimrotspeed, -1) X(aimrotaccuracy, -1)             \
                                                            X(aimbetarotspeed, -1) X(aimbetarotaccuracy, -1) \
                                                                X(aimbetarotlimit, 60)                       \
                                                                    X(turningsoundminplaytime, 0)            \
                                                                        X(healthsliderscale, 1)              \
                                                                            X(targetrectscale, 1)            \
                                                                                X(targetrectheightscale, 1)  \
                                                                                    X(backdamagefactor, 2)    \
                                                                                    X(aimangleoffset, 0)

// Most of these start as false. The eight that start as true, among them sticky, act, spottable
// and permanentplayerunit, stay on unless something switches them off, so check the default before
// relying on a key being absent.
#define UNIT_TYPE_BOOL_KEYS(X)                                                                               \
    X(groundplanedirection, false)                                                                           \
    X(sticky, true) X(flying, false) X(stationary, false) X(blockifdestroyed, false) X(vehicle, false) X(    \
        removedestroyed, false) X(allowrespawn, false) X(terrainifydestroyed, false) X(rusher, false)        \
        X(ignorespawnblocking, false) X(lineblock, false) X(metallic, false) X(removeimmediately, false) X(  \
            squashable, false) X(doorexecute, false) X(immortal, false) X(flashlight, false) X(halo, false)  \
            X(onlyoneweaponselected, true) X(jumpturnable, false) X(firestopjump, false) X(                  \
                firestopsprint, false) X(allowfireonsprint, false) X(rolljump, false)                        \
                X(firewhilejumping, false) X(type2, false) X(slowdownjump, false) X(bothlinesides, false)    \
                    X(pushplayer, false) X(act, true) X(nobonecollision, false)                              \
                        X(disableeffectlayer, false) X(reacttostunningweapons, true) X(alwayslof, false)     \
                            X(nocollision, false) X(spottable, true) X(sideways, false)                      \
                                X(rectangularblock, false) X(rectangularcollisioncheck, false) X(            \
                                    ledgegrab, false) X(physicsobject, false)                                \
                                    X(physicsobjectdisabledangularvelocity,                                  \
                                      true) X(physicsobjectdisabledymovement, true)                          \
                                        X(physicsobjectifdestroyed, false) X(physicsobjectdoor, false)       \
                                            X(fluidcontainmentphysicsobject, false) X(directcontrol, false)  \
                                                X(sidewaysjumpmovable, false)                                \
                                                    X(sidewaysjumpallowedinair, false)                       \
                                                        X(useaimpointhelper, false)                          \
                                                            X(permanentplayerunit, true)                     \
                                                                X(mechcontrols, false)                       \
                                                                    X(sentryguncontrols, false)              \
                                                                        X(runhitscriptwithoutshooter, false) \
                                                                            X(allowtargetlock, false) X(frontarmor, false)   \
                                                                                X(smalltarget, false)                \
                                                                                    X(staticlightingposition, false) \
                                                                                    X(nolightmanagerlighting, false) \
                                                                                    X(somersault, false)     \
                                                                                    X(customhalo, false)     \
                                                                                    X(turnwithcamera, false) \
                                                                                    X(eyeheightbob, false)

// These are the bounds of the gore table: a gore type runs from 0 to 12 and a variant from 0 to 7.
inline constexpr int UNIT_GORE_TYPES = 13;
inline constexpr int UNIT_GORE_VARIANTS = 8;
// Must stay in step with getWalkOnMaterialIndex, whose results 0 to 15 index an array of this
// size.
inline constexpr int UNIT_WALK_ON_MATERIALS = 16;

// Volume and range have usable defaults, so an entry that is given nothing but its effect name is
// still complete.
struct WalkOnMaterialSound
{
    std::string soundEffect;
    int soundVolume = 100;
    int soundRange = 40;
};

// One particle effect goes with a list of sounds, which may be empty; check the list's size before
// picking a sound from it.
struct WalkOnMaterial
{
    std::string particleEffect;
    std::vector<WalkOnMaterialSound> sounds;
};

// The numbers start at 0, so a record can be appended first and have its fields set one at a time
// afterwards. The bone is kept as an owned name, not as a pointer into a model.
struct FootstepRecord
{
    int animation = 0;
    int timeMin = 0;
    int timeMax = 0;
    int state = 0;
    std::string helperBone;
};

// Every plain value of a unit type, named after its key.
struct UnitTypeValues
{
// Helper macros that turn one list entry into one member. Each ends in its own semicolon, so the
// lists need no separators: X(hp, 100) gives "int hp = 100;".
#define UNIT_TYPE_TEXT_FIELD(key) PartText key;
#define UNIT_TYPE_BULLET_FIELD(key) PartType *key = nullptr;
#define UNIT_TYPE_INT_FIELD(key, value) int key = value;
#define UNIT_TYPE_FLOAT_FIELD(key, value) float key = value;
#define UNIT_TYPE_BOOL_FIELD(key, value) bool key = value;
    // The expansions declare the members in the order text, bullets, ints, floats, bools. A key
    // may stand in just one list, and once in it, since a second entry would declare the same
    // member twice and fail to compile.
    UNIT_TYPE_TEXT_KEYS(UNIT_TYPE_TEXT_FIELD)
    UNIT_TYPE_BULLET_KEYS(UNIT_TYPE_BULLET_FIELD)
    UNIT_TYPE_INT_KEYS(UNIT_TYPE_INT_FIELD)
    UNIT_TYPE_FLOAT_KEYS(UNIT_TYPE_FLOAT_FIELD)
    UNIT_TYPE_BOOL_KEYS(UNIT_TYPE_BOOL_FIELD)
#undef UNIT_TYPE_TEXT_FIELD
#undef UNIT_TYPE_INT_FIELD
#undef UNIT_TYPE_FLOAT_FIELD
#undef UNIT_TYPE_BOOL_FIELD
    // "crawl" 0, "slow" 1, "fast" 2, "sprint" 3.
    int defaultspeed = 2;
    // "capsule" 1, "box" 2; "normal" 1, "sideways" 2.
    int physicsobjecttype = 1;
    int physicsobjectimplementationtype = 1;
    // A bit mask, tested by isPointedWith. It starts at 0, which matches no mask.
    int pointedwith = 0;
    int trackabletypemask = 0;
    // This field and the ones from defaultspeed on are not in the key lists, so code that walks
    // the lists does not reach them and must handle each by hand.
    std::string breathingparticleeffect;
};
#undef UNIT_TYPE_BULLET_FIELD

// One object stands for a whole kind of unit, so a change to it shows in each unit bound to it.
// The base class can hold data but yields neither an actor nor units; a derived class has to
// override both calls.
class UnitType
{
  public:
    UnitType();
    // Virtual because derived types are handed out and freed as UnitType pointers. Copying is
    // deleted below: a copy would repeat the id and the listed mark without having joined the list
    // itself.
    virtual ~UnitType();
    UnitType(const UnitType &) = delete;
    UnitType &operator=(const UnitType &) = delete;

    // The text goes through partTextOrNull, so callers should be ready for a null name.
    virtual const char *getName() const { return partTextOrNull(values.name); }
    // The actor that moves units of this type; null for the base type.
    virtual UnitActor *getUnitActor() const { return nullptr; }
    // setSub and setData are the virtual entry points for the file reader and here just forward to
    // the root versions, passing their result on unchanged. A derived type with keys of its own
    // can override setData, take those first and hand the rest to setRootData.
    virtual bool setSub(const char *name) { return setRootSub(name); }
    virtual bool setData(const char *key, const char *value) { return setRootData(key, value); }
    // A new unit for the owner, bound to this type; null for the base type.
    virtual Unit *newUnitInstance(int owner);
    // Unit types have no sub-levels.
    virtual bool setRootSub(const char *name);
    virtual bool setRootData(const char *key, const char *value);

    // Leaves the type list under the old id, joins it under a non-zero one;
    // a duplicate id is a warning (the type joins all the same).
    void setUnitTypeId(int id);
    // Gives 0 until setUnitTypeId has been called with another id.
    int getUnitTypeId() const { return id; }

    const UnitTypeValues &getValues() const { return values; }
    // Writing through this reference bypasses the key handling of setData and takes effect at once
    // for whatever reads the type. Changing the name here also changes what getName returns.
    UnitTypeValues &getValues() { return values; }
    // Tells how many variants a gore type has; valid values of n for the three getters below start
    // at 0 and stay under this count.
    int getGoreCount(int goreType) const;
    const char *getGoreModel(int goreType, int n) const;
    const char *getGoreSound(int goreType, int n) const;
    const char *getGorePart(int goreType, int n) const;
    // The material's entry when it has one, else the default entry (or null).
    const WalkOnMaterial *getWalkOnMaterial(int index) const;
    // Lets a caller skip the per-material lookup for a type without such data.
    bool hasWalkOnMaterialData() const { return walkOnMaterialData; }
    // True when at least one bit is shared, not when the whole mask is. With pointedwith 6, mask 2
    // gives 2 and is true, mask 1 gives 0 and is false, and mask 5 gives 4 and is true although
    // bit 1 is missing. A mask of 0 is false for any type.
    bool isPointedWith(int mask) const { return (values.pointedwith & mask) != 0; }
    // Shots that meet the unit's face do it no harm.
    bool hasFrontArmor() const { return values.frontarmor; }
    // A scatter shot's pieces can still strike it close to the muzzle.
    bool isSmallTarget() const { return values.smalltarget; }
    // Refers to the type's own list: it must not outlive the type, and iterators into it can break
    // when a footstep is added.
    const std::vector<FootstepRecord> &getFootsteps() const { return footsteps; }

    // 0..15 for a material name, -1 otherwise.
    static int getWalkOnMaterialIndex(const char *name);
    // The name hash that gives a type its id.
    static int nameToUnitTypeId(const char *name);

  private:
    // The three private setters serve the tables that have no writable getter, so from outside the
    // class those are changed through the public set calls, not through getValues.
    bool setGoreData(const char *key, const char *value);
    bool setWalkOnMaterialData(const std::string &key, const char *value);
    bool setFootstepData(const std::string &key, const char *value);

    // 0 stands for no id, so it cannot be used as the id of a listed type.
    int id = 0;
    bool listed = false;
    UnitTypeValues values;
    // The three texts of one variant belong together: the same goreType and n passed to the model,
    // sound and part getters mean the same entry.
    struct GoreTexts
    {
        PartText model, sound, part;
    };
    // The first index is the gore type, the second the variant. The 13 x 8 = 104 entries lie
    // inside the object, so each type carries them even with no gore set.
    GoreTexts gore[UNIT_GORE_TYPES][UNIT_GORE_VARIANTS];
    // The table has a fixed size, so the number of variants in use is kept apart; the empty braces
    // set all 13 counts to 0.
    int goreCount[UNIT_GORE_TYPES] = {};
    // A null slot means the material has no entry of its own, and getWalkOnMaterial then falls
    // back to the default below. The type owns the entries, so pointers from that getter must not
    // be deleted or kept past the type.
    std::unique_ptr<WalkOnMaterial> walkOnMaterials[UNIT_WALK_ON_MATERIALS];
    std::unique_ptr<WalkOnMaterial> defaultWalkOnMaterial;
    bool walkOnMaterialData = false;
    std::vector<FootstepRecord> footsteps;
};

// Adds no data, just the two overrides, so keys, tables and listing work as in the base.
class ArmorUnitType : public UnitType
{
  public:
    UnitActor *getUnitActor() const override;
    Unit *newUnitInstance(int owner) override;
};

// Built like the armor type. A further kind would need its own class, a class name known to
// getNewUnitTypeForUnitTypeName and an actor slot beyond the present two.
class VarnUnitType : public UnitType
{
  public:
    UnitActor *getUnitActor() const override;
    Unit *newUnitInstance(int owner) override;
};

// A new type of the class "ArmorUnit" or "VarnUnit"; null (logged) for
// another name. The type list frees it at deleteUnitTypes.
UnitType *getNewUnitTypeForUnitTypeName(const char *className);
// Reads "Data/Units/unitlist.txt" and every "*.kru" under "Data/Units".
void createUnitTypes();
// Pointers to types, and references to their values or footsteps, dangle after this call, so
// whatever still uses them has to go first.
void deleteUnitTypes();
// The first listed type of the name; null when none.
UnitType *getUnitTypeByName(const char *name);
// The listed types, in order of id assignment.
LinkedList *getUnitTypeList();
// Fills one of the two actor slots (0 armor, 1 Varn); null empties it.
void setUnitActorSlot(int slot, UnitActor *actor);
// The unit's type's actor; null (logged) for a unit without type.
UnitActor *getUnitActorForUnit(const Unit *unit);

} // namespace game
