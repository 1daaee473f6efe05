// A unit: one body in the game world (a player's character, a creature, a
// turret, a door) with everything about it that changes while the game
// runs. What all units of a kind share is its UnitType; what it does each
// tick is its type's actor.
//
// [SECTION] index: interfaces, state, health, parts, weapons (Part tree and
// slots in UnitWeapons.cpp), items, stored paths, variables, fades, effects.
#pragma once
#include "core/IUnitPositionSource.h"
#include "core/Vector.h"
#include "game/GameObject.h"
#include "units/UnitInterfaces.h"
#include "units/UnitNoteSet.h"
#include "units/UnitReferences.h"
#include "units/UnitSlot.h"
#include "units/UnitControls.h"
#include "units/UnitStoredPaths.h"
#include "units/UnitSunlight.h"
#include "units/UnitTargeting.h"
#include "units/UnitVariables.h"
#include "units/UnitVisibility.h"
#include "visual/models/FollowableObject.h"
#include "visual/models/IAnimatable.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class AnimationSet;
class VisualObject;
struct LinkedListNode;

namespace physics
{
class AbstractPhysicsObject;
}

class VisualEffect;

namespace game
{

class Character;
class Flashlight;
class Item;
class Part;
class PartType;
class Path;
class Spotlight;
class UnitLevelAI;
class UnitList;
class UnitType;
class Weapon;
struct FootstepRecord;

inline constexpr int UNIT_NO_OWNER = -15233;
inline constexpr int UNIT_MAX_WEAPONS = 24;
inline constexpr int UNIT_MAX_AMMOS = 16;
inline constexpr int UNIT_MAX_ITEMS = 64;

enum UnitSpeed
{
    UNIT_SPEED_CRAWL = 1,
    UNIT_SPEED_SLOW = 2,
    UNIT_SPEED_FAST = 3,
    UNIT_SPEED_SPRINT = 4,
    UNIT_SPEED_JUMP = 5,
};

enum UnitMode
{
    UNIT_MODE_AGGRESSIVE = 1,
    UNIT_MODE_DEFENSIVE = 2,
    UNIT_MODE_HOLD_FIRE = 3,
    UNIT_MODE_KEEP_TARGET = 4,
};

inline constexpr int UNIT_MOVE_STATE_NORMAL = 1;
inline constexpr int UNIT_MOVE_STATE_UNCONSCIOUS = 7;
inline constexpr int UNIT_MOVE_STATE_GOING_PRONE = 10;
inline constexpr int UNIT_MOVE_STATE_GETTING_UP = 11;
inline constexpr int UNIT_MOVE_STATE_ELECTRIFIED = 14;
inline constexpr int UNIT_MOVE_STATE_STUNNED = 15;

// The unit list's record of the unit while it is listed: where its tree
// entry was placed and where the unit sits in each of the list's lists, so
// that taking it out goes straight to its places.
struct UnitTreeRecord
{
    void *cell = nullptr;
    Vector3 position;
    // The list that holds the unit, the owner's lists it sits in (-1 for
    // none) and its place in that owner's packed units and sight records.
    UnitList *list = nullptr;
    int sightOwner = -1;
    size_t sightIndex = 0;
    // Its nodes in the linked list of all units and in the owner's, and its
    // place in the packed list of all units.
    LinkedListNode *allNode = nullptr;
    LinkedListNode *ownedNode = nullptr;
    size_t packedIndex = 0;
};

// A fade of the lighting or the visibility towards a target over ticks.
struct UnitFade
{
    float from = 1.0f;
    float to = 1.0f;
    int ticksLeft = 0;
    int totalTicks = 1;
};

class Unit : public GameObject,
             public IAimTarget,
             public ITypeTagged,
             public IAnimatable,
             public IUnitPositionSource,
             public FollowableObject
{
  public:
    Unit();
    ~Unit() override;

    // [SECTION] Interfaces
    int getGameObjectKind() const override { return 0; }
    // "Unit (ID, OWNER)"; the text lives as long as the unit or until the
    // next call on it.
    const char *getTypeText() const override { return getDebugText(); }
    const Vector3 &getPosition() const override { return position; }
    Vector3 getAimOffset() const override;
    // Effects follow the unit's aim height.
    void getCentreOffset(Vector3 &offset) const override { offset = getAimOffset(); }
    // The sunlight the model gets, with the muzzle flash's pull.
    UnitSunlight &getLightFlash() { return lightFlash; }
    const UnitSunlight &getLightFlash() const { return lightFlash; }
    const TypeTag *getTypeTag() const override { return &typeTag; }
    static const TypeTag *getUnitTypeTag() { return &typeTag; }
    // The animator's view of the unit; the const forms read the same state.
    VisualObject *getVisualObject() const { return visualObject; }
    // Whether shots and rays hit the unit's model: never for a "nocollision"
    // type or while a script has made the unit unhittable. The model's check
    // is locked off then, so a pass that switches every model back on (the
    // decals') leaves it alone.
    void setNoHit(bool value);
    bool isNoHit() const { return noHit; }
    void applyHitCheck();
    VisualObject *getVisualObject() override { return visualObject; }
    void setAnimation(int value) override { animation = value; }
    int getAnimation() const { return animation; }
    int getAnimation() override { return animation; }
    void setBlendAnimation(int index, int value) override;
    int getBlendAnimation(int index) const;
    int getBlendAnimation(int index) override { return static_cast<const Unit *>(this)->getBlendAnimation(index); }
    void setAnimationSpeedFactor(float factor) override { animationSpeedFactor = factor; }
    float getAnimationSpeedFactor() const { return animationSpeedFactor; }
    float getAnimationSpeedFactor() override { return animationSpeedFactor; }
    Vector3 getTrackedPosition() const override { return position; }
    float getValue() const override { return 0.0f; }

    // [SECTION] Type, owner, ids and names
    void setUnitType(UnitType *type);
    UnitType *getUnitType() const { return unitType; }
    int getUnitTypeId() const { return unitTypeId; }
    void setUnitTypeId(int id);
    // The unit list's changeOwner is the way to move a listed unit.
    void setOwner(int owner);
    int getOwner() const { return owner; }
    int getIdNumber() const { return idNumber; }
    void setIdNumber(int id) { idNumber = id; }
    // Copies; null clears.
    void setIdString(const char *text);
    const char *getIdString() const { return idString ? idString->c_str() : nullptr; }
    void setScript(const char *text);
    const char *getScript() const { return script ? script->c_str() : nullptr; }
    void setExecuteTip(const char *text);
    const char *getExecuteTip() const { return executeTip ? executeTip->c_str() : nullptr; }
    const char *getDebugText() const;
    void setCharacter(Character *character);
    Character *getCharacter() const { return character; }

    // [SECTION] State
    bool isActive() const { return active; }
    void setActive(bool value);
    bool isSelected() const { return selected; }
    void setSelected(bool value) { selected = value; }
    int getMode() const { return mode; }
    void setMode(int value) { mode = value; }
    bool isDestroyed() const { return destroyed; }
    void setDestroyed(bool value);
    int getSpeed() const { return speed; }
    void setSpeed(int value) { speed = value; }
    // The type's default speed plus one.
    void resetSpeed();
    void setTemporarySpeed(int value);
    void restoreSpeed();
    int getMoveState() const { return moveState; }
    void setMoveState(int value) { moveState = value; }
    int getMoveStateCounter() const { return moveStateCounter; }
    void setMoveStateCounter(int value) { moveStateCounter = value; }
    int getGroup() const { return group; }
    void setGroup(int value) { group = value; }
    UnitTreeRecord *getTreeRecord() const { return treeRecord; }
    void setTreeRecord(UnitTreeRecord *record) { treeRecord = record; }
    float getTreeRadius() const { return treeRadius; }
    void setTreeRadius(float radius) { treeRadius = radius; }
    UnitLevelAI *getUnitLevelAI() const { return levelAI; }
    void setUnitLevelAI(UnitLevelAI *ai) { levelAI = ai; }
    int getDirectControlType() const { return directControlType; }
    void setDirectControlType(int value) { directControlType = value; }
    bool isDirectControl() const { return directControl; }
    void setDirectControl(bool value) { directControl = value; }
    // The unit owns its scripted control: a replaced one is deleted.
    IUnitDirectControl *getScriptableDirectControl() const { return scriptableDirectControl; }
    void setScriptableDirectControl(IUnitDirectControl *control);
    bool isImmortal() const { return immortal; }
    bool isImmortalWithHitScript() const { return immortalWithHitScript; }
    void setImmortal(bool value, bool withHitScript);
    int getAreaId() const { return areaId; }
    void setAreaId(int id) { areaId = id; }
    bool isAreaTriggered() const { return areaTriggered; }
    void setAreaTriggered(bool value) { areaTriggered = value; }
    bool isEveryNthCall(int n);
    int getBlockedTicks() const { return blockedTicks; }
    void increaseBlockedTicks() { blockedTicks++; }
    void resetBlockedTicks() { blockedTicks = 0; }
    int getFreeTicks() const { return freeTicks; }
    void increaseFreeTicks() { freeTicks++; }
    void resetFreeTicks() { freeTicks = 0; }
    int getSelectedItem() const { return selectedItem; }
    void setSelectedItem(int slot) { selectedItem = slot; }

    // [SECTION] Position, motion and paths
    void setPosition(const Vector3 &value);
    void setVelocity(const Vector3 &value) { velocity = value; }
    const Vector3 &getVelocity() const { return velocity; }
    void setRotation(float x, float y, float z);
    Vector3 getRotation() const { return Vector3(rotationX, rotationY, rotationZ); }
    void setVisualObject(VisualObject *object);
    // A global visual height offset for all units; 0 turns it off. The
    // ground's body is raised by it too, so it is kept here, header only.
    static void setVisualizationOffset(float offset) { visualizationOffset = offset; }
    static float getVisualizationOffset() { return visualizationOffset; }
    // Takes ownership; the old path is deleted.
    void setPath(Path *path);
    Path *getPath() const { return path.get(); }
    int getPathIndex() const { return pathIndex; }
    void setPathIndex(int index);
    bool isAtPathEnd() const { return atPathEnd; }
    void setSpawnCoordinates(const Vector3 &value);
    const Vector3 &getSpawnCoordinates() const { return spawnCoordinates; }
    bool hasSpawnCoordinates() const { return spawnCoordinatesGiven; }
    void forgetSpawnCoordinatesAndTarget();
    const Vector3 &getDestination() const { return destination; }
    // The final destination is where the unit's walk ends; the waypoint is
    // the point it heads for next.
    const Vector3 &getFinalDestination() const { return destination; }
    void setFinalDestination(const Vector3 &value) { destination = value; }
    const Vector3 &getWaypoint() const { return waypoint; }
    void setWaypoint(const Vector3 &value) { waypoint = value; }
    // The leader of the unit's group; null for none.
    Unit *getLeader() const { return leader; }
    void setLeader(Unit *value) { leader = value; }
    int getCurrentPathNumber() const { return storedPaths.getCurrentPathNumber(); }
    void setCurrentPathNumber(int number) { storedPaths.setCurrentPathNumber(number); }
    bool isDoorRight() const { return doorRight; }
    void setDoorRight(bool value) { doorRight = value; }
    void setDestination(const Vector3 &value) { destination = value; }
    bool isAtDestination() const;
    // Heading in degrees 0..360 from the unit towards the point.
    float getHeadingTo(const Vector3 &point) const;
    bool isOnGround() const { return onGround; }
    void setOnGround(bool value) { onGround = value; }
    // Set while the Varn holds the unit.
    bool isHeldByVarn() const { return heldByVarn; }
    void setHeldByVarn(bool value) { heldByVarn = value; }
    void setTurnTarget(float heading);
    void clearTurnTarget() { hasTurnTarget = false; }
    bool isTurnTarget() const { return hasTurnTarget; }
    float getTurnTarget() const { return turnTarget; }
    void recordPositionHistory(const Vector3 &position, const Vector3 &reference);
    bool hasKeptMoving() const;
    bool hasMovedFurtherThan(float distance) const;

    // [SECTION] Health, heat, energy, armour
    int getHP() const { return hp; }
    void setHP(int value);
    int getMaxHP() const { return maxHp; }
    void setMaxHP(int value) { maxHp = value; }
    int getHeat() const { return heat; }
    void setHeat(int value);
    int getMaxHeat() const { return maxHeat; }
    void setMaxHeat(int value) { maxHeat = value; }
    int getEnergy() const { return energy; }
    void setEnergy(int value);
    int getMaxEnergy() const { return maxEnergy; }
    void setMaxEnergy(int value) { maxEnergy = value; }
    int getArmor() const { return armor; }
    void setArmor(int value);
    int getArmorClass() const { return armorClass; }
    void setArmorClass(int value);
    int getWeight() const { return weight; }
    int getRunningValue() const { return runningValue; }
    int getStealthValue() const { return stealthValue; }
    int getReconValue() const { return reconValue; }
    float getPoisonResistance() const { return poisonResistance; }
    void setPoisonResistance(float value) { poisonResistance = value; }
    float getCriticalHitPercent() const { return criticalHitPercent; }
    void setCriticalHitPercent(float value) { criticalHitPercent = value; }
    void setHPGainMode(float limit, int amount, int delay, int startDelay, float damageFactor);
    void resetHPGainMode() { hpGainTimer = -1; }
    int getHPGainTimer() const { return hpGainTimer; }
    int getHPGainDelay() const { return hpGainDelay; }
    int getHPGainStartDelay() const { return hpGainStartDelay; }
    void resetCoolAmount();
    void resetRechargeAmount();
    int getCoolAmount() const { return coolAmount; }
    int getRechargeAmount() const { return rechargeAmount; }
    void setHitByUnit(Unit *shooter, PartType *bulletType);
    Unit *getHitByUnit() const { return references->hitByUnit; }
    PartType *getHitByBulletType() const { return hitByBulletType; }
    int getHitDelay() const { return hitDelay; }
    void setHitDelay(int ticks) { hitDelay = ticks; }
    void setEffectLayer(int type, int duration);
    void setEffectLayerDuration(int duration);
    int getEffectLayerType() const { return effectLayerType; }
    int getEffectLayerDuration() const { return effectLayerDuration; }
    void addSlowdown(float factor);
    void wearOffSlowdown();
    float getSlowdown() const { return slowdown; }
    void setSlowdown(float value) { slowdown = value; }
    void updateTargetLock(int time, bool hit);
    void setTargetLockValues(int limit, int releaseTime, int cancelTime)
    {
        targetLockLimit = limit;
        targetLockReleaseTime = releaseTime;
        targetLockCancelTime = cancelTime;
    }
    int getTargetLockLevel() const { return targetLockLevel; }
    int getTargetLockLimit() const { return targetLockLimit; }
    void setTargetLockLevel(int level) { targetLockLevel = level; }
    bool isTargetLockFull() const { return targetLockFull; }
    void setTargetLockFull(bool value) { targetLockFull = value; }
    int getForcedAnimation() const { return forcedAnimation; }
    void setForcedAnimation(int value) { forcedAnimation = value; }

    // [SECTION] Part tree
    Part *getRootPart() const { return rootPart; }
    void setRootPart(Part *part) { rootPart = part; }
    int getArmorRating() const;
    // Breadth-first, the first part of exactly that type.
    Part *findPartOfType(const PartType *type) const;
    void calculateMaxEnergy();
    void calculateMaxHeat();
    void calculateWeight();
    void calculateRunningValue();
    void calculateStealthValue();
    void calculateReconValue();

    // [SECTION] Weapon and ammunition slots (UnitWeapons.cpp)
    void initWeapons();
    // Depth-first from the part: weapon (or ammunition) parts into the array
    // from the index on; the number added.
    int getWeaponArray(Part **array, int capacity, Part *part, int index);
    int getAmmoArray(Part **array, int capacity, Part *part, int index);
    void setWeaponType(int slot, Weapon *type);
    Weapon *getWeaponType(int slot) const;
    void returnAmmoToParts();
    bool useWeaponAmmo(int slot);
    bool consumeAmmo(int source, int firing);
    int getSharedClipSource(int slot) const;
    int getAttachedWeaponSlot(int slot) const;
    bool reloadWeapon(int slot, bool instant);
    bool hasWeaponOfKind(int kind) const;
    void selectWeaponsOfKind(int kind);
    void deactivateAntiVehicleWeapons();
    Weapon *createCustomWeaponType(Weapon *type);
    Weapon *getCustomWeaponType(const PartType *type) const;
    void deleteCustomWeaponTypes();

    void setWeaponActive(int slot, bool value) { weaponActive[slot] = value; }
    bool isWeaponActive(int slot) const { return weaponActive[slot]; }
    void setWeaponOperable(int slot, bool value);
    bool isWeaponOperable(int slot) const { return weaponOperable[slot]; }
    void setWeaponVisible(int slot, bool value);
    bool isWeaponVisible(int slot) const;
    void setWeaponReloadDelay(int slot, int ticks);
    int getWeaponReloadDelay(int slot) const { return weaponReloadDelay[slot]; }
    void setWeaponWaitDelay(int slot, int ticks) { weaponWaitDelay[slot] = ticks; }
    int getWeaponWaitDelay(int slot) const { return weaponWaitDelay[slot]; }
    void setWeaponFireTime(int slot, int ticks) { weaponFireTime[slot] = ticks; }
    int getWeaponFireTime(int slot) const { return weaponFireTime[slot]; }
    int getWeaponClipSize(int slot) const;
    int getWeaponClip(int slot) const { return weaponClip[slot]; }
    void setWeaponClip(int slot, int value) { weaponClip[slot] = value; }
    int getWeaponAmmoAmount(int slot) const;
    int getWeaponMaxAmmoAmount(int slot) const;
    PartType *getWeaponAmmoType(int slot) const;
    int getWeaponAmmoSlot(int slot) const { return weaponAmmoSlot[slot]; }
    // The slot's weapon uses ammunition and has none left.
    bool isWeaponOutOfAmmo(int slot) const { return weaponAmmoSlot[slot] >= 0 && getWeaponAmmoAmount(slot) <= 0; }
    int getWeaponSlotPosition(int slot) const { return weaponSlotPosition[slot]; }
    // Set from the part tree by the weapon setup; 2 left arm, 3 right arm.
    void setWeaponSlotPosition(int slot, int position) { weaponSlotPosition[slot] = position; }
    void setWeaponLoopSound(int slot, int handle, int value);
    int getWeaponLoopSoundHandle(int slot) const { return weaponLoopSoundHandle[slot]; }
    int getWeaponLoopSoundValue(int slot) const { return weaponLoopSoundValue[slot]; }
    void setWeaponSoundHandle(int slot, int handle) { weaponSoundHandle[slot] = handle; }
    int getWeaponSoundHandle(int slot) const { return weaponSoundHandle[slot]; }
    // The slot owns its repeat projectile: a replaced one is deleted.
    void setWeaponRepeatProjectile(int slot, GameObject *projectile);
    GameObject *getWeaponRepeatProjectile(int slot) const { return weaponRepeatProjectile[slot]; }
    // The units that keep a stored salvo shot now: few, for a salvo lasts
    // until the reload ends.
    static std::unordered_set<Unit *> &storedShotHolders();
    int getWeaponBarrel(int slot) const { return weaponBarrel[slot]; }
    int getWeaponEjectBarrel(int slot) const { return weaponEjectBarrel[slot]; }
    void advanceWeaponBarrel(int slot);
    void advanceWeaponEjectBarrel(int slot);
    void setSelectedWeapon(int slot) { selectedWeapon = slot; }
    int getSelectedWeapon() const { return selectedWeapon; }
    // The part the unit switches to once it can (-1 none): a switch asked for
    // while it reloads or fires.
    void setPendingWeapon(int partTypeId) { pendingWeapon = partTypeId; }
    int getPendingWeapon() const { return pendingWeapon; }
    // A reload asked for and not yet done: the combat controls reload, and
    // the fire key then fires only on a fresh press.
    void setReloadRequested(bool value) { reloadRequested = value; }
    bool isReloadRequested() const { return reloadRequested; }
    void setSelectedSecondaryWeapon(int slot) { selectedSecondaryWeapon = slot; }
    int getSelectedSecondaryWeapon() const { return selectedSecondaryWeapon; }
    bool isReloading() const { return reloading; }
    int getWeaponByWeaponType(int partTypeId) const;
    bool hasWeaponReadyToFire() const;
    bool isWeaponBusy() const;
    bool addAmmo(const PartType *ammoType, int amount);
    bool setAmmo(const PartType *ammoType, int amount);
    PartType *getAmmoType(int slot) const { return ammoType[slot]; }
    int getAmmoAmount(int slot) const { return ammoAmount[slot]; }
    int getAmmoMaxAmount(int slot) const { return ammoMaxAmount[slot]; }
    float getMaxWeaponRange() const { return maxWeaponRange; }
    void setMaxWeaponRange(float value) { maxWeaponRange = value; }
    int getBurstCount() const { return burstCount; }
    void setBurstCount(int value) { burstCount = value; }

    // [SECTION] Items (0..63, owned by the unit)
    Item *getItem(int slot) const;
    void addItem(int slot, Item *item);
    // Gives the item to the caller; the slot stays empty.
    Item *removeItem(int slot);
    int getItemNumberByTypeId(int typeId) const;

    // [SECTION] Stored paths (0..63)
    UnitStoredPaths &getStoredPaths() { return storedPaths; }
    void setStoredPath(int slot, Path *path, const Vector3 &start, const Vector3 &end);
    void setStoredPathStart(int slot, const Vector3 &position, const char *name);
    void setStoredPathEnd(int slot, const Vector3 &position);
    void moveStoredPath(int source, int target);
    bool isStoredPathUsed(int slot) const;
    bool isStoredPathStart(int slot) const;
    bool isStoredPathEnd(int slot) const;
    const char *getStoredPathName(int slot) const;
    Vector3 getStoredPathStartPosition(int slot) const;
    Vector3 getStoredPathEndPosition(int slot) const;

    // [SECTION] Targeting and variables
    UnitTargeting &getTargeting() { return references->targeting; }
    // [SECTION] References between units
    // Every reference a unit keeps to another (its target, seen enemy,
    // hit-by, pointed-by, locked and stored-shot units) is noted on both,
    // so that a unit leaving visits only the units that may name it. A
    // note outlives the reference it was made for; it is dropped when the
    // named unit leaves the list and when either unit is deleted, so that a
    // unit that left keeps being told of the units it still names.
    void noteReferenceTo(Unit *other)
    {
        if (other != nullptr && other != this && other != references->lastNoted)
            noteReferenceSlow(other);
    }
    // The blocks of the units that may hold a reference to this one.
    const UnitNoteSet &getReferringUnits() const { return references->referringUnits; }
    // The unit's references to others and its notes, in the dense pool.
    UnitReferences &getReferences() { return *references; }
    // Every slot of the kind that holds this unit lets go of it.
    void clearSlots(UnitSlot::Kind kind);
    // This unit's note that it names the other goes, on both units (the
    // references themselves are the caller's to clear).
    void dropReferenceNote(Unit *other);
    const UnitTargeting &getTargeting() const { return references->targeting; }
    UnitVariables &getVariables() { return variables; }
    void setVariable(int number, int value);
    void setVariable(const char *name, int value);
    int getVariable(int number) const;
    int getVariable(const char *name) const;
    void setCustomVariable(const std::string &name, int value) { variables.setCustom(name, value); }
    int getCustomVariable(const std::string &name) { return variables.getCustom(name); }

    // [SECTION] Fades and effects
    void fadeLighting(float target, int ticks);
    void fadeVisibility(float target, int ticks);
    void setVisibility(float value);
    float getCurrentLightingFade() const;
    float getCurrentVisibilityFade() const;
    void advanceFades();
    const Vector3 &getLastLightingPosition() const { return lastLightingPosition; }
    // Far off forces the next frame to light the unit anew.
    void setLastLightingPosition(const Vector3 &value) { lastLightingPosition = value; }
    // How much of the ground round the unit is sand (material 0), 0..1,
    // kept by the interface each frame while the blend is on for all units
    // (off at start).
    static void setTerrainBlendEnabled(bool on) { terrainBlendEnabled = on; }
    static bool isTerrainBlendEnabled() { return terrainBlendEnabled; }
    float getTerrainBlend() const { return terrainBlend; }
    void setTerrainBlend(float value) { terrainBlend = value; }
    // The first-person look up and down, degrees in 0..360 (above 180 down).
    float getAimPitch() const { return aimPitch; }
    void setAimPitch(float value) { aimPitch = value; }
    // The unit owns its flashlight; null without one.
    Flashlight *getFlashlight() const { return flashlight.get(); }
    void setFlashlight(std::unique_ptr<Flashlight> light);
    void setMuzzleflashVisualEffect(VisualEffect *effect, int ticks);
    VisualEffect *getMuzzleflashVisualEffect() const { return muzzleflashEffect; }
    void setEjectVisualEffect(VisualEffect *effect, int ticks);
    // With ticks above 0: the effect gets the value and the time the ticks.
    void refreshMuzzleflash(int ticks, int value);
    void setPointerVisualEffect(VisualEffect *effect);
    void setPointerHitVisualEffect(VisualEffect *effect);
    VisualEffect *getPointerVisualEffect() const { return pointerEffect; }
    VisualEffect *getPointerHitVisualEffect() const { return pointerHitEffect; }
    // The four effects let go of (and ended), as the unit leaves the game.
    void releaseVisualEffects();
    // The type's animation set by name, when it names one.
    void createAnimationSet();
    void clearAniRecordFire() { aniRecordFire = AniRecordFire(); }
    void setAniRecordFire(const Vector3 &origin, void *pointer, int first, int second);
    // The recorder's view of the last shot and blend.
    bool hasAniRecordFire() const { return aniRecordFire.fired; }
    const Vector3 &getAniRecordFirePosition() const { return aniRecordFire.origin; }
    const Vector3 &getAniRecordFireTarget() const { return aniRecordFire.target; }
    void setAniRecordFireTarget(const Vector3 &value) { aniRecordFire.target = value; }
    int getAniRecordBlendAnimation() const { return aniRecordBlendAnimation; }
    void setAniRecordBlendAnimation(int value) { aniRecordBlendAnimation = value; }
    void advanceMuzzleflash();
    void advanceEject();
    bool isMuzzleflashVisible() const { return muzzleflashTime > 0; }
    bool isEjectVisible() const { return ejectTime > 0; }
    void setHighlightText(const std::string &text) { highlightText = text; }
    bool hasHighlightText() const { return !highlightText.empty(); }
    const std::string &getHighlightText() const { return highlightText; }

    const std::vector<FootstepRecord> &getFootsteps() const { return footsteps; }
    // The copies the walk marks its last step in.
    std::vector<FootstepRecord> &getFootstepMarkers() { return footsteps; }

    // [SECTION] Plain state of the actor pieces, stored and read unchanged
    int getStopDelay() const { return stopDelay; }
    void setStopDelay(int value) { stopDelay = value; }
    int getFootprintColumn() const { return footprintColumn; }
    void setFootprintColumn(int value) { footprintColumn = value; }
    int getFootprintRow() const { return footprintRow; }
    void setFootprintRow(int value) { footprintRow = value; }
    bool isFootprintPainted() const { return footprintPainted; }
    void setFootprintPainted(bool value) { footprintPainted = value; }
    float getFootprintHeading() const { return footprintHeading; }
    void setFootprintHeading(float value) { footprintHeading = value; }
    bool isFootprintOverlap() const { return footprintOverlap; }
    void setFootprintOverlap(bool value) { footprintOverlap = value; }
    bool isLineBlockSide() const { return lineBlockSide; }
    void setLineBlockSide(bool value) { lineBlockSide = value; }
    float getGroundRotationRateX() const { return groundRotationRateX; }
    void setGroundRotationRateX(float value) { groundRotationRateX = value; }
    float getGroundRotationRateZ() const { return groundRotationRateZ; }
    void setGroundRotationRateZ(float value) { groundRotationRateZ = value; }
    int getLastDamageTime() const { return lastDamageTime; }
    void setLastDamageTime(int value) { lastDamageTime = value; }
    int getTurningSoundHandle() const { return turningSoundHandle; }
    void setTurningSoundHandle(int value) { turningSoundHandle = value; }
    int getTurningSoundStartTime() const { return turningSoundStartTime; }
    void setTurningSoundStartTime(int value) { turningSoundStartTime = value; }
    int getTurningSoundVolume() const { return turningSoundVolume; }
    void setTurningSoundVolume(int value) { turningSoundVolume = value; }
    int getTurningSoundFrequency() const { return turningSoundFrequency; }
    void setTurningSoundFrequency(int value) { turningSoundFrequency = value; }
    int getSpawnEnergy() const { return spawnEnergy; }
    void setSpawnEnergy(int value) { spawnEnergy = value; }
    bool isSightBonus() const { return sightBonus; }
    void setSightBonus(bool value) { sightBonus = value; }
    float getLastBoneAimDirection() const { return lastBoneAimDirection; }
    void setLastBoneAimDirection(float value) { lastBoneAimDirection = value; }
    float getBoneAimValue() const { return boneAimValue; }
    void setBoneAimValue(float value) { boneAimValue = value; }
    bool isMovingBackward() const { return movingBackward; }
    void setMovingBackward(bool value) { movingBackward = value; }
    bool isTouchBulletEnabled() const { return touchBulletEnabled; }
    void setTouchBulletEnabled(bool value) { touchBulletEnabled = value; }
    const Vector3 &getWantedPosition() const { return wantedPosition; }
    void setWantedPosition(const Vector3 &value) { wantedPosition = value; }
    Unit *getSeenEnemy() const { return references->seenEnemy; }
    void setSeenEnemy(Unit *value)
    {
        references->seenEnemy = value;
        noteReferenceTo(value);
    }
    Unit *getSeenEnemyCandidate() const { return references->seenEnemyCandidate; }
    void setSeenEnemyCandidate(Unit *value)
    {
        references->seenEnemyCandidate = value;
        noteReferenceTo(value);
    }
    float getSeenEnemyDistance() const { return seenEnemyDistance; }
    void setSeenEnemyDistance(float value) { seenEnemyDistance = value; }
    float getSeenEnemyCandidateDistance() const { return seenEnemyCandidateDistance; }
    void setSeenEnemyCandidateDistance(float value) { seenEnemyCandidateDistance = value; }
    bool isOnSideFloor() const { return onSideFloor; }
    void setOnSideFloor(bool value) { onSideFloor = value; }
    int getSpottedDelay() const { return spottedDelay; }
    void setSpottedDelay(int value) { spottedDelay = value; }
    int getHitMissDelay() const { return hitMissDelay; }
    void setHitMissDelay(int value) { hitMissDelay = value; }
    int getPointedDelay() const { return pointedDelay; }
    void setPointedDelay(int value) { pointedDelay = value; }
    int getHearNoiseDelay() const { return hearNoiseDelay; }
    void setHearNoiseDelay(int value) { hearNoiseDelay = value; }
    Unit *getHitMissByUnit() const { return references->hitMissByUnit; }
    void setHitMissByUnit(Unit *value)
    {
        references->hitMissByUnit = value;
        noteReferenceTo(value);
    }
    // The shooter whose shot passed close by.
    Unit *getNearMissByUnit() const { return references->nearMissByUnit; }
    void setNearMissByUnit(Unit *value)
    {
        references->nearMissByUnit = value;
        noteReferenceTo(value);
    }
    // The game tick of the last projectile hit.
    int getLastHitTime() const { return lastHitTime; }
    void setLastHitTime(int tick) { lastHitTime = tick; }
    // Ticks the unit stays stunned by electric or stun damage.
    int getStunnedTicks() const { return stunnedTicks; }
    void setStunned(int ticks) { stunnedTicks = ticks; }
    Unit *getPointedBy() const { return references->pointedBy; }
    void setPointedBy(Unit *value)
    {
        references->pointedBy = value;
        noteReferenceTo(value);
    }
    Unit *getNoiseByUnit() const { return references->noiseByUnit; }
    void setNoiseByUnit(Unit *value)
    {
        references->noiseByUnit = value;
        noteReferenceTo(value);
    }
    // An idle animation 1..8 the script asked for; 0 for none.
    int getIdleRequest() const { return idleRequest; }
    void setIdleRequest(int value) { idleRequest = value; }
    int getIdleTime() const { return idleTime; }
    void setIdleTime(int value) { idleTime = value; }
    float getInterfaceAimValue() const { return interfaceAimValue; }
    void setInterfaceAimValue(float value) { interfaceAimValue = value; }
    AnimationSet *getAnimationSet() const { return animationSet; }
    void setAnimationSet(AnimationSet *value) { animationSet = value; }
    bool isGroupOrderFlag() const { return groupOrderFlag; }
    void setGroupOrderFlag(bool value);
    bool isReconFlag() const { return reconFlag; }
    void setReconFlag(bool value) { reconFlag = value; }
    bool isFallenOnBack() const { return fallenOnBack; }
    void setFallenOnBack(bool value) { fallenOnBack = value; }
    float getSpread() const { return spread; }
    void setSpread(float value) { spread = value; }
    bool isWalkingForward() const { return walkingForward; }
    bool isWalkingBackward() const { return walkingBackward; }
    bool isWalkingSideways() const { return walkingSideways; }
    void setWalkDirection(bool forward, bool backward, bool sideways)
    {
        walkingForward = forward;
        walkingBackward = backward;
        walkingSideways = sideways;
    }
    float getApproachDistance() const { return approachDistance; }
    void setApproachDistance(float value) { approachDistance = value; }
    // The halo is the spawner's: made at spawning, deleted at retiring.
    Spotlight *getHalo() const { return halo; }
    void setHalo(Spotlight *value) { halo = value; }
    // Whether the interface gives the unit a blob shadow and the map's
    // lighting (its colour map, the sunlight indoors and out).
    bool isFakeShadowAndMapLighting() const { return fakeShadowAndMapLighting; }
    void setFakeShadowAndMapLighting(bool value) { fakeShadowAndMapLighting = value; }
    // Whether the unit keeps turning to face player 0's unit.
    bool isFacingPlayer() const { return facingPlayer; }
    void setFacingPlayer(bool value) { facingPlayer = value; }
    bool isSectorParity() const { return sectorParity; }
    void setSectorParity(bool value) { sectorParity = value; }
    bool isLastPathfindSuccess() const { return lastPathfindSuccess; }
    void setLastPathfindSuccess(bool value) { lastPathfindSuccess = value; }
    int getJumpCounter() const { return jumpCounter; }
    void setJumpCounter(int value) { jumpCounter = value; }
    int getJumpLength() const { return jumpLength; }
    void setJumpLength(int value) { jumpLength = value; }
    int getTurningTicks() const { return turningTicks; }
    void setTurningTicks(int value) { turningTicks = value; }
    int getDeathBleedCountdown() const { return deathBleedCountdown; }
    void setDeathBleedCountdown(int value) { deathBleedCountdown = value; }
    bool isAniPlaying() const { return aniPlaying; }
    void setAniPlaying(bool value) { aniPlaying = value; }
    bool isBurstFlag() const { return burstFlag; }
    void setBurstFlag(bool value) { burstFlag = value; }
    float getTwist() const { return twist; }
    void setTwist(float value) { twist = value; }
    float getTwistLimit() const { return twistLimit; }
    void setTwistLimit(float value) { twistLimit = value; }
    bool getJumpDirection(int i) const { return i >= 0 && i < 4 && jumpDirection[i]; }
    void setJumpDirection(bool forward, bool backward, bool left, bool right)
    {
        jumpDirection[0] = forward;
        jumpDirection[1] = backward;
        jumpDirection[2] = left;
        jumpDirection[3] = right;
    }
    bool getJumpAnimationFlag(int i) const { return i >= 0 && i < 4 && jumpAnimationFlags[i]; }
    void setJumpAnimationFlags(bool forward, bool backward, bool leftSide, bool rightSide)
    {
        jumpAnimationFlags[0] = forward;
        jumpAnimationFlags[1] = backward;
        jumpAnimationFlags[2] = leftSide;
        jumpAnimationFlags[3] = rightSide;
    }
    PartType *getPeriodicDamageBullet() const { return periodicDamageBullet; }
    int getPeriodicDamageInterval() const { return periodicDamageInterval; }
    int getPeriodicDamageHits() const { return periodicDamageHits; }
    // A count of 0 clears the bullet type.
    void setPeriodicDamage(PartType *bullet, int interval, int hits)
    {
        periodicDamageBullet = hits > 0 ? bullet : nullptr;
        periodicDamageInterval = interval;
        periodicDamageHits = hits;
    }
    bool isAniRecordEndBlend() const { return aniRecordEndBlend; }
    void setAniRecordEndBlend(bool value) { aniRecordEndBlend = value; }
    int getJumpAnimation() const { return jumpAnimation; }
    void setJumpAnimation(int value) { jumpAnimation = value; }
    int getJumpNotAllowedTime() const { return jumpNotAllowedTime; }
    void setJumpNotAllowedTime(int value) { jumpNotAllowedTime = value; }
    int getPendingAction() const { return pendingAction; }
    void setPendingAction(int value) { pendingAction = value; }
    bool isGhost() const { return ghost; }
    void setGhost(bool value) { ghost = value; }
    int getGhostSource() const { return ghostSource; }
    void setGhostSource(int value) { ghostSource = value; }
    int getForcedIdleAnimation() const { return forcedIdleAnimation; }
    void setForcedIdleAnimation(int value) { forcedIdleAnimation = value; }
    // The charge of a rechargeable weapon being held.
    struct RechargeState
    {
        bool active = false;
        int value = 0, minimum = 0, peak = 0, steps = 0;
    };
    RechargeState &getRechargeWeaponState() { return rechargeWeaponState; }
    const RechargeState &getRechargeWeaponState() const { return rechargeWeaponState; }
    int getSavedSpeed() const { return savedSpeed; }
    void setSavedSpeed(int value) { savedSpeed = value; }
    bool isSingleReloadActive() const { return singleReloadActive; }
    void setSingleReloadActive(bool value) { singleReloadActive = value; }
    bool isAIDisableRangeEnabled() const { return aiDisableRangeEnabled; }
    void setAIDisableRangeEnabled(bool value) { aiDisableRangeEnabled = value; }
    float getForcedLightRenderVisibility() const { return forcedLightRenderVisibility; }
    void setForcedLightRenderVisibility(float value) { forcedLightRenderVisibility = value; }
    bool isForcedLightRenderVisibilityOn() const { return forcedLightRenderVisibilityOn; }
    void setForcedLightRenderVisibilityOn(bool value) { forcedLightRenderVisibilityOn = value; }
    bool isCollisionCheck() const { return collisionCheck; }
    void setCollisionCheck(bool value) { collisionCheck = value; }
    bool isObstacleEnabled() const { return obstacleEnabled; }
    void setObstacleEnabled(bool value) { obstacleEnabled = value; }
    float getAreaRange() const { return areaRange; }
    void setAreaRange(float value) { areaRange = value; }
    int getAreaValue() const { return areaValue; }
    void setAreaValue(int value) { areaValue = value; }
    const Vector3 &getAreaCenter() const { return areaCenter; }
    void setAreaCenter(const Vector3 &value) { areaCenter = value; }
    bool isFollowPlayer() const { return followPlayer; }
    void setFollowPlayer(bool value) { followPlayer = value; }
    int getContinuousFireTicks() const { return continuousFireTicks; }
    void setContinuousFireTicks(int value) { continuousFireTicks = value; }
    int getOnFire() const { return onFire; }
    void setOnFire(int value) { onFire = value; }
    bool isAliveMark() const { return aliveMark; }
    void setAliveMark(bool value) { aliveMark = value; }
    int getSweepDirection() const { return sweepDirection; }
    void setSweepDirection(int value) { sweepDirection = value; }
    bool isDiedByPoison() const { return diedByPoison; }
    void setDiedByPoison(bool value) { diedByPoison = value; }
    bool isAnimationFlag() const { return animationFlag; }
    void setAnimationFlag(bool value) { animationFlag = value; }
    bool isRushing() const { return rushing; }
    void setRushing(bool value) { rushing = value; }
    int getHighlightValue() const { return highlightValue; }
    void setHighlightValue(int value) { highlightValue = value; }
    int getCorpseTime() const { return corpseTime; }
    void setCorpseTime(int value) { corpseTime = value; }
    int getHitReactionTime() const { return hitReactionTime; }
    void setHitReactionTime(int value) { hitReactionTime = value; }
    // The way the last hit pushed the unit and how hard it was.
    const Vector3 &getHitReactionDirection() const { return hitReactionDirection; }
    void setHitReactionDirection(const Vector3 &value) { hitReactionDirection = value; }
    float getHitReactionValue() const { return hitReactionValue; }
    void setHitReactionValue(float value) { hitReactionValue = value; }
    // How far the aim bone shows the hit twisted just now.
    float getHitReactionTwist() const { return hitReactionTwist; }
    void setHitReactionTwist(float value) { hitReactionTwist = value; }
    int getDestroyedTime() const { return destroyedTime; }
    void setDestroyedTime(int value) { destroyedTime = value; }
    bool isSpottable() const { return spottable; }
    void setSpottable(bool value) { spottable = value; }
    bool isFireLatch() const { return fireLatch; }
    void setFireLatch(bool value) { fireLatch = value; }
    int getClickTimer() const { return clickTimer; }
    void setClickTimer(int value) { clickTimer = value; }
    int getTicksSinceMuzzleflash() const { return ticksSinceMuzzleflash; }
    void setTicksSinceMuzzleflash(int value) { ticksSinceMuzzleflash = value; }
    int getHitDamageValue() const { return hitDamageValue; }
    void setHitDamageValue(int value) { hitDamageValue = value; }
    int getTurnDirection() const { return turnDirection; }
    void setTurnDirection(int value) { turnDirection = value; }
    int getAISleepTicks() const { return aiSleepTicks; }
    void setAISleepTicks(int value) { aiSleepTicks = value; }
    bool isAIAwake() const { return aiAwake; }
    void setAIAwake(bool value) { aiAwake = value; }
    // Whether the last tick handled the unit as near its reference point;
    // the per-frame sunlight follows only those.
    bool isNear() const { return nearFlag; }
    void setNear(bool value) { nearFlag = value; }
    bool isSideways() const { return sideways; }
    void setSpawnBlocking(bool value) { spawnBlocking = value; }
    bool isSpawnBlocking() const { return spawnBlocking; }
    void setSideways(bool value) { sideways = value; }
    float getSideGravityX() const { return sideGravityX; }
    void setSideGravityX(float value) { sideGravityX = value; }
    float getSideGravityZ() const { return sideGravityZ; }
    void setSideGravityZ(float value) { sideGravityZ = value; }
    float getSideVelocityMax() const { return sideVelocityMax; }
    void setSideVelocityMax(float value) { sideVelocityMax = value; }
    const Vector3 &getSpeedSamplePosition() const { return speedSamplePosition; }
    void setSpeedSamplePosition(const Vector3 &value) { speedSamplePosition = value; }
    bool isFloorContact() const { return floorContact; }
    void setFloorContact(bool value) { floorContact = value; }
    bool isLedgeContact() const { return ledgeContact; }
    void setLedgeContact(bool value) { ledgeContact = value; }
    bool isPhysicsFeedback() const { return physicsFeedback; }
    void setPhysicsFeedback(bool value) { physicsFeedback = value; }
    float getPhysicsDifference() const { return physicsDifference; }
    void setPhysicsDifference(float value) { physicsDifference = value; }
    // The unit owns its bodies: a replaced one is deleted.
    physics::AbstractPhysicsObject *getPhysicsObject() const { return physicsObject.get(); }
    void setPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body);
    physics::AbstractPhysicsObject *getSecondaryPhysicsObject() const { return secondaryPhysicsObject.get(); }
    void setSecondaryPhysicsObject(std::unique_ptr<physics::AbstractPhysicsObject> body);
    UnitVisibility &getVisibility() { return visibility; }
    const UnitVisibility &getVisibility() const { return visibility; }
    bool isLockedToPhysicsObject() const { return lockedToPhysicsObject; }
    void setLockedToPhysicsObject(bool value) { lockedToPhysicsObject = value; }
    float getVisualOffsetScale() const { return visualOffsetScale; }
    void setVisualOffsetScale(float value) { visualOffsetScale = value; }
    float getTimeFactor() const { return timeFactor; }
    void setTimeFactor(float value) { timeFactor = value; }
    Unit *getLockedUnit() const { return references->lockedUnit; }
    void setLockedUnit(Unit *value)
    {
        references->lockedUnit = value;
        noteReferenceTo(value);
    }
    float getLaunchCharge() const { return launchCharge; }
    void setLaunchCharge(float value) { launchCharge = value; }
    bool isLaunchFire() const { return launchFire; }
    void setLaunchFire(bool value) { launchFire = value; }
    // The first-person throw: its charge (below 0 the grenade key must be
    // let go first) and whether it is being aimed.
    float getThrowCharge() const { return throwCharge; }
    void setThrowCharge(float value) { throwCharge = value; }
    bool isThrowAimed() const { return throwAimed; }
    void setThrowAimed(bool value) { throwAimed = value; }
    // Non-zero while an action keeps the unit from changing weapons; the
    // blocking state keeps the weapon keys from changing them.
    int getActionCounter() const { return actionCounter; }
    void setActionCounter(int value) { actionCounter = value; }
    bool isInBlockingState() const { return blockingState; }
    void setBlockingState(bool value) { blockingState = value; }
    bool isShielded() const { return shielded; }
    void setShielded(bool value) { shielded = value; }
    const std::string &getVisualText() const { return visualText; }
    void setVisualText(const std::string &value) { visualText = value; }
    // The model a script put on the root part in place of its type's.
    const std::string &getRootPartModelName() const { return rootPartModelName; }
    void setRootPartModelName(const std::string &value) { rootPartModelName = value; }

