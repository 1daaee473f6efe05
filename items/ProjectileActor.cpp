// The projectile actor: firing, the tick and flight of shots, their impacts
// (damage to units, hit chains and gore in ProjectileActor_damage.cpp).
// [SECTION] Firing  [SECTION] Tick and flight  [SECTION] Impact
#include "items/ProjectileActor.h"
#include "items/ProjectileActorShared.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectType.h"
#include "game/UnifiedHandle.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/Projectile.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

using namespace projectilehits;

namespace
{

// Ray tests pass through the units for as long as it lives; each gets back
// what it had, however the test ends.
class CollisionOff
{
  public:
    // Switches each listed unit's collision check off through the world and keeps what the call
    // returned, which the destructor hands back later. The callers wrap only the ray test in a
    // block with this object, so the checks are back on before the result is worked through.
    CollisionOff(IProjectileWorld &world, const std::vector<Unit *> &units) : world(world)
    {
        kept.reserve(units.size());
        for (Unit *unit : units)
            kept.emplace_back(unit, world.setUnitCollisionCheck(unit, false));
    }
    // Runs on leaving the block, whichever way that happens. For a unit listed twice the first
    // record holds true and the second false; undoing the second first leaves it at true, while
    // the other order would leave the unit without collision.
    ~CollisionOff()
    {
        // Backwards, so a unit listed twice ends as it began.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            world.setUnitCollisionCheck(it->first, it->second);
    }
    // A copy would hand the old states back a second time, possibly after something else had
    // changed them, so copying is ruled out.
    CollisionOff(const CollisionOff &) = delete;
    CollisionOff &operator=(const CollisionOff &) = delete;

  private:
    // Held by reference, so the world has to outlive this object.
    IProjectileWorld &world;
    // One entry per listed unit, duplicates included, in the order the checks were switched off.
    // The flag is the state before that switch, not the current one.
    std::vector<std::pair<Unit *, bool>> kept;
};

bool contains(const std::vector<Unit *> &units, const Unit *unit)
{
    return std::find(units.begin(), units.end(), unit) != units.end();
}

} // namespace

// A null world falls back to the actor's own default world, so the other methods use the pointer
// without testing it. The unit list may stay null; it is tested where it is read directly.
ProjectileActor::ProjectileActor(ProjectileList &list, UnitList *units, GameRandom &random,
                                 IProjectileWorld *world)
    : list(list), units(units), random(random), world(world != nullptr ? world : &defaultWorld)
{
}

ProjectileActor::~ProjectileActor() = default;

int ProjectileActor::nextRandom()
{
    return random.nextInt();
}

// Metallic is asked first and wins, so a unit that answers to both tests counts as metallic. The
// launch, the split test, the bounce test and the proximity fuse all take their hit type for units
// from here.
int ProjectileActor::unitHitType(const Unit *unit)
{
    if (isMetallic(unit))
        return HIT_METALLIC;
    if (isType2(unit))
        return HIT_UNIT_TYPE2;
    return HIT_UNIT;
}

// [SECTION] Firing

void ProjectileActor::collectShotExcludedUnits(Unit *shooter, std::vector<Unit *> &excluded,
                                               const Vector3 &origin) const
{
    // A scripted shot has no side to spare, so nothing is added and its ray may strike whatever
    // unit stands in the way.
    if (shooter == nullptr)
        return;
    const int own = shooter->getOwner();
    // The id string may be null, and strcmp must not be given that, hence the test before it.
    const bool tolva = shooter->getIdString() != nullptr && std::strcmp(shooter->getIdString(), "tolva") == 0;
    const bool friendlyFire = optionOn(OPTION_FRIENDLY_FIRE);
    // Owners 0 and 3 count as friends of each other as well as of themselves, and a shooter with
    // the id "tolva" also spares owner 0. With own = 3, owners 0 and 3 are friendly and owner 1 is
    // not.
    auto friendly = [&](int owner)
    {
        return owner == own || ((own == 0 || own == 3) && (owner == 0 || owner == 3) && owner != own) ||
               (tolva && owner == 0);
    };
    // One walk over the list's place records beside its packed units
    // (nothing here changes them), each unit judged once and read only when
    // it is destroyed or not followed: a big side costs no more per friend.
    // Units already listed by the caller are not listed twice.
    if (units == nullptr)
        return;
    // Marks where the caller's entries end. Only that front part has to be searched for
    // duplicates, as the walk below meets each packed unit once.
    const std::size_t given = excluded.size();
    const int shooterTypeId = shooter->getUnitTypeId();
    const std::vector<Unit *> &packed = units->getAllUnitsPacked();
    const std::vector<UnitPlaceRecord> &places = units->getAllPlaceRecords();
    // Room for every unit (and the caller's one more) at once, rather than a
    // copy each time the list grows.
    excluded.reserve(given + packed.size() + 1);
    for (std::size_t i = 0; i < packed.size(); i++)
    {
        Unit *unit = packed[i];
        // Filled from the record at the same index when that one is in use, and from the unit
        // itself otherwise, so a short or unset record list costs time but changes no decision.
        UnitPlaceRecord place;
        if (i < places.size() && places[i].ownerBit != 0)
            place = places[i];
        else
        {
            const Vector3 &at = unit->Unit::getPosition();
            place.x = at.x;
            place.y = at.y;
            place.z = at.z;
            place.owner = unit->getOwner();
            place.unitTypeId = unit->getUnitTypeId();
            place.active = unit->isActive();
            place.destroyed = unit->isDestroyed();
        }
        bool leave = place.unitTypeId == shooterTypeId;
        // Friends are left out only within 100 units of the origin (10000 is the squared
        // distance); one at 120 can still be struck. With friendly fire on, a shot by owner 0 can
        // also strike other units of owner 0 at close range, though owner 3 stays spared.
        if (!leave && place.active && friendly(place.owner) &&
            (Vector3(place.x, place.y, place.z) - origin).getLengthSquared() < 10000.0f)
            leave = !(friendlyFire && own == 0 && place.owner == 0 && unit != shooter);
        // Wrecks stop shots at first: a destroyed unit is left out only once its destroyed time
        // has reached 135, whichever side it was on.
        if (!leave)
            leave = place.active && place.destroyed && unit->getDestroyedTime() >= 135;
        // The search is skipped when the caller passed an empty list, which is the usual case in
        // this file and saves a pass per unit.
        if (leave && (given == 0 || std::find(excluded.begin(), excluded.begin() + long(given), unit) ==
                                        excluded.begin() + long(given)))
            excluded.push_back(unit);
    }
}

