// The behaviour of every live projectile: firing (the hit test and path),
// the tick (beams, flight, bounces, fuses) and the impact (area and direct
// damage to units, hit chains, craters and impulses).
#pragma once
#include "core/Vector.h"

#include <vector>

class AnimationSet;
class VisualEffect;

namespace game
{

class Bullet;
class GameRandom;
class Part;
class Projectile;
class ProjectileList;
class Unit;
class UnitList;

// What the projectiles need of the running game: the map, the clock and the
// sides. The defaults answer a flat, endless map at height 0.
class IProjectileWorld
{
  public:
    virtual ~IProjectileWorld() = default;
    virtual int getGameTick() const { return 0; }
    virtual bool isInMap(float x, float z) const
    {
        (void)x;
        (void)z;
        return true;
    }
    virtual float getGroundHeight(float x, float z) const
    {
        (void)x;
        (void)z;
        return 0.0f;
    }
    // Into the map's inner rectangle.
    virtual void clampToInnerBounds(float &x, float &z) const { (void)x, (void)z; }
    // World units per heightmap cell in x.
    virtual float getMapScaleX() const { return 1.0f; }
    virtual bool isHostile(int owner, int otherOwner) const { return owner != otherOwner; }
    virtual int getPlayerSide() const { return 0; }
    virtual float getDifficultyDamageFactor() const { return 1.0f; }
    // [SECTION] What hits leave in the world; the defaults do nothing.
    // A sound at the position (volume 100).
    virtual void playSound(const char *file, const Vector3 &position, float range, int priority)
    {
        (void)file, (void)position, (void)range, (void)priority;
    }
    // The interface shows the health of the owner's units anew.
    virtual void requestUnitHealthUpdate(int owner) { (void)owner; }
    // A screen flash of the players' interface.
    virtual void startHitFlash(int kind) { (void)kind; }
    // A gore part joins the unit's parts as its root part.
    virtual void addGorePart(Unit *unit, const char *partId) { (void)unit, (void)partId; }
    // The unit's look is made anew for its new effect layer.
    virtual void recreateUnitVisual(Unit *unit) { (void)unit; }
    // The unit breaks apart in gore: a recorded animation playing it stops.
    virtual void unitBreaksApart(Unit *unit) { (void)unit; }
    // A call that found no piece to make it, for the game's test hook.
    virtual void reportMissingCall(const char *callee, const char *where) { (void)callee, (void)where; }
    // Terrain objects within the radius take the damage (only the nearest
    // when asked); the explosion events of those that break are carried out.
    virtual void damageTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius, int damage,
                                      bool nearestOnly)
    {
        (void)position, (void)direction, (void)radius, (void)damage, (void)nearestOnly;
    }
    // Terrain objects with bodies within the radius are pushed away.
    virtual void pushTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius, float factor)
    {
        (void)position, (void)direction, (void)radius, (void)factor;
    }
    // The scene's ray test; the default hits nothing, so a shot flies its
    // whole range.
    struct RayHit
    {
        bool hit = false;
        float distance = 0.0f;
        Vector3 point, normal = Vector3(0.0f, 1.0f, 0.0f);
        Unit *unit = nullptr;
        Part *part = nullptr;
        // The plain ground.
        bool terrain = false;
        // The hit type of what struck no unit (2 ground, 3 building, 4 and
        // 7..22 terrain objects by material); 0 leaves it to the ground.
        int surfaceHitType = 0;
    };
    virtual RayHit rayTrace(const Vector3 &origin, const Vector3 &direction, float range)
    {
        (void)origin;
        (void)direction;
        (void)range;
        return RayHit();
    }
    // A sight line: the ground and terrain objects on it answer before any
    // model, so a crate behind a unit still blocks.
    virtual RayHit rayTraceTerrainFirst(const Vector3 &origin, const Vector3 &direction, float range)
    {
        return rayTrace(origin, direction, range);
    }
    // The same with the buildings left out.
    virtual RayHit rayTraceWithoutBuildings(const Vector3 &origin, const Vector3 &direction, float range)
    {
        return rayTrace(origin, direction, range);
    }
    // Whether ray tests see the unit; returns what it was before.
    virtual bool setUnitCollisionCheck(Unit *unit, bool check)
    {
        (void)unit, (void)check;
        return true;
    }
    // The ground sinks into a crater of the radius; height is how far above
    // the ground the blast was.
    virtual void deformGround(const Vector3 &position, float radius, float height)
    {
        (void)position, (void)radius, (void)height;
    }
    // Particles with bodies are pushed away from the position.
    virtual void pushParticles(const Vector3 &position, float force, float radius)
    {
        (void)position, (void)force, (void)radius;
    }
    // The physics fluids are pushed away from the centre for the ticks.
    virtual void startFluidPush(const Vector3 &centre, float radius, int ticks)
    {
        (void)centre, (void)radius, (void)ticks;
    }
    // The object a unified handle names; false when it names none.
    virtual bool getObjectPosition(int handle, Vector3 &position) const
    {
        (void)handle, (void)position;
        return false;
    }
    // A visual effect of the type following the unit (or none), from the
    // origin unit, between start and end; null when none is made. The
    // default makes none.
    virtual ::VisualEffect *createVisualEffect(int typeId, Unit *follow, Unit *origin, const Vector3 &start,
                                               const Vector3 &end, const Vector3 &rotation, const Vector3 &velocity)
    {
        (void)typeId, (void)follow, (void)origin, (void)start, (void)end, (void)rotation, (void)velocity;
        return nullptr;
    }
    // The bullet's hit script for a hit (its sub "hitchain"); the default
    // runs no scripts.
    virtual void runHitChainScript(const char *script, Projectile *projectile, Unit *followUnit, Unit *shooter,
                                   Bullet *hitBullet, const Vector3 &position, int hitType, const Vector3 &direction,
                                   const Vector3 &hitNormal)
    {
        (void)script, (void)projectile, (void)followUnit, (void)shooter, (void)hitBullet, (void)position,
            (void)hitType, (void)direction, (void)hitNormal;
    }
};