  private:
    void holdVisualEffect(VisualEffect *&slot, VisualEffect *effect, bool endOld = true);
    static const TypeTag typeTag;
    // Stops when the visitor answers false.
    void walkPartsBreadthFirst(const std::function<bool(Part *)> &visit) const;
    bool checkStoredSlot(int slot, const char *method) const;
    bool checkUsedStoredSlot(int slot, const char *method) const;
    void replaceStoredSlot(int slot, const char *method, bool alwaysLog);

    // What every closest-unit search, sight pass and shot's launch reads of
    // each unit, together in one or two cache lines.
    Vector3 position;
    Vector3 velocity;
    float rotationX = 0.0f, rotationY = 0.0f;
    UnitType *unitType = nullptr;
    int owner = UNIT_NO_OWNER;
    int speed = UNIT_SPEED_FAST;
    int moveState = UNIT_MOVE_STATE_NORMAL;
    bool active = false;
    bool destroyed = false;
    bool spottable = true;
    bool groupOrderFlag = false;
    bool sightBonus = false;
    // A shot's launch compares every unit's type id with the shooter's.
    int unitTypeId = 0;

    // What a unit leaving the list reads of the unit itself, in one line:
    // its reference block (the units it names, who names it, its target),
    // its id and its list record.
    friend class UnitSlot;
    alignas(64) UnitReferences *references = nullptr;
    int idNumber = 0;
    UnitTreeRecord *treeRecord = nullptr;
    void noteReferenceSlow(Unit *other);