bool ProjectileActor::isSeenByHostileUnit(int player, const Vector3 &position)
{
    return isSeenBySide(player, position, true);
}

bool ProjectileActor::isSeenByFriendlyUnit(int player, const Vector3 &position)
{
    return isSeenBySide(player, position, false);
}

// Looks for one unit on the wanted side of the player with a free line to the position. The flag
// set by the first success makes the rest of the walk return early, so the costly ray tests stop
// there.
bool ProjectileActor::isSeenBySide(int player, const Vector3 &position, bool hostile)
{
    bool seen = false;
    forEachUnit(units,
                [&](Unit *unit)
                {
                    // The wanted side is found by comparing the hostility answer with the flag, so
                    // one walk serves both public questions. Inactive and destroyed units see
                    // nothing.
                    if (seen || !unit->isActive() || unit->isDestroyed() ||
                        world->isHostile(player, unit->getOwner()) != hostile)
                        return;
                    // A friend that looks out is up and about.
                    if (!hostile && (unit->getHP() <= 0 || unit->getMoveState() == 7))
                        return;
                    const UnitType *type = unit->getUnitType();
                    const float range = type != nullptr ? type->getValues().visionrange : 0.0f;
                    // Written as a negated comparison so that a range that is not a number is
                    // turned away together with zero and negative ones. A unit without a type has
                    // range 0 and is blind.
                    if (!(range > 0.0f))
                        return;
                    const Vector3 eye = unit->getPosition() + Vector3(0.0f, 2.0f, 0.0f);
                    Vector3 target = position;
                    // The target point is lifted to at least 2 above the ground, like the eye, so
                    // that a position lying on the ground is not hidden by the ground itself. A
                    // position already higher keeps its height.
                    target.y = std::max(target.y, world->getGroundHeight(target.x, target.z) + 2.0f);
                    const Vector3 line = target - eye;
                    const float distance = line.getLength();
                    if (distance > range + 2.0f)
                        return;
                    // Eye and target coincide: the position counts as seen without a ray, whose
                    // direction would need a division by zero.
                    if (!(distance > 0.0f))
                    {
                        seen = true;
                        return;
                    }
                    // The viewer must not block its own view, and neither do units of the same
                    // owner with a size up to 1.5. Larger ones of that owner, and units of other
                    // owners, still hide what is behind them.
                    std::vector<Unit *> excluded{unit};
                    forEachUnit(units,
                                [&](Unit *other)
                                {
                                    const UnitType *otherType = other->getUnitType();
                                    if (other != unit && other->getOwner() == unit->getOwner() &&
                                        otherType != nullptr && otherType->getValues().size <= 1.5f)
                                        excluded.push_back(other);
                                });
                    IProjectileWorld::RayHit hit;
                    {
                        CollisionOff off(*world, excluded);
                        hit = world->rayTrace(eye, line * (1.0f / distance), distance);
                    }
                    // A ray stopped within the last 4 units still counts as seeing the spot,
                    // because what it struck may be the very thing standing there. At distance 30
                    // a hit at 27 is a sighting, a hit at 20 is not.
                    seen = !hit.hit || hit.distance >= distance - 4.0f;
                });
    return seen;
}

