// The behaviour all units of one class share: the armor actor's tick with
// its walking, turning, body motion and collision pieces. The actor keeps no
// per-unit state; everything that changes lives in the unit.
#pragma once
#include "core/Vector.h"
#include "units/Unit.h"
#include "units/UnitType.h"

#include <functional>
#include <string>
#include <vector>

class VisualEffect;

namespace game
{

class Bullet;
class GameMap;
class Weapon;
struct ShotRequest;
class Path;
class UnitList;

// What the actor needs of the running game: the map, the unit list, the
// tick, the random table, options, the interface's notices and the scene's
// obstacle grid, footprints and route search. The game implements it; tests
// give a flat fixture map.
class IUnitWorld
{
  public:
    virtual ~IUnitWorld() = default;
    virtual GameMap *getMap() const = 0;
    virtual UnitList *getUnits() const = 0;
    virtual int getTick() const = 0;
    virtual int nextRandom() = 0;
    virtual int getLocalPlayer() const = 0;
    virtual int getIntOption(int id) const = 0;
    virtual void requestCombatWindowUpdate(int player) = 0;
    virtual void requestUnitHealthUpdate(int player) = 0;
    virtual void playSound(const char *file, const Vector3 &at, int volume, float range, int priority) = 0;
    // A sound the caller keeps steering: its handle, or -1 when none plays.
    virtual int startSound(const char *file, const Vector3 &at, int volume, float range, int priority)
    {
        (void)file, (void)at, (void)volume, (void)range, (void)priority;
        return -1;
    }
    virtual bool isSoundPlaying(int handle) const
    {
        (void)handle;
        return false;
    }
    virtual int getSoundFrequency(int handle) const
    {
        (void)handle;
        return 0;
    }
    // Moves a started sound and sets its volume and frequency.
    virtual void steerSound(int handle, const Vector3 &at, int volume, int frequency)
    {
        (void)handle, (void)at, (void)volume, (void)frequency;
    }
    // A sound definition: a plain file (its handle) or a "!" looped one (its
    // looper slot and key, looping set). continueExisting keeps the looped
    // sound of slot and key going and moves it instead. -1: nothing sounds.
    virtual int playSoundDefinition(const char *definition, const Vector3 &at, float range, int priority,
                                    bool continueExisting, bool &looping, int &slot, int &key)
    {
        (void)definition, (void)at, (void)range, (void)priority, (void)continueExisting, (void)slot, (void)key;
        looping = false;
        return -1;
    }
    virtual void stopSound(int handle) { (void)handle; }
    // Without immediately the loop's end phase still plays.
    virtual void stopLoopedSound(int slot, int key, bool immediately) { (void)slot, (void)key, (void)immediately; }
    virtual Vector3 getCameraPosition() const = 0;
    // Deletes and makes again the visuals of the unit's parts.
    virtual void recreateVisualForParts(Unit &unit) = 0;
    // A unit's effect made by createUnitEffect lives at least that many more
    // ticks.
    virtual void extendUnitEffect(::VisualEffect *effect, int ticks) { (void)effect, (void)ticks; }
    // Whether a visual effect type of that name exists.
    virtual bool hasVisualEffect(const char *effectName) const
    {
        (void)effectName;
        return false;
    }
    // The effect of that name at the position (degrees of rotation),
    // following the unit (a muzzle flash merges into its model at the
    // barrel's helper), ended by itself after the ticks; null when none is
    // made.
    virtual ::VisualEffect *createUnitEffect(Unit &unit, const char *effectName, const Vector3 &position,
                                             const Vector3 &rotation, int barrel, int ticks)
    {
        (void)unit, (void)effectName, (void)position, (void)rotation, (void)barrel, (void)ticks;
        return nullptr;
    }

    // The unit's pointer beam from start to end and its hit spot at the end
    // (none for a null or empty name), their elements merged into the unit's
    // model at the helper.
    virtual void showPointer(Unit &unit, const char *beamEffect, const char *hitEffect, const char *helper,
                             const Vector3 &start, const Vector3 &end)
    {
        (void)unit, (void)beamEffect, (void)hitEffect, (void)helper, (void)start, (void)end;
    }
    // Takes the unit's pointer beam and hit spot away.
    virtual void clearPointer(Unit &unit) { (void)unit; }

