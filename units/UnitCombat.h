// What a unit's shooting needs of the rest of the game: the ray trace of the
// line of fire, the projectile launch and the act counter of the tick. The
// game installs the real services; tests install recording ones.
#pragma once
#include "core/Vector.h"

namespace game
{

class Bullet;
class Unit;

struct ShotRequest
{
    Unit *shooter = nullptr;
    Bullet *bullet = nullptr;
    Vector3 barrel;
    Vector3 eye;
    Vector3 point;
    Vector3 direction;
    float range = 0.0f;
    Unit *targetUnit = nullptr;
    float launchFactor = 1.0f;
    int slot = -1;
    // A copy of the slot's stored salvo projectile rather than a new one,
    // its direction turned by spread.
    bool copy = false;
    Vector3 spread;
    // The shot is a later one of a salvo that leaves in the same tick.
    bool salvoCleared = false;
};

class IUnitCombatServices
{
  public:
    virtual ~IUnitCombatServices() = default;
    // The number of units the game's run has acted on so far this tick,
    // the acting unit included.
    virtual int getUnitActCounter() const = 0;
    // Traces from eye along the unit direction over length, the shooter's
    // and its friends' bodies left out, the ground and terrain objects
    // answering before units. True on a hit, with the unit hit (or null)
    // and the point.
    virtual bool traceLineOfFire(Unit &shooter, Unit *target, const Vector3 &eye, const Vector3 &direction,
                                 float length, Unit *&hitUnit, Vector3 &hitPoint) = 0;
    // The pointer's ray from start along the unit direction over range, the
    // unit's own model left out; true on a hit, with the point.
    virtual bool tracePointer(Unit &unit, const Vector3 &start, const Vector3 &direction, float range,
                              Vector3 &hitPoint)
    {
        (void)unit, (void)start, (void)direction, (void)range, (void)hitPoint;
        return false;
    }
    virtual bool isHostile(int owner, int other) const = 0;
    // A unit of a side not hostile to the player sees the point.
    virtual bool isPointInFriendlySight(int player, const Vector3 &point)
    {
        (void)player, (void)point;
        return false;
    }
    // Makes, launches and lists one projectile of a shot.
    virtual void launchShot(const ShotRequest &shot) = 0;
    // Sets off the shooter's remote-triggered projectiles still in flight
    // (their life ends next tick); whether there were any.
    virtual bool triggerRemoteProjectiles(Unit &shooter)
    {
        (void)shooter;
        return false;
    }
    // Forgets the slot's stored salvo projectile.
    virtual void dropStoredShot(Unit &shooter, int slot) = 0;
    // A projectile of the bullet from the squasher that hits the squashed
    // unit at once.
    virtual void squashUnit(Unit &squasher, Unit &squashed, Bullet *bullet)
    {
        (void)squasher;
        (void)squashed;
        (void)bullet;
    }
    // A projectile of the bullet on the unit's behalf, from the unit to the
    // distance ahead of it, that hits at once (periodic damage).
    virtual void sendUnitProjectile(Unit &unit, Bullet *bullet, float distance)
    {
        (void)unit, (void)bullet, (void)distance;
    }
};

// Null means no shooting services: units aim but no projectile leaves.
void setUnitCombatServices(IUnitCombatServices *services);
IUnitCombatServices *getUnitCombatServices();

// Fire wait ticks from the weapon's time and variation (a negative
// variation counts as none) for random r.
int computeFireWait(int fireWaitTime, int fireWaitVary, int r);
// Reload ticks, before the close-target and speed adjustments.
int computeFireReload(int fireReloadTime, int fireReloadVary, int r);
// A target within sqrt(150) shortens the reload in proportion, to no less
// than 100 ticks. squaredDistance below 0: no target unit.
int adjustReloadForCloseTarget(int reload, float squaredDistance);
// The numbered bullet of a recharge: 1..steps, 0 for invalid values.
int rechargeBulletNumber(int value, int minimum, int peak, int steps);

} // namespace game