// Settles at launch what the shot will strike: a ray test with the spared units switched off gives
// the hit, the hit gives the type and the end point, and the path is set from those. Shots with
// split tests, gravity or a proximity fuse may replace this result in flight.
void ProjectileActor::launchProjectile(Unit *shooter, Unit *extraExcludedUnit, Projectile *projectile,
                                       Bullet *bullet, const Vector3 &firePosition, const Vector3 &rayStart,
                                       const Vector3 &target, const Vector3 &direction, float range,
                                       Unit *aimedUnit, float speedFactor)
{
    (void)shooter;
    if (bullet == nullptr || projectile == nullptr)
        return;
    // The shot stands on its target from the start with no speed. No ray is tested, so no hit unit
    // is set here.
    if (bullet->getPathType() == Bullet::PATH_GOTOTARGET)
    {
        projectile->setPath(target, target, 0.0f);
        projectile->setHitType(HIT_NOTHING);
        return;
    }
    std::vector<Unit *> excluded;
    if (bullet->getValues().splitRaytrace > 1)
    {
        // The pieces tested in flight find the units; this test only the
        // ground and the walls, and the small targets close to the muzzle,
        // which the pieces would fly past.
        forEachUnit(units,
                    [&](Unit *unit)
                    {
                        if (!unit->isActive())
                            return;
                        // Small targets within 3 units of the muzzle (9 is the squared distance)
                        // stay in the test; every other active unit is left out.
                        const UnitType *type = unit->getUnitType();
                        if (type != nullptr && type->isSmallTarget() &&
                            (unit->getPosition() - firePosition).getLengthSquared() <= 9.0f)
                            return;
                        excluded.push_back(unit);
                    });
    }
    else
    {
        // The shooter is taken from the projectile, not from the parameter, so for a projectile
        // without one only the extra unit is left out.
        collectShotExcludedUnits(projectile->getShooter(), excluded, firePosition);
        if (extraExcludedUnit != nullptr)
            excluded.push_back(extraExcludedUnit);
    }

    const bool parabolic = bullet->getPathType() == Bullet::PATH_PARABOLIC;
    IProjectileWorld::RayHit hit;
    {
        CollisionOff off(*world, excluded);
        if (!parabolic)
            hit = world->rayTrace(rayStart, direction, range);
        else
        {
            // Two straight legs through the top of the arc.
            const Vector3 top = (firePosition + target) * 0.5f +
                                Vector3(0.0f, float(bullet->getValues().parabolicPathHeight) * 0.5f, 0.0f);
            // Traces one straight leg. A leg without length gives an empty hit, since its
            // direction could not be formed.
            const auto leg = [&](const Vector3 &from, const Vector3 &to)
            {
                const Vector3 d = to - from;
                const float length = d.getLength();
                return length > 0.0f ? world->rayTrace(from, d * (1.0f / length), length) : IProjectileWorld::RayHit();
            };
            // The second leg is tested only when the first is clear, so an obstacle on the way up
            // wins over one on the way down.
            hit = leg(firePosition, top);
            if (!hit.hit)
            {
                hit = leg(top, target);
                // The leg only approximates the arc, so a ground hit on the way down is put at the
                // real ground height under it.
                if (hit.hit && hit.terrain && world->isInMap(hit.point.x, hit.point.z))
                    hit.point.y = world->getGroundHeight(hit.point.x, hit.point.z);
            }
        }
    }
    // A world whose test cannot leave units out still never hits them.
    if (hit.unit != nullptr && contains(excluded, hit.unit))
        hit = IProjectileWorld::RayHit();
    // The curve of such a shot is not known here, so the straight test is dropped and its
    // collisions are found tick by tick in fly.
    if (bullet->getPathType() == Bullet::PATH_GRAVITY)
        hit = IProjectileWorld::RayHit();

    // Near misses on the ground count as hits three times in four.
    if (!parabolic && hit.hit && hit.terrain && aimedUnit != nullptr &&
        (target - rayStart).getLengthSquared() < 16.0f && (hit.point - target).getLengthSquared() < 16.0f &&
        nextRandom() % 4 != 0)
    {
        // Only the unit and the terrain flag change. The distance stays that of the ground hit, so
        // the path still ends there while the damage goes to the aimed unit. The random number is
        // drawn last in the condition, so shots that fail the other tests do not advance the
        // random sequence.
        hit.unit = aimedUnit;
        hit.terrain = false;
    }

    // A unit goes before the surface, and a surface that names no type of its own counts as
    // ground. A clear ray leaves HIT_NOTHING.
    int hitType = HIT_NOTHING;
    if (hit.hit)
        hitType = hit.unit != nullptr ? unitHitType(hit.unit)
                                      : (hit.surfaceHitType != 0 ? hit.surfaceHitType : HIT_GROUND);
    projectile->setHitType(hitType);

    // The legs of an arc do not run along the direction: it ends where
    // they struck.
    const Vector3 end = parabolic && hit.hit ? hit.point : rayStart + direction * (hit.hit ? hit.distance : range);
    projectile->setHitUnit(hit.unit, hit.part);
    const float speed = bullet->getVelocity() * speedFactor;
    if (!parabolic)
    {
        // When the struck unit is less than 2 units from the muzzle, the path begins at the ray
        // start instead, since a path from the muzzle could be almost without length or point
        // backwards. Bullets tied to a parent keep the muzzle.
        Vector3 start = firePosition;
        if (hit.unit != nullptr && (end - firePosition).getLengthSquared() < 4.0f &&
            !bullet->isConnectToParent())
            start = rayStart;
        projectile->setPath(start, end, speed);
        projectile->setHitNormal(hit.normal);
    }
    else
    {
        // The height is what makes fly bend the path; with 0 it would run straight.
        projectile->setParabolicHeight(float(bullet->getValues().parabolicPathHeight));
        projectile->setPath(firePosition, end, speed);
    }
}

// [SECTION] Tick and flight

void ProjectileActor::act(Projectile *projectile)
{
    auto *o = options();
    // Read anew for each shot, so a changed option takes effect at once; terrainImpact multiplies
    // it into its pushes. Without options the factor is 1.
    pushFactor = o != nullptr ? o->getFloatOptionValue(OPTION_PHYSICS_IMPACT_PUSH_FACTOR) : 1.0f;
    Bullet *bullet = projectile->getBulletType();

    // Anchors of beams.
    bool anchored = false;
    Vector3 anchor;
    if (projectile->getParentUnit() != nullptr)
    {
        // Beams leave the barrel of the unit's model.
        Unit *parent = projectile->getParentUnit();
        // The unit's position is the fallback when it has no model, or when neither barrel helper
        // is found.
        anchor = parent->getPosition();
        IVrell3D_Model *model =
            parent->getVisualObject() != nullptr ? parent->getVisualObject()->getVisualObjectModel() : nullptr;
        if (model != nullptr && !getModelHelperPosition(model, "HELPER_MODEL_WeaponBarrel", anchor) &&
            !getModelHelperPosition(model, "HELPER_BONE_WeaponBarrel", anchor))
            Logger::getInstance()->warning("ProjectileActor::act - Parent unit weapon barrel helper not found.");
        anchored = true;
    }
    // Runs after the parent unit, so with both links set the parent projectile's anchor is the one
    // used.
    if (projectile->getParentProjectile() != nullptr)
    {
        Projectile *parent = projectile->getParentProjectile();
        if (bullet != nullptr && bullet->isParentToNextBullet())
        {
            anchor = parent->getPosition();
            // The segment slows by 4 percent each tick, which about halves its speed in 17 ticks.
            projectile->setVelocity(projectile->getVelocity() * 0.96f);
        }
        else
        {
            anchor = parent->getEndPoint();
        }
        anchored = true;
    }
    if (projectile->isFollowing() && projectile->getFollowUnit() != nullptr)
    {
        // The offset is turned with the unit's yaw, so the shot stays at the same spot of its
        // body. At 90 degrees an offset of (0, 0, 1) becomes (1, 0, 0); the height is untouched.
        Unit *unit = projectile->getFollowUnit();
        const float yaw = unit->getRotation().y * 0.017453292f;
        const Vector3 &off = projectile->getFollowOffset();
        // Rotation about (0, -1, 0).
        const float c = std::cos(yaw), s = std::sin(yaw);
        const Vector3 turned(off.x * c + off.z * s, off.y, -off.x * s + off.z * c);
        projectile->setPosition(unit->getPosition() + turned);
    }
    // Comes after the followed unit and so overrides it. When the world finds no position for the
    // handle, the shot keeps the one it has.
    if (Vector3 at; projectile->getFollowHandle() != 0 && world->getObjectPosition(projectile->getFollowHandle(), at))
        projectile->setPosition(at);
    if (anchored)
    {
        // Done after the position is updated above, because a chain segment takes its own position
        // as the far end.
        projectile->setStartPoint(anchor);
        const bool toNext = bullet != nullptr && bullet->isParentToNextBullet();
        const Vector3 farEnd = toNext ? projectile->getPosition() : projectile->getEndPoint();
        // With both ends on one point there is no direction to take a rotation from, so the old
        // rotation and position stay.
        if (!(farEnd.x == anchor.x && farEnd.y == anchor.y && farEnd.z == anchor.z))
        {
            projectile->setRotation(Projectile::rotationOfPath(anchor, farEnd));
            // An anchored beam is placed at the middle of its line; a chain segment keeps its own
            // position, as that is its far end.
            if (!toNext)
                projectile->setPosition((anchor + farEnd) * 0.5f);
        }
    }

    moveVisualEffect(projectile, anchored);

    if (projectile->getLifeTime() < 1)
    {
        // impact sets the lifetime to -1, so this branch is taken once per shot, however long the
        // after-lifetime lasts.
        if (projectile->getLifeTime() == 0)
            impact(projectile);
        if (projectile->getAfterLifeTime() > 0)
        {
            // With an after-lifetime of 3 the shot goes through 2 and 1 and is deleted on reaching
            // 0, in the third tick counting the impact. One that starts at 0 is deleted right
            // after its impact.
            projectile->setAfterLifeTime(projectile->getAfterLifeTime() - 1);
            // These beams fade out over their after-lifetime.
            ::VisualEffect *effect = projectile->getVisualEffect();
            // The factor is the share still left: 4 of 10 ticks gives 0.4. The bullet's own value
            // must be above 0, as it is the divisor.
            if (effect != nullptr && bullet != nullptr && bullet->getAfterLifeTime() > 0 &&
                (bullet->getPartTypeIdString() == "B_Xenon1" || bullet->getPartTypeIdString() == "B_Laser2"))
                effect->setVisibilityFactor(float(projectile->getAfterLifeTime()) / float(bullet->getAfterLifeTime()));
        }
        if (projectile->getAfterLifeTime() <= 0)
        {
            // Taken off the list first, so the list never holds a deleted projectile.
            list.removeProjectile(projectile);
            delete projectile;
        }
        return;
    }
    projectile->setLifeTime(projectile->getLifeTime() - 1);
    // With no bullet there are no values to test or bend the flight with, so the shot moves in a
    // straight line. The four steps below read the bullet without testing it and rely on this
    // return.
    if (bullet == nullptr)
    {
        projectile->setPosition(projectile->getPosition() + projectile->getVelocity());
        return;
    }
    // The order matters: the tests that may shorten the life or move the end point come before the
    // move, the fuse measures from the new position, and the effect is carried along last.
    hitByProjectile(projectile);
    splitRayTest(projectile);
    fly(projectile);
    proximityFuse(projectile);
    moveVisualEffect(projectile, false);
}