    virtual bool isBlockedAtHeight(float x, float z, float height) const = 0;
    // The building whose floor holds the obstacle cell (null outside
    // buildings); only compared, never used.
    virtual const void *getBuildingAt(int col, int row) const
    {
        (void)col, (void)row;
        return nullptr;
    }
    virtual int countObstaclesAboveHeight(int col, int row, float height) const = 0;
    virtual int getObstacleAboveHeight(int col, int row, float height) const = 0;
    virtual bool findPath(Path &path, float startX, float startZ, float goalX, float goalZ, float maxClimb,
                          float climbCost, int coverAvoid, int coverBlock, int depthPercent, int lightAvoid) = 0;
    virtual void addUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                 int halfWidth) = 0;
    virtual void removeUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                    int halfWidth) = 0;
    virtual void moveUnitObstacle(Unit &unit, int col, int row, int size, int height, bool directional, bool front,
                                  bool back, int halfWidth) = 0;
};

// The requests one tick's pieces hand to the animation choice.
struct UnitActRecord
{
    bool standRequest = false;
    bool moveRequest = false;
    bool fired = false;
    bool aimBlendRequest = false;
    // 0 none, 1 left arm, 2 right arm, 3 both, 4 the weapon's aim animation.
    int aimKind = 0;
    bool noAim = false;
    bool torsoTwistAvailable = false;
    // 0 none, 1..8 "idle1".."idle8".
    int idleAnimation = 0;
    // 0 none, 1 rise, 2 go prone, 5 electrified, 6 stunned.
    int stateAnimation = 0;
    bool turnedLeft = false;
    bool turnedRight = false;
};

// The control flags one tick's control piece hands to the movement pieces.
struct UnitControlFlags
{
    bool moving = false;
    bool turning = false;
    // Forward, backward, left, right.
    bool dir[4] = {};
    bool turnLeft = false;
    bool turnRight = false;
    bool fireRequest = false;
    float wantedHeading = 0.0f;
};

// The aim bone's hit twist (degrees) with ticksLeft of the reaction's
// reactionTicks to go: a quick swing out, then a slow return.
float computeHitTwist(int ticksLeft, float reactionTicks, float angle);

// Jumping without either jump rule keeps the animation from counting a shot.
bool countsAsFired(const Unit &unit, const UnitTypeValues &v);

// The unit type whose units can be grabbed and thrown about by physics.
inline constexpr int GRABBED_UNIT_TYPE_ID = 455611187;

// Speeds in unit files are per second; a tick is 15 ms, rounded to 67 a second.
inline constexpr float TICKS_PER_SECOND = 67.0f;

// The widest shot spread: a deviation of ten times the direction's length on
// each axis already sends a shot anywhere.
inline constexpr float MAX_SHOT_SPREAD = 10000.0f;

class UnitActor
{
  public:
    explicit UnitActor(IUnitWorld *world) : world(world) {}
    virtual ~UnitActor() = default;
    UnitActor(const UnitActor &) = delete;
    UnitActor &operator=(const UnitActor &) = delete;

    virtual void act(Unit &) {}
    // True when a route was installed.
    virtual bool setPathTo(Unit &unit, const Vector3 &target);
    // A new route owned by the caller, or null; goal becomes the goal used.
    virtual Path *solvePath(Unit &unit, const Vector3 &start, Vector3 &goal, int searchDepth) = 0;
    virtual void stopUnit(Unit &unit) = 0;
    virtual void addUnitObstacle(Unit &unit) = 0;
    virtual void removeUnitObstacle(Unit &unit) = 0;
    virtual void moveUnitObstacle(Unit &unit, int col, int row) = 0;

    IUnitWorld *getWorld() const { return world; }
    bool isPositionFree(Unit &unit, const Vector3 &position);
    void resetUnitMovement(Unit &unit);