    // Actor state of the pieces of the tick, in the order of the object.
    int stopDelay = 0;
    int weaponWaitDelay[UNIT_MAX_WEAPONS] = {};
    int weaponReloadDelay[UNIT_MAX_WEAPONS] = {};
    UnitSunlight lightFlash;
    int footprintColumn = -1, footprintRow = -1;
    bool footprintPainted = false;
    float footprintHeading = 0.0f;
    bool footprintOverlap = false;
    UnitStoredPaths storedPaths;
    Vector3 waypoint;
    Unit *leader = nullptr;
    bool doorRight = false;
    UnitVariables variables;
    UnitVisibility visibility;
    bool lineBlockSide = false;
    float groundRotationRateX = 0.0f, groundRotationRateZ = 0.0f;
    Part *rootPart = nullptr;
    Character *character = nullptr;
    std::unique_ptr<Path> path;
    int pathIndex = 0;
    bool atPathEnd = true;
    bool selected = false;
    int mode = UNIT_MODE_DEFENSIVE;
    int blockedTicks = 0, freeTicks = 0;
    int hp = 0;
    int maxHp = 0;
    float poisonResistance = 0.0f;
    float criticalHitPercent = -1.0f;
    float hpGainLimit = 0.0f;
    int hpGainAmount = 0, hpGainDelay = 0, hpGainStartDelay = 0;
    int hpGainTimer = -1;
    float hpGainDamageFactor = 0.0f;
    int lastDamageTime = 0;
    int turningSoundHandle = -1, turningSoundStartTime = 0, turningSoundVolume = 0, turningSoundFrequency = 0;
    int heat = 0, maxHeat = 0;
    int energy = 0, maxEnergy = 0;
    int spawnEnergy = 0;
    int coolAmount = 0, rechargeAmount = 0;
    int weight = 1;
    int runningValue = 0, stealthValue = 0, reconValue = 0;
    float lastBoneAimDirection = 0.0f;
    float boneAimValue = 0.0f;
    int animation = 0;
    int blendAnimations[3] = {};
    float animationSpeedFactor = 1.0f;