void ProjectileActor::moveVisualEffect(Projectile *projectile, bool beam)
{
    ::VisualEffect *effect = projectile->getVisualEffect();
    if (effect == nullptr)
        return;
    if (beam)
    {
        Bullet *bullet = projectile->getBulletType();
        if (bullet != nullptr && bullet->isParentToNextBullet())
        {
            // A chain segment reaches to its own position and thins out
            // over its life.
            const Vector3 &start = projectile->getStartPoint();
            const Vector3 &end = projectile->getPosition();
            // The share of life left, with 1 added on both sides so that an initial lifetime of 0
            // does not divide by zero. With 4 of 9 ticks left it is 5 / 10 = 0.5.
            const float a = float(projectile->getLifeTime() + 1) / float(projectile->getInitialLifeTime() + 1);
            float visibility = a, thickness = 1.5f - a;
            const float length = start.getDistanceTo(end);
            // Longer segments are toned down by their length. For a share of 0.5 and a length of
            // 2, the visibility goes from 0.5 to 0.125 and the thickness from 1 to 0.5. Up to
            // length 1 nothing is divided.
            if (length > 1.0f)
            {
                visibility /= 2.0f * length;
                thickness /= length;
            }
            effect->setRay(start, end, projectile->getRotation(), visibility, thickness);
        }
        else
            effect->setRay(projectile->getStartPoint(), projectile->getEndPoint(), projectile->getRotation(), 1.0f,
                           1.0f);
    }
    else
        effect->setPosition(projectile->getPosition());
}

// Start, end, rotation and velocity are read from the projectile, so its path must be set before
// this call. A shot without an effect type returns at once and so starts no screen flash and no
// fluid push either.
void ProjectileActor::createVisualEffect(Projectile *projectile, bool followGiven, Unit *followUnit)
{
    Bullet *bullet = projectile->getBulletType();
    // Type 0 is "none".
    const int type = projectile->getVisualEffectTypeId();
    if (type <= 0)
        return;
    const Vector3 &start = projectile->getStartPoint();
    const Vector3 &end = projectile->getEndPoint();
    Vector3 velocity = projectile->getVelocity();
    // A standing effect that must not rotate gets a tiny upward velocity in place of the path's
    // own, so that its direction is fixed and not taken from a path almost without length.
    if (bullet != nullptr && bullet->getValues().noRotation && std::fabs(start.x - end.x) < 0.2f &&
        std::fabs(start.y - end.y) < 0.2f && std::fabs(start.z - end.z) < 0.2f)
        velocity = Vector3(0.0f, 0.0001f, 0.0f);
    Unit *follow = projectile->getShooter();
    // The given unit replaces the shooter even when it is null; the flag tells a null that was
    // meant from one that was not passed.
    if (followGiven)
    {
        projectile->setFollowing(true);
        follow = followUnit;
    }
    const int handle = projectile->getFollowHandle();
    // A handle marks the shot as following in any case, but supplies the unit only when none is
    // known yet and the handle stands for one.
    if (handle != 0)
    {
        projectile->setFollowing(true);
        if (follow == nullptr && units != nullptr && isUnifiedHandleUnit(UnifiedHandle(handle)))
            follow = units->getUnitById(UnifiedHandle(handle));
        // An object that is no unit: the projectile keeps to it each tick
        // and moves its effect along.
    }
    projectile->setVisualEffect(world->createVisualEffect(type, follow, projectile->getShooter(), start, end,
                                                          projectile->getRotation(), velocity));

    // Big blasts and electric flows flash the screen.
    if (!flashTypesKnown)
    {
        const char *names[3] = {"explosion3", "cluster_main_explosion", "electric_flow"};
        // The names are looked up once, at the first effect made, and kept for later calls. The
        // ids stay in the order of the names, which must match the order of the kinds below.
        for (int k = 0; k < 3; ++k)
            flashTypes[k] = visual_effect_types::getVisualEffectIdByName(names[k]);
        flashTypesKnown = true;
    }
    static constexpr int flashKinds[3] = {3, 15, 6};
    for (int k = 0; k < 3; ++k)
        if (type == flashTypes[k])
            world->startHitFlash(flashKinds[k]);

    if (bullet != nullptr && bullet->getValues().fluidPushTime > 0 && bullet->getValues().fluidPushRadius > 0.0f)
        world->startFluidPush(start, bullet->getValues().fluidPushRadius, bullet->getValues().fluidPushTime / 15);
}