    // The pieces of the tick.
    void actPathFollowing(Unit &unit, bool &moving, bool &turning, float &wantedHeading);
    void actWalk(Unit &unit, UnitActRecord &record, bool moving, bool forward, bool backward, bool left, bool right,
                 bool turned, bool &hover);
    void actTurning(Unit &unit, UnitActRecord &record, bool turning, float wantedHeading, bool moving, bool &turned);
    void actStopDelay(Unit &unit, UnitActRecord &record);
    void actStationary(Unit &unit);
    void applyVelocity(Unit &unit, const Vector3 &tickStart);
    void actGravity(Unit &unit);
    void actHover(Unit &unit, bool hover);
    void actGroundContact(Unit &unit);
    void actAirborne(Unit &unit, bool hover);
    void actCollisions(Unit &unit, UnitActRecord &record, const Vector3 &tickStart);
    void actObstacleCollision(Unit &unit, UnitActRecord &record, const Vector3 &tickStart);
    void startJump(Unit &unit, bool forward, bool backward, bool left, bool right, int length);
    void endJump(Unit &unit);
    // dir: forward, backward, left, right.
    void actJump(Unit &unit, bool &moving, bool &turning, bool dir[4]);
    // A sideways unit's jump up from the floor (or in the air where its type
    // allows it), unless its jump cooldown runs.
    static constexpr int SIDE_JUMP_TICKS = 1492;
    void startSideJump(Unit &unit, const UnitTypeValues &v, Vector3 &velocity, bool jumping);
    void actIdleAnimation(Unit &unit, UnitActRecord &record);
    void actIdleState(Unit &unit);
    void actProneTransition(Unit &unit, UnitActRecord &record);
    void actElectrified(Unit &unit, UnitActRecord &record);
    void actStunned(Unit &unit, UnitActRecord &record);
    void actStagger(Unit &unit, UnitActRecord &record);
    void actSlide(Unit &unit);
    void actUnconscious(Unit &unit, UnitActRecord &record);
    void actGettingUp(Unit &unit, UnitActRecord &record);
    void actDestroyed(Unit &unit);
    void actRegeneration(Unit &unit);
    // A unit seen by light remembers whose flashlight lit it.
    void actLightAmount(Unit &unit);
    void actPeriodicDamage(Unit &unit);
    void actEffectLayer(Unit &unit);
    void actAnimation(Unit &unit, UnitActRecord &record);
    // The weapon variant ("_type0".."_type7") of an animation when the set
    // and the selected visible weapon have one, else the animation.
    static int getWeaponVariant(const Unit &unit, int animation);
    // Friction on the unit's velocity with the type's factor: * 15 on a
    // side floor, else * 1.5.
    void applyUnitFriction(Unit &unit);

    // Direct control (UnitActor_control.cpp).
    static constexpr int PLAYER_JUMP_TICKS = 66;
    static constexpr int RECHARGE_FAIL_RELOAD = 67;
    void actPlayerControls(Unit &unit, UnitControlFlags &flags);
    void actScriptedControls(Unit &unit, UnitControlFlags &flags);
    // Turns the body towards the 45-degree sector of the aim yaw, seen from
    // the camera base.
    void actDirectControlTurning(Unit &unit, Vector3 &rotation, float aimYaw, bool left, bool right, bool forward,
                                 bool backward);
    // The player let the unit go: it stands, and the controls' per-press
    // state (fire latch, held fire, a running charge, the aim sector) ends.
    void leaveDirectControl(Unit &unit);
    // The player's reload: the active slots' clips refilled, with their
    // reload times and sounds.
    void reloadWeapons(Unit &unit);
    // May clear or set the two fire flags while a weapon charges.
    void handleRechargeableWeapons(Unit &unit, bool &primary, bool &secondary);
    // The sector angle of c (degrees from the camera base) with the
    // 10-degree hysteresis of the previous parity, which it updates.
    static float chooseAimSector(bool sideways, bool &parity, float c);
    // Moves and aims under direct control count from 270 - the camera angle.
    static float getDirectControlBase();
    // The player looks through the unit's eyes, or the unit is sideways.
    static bool isDirectControlViewAim(const Unit &unit);

    // A grabbed unit in the arm plays its held pose (true: no animation
    // choice this tick); one flying free faces its flight.
    bool actGrabbedUnit(Unit &unit);
    static constexpr int ANIM_SPECIAL1 = 116;
    static constexpr int ANIM_SPECIAL11 = 126;
    // The shot and launch animations of the name table.
    static constexpr int ANIM_STAND = 1, ANIM_SHOOT_LEFT_ARM = 8, ANIM_SHOOT_RIGHT_ARM = 9, ANIM_SHOOT = 32,
                         ANIM_SHOOT_PRONE = 36, ANIM_TORSOTWIST_LEFT = 51, ANIM_TORSOTWIST_RIGHT = 52, ANIM_AIM = 53,
                         ANIM_AIM_TYPE0 = 59, ANIM_SHOOT_TYPE0 = 67, ANIM_SPECIAL30 = 145, ANIM_SPECIAL31 = 146,
                         ANIM_SHOOT_TYPE0_STANDING = 206;