    // Weapon slots.
    Weapon *weaponType[UNIT_MAX_WEAPONS] = {};
    int weaponSlotPosition[UNIT_MAX_WEAPONS];
    bool weaponActive[UNIT_MAX_WEAPONS] = {};
    bool weaponOperable[UNIT_MAX_WEAPONS] = {};
    bool weaponVisible[UNIT_MAX_WEAPONS] = {};
    int weaponAmmoSlot[UNIT_MAX_WEAPONS];
    int weaponFireTime[UNIT_MAX_WEAPONS] = {};
    GameObject *weaponRepeatProjectile[UNIT_MAX_WEAPONS] = {};
    int weaponLoopSoundHandle[UNIT_MAX_WEAPONS];
    int weaponLoopSoundValue[UNIT_MAX_WEAPONS];
    int weaponSoundHandle[UNIT_MAX_WEAPONS];
    int weaponClip[UNIT_MAX_WEAPONS] = {};
    int weaponBarrel[UNIT_MAX_WEAPONS] = {};
    int weaponEjectBarrel[UNIT_MAX_WEAPONS] = {};
    // Ammunition slots, filled from 0 upwards.
    PartType *ammoType[UNIT_MAX_AMMOS] = {};
    int ammoAmount[UNIT_MAX_AMMOS] = {};
    int ammoMaxAmount[UNIT_MAX_AMMOS] = {};
    std::vector<std::pair<int, std::unique_ptr<Weapon>>> customWeaponTypes;
    float maxWeaponRange = 0.0f;