class ProjectileActor
{
  public:
    // The world may be null (the defaults of IProjectileWorld).
    ProjectileActor(ProjectileList &list, UnitList *units, GameRandom &random, IProjectileWorld *world);
    ~ProjectileActor();
    ProjectileActor(const ProjectileActor &) = delete;
    ProjectileActor &operator=(const ProjectileActor &) = delete;

    void launchProjectile(Unit *shooter, Unit *extraExcludedUnit, Projectile *projectile, Bullet *bullet,
                          const Vector3 &firePosition, const Vector3 &rayStart, const Vector3 &target,
                          const Vector3 &direction, float range, Unit *aimedUnit, float speedFactor);
    // One tick of one projectile; removes it from the list and deletes it
    // when it is done.
    void act(Projectile *projectile);
    // Whether some unit hostile to the player could see the position: in
    // its vision range (+ 2) with nothing but its own small friends, or
    // something within 4 of the position, on the line of sight.
    bool isSeenByHostileUnit(int player, const Vector3 &position);
    // The same for a living unit of a side not hostile to the player: it
    // spots the point for a weapon that needs recon.
    bool isSeenByFriendlyUnit(int player, const Vector3 &position);
    // Units a shot of the shooter cannot hit.
    void collectShotExcludedUnits(Unit *shooter, std::vector<Unit *> &list, const Vector3 &origin) const;

    // The projectile hits where it is, at once (its impact); its after
    // lifetime runs on in the list.
    void doHitEffects(Projectile *projectile);
    // `part` null lets the hit part be chosen; `push` may be changed.
    void damageUnit(Projectile *projectile, Unit *unit, Part *part, Vector3 &push, float factor, bool direct);
    // The projectile's visual effect from its bullet, following the
    // shooter, or the given unit when followGiven.
    void createVisualEffect(Projectile *projectile, bool followGiven, Unit *followUnit);
    // Returns the follow-up projectile the chain made, or null.
    Projectile *doHitChain(Projectile *projectile, const Vector3 &position, int hitType,
                           const Vector3 &direction, Unit *hitUnit);
    // Whether gore happened.
    bool doGore(Projectile *projectile, Unit *unit, bool keepModel, float factor, int bonus);
    void alertUnitsNearPath(Projectile *projectile, Unit *hitUnit);

    // Hit type of a unit hit: 6 metallic, 23 second type flag, else 1.
    static int unitHitType(const Unit *unit);
    // The death animation of the set for a killing hit, or -1: poison,
    // burning and crawling deaths first, then a strong push's impact, then
    // falling on the face (struck from behind) or the back, then "die".
    static int chooseDeathAnimation(const AnimationSet &set, bool fromBehind, bool strongPush, bool poison,
                                    bool burning, bool crawling);
    // How hard a hit jolts the flashlight of a unit of owner 0.
    static constexpr float flashlightImpactFactor = 0.1f;

  private:
    bool isSeenBySide(int player, const Vector3 &position, bool hostile);
    // The effect moved along with the projectile (stretched along beams).
    static void moveVisualEffect(Projectile *projectile, bool beam);
    void impact(Projectile *projectile);
    // Craters, breaking and pushing terrain objects.
    void terrainImpact(Projectile *projectile);
    void areaDamage(Projectile *projectile);
    // The hit twist, the death animation or a stagger, after damageUnit.
    void react(Unit *unit, const Vector3 &direction, float factor, bool fromBehind, bool strongPush, bool died,
               bool poison, int taken);
    void fly(Projectile *projectile);
    void proximityFuse(Projectile *projectile);
    // Another projectile's fire or blast close by sets it off.
    void hitByProjectile(Projectile *projectile);
    // The next piece of the path of a shot tested for units on its way.
    void splitRayTest(Projectile *projectile);
    // The short look ahead of a gravity projectile: walls turn it, a
    // hostile unit in the way is hit.
    void gravityRayTest(Projectile *projectile, const Vector3 &from, Vector3 &next, Vector3 &velocity,
                        bool groundBounce);
    int nextRandom();

    ProjectileList &list;
    UnitList *units;
    GameRandom &random;
    IProjectileWorld *world;
    IProjectileWorld defaultWorld;
    float pushFactor = 1.0f;
    // The effect types that flash the screen, looked up once.
    bool flashTypesKnown = false;
    int flashTypes[3] = {-1, -1, -1};
};

} // namespace game