// Sets off a shot that reacts to others, such as by flames: the first suitable shot close enough
// creates the follow-up projectile and ends this one. Bullets without a follow-up bullet return
// before the walk over the list.
void ProjectileActor::hitByProjectile(Projectile *projectile)
{
    Bullet *by = projectile->getBulletType()->getHitByProjectileBullet();
    if (by == nullptr)
        return;
    const Vector3 at = projectile->getPosition();
    const auto startsWith = [](const std::string &id, const char *prefix)
    { return id.compare(0, std::strlen(prefix), prefix) == 0; };
    bool triggered = false;
    for (Projectile *other : list.getProjectiles())
    {
        Bullet *bullet = other->getBulletType();
        if (other == projectile || bullet == nullptr)
            continue;
        const std::string &id = bullet->getPartTypeIdString();
        // Flames and the other listed ids trigger whatever their values are. Other shots must have
        // a damage range and hit points of at least 1 and must not be poison.
        const bool fire = startsWith(id, "B_Flam") || startsWith(id, "B_FExt") || startsWith(id, "B_FFir") ||
                          id == "B_GasoT3";
        if (!fire && (bullet->getDamageRange() < 1 || bullet->getHp() < 1 || bullet->getValues().poisonDamage))
            continue;
        // These are squared distances: 1.5 units for ids starting with B_FFir and 2.5 for the
        // rest.
        const float reach = startsWith(id, "B_FFir") ? 2.25f : 6.25f;
        if ((other->getPosition() - at).getLengthSquared() < reach)
        {
            triggered = true;
            break;
        }
    }
    if (!triggered)
        return;
    // Created only after the loop has ended, because adding to the list while walking it could
    // invalidate the walk. From here the list carries the new shot, and its own tick deletes it in
    // the end.
    auto *made = new Projectile(projectile->getShooter(), by);
    made->setPath(at, at, by->getVelocity());
    list.addProjectile(made);
    createVisualEffect(made, false, nullptr);
    // The shot still makes its move this tick; with the lifetime at 0 its impact follows on the
    // next one.
    projectile->setLifeTime(0);
}

// Tests the path in pieces while the shot flies, so units that moved after the launch are struck
// where they are now. The piece index counts the pieces done, and 999 marks a shot that has found
// its unit and needs no further test.
void ProjectileActor::splitRayTest(Projectile *projectile)
{
    const Bullet::Values &values = projectile->getBulletType()->getValues();
    const int pieces = values.splitRaytrace;
    const int piece = projectile->getSplitPieceIndex();
    if (pieces <= 1 || piece >= 999)
        return;
    const bool gravity = values.pathGravityX != 0.0f || values.pathGravityY != 0.0f || values.pathGravityZ != 0.0f;
    const int left = projectile->getLifeTime();
    Vector3 from, along;
    if (gravity)
    {
        // Under gravity there is no fixed path to divide. Every 8th tick a ray reaches 10 ticks of
        // the present velocity ahead, so neighbouring tests overlap by 2 ticks. The piece index is
        // not advanced in this mode.
        if (left % 8 != 0)
            return;
        from = projectile->getPosition();
        along = projectile->getVelocity() * 10.0f;
    }
    else
    {
        const int total = projectile->getInitialLifeTime();
        // A piece is tested once the shot has reached its beginning, compared in whole numbers by
        // multiplying out. With 4 pieces over 20 ticks, piece 1 waits until 5 ticks have passed (5
        // x 4 = 1 x 20). At most one piece is tested per tick.
        if (piece >= pieces || (total - left) * pieces < piece * total)
            return;
        const Vector3 path = projectile->getEndPoint() - projectile->getStartPoint();
        from = projectile->getStartPoint() + path * (float(piece) / float(pieces));
        along = path * (1.0f / float(pieces));
        projectile->setSplitPieceIndex(piece + 1);
    }
    const float length = along.getLength();
    if (!(length > 0.0f))
        return;
    Unit *shooter = projectile->getShooter();
    std::vector<Unit *> excluded;
    // Collected around the beginning of the piece rather than the muzzle, so which friends are
    // spared changes as the shot moves on.
    collectShotExcludedUnits(shooter, excluded, from);
    if (shooter != nullptr)
        excluded.push_back(shooter);
    IProjectileWorld::RayHit hit;
    {
        CollisionOff off(*world, excluded);
        hit = world->rayTraceWithoutBuildings(from, along * (1.0f / length), length);
    }
    if (!hit.hit)
        return;
    // A hit on a spared unit matches neither this branch nor the next and is ignored.
    if (hit.unit != nullptr && !contains(excluded, hit.unit))
    {
        const float speed = projectile->getVelocity().getLength();
        const float distance = projectile->getPosition().getDistanceTo(hit.point);
        // The flight is cut to the ticks needed to reach the point: distance 7 at speed 2 gives 3.
        // The result is kept between 1 and the ticks left, so a strike never lengthens the flight.
        int ticks = speed > 0.0f ? int(distance / speed) : left;
        ticks = std::max(std::min(ticks, left), 1);
        projectile->setLifeTime(ticks);
        projectile->setEndPoint(hit.point);
        projectile->setHitUnit(hit.unit, hit.part);
        projectile->setHitType(unitHitType(hit.unit));
        projectile->setSplitPieceIndex(999);
    }
    else if (gravity && hit.unit == nullptr)
    {
        // A falling piece that reaches the ground or a wall goes off soon.
        if (world->isInMap(hit.point.x, hit.point.z))
            projectile->setLifeTime(std::min(left, 8));
        projectile->setHitUnit(nullptr, nullptr);
        projectile->setHitType(BULLET_HIT_TYPE_TERRAIN_OBJECT);
    }
}