    Vector3 positionHistory[8];
    bool positionHistoryMoved[8] = {};
    int positionHistoryIndex = 0;
    int positionHistoryTick = 0;
    bool movingBackward = false;
    float rotationZ = 0.0f;
    bool touchBulletEnabled = true;
    Vector3 wantedPosition;
    Vector3 destination;
    VisualObject *visualObject = nullptr;
    float seenEnemyDistance = 0.0f, seenEnemyCandidateDistance = 0.0f;
    bool onGround = true;
    bool heldByVarn = false;
    bool onSideFloor = true;
    UnitLevelAI *levelAI = nullptr;
    std::unique_ptr<std::string> script;
    int group = 0;
    bool hasTurnTarget = false;
    float turnTarget = 0.0f;
    int moveStateCounter = 0;
    int spottedDelay = 0, hitDelay = 0, hitMissDelay = 0, pointedDelay = 0, hearNoiseDelay = 0;
    int lastHitTime = 0;
    int stunnedTicks = 0;
    PartType *hitByBulletType = nullptr;
    Vector3 spawnCoordinates;
    bool spawnCoordinatesGiven = false;
    int idleTime = 0;
    int idleRequest = 0;
    float interfaceAimValue = 0.0f;
    bool directControl = false;
    int directControlType = 0;
    AnimationSet *animationSet = nullptr;
    bool reconFlag = false;
    bool fallenOnBack = false;
    float spread = 1.0f;
    bool walkingForward = false, walkingBackward = false, walkingSideways = false;
    float approachDistance = 0.0f;
    int armor = 0;
    int armorClass = 0;
    Spotlight *halo = nullptr;
    bool fakeShadowAndMapLighting = true;
    bool facingPlayer = false;
    VisualEffect *muzzleflashEffect = nullptr;
    int muzzleflashTime = 0;
    VisualEffect *ejectEffect = nullptr;
    int ejectTime = 0;
    VisualEffect *pointerEffect = nullptr;
    VisualEffect *pointerHitEffect = nullptr;
    bool hitScriptWhileDestroyed = false;
    bool reloading = false;
    bool sectorParity = false;
    int forcedAnimation = 0;
    std::unique_ptr<Item *[]> items;
    int selectedWeapon = -1;
    int pendingWeapon = -1;
    bool reloadRequested = false;
    int selectedSecondaryWeapon = -1;
    std::unique_ptr<Flashlight> flashlight;
    float aimPitch = 0.0f;
    bool lastPathfindSuccess = true;
    bool immortal = false;
    bool immortalWithHitScript = false;
    int jumpCounter = 0, jumpLength = 0;
    int turningTicks = 0;
    int deathBleedCountdown = 0;
    bool aniPlaying = false;
    bool burstFlag = false;
    std::unique_ptr<std::string> idString;
    float twist = 0.0f, twistLimit = 0.0f;
    std::vector<FootstepRecord> footsteps;
    bool jumpDirection[4] = {};
    bool jumpAnimationFlags[4] = {};
    int jumpAnimation = 0;
    int jumpNotAllowedTime = 0;
    int pendingAction = -1;
    bool ghost = false;
    int ghostSource = 0;
    float slowdown = 0.0f;
    int forcedIdleAnimation = 0;
    int effectLayerDuration = 0;
    int effectLayerType = 1;
    bool singleReloadActive = false;
    int burstCount = 0;
    bool aiDisableRangeEnabled = true;
    int selectedItem = -1;
    UnitFade lightingFade;
    UnitFade visibilityFade;
    float forcedLightRenderVisibility = 0.0f;
    bool forcedLightRenderVisibilityOn = false;
    bool collisionCheck = false;
    bool noHit = false;
    bool obstacleEnabled = true;
    bool areaTriggered = false;
    float areaRange = 0.0f;
    int areaValue = 0;
    Vector3 areaCenter;
    int areaId = -1;
    bool followPlayer = false;
    Vector3 lastLightingPosition = Vector3(-999999.0f, -999999.0f, -999999.0f);
    float terrainBlend = 0.0f;
    static inline bool terrainBlendEnabled = false;
    int continuousFireTicks = 0;
    int onFire = 0;
    bool aliveMark = true;
    int sweepDirection = 1;
    std::unique_ptr<std::string> executeTip;
    bool diedByPoison = false;
    bool animationFlag = false;
    bool rushing = false;
    PartType *periodicDamageBullet = nullptr;
    int periodicDamageInterval = 0, periodicDamageHits = 0;
    // The last shot, for the animation recorder.
    struct AniRecordFire
    {
        bool fired = false;
        Vector3 origin, target;
        void *pointer = nullptr;
        int first = 0, second = 0;
    };
    AniRecordFire aniRecordFire;
    int aniRecordBlendAnimation = 0;
    bool aniRecordEndBlend = false;
    int highlightValue = -1;
    std::string highlightText;
    int corpseTime = 0;
    int hitReactionTime = 0;
    Vector3 hitReactionDirection;
    float hitReactionValue = 0.0f;
    float hitReactionTwist = 0.0f;
    int destroyedTime = 0;
    bool fireLatch = false;
    int clickTimer = 0;
    int ticksSinceMuzzleflash = 0;
    int hitDamageValue = 0;
    int turnDirection = 0;
    std::unique_ptr<physics::AbstractPhysicsObject> physicsObject, secondaryPhysicsObject;
    int aiSleepTicks = 0;
    bool aiAwake = true;
    bool nearFlag = false;
    bool sideways = false;
    float sideGravityX = 0.0f, sideGravityZ = 0.0f, sideVelocityMax = 0.0f;
    Vector3 speedSamplePosition;
    bool floorContact = false, ledgeContact = false;
    int everyCounter = 0;
    bool physicsFeedback = true;
    float physicsDifference = 0.0f;
    bool lockedToPhysicsObject = false;
    float visualOffsetScale = 1.0f;
    static inline float visualizationOffset = 0.0f;
    float treeRadius = 0.0f;
    float timeFactor = 1.0f;
    int targetLockTime = 0, targetLockReleaseTime = 0, targetLockCancelTime = 0;
    int targetLockLevel = 0, targetLockLimit = 0;
    bool targetLockFull = false;
    IUnitDirectControl *scriptableDirectControl = nullptr;
    int savedSpeed = -1;
    RechargeState rechargeWeaponState;
    bool spawnBlocking = true;
    float launchCharge = 0.0f;
    bool launchFire = false;
    float throwCharge = 0.0f;
    bool throwAimed = false;
    int actionCounter = 0;
    bool blockingState = false;
    std::string visualText;
    std::string rootPartModelName;
    bool shielded = false;
    mutable std::string debugText;
};

// The one concrete unit class: both unit type classes make these.
class ArmorUnit : public Unit
{
  public:
    explicit ArmorUnit(int owner) { setOwner(owner); }
};

} // namespace game