    // Presence (UnitActor_presence.cpp): footstep sounds by the ground
    // material, breath near the local player, squashing by player units.
    void actFootsteps(Unit &unit);
    // Whether a step of the unit's walk falls now: on a marker of the
    // playing animation inside its time window (its bone, when it names one,
    // goes to bone), or timed for an animation without markers.
    bool takeFootstepMarker(Unit &unit, std::string &bone);
    void actOutdoorBreathingSteam(Unit &unit);
    void actSquashable(Unit &unit);
    // The local player's first-person unit lies within 30 (x/z).
    bool isNearLocalPlayer(const Unit &unit) const;

    // Placing and executing (UnitActor_presence.cpp).
    // A free spot near the wanted position (no search without collision
    // checks); false leaves the unit where it was.
    bool placeUnitOnFreePosition(Unit &unit, const Vector3 &wanted);
    // The other unit stands close in front of the unit (doors by their
    // spawn coordinates) and has an active level AI.
    static bool isInExecuteReach(const Unit &unit, const Unit &other);
    static bool isWithinRadius(const Vector3 &a, float x, float z, float r);
    // The point isCloserToReference measures from; set before sorting.
    static void setReferencePoint(const Vector3 &point);
    static bool isCloserToReference(const Unit *a, const Unit *b);
    // Runs execute for the units in reach, nearest first, until one succeeds.
    bool executeNearestUnit(Unit &unit, const std::function<bool(Unit &other)> &execute);

    // Orders of a group (UnitActor_orders.cpp), on the group orders of this
    // actor's world: a move about the point keeping the group's shape (mode
    // 0 normal, 1 fast, 2 special move); an attack on a unit or on a point
    // (attack mode 2 normal, 3 forced, 4 the target decides the weapons).
    void orderGroupMove(const std::vector<Unit *> &units, const Vector3 &point, int mode);
    void orderGroupAttack(const std::vector<Unit *> &units, Unit *target, int attackMode);
    void orderGroupAttackPosition(const std::vector<Unit *> &units, const Vector3 &point, int attackMode);

    // Shooting (UnitActor_combat.cpp).
    // dir: the four direction flags of direct control, or null.
    void actAiming(Unit &unit, UnitActRecord &record, bool fireRequest, bool turning, bool moving,
                   const bool *dir = nullptr);
    // Whether any weapon fired: starts the fire and reload timers.
    bool fireAtTarget(Unit &unit, const Vector3 &point);
    // The aim side animations of the active weapons, or no aim.
    void chooseAimKinds(Unit &unit, UnitActRecord &record);
    // The type's aim bone turned towards the wanted yaw within its field.
    void actAimBone(Unit &unit, float wantedYaw);
    // The type's turning sound while the aim bone turns, fading once it
    // stands still.
    void actTurningSound(Unit &unit, bool turning);
    // A weapon slot's sound: its looped sound kept going when the definition
    // continues it, else the slot's plain sound replaced.
    void playWeaponSound(Unit &unit, int slot, const char *definition);
    // A lock-on weapon locks the pointed hostile unit and raises its lock
    // level; without one the locked unit is let go.
    void actTargetLock(Unit &unit);
    // The nearest hostile unit within 20 in the narrow (precise) or wide
    // cone around the aim point's heading, when auto aim is on.
    bool findAutoAimTarget(Unit &unit, const Vector3 &aimPoint, Unit *&found, bool &precise);
    // Under direct control the direct-control aim point; else the target,
    // else the last target position.
    static Vector3 getAimPoint(const Unit &unit);
    // The first helper of the unit's model: where the player's own
    // first-person unit is aimed at.
    static bool getAimPointHelper(const Unit &unit, Vector3 &out);
    // The helper, for player 0's first-person unit only.
    static bool getFirstPersonAimPoint(const Unit &target, Vector3 &out);
    // The spread of a shot in thousandths per axis (a quarter unit for
    // lobbed shots): the unit's, its character's and the weapon's accuracy,
    // halved for surprise and direct-controlled shots, doubled for a
    // weapon that needs recon without it (which the unit remembers).
    float computeShotSpread(Unit &unit, const Weapon &weapon, const Bullet *bullet, bool moving, bool surprise,
                            const Vector3 &point);
    // A shot wider than the limit off the unit's aim is turned back onto it.
    static void limitShotDirection(const Unit &unit, float limit, const Vector3 &eye, Vector3 &point,
                                   Vector3 &direction);
    // Top-down shooting: the spread kicked up by shots settles while no
    // weapon reloads.
    void actSpreadRecovery(Unit &unit);
    void actWeaponry(Unit &unit, UnitActRecord &record, bool fireRequest, bool moving);
    void updateLineOfFire(Unit &unit);