// Looks a short way ahead of a falling shot and either marks a hostile unit as hit or turns the
// velocity off the surface. Both next and velocity are changed in place, and fly stores them
// afterwards.
void ProjectileActor::gravityRayTest(Projectile *projectile, const Vector3 &from, Vector3 &next, Vector3 &velocity,
                                     bool groundBounce)
{
    // The speed is the divisor for the ray's direction, so a shot nearly at rest is not tested.
    const float speed = velocity.getLength();
    if (!(speed > 0.0001f))
        return;
    Unit *shooter = projectile->getShooter();
    std::vector<Unit *> excluded;
    if (shooter != nullptr)
        excluded.push_back(shooter);
    IProjectileWorld::RayHit hit;
    {
        CollisionOff off(*world, excluded);
        hit = world->rayTrace(from, velocity * (1.0f / speed), 1.9f);
    }
    // The ray is 1.9 long, but only what is closer than 0.5 counts; anything further is left for a
    // later tick.
    if (!hit.hit || hit.distance >= 0.5f)
        return;
    const bool sticky = projectile->getBulletType()->getValues().sticky;
    // A living, hostile unit that is not metallic ends the flight: it is noted and the life cut to
    // 1. Metallic units, friends and wrecks fall through to the bounce. So does any unit when the
    // lifetime is 1 or less, as there is nothing left to shorten.
    if (Unit *unit = hit.unit; unit != nullptr && unit != shooter && !unit->isDestroyed() && !isMetallic(unit) &&
                               (shooter == nullptr || world->isHostile(shooter->getOwner(), unit->getOwner())) &&
                               projectile->getLifeTime() > 1)
    {
        projectile->setHitUnit(unit, hit.part);
        projectile->setHitType(unitHitType(unit));
        projectile->setLifeTime(1);
        return;
    }
    if (hit.terrain)
        next = hit.point;
    Vector3 normal = hit.normal;
    // A hit without a usable normal is treated as level ground.
    normal = normal.getLengthSquared() > 0.0f ? normal.getNormalized() : Vector3(0.0f, 1.0f, 0.0f);
    // Mirrors the velocity at the surface, then rescales it to 0.65 of the old speed, or 0.35 for
    // sticky shots. A velocity of (3, -4, 0) on level ground turns to (3, 4, 0) and ends as (1.95,
    // 2.6, 0).
    Vector3 turned = velocity - normal * (2.0f * velocity.getDotWith(normal));
    const float turnedLength = turned.getLength();
    if (turnedLength > 0.0f)
        turned = turned * (speed * (sticky ? 0.35f : 0.65f) / turnedLength);
    // fly has already put the shot on the ground, so a downward rest would only push it below
    // again.
    if (groundBounce && turned.y < 0.0f)
        turned.y = 0.0f;
    velocity = turned;
}

// Moves the shot by one tick. The step uses the velocity from before this tick's gravity; the
// changed velocity is stored for the next one.
void ProjectileActor::fly(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    const Bullet::Values &values = bullet->getValues();
    Vector3 next = projectile->getPosition() + projectile->getVelocity();
    // Outside the map the shot just moves straight on, without the arc, gravity or a ground height
    // being looked up there.
    if (!world->isInMap(next.x, next.z))
    {
        projectile->setPosition(next);
        return;
    }
    const float h = projectile->getParabolicHeight();
    const int total = projectile->getInitialLifeTime();
    if (h != 0.0f && total > 2)
    {
        const float left = float(projectile->getLifeTime());
        // Bends the position and leaves the velocity alone: the shot is lifted in the first half
        // of its life and lowered in the second. With height 8 and 20 ticks, the first step (19
        // left) adds 8 x 18 / 800 = 0.18 and the last (0 left) takes off 0.2.
        next.y -= h * (float(total) - 2.0f * left) / (2.0f * float(total) * float(total));
    }
    const Vector3 gravity(values.pathGravityX, values.pathGravityY, values.pathGravityZ);
    if (bullet->getPathType() == Bullet::PATH_GRAVITY)
    {
        Vector3 velocity = projectile->getVelocity() + gravity;
        if (!optionOn(OPTION__RESERVED_GAME_SIDEWAYS))
        {
            const float ground = world->getGroundHeight(next.x, next.z);
            bool groundBounce = false;
            if (next.y < ground)
            {
                groundBounce = true;
                next.y = ground;
                // Sticky shots lose their vertical speed on the ground. Others rebound with 0.4 of
                // it, so -0.5 becomes 0.2, but only when falling faster than 0.09; below that they
                // stay down and slide instead of hopping on in ever smaller steps.
                if (values.sticky)
                    velocity = Vector3(0.6f * velocity.x, 0.0f, 0.6f * velocity.z);
                else if (velocity.y < -0.09f)
                    velocity = Vector3(0.8f * velocity.x, -0.4f * velocity.y, 0.8f * velocity.z);
                else
                    velocity = Vector3(0.8f * velocity.x, 0.0f, 0.8f * velocity.z);
            }
            // A sticky shot that already follows something would be turned away by the ray test,
            // so the test is skipped. A remote explosive skips it in its last tick for the same
            // reason: its velocity stays as it is.
            const bool held = values.sticky && projectile->isFollowing();
            if (!held && !(values.remoteExplosive && projectile->getLifeTime() <= 1))
                gravityRayTest(projectile, projectile->getPosition(), next, velocity, groundBounce);
            const float speed = velocity.getLength();
            if (speed > 0.1f)
            {
                // The angle comes from the game tick, not from a stored value, and turns faster
                // with higher speed. Tick 100 at speed 0.5 gives 2500, which leaves 340 degrees.
                // At 0.1 or slower the last rotation stays, so a resting shot does not spin.
                const int spin = int(float(world->getGameTick()) * 5.0f * speed * 10.0f) % 360;
                projectile->setRotation(Vector3(float(spin), 0.0f, 0.0f));
                if (::VisualEffect *effect = projectile->getVisualEffect())
                    effect->setRotation(projectile->getRotation());
            }
        }
        projectile->setVelocity(velocity);
    }
    else if (gravity.x != 0.0f || gravity.y != 0.0f || gravity.z != 0.0f)
    {
        const Vector3 velocity = projectile->getVelocity() + gravity;
        projectile->setVelocity(velocity);
        Vector3 rotation = projectile->getRotation();
        // Only the yaw follows the curved flight; the pitch keeps its value.
        rotation.y = Projectile::rotationOfPath(Vector3(), velocity).y;
        projectile->setRotation(rotation);
    }
    projectile->setPosition(next);
}

