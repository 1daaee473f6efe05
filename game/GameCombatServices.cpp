/*
 * Carries out the combat requests of units against the running game: it traces lines of fire,
 * launches shots and changes shots already under way. Both traces switch collision checks off for
 * the duration of one ray and put them back before returning. New shots are built as Projectile
 * objects, given their path and then handed to the projectile list. The first shot of a salvo
 * leaves a clone in the shooter's weapon slot, and the later copies of that salvo are made from it
 * until the slot is replaced or cleared.
 */
#include "game/GameCombatServices.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "items/Weapon.h"
#include "core/LinkedList.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <utility>
#include <vector>

namespace game
{

int GameCombatServices::getUnitActCounter() const { return game.getUnitActCounter(); }

bool GameCombatServices::traceLineOfFire(Unit &shooter, Unit *target, const Vector3 &eye, const Vector3 &direction,
                                         float length, Unit *&hitUnit, Vector3 &hitPoint)
{
    // The shooter and its side's active units within 100 of the eye (but
    // the target) do not stand in its own line of fire; each gets back its
    // check, however the trace ends.
    std::vector<std::pair<Unit *, bool>> kept;
    // The value returned by the call is the one written back after the trace, so a check that was
    // already off stays off.
    kept.emplace_back(&shooter, world.setUnitCollisionCheck(&shooter, false));
    UnitList *units = game.getUnitList();
    if (LinkedList *side = units != nullptr ? units->getOwnedUnits(shooter.getOwner()) : nullptr)
    {
        LinkedListIterator it(side);
        while (it.hasNext())
        {
            Unit *unit = static_cast<Unit *>(it.next());
            // Compares squared lengths: an offset of (60, 0, 80) gives exactly 10000, so that unit
            // still blocks the ray, while (60, 0, 79) gives 9841 and is ignored. The target keeps
            // its check even when it belongs to the shooter's side.
            if (unit == &shooter || unit == target || !unit->isActive() ||
                (unit->getPosition() - eye).getLengthSquared() >= 10000.0f)
                continue;
            kept.emplace_back(unit, world.setUnitCollisionCheck(unit, false));
        }
    }
    const IProjectileWorld::RayHit hit = world.rayTraceTerrainFirst(eye, direction, length);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        world.setUnitCollisionCheck(it->first, it->second);
    // Both outputs are written on a miss too, so the return value decides whether they mean a hit.
    hitUnit = hit.unit;
    hitPoint = hit.point;
    return hit.hit;
}

bool GameCombatServices::tracePointer(Unit &unit, const Vector3 &start, const Vector3 &direction, float range,
                                      Vector3 &hitPoint)
{
    // The beam leaves the unit's own model: it must not stop on it.
    VisualObject *visual = unit.getVisualObject();
    const bool checked = visual != nullptr && visual->getCollisionCheck();
    if (visual != nullptr)
        visual->setCollisionCheck(false);
    const IProjectileWorld::RayHit hit = world.rayTrace(start, direction, range);
    if (visual != nullptr)
        visual->setCollisionCheck(checked);
    hitPoint = hit.point;
    return hit.hit;
}

bool GameCombatServices::isHostile(int owner, int other) const { return game.isHostile(owner, other); }

bool GameCombatServices::isPointInFriendlySight(int player, const Vector3 &point)
{
    return actor.isSeenByFriendlyUnit(player, point);
}

void GameCombatServices::launchShot(const ShotRequest &shot)
{
    if (shot.bullet == nullptr || shot.shooter == nullptr)
        return;
    // A slot out of range does not stop a fresh shot; it only means that no stored shot can be
    // read or kept.
    const bool slotKnown = shot.slot >= 0 && shot.slot < UNIT_MAX_WEAPONS;
    Projectile *projectile = nullptr;
    if (shot.copy)
    {
        // A salvo copy repeats the stored shot (its path and what it hits),
        // turned by the salvo's spread.
        auto *stored =
            slotKnown ? dynamic_cast<Projectile *>(shot.shooter->getWeaponRepeatProjectile(shot.slot)) : nullptr;
        if (stored == nullptr)
        {
            Logger::getInstance()->error("UnitActor::actWeaponry - Null projectile to copy (possibly weapon repeat "
                                         "amount and delay too big).");
            return;
        }
        // The stored shot itself stays in the slot for further copies. Each spread is added to the
        // stored direction, so the spreads of a salvo do not add up.
        projectile = stored->clone();
        projectile->setDirection(projectile->getDirection() + shot.spread);
    }
    else
    {
        projectile = new Projectile(shot.shooter, shot.bullet);
        actor.launchProjectile(shot.shooter, nullptr, projectile, shot.bullet, shot.barrel, shot.eye, shot.point,
                               shot.direction, shot.range, shot.targetUnit, shot.launchFactor);
        Weapon *weapon = slotKnown ? shot.shooter->getWeaponType(shot.slot) : nullptr;
        // Cloned only after launchProjectile, so the stored shot includes what the launch set. A
        // repeatAmount of 1 stores nothing.
        if (weapon != nullptr && weapon->getValues().repeatAmount > 1)
            shot.shooter->setWeaponRepeatProjectile(shot.slot, projectile->clone());
    }
    list.addProjectile(projectile);
    actor.createVisualEffect(projectile, false, nullptr);
}

void GameCombatServices::dropStoredShot(Unit &shooter, int slot)
{
    // Once the slot is cleared, a copy requested for it launches nothing and logs the error in
    // launchShot.
    if (slot >= 0 && slot < UNIT_MAX_WEAPONS)
        shooter.setWeaponRepeatProjectile(slot, nullptr);
}

bool GameCombatServices::triggerRemoteProjectiles(Unit &shooter)
{
    bool any = false;
    for (Projectile *projectile : list.getProjectiles())
    {
        const Bullet *bullet = projectile->getBulletType();
        // Shots with a life time of 1 or less are passed over, so triggering twice before the life
        // times change returns true, then false.
        if (bullet == nullptr || !bullet->getValues().remoteExplosive || projectile->getShooter() != &shooter ||
            projectile->getLifeTime() <= 1)
            continue;
        // The projectile stays in the list with its life time cut to 1; nothing is removed during
        // the loop.
        projectile->setLifeTime(1);
        any = true;
    }
    return any;
}

void GameCombatServices::squashUnit(Unit &squasher, Unit &squashed, Bullet *bullet)
{
    // Fired from just above the squashed unit straight at it, so that its
    // first step hits it.
    auto *projectile = new Projectile(&squasher, bullet);
    const Vector3 at = squashed.getPosition();
    // For a unit at (10, 2, 5) the shot starts at (10, 2.5, 5) and goes straight down, the range
    // of 1 covering the 0.5 between them.
    const Vector3 above(at.x, at.y + 0.5f, at.z);
    actor.launchProjectile(&squasher, nullptr, projectile, bullet, above, above, at, Vector3(0.0f, -1.0f, 0.0f), 1.0f,
                           &squashed, 1.0f);
    list.addProjectile(projectile);
}

void GameCombatServices::sendUnitProjectile(Unit &unit, Bullet *bullet, float distance)
{
    if (bullet == nullptr)
        return;
    // Turns degrees into radians. Heading 0 puts the end of the path at -z, heading 90 at -x, each
    // by the given distance.
    const float h = unit.getRotation().y * 0.017453292f;
    const Vector3 at = unit.getPosition();
    auto *projectile = new Projectile(&unit, bullet);
    projectile->setPath(at, at + Vector3(-std::sin(h), 0.0f, -std::cos(h)) * distance, bullet->getVelocity());
    projectile->setPosition(at);
    list.addProjectile(projectile);
    actor.createVisualEffect(projectile, false, nullptr);
    // The hit effects run at once, without waiting for the projectile to reach anything.
    actor.doHitEffects(projectile);
}

} // namespace game