    static void applyFriction(Vector3 &velocity, float factor);
    static void decayAngles(Vector3 &angles, float factor);
    static void approachAngles(const Vector3 &target, Vector3 &angles, float factor);
    // Breath tick: the last breathing steam or walking tick of the class.
    int getBreathTick() const { return breathTick; }

    // The requests of the unit's last tick, until the animation choice
    // takes them.
    const UnitActRecord &getLastRecord() const { return lastRecord; }

    // The weapon's muzzle flash, or more time for one still showing (also
    // for a played ani).
    void createMuzzleflash(Unit &unit, int slot);

  protected:
    void decideFire(Unit &unit, UnitActRecord &record, bool fireRequest, bool turning, bool moving);
    void afterShot(Unit &unit, UnitActRecord &record);
    // The weapon's ejected shell at the eject helper of the barrel next in
    // turn, at the weapon's eject rate.
    void createEject(Unit &unit, int slot);
    // The charging glow of the slot's rechargeable weapon at its barrel, in
    // the muzzle flash's place for 6 ticks.
    void createRechargeEffect(Unit &unit, int slot);
    // The beam of the selected (or its attached) pointer weapon from its
    // helper along the aim up to what it meets, 20 units at most.
    void handlePointerWeapon(Unit &unit);
    // Where the weapon's barrel helper of that index is in the world: the
    // weapon's own helper name, else the model's then the bone's barrel
    // helper; false (warned with the caller's name) when the unit's model has
    // none, and silently without a model.
    static bool findWeaponBarrel(const Unit &unit, const Weapon &weapon, int barrel, const char *caller,
                                 Vector3 &out);
    // Aim yaw, direct-control turning, sentry heading, aim blends.
    void aimBody(Unit &unit, UnitActRecord &record, const bool *dir);
    void startShot(Unit &unit, int slot, Unit *target);
    // The shot's animation by the weapon's side, the unit's pose and the
    // selected weapon's animation type.
    void playShotAnimation(Unit &unit, int slot);
    // The player let go of a charged launch weapon: it alone fires.
    void releaseLaunchWeapon(Unit &unit);
    void shareFireDelays(Unit &unit, int slot, int total);
    // burstIndex: the shot's place in its salvo, 0 for the first.
    ShotRequest aimShot(Unit &unit, int slot, Bullet *bullet, int burstIndex, bool moving);
    // The aim bone's pitch turns towards the shot's, at the type's speed.
    void turnAimPitch(Unit &unit, const Vector3 &direction);
    static Bullet *chooseRechargeBullet(Bullet *bullet, int number);
    int chooseLocomotion(Unit &unit, const UnitTypeValues &v, bool jumping, int jumpRan);
    void playLocomotion(Unit &unit, const UnitTypeValues &v, bool jumping, int jumpRan);
    bool isOnGroundForTick(const Unit &unit) const;
    // The cover map distance at the unit's cell; 255 off the map.
    int coverDistanceAt(float x, float z) const;
    int coverDistanceAt(const Unit &unit) const { return coverDistanceAt(unit.getPosition().x, unit.getPosition().z); }
    static bool hasPhysicsObject(const Unit &unit) { return unit.getPhysicsObject() != nullptr; }

    IUnitWorld *world;
    int footstepEffectTick = 0;
    int footstepSoundTick = 0;
    int breathTick = 0;
    UnitActRecord lastRecord;
};

class ArmorUnitActor : public UnitActor
{
  public:
    explicit ArmorUnitActor(IUnitWorld *world) : UnitActor(world) {}
    void act(Unit &unit) override;
    Path *solvePath(Unit &unit, const Vector3 &start, Vector3 &goal, int searchDepth) override;
    void stopUnit(Unit &unit) override;
    void addUnitObstacle(Unit &unit) override;
    void removeUnitObstacle(Unit &unit) override;
    void moveUnitObstacle(Unit &unit, int col, int row) override;
    virtual void applySideGravity(Unit &unit);
};

// The two process-wide actors (slot 0 armor; slot 1 waits for the Varn
// actor). The world stays the caller's.
void createUnitActors(IUnitWorld *world);
void deleteUnitActors();

} // namespace game