// Finds the closest hostile unit within the proximity range, moves the shot up to it and shortens
// its life, so the normal impact code does the rest.
void ProjectileActor::proximityFuse(Projectile *projectile)
{
    const Bullet::Values &values = projectile->getBulletType()->getValues();
    const float r = values.proximityRange;
    // The mask picks every n-th game tick when the rate is a power of two: rate 8 checks at ticks
    // 0, 8, 16 and so on, and rate 1 at every tick.
    if (r <= 0.0f || (world->getGameTick() & (values.proximityCheckRate - 1)) != 0)
        return;
    Unit *shooter = projectile->getShooter();
    Unit *best = nullptr;
    // Starting from the squared range lets one comparison both reject units out of range and keep
    // the closest so far.
    float bestValue = r * r;
    Vector3 bestDelta;
    forEachUnit(units,
                [&](Unit *unit)
                {
                    if (unit->isDestroyed() || unit == shooter)
                        return;
                    if (shooter != nullptr && !world->isHostile(shooter->getOwner(), unit->getOwner()))
                        return;
                    const UnitType *type = unit->getUnitType();
                    const float aim = type == nullptr ? 0.0f
                                                      : (unit->getSpeed() == UNIT_SPEED_CRAWL
                                                             ? type->getValues().aimheightcrawling
                                                             : type->getValues().aimheightstanding);
                    const Vector3 centre = unit->getPosition() + Vector3(aim, aim, aim) * 0.5f;
                    Vector3 d = centre - projectile->getPosition();
                    // Height differences count only half, so the fuse reaches further up and down
                    // than sideways.
                    d.y *= 0.5f;
                    const float radius = type == nullptr ? 0.0f
                                                         : (type->getValues().collisioncheckradius - 1.0f) *
                                                               world->getMapScaleX() * 0.25f;
                    // Squared distance less the squared unit radius, not below 0, so a shot
                    // already inside that radius gets the best value there is.
                    const float value = std::max(d.getLengthSquared() - radius * radius, 0.0f);
                    if (value < bestValue)
                    {
                        bestValue = value;
                        best = unit;
                        bestDelta = d;
                    }
                });
    if (best == nullptr)
        return;
    projectile->setHitUnit(best, nullptr);
    projectile->setHitType(unitHitType(best));
    const float length = bestDelta.getLength();
    // Moves the shot along the line to the unit by its distance less the root of the best value.
    // At distance 5 and radius 3 the value is 16, so it moves by 5 - 4 = 1. A length of 0 would
    // divide by zero and needs no move.
    if (length > 0.0f)
        projectile->setPosition(projectile->getPosition() +
                                bestDelta * ((length - std::sqrt(bestValue)) / length));
    // The fuse may only shorten the life, so a later check cannot put the impact off by setting a
    // larger value again.
    if (values.proximityDropLifeTime < projectile->getLifeTime())
    {
        projectile->setLifeTime(values.proximityDropLifeTime);
        projectile->setEndPoint(projectile->getPosition());
    }
}

// [SECTION] Impact

void ProjectileActor::areaDamage(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    const int R = bullet->getDamageRange();
    if (R <= 0)
        return;
    const Vector3 position = projectile->getPosition();
    forEachUnit(units,
                [&](Unit *unit)
                {
                    if (!unit->isActive())
                        return;
                    // Rejects far units early, which also means that no blast reaches beyond 35
                    // units, whatever its damage range.
                    if ((unit->getPosition() - position).getLengthSquared() > 35.0f * 35.0f)
                        return;
                    if (unit == projectile->getShooter() && bullet->getValues().noSelfDamage)
                        return;
                    if (bullet->getValues().poisonDamage && isMetallic(unit))
                        return;
                    float range = float(R);
                    float radiusSq = range * range;
                    const bool crouching = unit->getMoveState() == 1;
                    if (crouching)
                    {
                        // Crouching shrinks the reach but not the range used for the factor: a
                        // range of 2 stays 2, 5 becomes 3 and 10 becomes 7.
                        const float r1 = R <= 3 ? float(R) : (R <= 6 ? 3.0f : float(R - 3));
                        radiusSq = r1 * r1;
                    }
                    // For the player's side a range of its own replaces both values, the crouching
                    // reach included; -1 means there is none. A range of 0 spares these units, as
                    // no distance is below 0, and the lower limit of 1 keeps the divisor above
                    // zero.
                    if (unit->getOwner() == world->getPlayerSide() && bullet->getPlayerDamageRange() != -1)
                    {
                        range = float(std::max(bullet->getPlayerDamageRange(), 1));
                        radiusSq =
                            float(bullet->getPlayerDamageRange()) * float(bullet->getPlayerDamageRange());
                    }
                    Vector3 toUnit = unit->getPosition() + Vector3(0.0f, 1.0f, 0.0f) - position;
                    // A unit exactly at the centre has no direction to be pushed in. A small
                    // random one is chosen, and when both draws give 0 the x axis is used, so the
                    // vector is never zero when normalized.
                    if (toUnit.x == 0.0f && toUnit.y == 0.0f && toUnit.z == 0.0f)
                    {
                        toUnit.x = float(nextRandom() % 3 - 1) / 10.0f;
                        toUnit.z = float(nextRandom() % 3 - 1) / 10.0f;
                        if (toUnit.x == 0.0f && toUnit.z == 0.0f)
                            toUnit.x = 1.0f;
                    }
                    const float distanceSq = toUnit.getLengthSquared();
                    if (distanceSq >= radiusSq)
                        return;
                    const float d = std::sqrt(distanceSq);
                    Vector3 push = toUnit.getNormalized() * ((range - d) / range);
                    // At range 10 and distance 4 the factor is 0.6 for a crouching unit and 0.5
                    // for others, who lose 0.1 but never fall below 0.01. The push has the length
                    // 0.6 for both.
                    float factor = 1.0f - d / range;
                    if (!crouching)
                        factor = std::max(factor - 0.1f, 0.01f);
                    damageUnit(projectile, unit, nullptr, push, factor, false);
                });
}

// Carries out the strike once the lifetime is 0: first the blast, then the alarm along the path,
// then the direct hit or the hit chain, and last the terrain.
void ProjectileActor::impact(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    if (bullet == nullptr)
    {
        // Without a bullet there is nothing to strike with, but the lifetime must still leave 0,
        // or act would come back here each tick of the after-lifetime.
        projectile->setLifeTime(-1);
        return;
    }
    areaDamage(projectile);
    projectile->setLifeTime(-1);
    alertUnitsNearPath(projectile, projectile->getHitUnit());

    // Read from the projectile only now, since the link may have been cleared by forgetUnit during
    // the steps above.
    Unit *hitUnit = projectile->getHitUnit();
    if (hitUnit != nullptr)
    {
        const float d = projectile->getStartPoint().getDistanceTo(hitUnit->getPosition());
        const float ratio = bullet->getValues().radicalDistanceRatio ? 0.75f : 0.5f;
        // The hit weakens with the distance from the start, up to 15 units. At 7.5 the factor is
        // 0.75, or 0.625 with the larger ratio; from 15 on it stays at 0.5 or 0.25.
        const float f = 1.0f - std::min(d / 15.0f, 1.0f) * ratio;
        // The small upward part lifts the unit a little even when the shot comes in level.
        Vector3 push = (projectile->getVelocity().getNormalized() + Vector3(0.0f, 0.2f, 0.0f)) * f;
        damageUnit(projectile, hitUnit, projectile->getHitPart(), push, f, true);
    }
    else
    {
        const int type = projectile->getHitType();
        Vector3 at = projectile->getEndPoint();
        if (type == HIT_GROUND)
        {
            // The point is first brought inside the inner bounds, then the height is read, so the
            // height belongs to the corrected place.
            world->clampToInnerBounds(at.x, at.z);
            at.y = world->getGroundHeight(at.x, at.z);
        }
        // A unit hit type without a unit means that the link is gone by now; no hit chain is
        // played then, as there is no body left to show it on.
        if (type != HIT_UNIT && type != HIT_METALLIC && type != HIT_UNIT_TYPE2)
            doHitChain(projectile, at, type, projectile->getDirection(), nullptr);
    }
    terrainImpact(projectile);
}

// Works out the crater size, then breaks, deforms and pushes what is around. It starts from the
// shot's position, not from its end point, apart from the direct hit of ray shots.
void ProjectileActor::terrainImpact(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    const Bullet::Values &v = bullet->getValues();
    const Vector3 at = projectile->getPosition();
    const Vector3 direction = projectile->getDirection();
    const int type = projectile->getHitType();
    // The crater shrinks with the height above the ground from 5 up.
    const float h = std::max(at.y - world->getGroundHeight(at.x, at.z), 0.0f);
    // With a radius of 8, a burst at height 4 keeps 8, one at height 6 leaves 2 and one at height
    // 9 leaves none.
    const float reduced = std::max(h >= 5.0f ? v.terrainHoleRadius - h : v.terrainHoleRadius, 0.0f);
    float crater = 0.0f;
    // A ground hit always gets the full radius. A hit on a unit gets the reduced one, and other
    // hits get that only when the bullet has a hole depth.
    if (projectile->getHitUnit() != nullptr)
        crater = reduced;
    else if (type == HIT_GROUND)
        crater = v.terrainHoleRadius;
    else if (v.terrainHoleDepth > 0.0f)
        crater = reduced;
    const bool mayBreak = !v.poisonDamage && !v.noTerrainObjectBreaking;
    // One roll decides for the crater's and the direct hit's breaking.
    int roll = -1;
    // Rolls at the first call and repeats that answer afterwards. No random number is drawn at a
    // probability of 100 or more, nor when neither use below asks for the roll.
    const auto damageRoll = [&]()
    {
        if (roll < 0)
            roll = v.terrainObjectDamageProbability >= 100 || nextRandom() % 100 < v.terrainObjectDamageProbability
                       ? 1
                       : 0;
        return roll == 1;
    };
    const float impulse = v.physicsImpulseFactor * pushFactor;
    if (crater > 0.0f && mayBreak)
    {
        if (damageRoll())
            world->damageTerrainObjects(at, direction, crater, v.terrainObjectRadiusDamageAmount, false);
        world->deformGround(at, crater, h);
        // Bullets with an impulse of their own push with their own radius further down, so the
        // crater's push is left to the others.
        if (!v.physicsImpulse)
        {
            world->pushTerrainObjects(at, direction, crater, impulse);
            world->pushParticles(at, 1.0f, 5.0f);
        }
    }
    if (v.physicsImpulse)
    {
        if (v.physicsImpulseRadius > 0.0f)
        {
            world->pushTerrainObjects(at, direction, v.physicsImpulseRadius, impulse);
            world->pushParticles(at, impulse, v.physicsImpulseRadius);
        }
    }
    else if ((type == BULLET_HIT_TYPE_TERRAIN_OBJECT || (type >= 7 && type <= 22)) && bullet->getHp() > 0 && mayBreak &&
             damageRoll())
    {
        // A beam's position may lie at the middle of its line, so ray shots break things at their
        // end point.
        const Vector3 hit = v.pathType == Bullet::PATH_RAY ? projectile->getEndPoint() : at;
        world->damageTerrainObjects(hit, direction, 0.4f, v.terrainObjectDirectDamageAmount, true);
    }
    // Made for every impact, also without a crater or an impulse, so that even a plain shot nudges
    // what it struck.
    world->pushTerrainObjects(at, direction, 0.4f, impulse);
}
} // namespace game
