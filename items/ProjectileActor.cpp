// [SECTION] Firing  [SECTION] Tick and flight  [SECTION] Impact
// [SECTION] Damage to units  [SECTION] Hit chains, gore and alerts
#include "items/ProjectileActor.h"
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

namespace
{

constexpr int HIT_NOTHING = 0;
constexpr int HIT_UNIT = 1;
constexpr int HIT_GROUND = 2;
constexpr int HIT_INDIRECT = 5;
constexpr int HIT_METALLIC = 6;
constexpr int HIT_UNIT_TYPE2 = 23;
constexpr int HIT_INDIRECT_TYPE2 = 24;
constexpr int HIT_INDIRECT_METALLIC = 25;
// Units of this type never hurt each other.
constexpr int UNHURTING_UNIT_TYPE_ID = 0x1B281333;

GameOptionManager *options()
{
    return GameOptionManager::getInstance();
}

bool optionOn(int id)
{
    auto *o = options();
    return o != nullptr && o->getBooleanOptionValue(id);
}

bool isMetallic(const Unit *unit)
{
    return unit->getUnitType() != nullptr && unit->getUnitType()->getValues().metallic;
}

bool isType2(const Unit *unit)
{
    return unit->getUnitType() != nullptr && unit->getUnitType()->getValues().type2;
}

int minHitPoints(const Unit *unit)
{
    return unit->getUnitType() != nullptr ? int(unit->getUnitType()->getValues().minhp) : 0;
}

template <typename F> void forEachUnit(UnitList *units, F f)
{
    if (units == nullptr)
        return;
    LinkedListSnapshotIterator it(units->getAllUnits());
    while (it.hasNext())
        f(static_cast<Unit *>(it.next()));
}

// Ray tests pass through the units for as long as it lives; each gets back
// what it had, however the test ends.
class CollisionOff
{
  public:
    CollisionOff(IProjectileWorld &world, const std::vector<Unit *> &units) : world(world)
    {
        kept.reserve(units.size());
        for (Unit *unit : units)
            kept.emplace_back(unit, world.setUnitCollisionCheck(unit, false));
    }
    ~CollisionOff()
    {
        // Backwards, so a unit listed twice ends as it began.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            world.setUnitCollisionCheck(it->first, it->second);
    }
    CollisionOff(const CollisionOff &) = delete;
    CollisionOff &operator=(const CollisionOff &) = delete;

  private:
    IProjectileWorld &world;
    std::vector<std::pair<Unit *, bool>> kept;
};

bool contains(const std::vector<Unit *> &units, const Unit *unit)
{
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// Slot positions of the root part that hits tell apart.
constexpr int SLOT_POSITION_HEAD = 1;
constexpr int SLOT_POSITION_LEFT_ARM = 2;
constexpr int SLOT_POSITION_RIGHT_ARM = 3;
constexpr int SLOT_POSITION_LEFT_LEG = 8;
// How long a hit stagger lasts; the unit moves while more than 30 are left.
constexpr int STAGGER_TICKS = 45;

bool isArmourPosition(int position)
{
    return position == SLOT_POSITION_LEFT_ARM || position == SLOT_POSITION_RIGHT_ARM ||
           position == SLOT_POSITION_LEFT_LEG;
}

// The slot position the part holds in its parent; -1 for a root part.
int slotPositionOf(const Part *part)
{
    const Part *parent = part->getParent();
    if (parent == nullptr || parent->getType() == nullptr)
        return -1;
    const PartType *type = parent->getType();
    const int slots = std::min(type->getSlotAmount(), PART_SUB_SLOTS);
    for (int slot = 0; slot < slots; ++slot)
        if (parent->getSubPart(slot) == part)
            return type->getSlotPosition(slot);
    return -1;
}

// The part's damage has reached its type's maximum; a maximum of 0 marks
// a part that never wears out (as in the armour rating).
bool isWornOut(const Part *part)
{
    if (part == nullptr || part->getType() == nullptr)
        return false;
    const int maximum = part->getType()->getMaxDamage();
    return maximum > 0 && part->getDamage() >= maximum;
}

// Worn-out parts at the head, the arms and the left leg.
int countBrokenArmourParts(const Part *root)
{
    if (root == nullptr || root->getType() == nullptr)
        return 0;
    const PartType *type = root->getType();
    const int slots = std::min(type->getSlotAmount(), PART_SUB_SLOTS);
    int broken = 0;
    for (int slot = 0; slot < slots; ++slot)
    {
        const int position = type->getSlotPosition(slot);
        if ((position == SLOT_POSITION_HEAD || isArmourPosition(position)) && isWornOut(root->getSubPart(slot)))
            broken++;
    }
    return broken;
}

// The shot travels within 90 degrees of the way the unit faces (a heading
// h faces (-sin h, -cos h)), so it strikes the unit's back.
bool strikesFromBehind(const Unit *unit, const Vector3 &direction)
{
    float heading = 630.0f - Vector2(direction.x, direction.z).calculateAngle() * 57.295776f;
    while (heading >= 360.0f)
        heading -= 360.0f;
    float delta = heading - unit->getRotation().y;
    while (delta < -180.0f)
        delta += 360.0f;
    while (delta >= 180.0f)
        delta -= 360.0f;
    return std::fabs(delta) <= 90.0f;
}

} // namespace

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
    if (shooter == nullptr)
        return;
    const int own = shooter->getOwner();
    const bool tolva = shooter->getIdString() != nullptr && std::strcmp(shooter->getIdString(), "tolva") == 0;
    const bool friendlyFire = optionOn(OPTION_FRIENDLY_FIRE);
    auto friendly = [&](int owner)
    {
        return owner == own || ((own == 0 || own == 3) && (owner == 0 || owner == 3) && owner != own) ||
               (tolva && owner == 0);
    };
    // One walk, each unit judged once: a big side costs no more per friend.
    // Units already listed by the caller are not listed twice.
    const std::size_t given = excluded.size();
    forEachUnit(units,
                [&](Unit *unit)
                {
                    bool leave = unit->getUnitTypeId() == shooter->getUnitTypeId();
                    if (!leave && unit->isActive() && friendly(unit->getOwner()) &&
                        (unit->getPosition() - origin).getLengthSquared() < 10000.0f)
                        leave = !(friendlyFire && own == 0 && unit->getOwner() == 0 && unit != shooter);
                    if (!leave)
                        leave = unit->isActive() && unit->isDestroyed() && unit->getDestroyedTime() >= 135;
                    if (leave && (given == 0 || std::find(excluded.begin(), excluded.begin() + long(given), unit) ==
                                                    excluded.begin() + long(given)))
                        excluded.push_back(unit);
                });
}

bool ProjectileActor::isSeenByHostileUnit(int player, const Vector3 &position)
{
    return isSeenBySide(player, position, true);
}

bool ProjectileActor::isSeenByFriendlyUnit(int player, const Vector3 &position)
{
    return isSeenBySide(player, position, false);
}

bool ProjectileActor::isSeenBySide(int player, const Vector3 &position, bool hostile)
{
    bool seen = false;
    forEachUnit(units,
                [&](Unit *unit)
                {
                    if (seen || !unit->isActive() || unit->isDestroyed() ||
                        world->isHostile(player, unit->getOwner()) != hostile)
                        return;
                    // A friend that looks out is up and about.
                    if (!hostile && (unit->getHP() <= 0 || unit->getMoveState() == 7))
                        return;
                    const UnitType *type = unit->getUnitType();
                    const float range = type != nullptr ? type->getValues().visionrange : 0.0f;
                    if (!(range > 0.0f))
                        return;
                    const Vector3 eye = unit->getPosition() + Vector3(0.0f, 2.0f, 0.0f);
                    Vector3 target = position;
                    target.y = std::max(target.y, world->getGroundHeight(target.x, target.z) + 2.0f);
                    const Vector3 line = target - eye;
                    const float distance = line.getLength();
                    if (distance > range + 2.0f)
                        return;
                    if (!(distance > 0.0f))
                    {
                        seen = true;
                        return;
                    }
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
                    seen = !hit.hit || hit.distance >= distance - 4.0f;
                });
    return seen;
}

void ProjectileActor::launchProjectile(Unit *shooter, Unit *extraExcludedUnit, Projectile *projectile,
                                       Bullet *bullet, const Vector3 &firePosition, const Vector3 &rayStart,
                                       const Vector3 &target, const Vector3 &direction, float range,
                                       Unit *aimedUnit, float speedFactor)
{
    (void)shooter;
    if (bullet == nullptr || projectile == nullptr)
        return;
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
                        const UnitType *type = unit->getUnitType();
                        if (type != nullptr && type->isSmallTarget() &&
                            (unit->getPosition() - firePosition).getLengthSquared() <= 9.0f)
                            return;
                        excluded.push_back(unit);
                    });
    }
    else
    {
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
            const auto leg = [&](const Vector3 &from, const Vector3 &to)
            {
                const Vector3 d = to - from;
                const float length = d.getLength();
                return length > 0.0f ? world->rayTrace(from, d * (1.0f / length), length) : IProjectileWorld::RayHit();
            };
            hit = leg(firePosition, top);
            if (!hit.hit)
            {
                hit = leg(top, target);
                if (hit.hit && hit.terrain && world->isInMap(hit.point.x, hit.point.z))
                    hit.point.y = world->getGroundHeight(hit.point.x, hit.point.z);
            }
        }
    }
    // A world whose test cannot leave units out still never hits them.
    if (hit.unit != nullptr && contains(excluded, hit.unit))
        hit = IProjectileWorld::RayHit();
    if (bullet->getPathType() == Bullet::PATH_GRAVITY)
        hit = IProjectileWorld::RayHit();

    // Near misses on the ground count as hits three times in four.
    if (!parabolic && hit.hit && hit.terrain && aimedUnit != nullptr &&
        (target - rayStart).getLengthSquared() < 16.0f && (hit.point - target).getLengthSquared() < 16.0f &&
        nextRandom() % 4 != 0)
    {
        hit.unit = aimedUnit;
        hit.terrain = false;
    }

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
        Vector3 start = firePosition;
        if (hit.unit != nullptr && (end - firePosition).getLengthSquared() < 4.0f &&
            !bullet->isConnectToParent())
            start = rayStart;
        projectile->setPath(start, end, speed);
        projectile->setHitNormal(hit.normal);
    }
    else
    {
        projectile->setParabolicHeight(float(bullet->getValues().parabolicPathHeight));
        projectile->setPath(firePosition, end, speed);
    }
}

// [SECTION] Tick and flight

void ProjectileActor::act(Projectile *projectile)
{
    auto *o = options();
    pushFactor = o != nullptr ? o->getFloatOptionValue(OPTION_PHYSICS_IMPACT_PUSH_FACTOR) : 1.0f;
    Bullet *bullet = projectile->getBulletType();

    // Anchors of beams.
    bool anchored = false;
    Vector3 anchor;
    if (projectile->getParentUnit() != nullptr)
    {
        // Beams leave the barrel of the unit's model.
        Unit *parent = projectile->getParentUnit();
        anchor = parent->getPosition();
        IVrell3D_Model *model =
            parent->getVisualObject() != nullptr ? parent->getVisualObject()->getVisualObjectModel() : nullptr;
        if (model != nullptr && !getModelHelperPosition(model, "HELPER_MODEL_WeaponBarrel", anchor) &&
            !getModelHelperPosition(model, "HELPER_BONE_WeaponBarrel", anchor))
            Logger::getInstance()->warning("ProjectileActor::act - Parent unit weapon barrel helper not found.");
        anchored = true;
    }
    if (projectile->getParentProjectile() != nullptr)
    {
        Projectile *parent = projectile->getParentProjectile();
        if (bullet != nullptr && bullet->isParentToNextBullet())
        {
            anchor = parent->getPosition();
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
        Unit *unit = projectile->getFollowUnit();
        const float yaw = unit->getRotation().y * 0.017453292f;
        const Vector3 &off = projectile->getFollowOffset();
        // Rotation about (0, -1, 0).
        const float c = std::cos(yaw), s = std::sin(yaw);
        const Vector3 turned(off.x * c + off.z * s, off.y, -off.x * s + off.z * c);
        projectile->setPosition(unit->getPosition() + turned);
    }
    if (Vector3 at; projectile->getFollowHandle() != 0 && world->getObjectPosition(projectile->getFollowHandle(), at))
        projectile->setPosition(at);
    if (anchored)
    {
        projectile->setStartPoint(anchor);
        const bool toNext = bullet != nullptr && bullet->isParentToNextBullet();
        const Vector3 farEnd = toNext ? projectile->getPosition() : projectile->getEndPoint();
        if (!(farEnd.x == anchor.x && farEnd.y == anchor.y && farEnd.z == anchor.z))
        {
            projectile->setRotation(Projectile::rotationOfPath(anchor, farEnd));
            if (!toNext)
                projectile->setPosition((anchor + farEnd) * 0.5f);
        }
    }

    moveVisualEffect(projectile, anchored);

    if (projectile->getLifeTime() < 1)
    {
        if (projectile->getLifeTime() == 0)
            impact(projectile);
        if (projectile->getAfterLifeTime() > 0)
        {
            projectile->setAfterLifeTime(projectile->getAfterLifeTime() - 1);
            // These beams fade out over their after-lifetime.
            ::VisualEffect *effect = projectile->getVisualEffect();
            if (effect != nullptr && bullet != nullptr && bullet->getAfterLifeTime() > 0 &&
                (bullet->getPartTypeIdString() == "B_Xenon1" || bullet->getPartTypeIdString() == "B_Laser2"))
                effect->setVisibilityFactor(float(projectile->getAfterLifeTime()) / float(bullet->getAfterLifeTime()));
        }
        if (projectile->getAfterLifeTime() <= 0)
        {
            list.removeProjectile(projectile);
            delete projectile;
        }
        return;
    }
    projectile->setLifeTime(projectile->getLifeTime() - 1);
    if (bullet == nullptr)
    {
        projectile->setPosition(projectile->getPosition() + projectile->getVelocity());
        return;
    }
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
            const float a = float(projectile->getLifeTime() + 1) / float(projectile->getInitialLifeTime() + 1);
            float visibility = a, thickness = 1.5f - a;
            const float length = start.getDistanceTo(end);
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
    if (bullet != nullptr && bullet->getValues().noRotation && std::fabs(start.x - end.x) < 0.2f &&
        std::fabs(start.y - end.y) < 0.2f && std::fabs(start.z - end.z) < 0.2f)
        velocity = Vector3(0.0f, 0.0001f, 0.0f);
    Unit *follow = projectile->getShooter();
    if (followGiven)
    {
        projectile->setFollowing(true);
        follow = followUnit;
    }
    const int handle = projectile->getFollowHandle();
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
        const bool fire = startsWith(id, "B_Flam") || startsWith(id, "B_FExt") || startsWith(id, "B_FFir") ||
                          id == "B_GasoT3";
        if (!fire && (bullet->getDamageRange() < 1 || bullet->getHp() < 1 || bullet->getValues().poisonDamage))
            continue;
        const float reach = startsWith(id, "B_FFir") ? 2.25f : 6.25f;
        if ((other->getPosition() - at).getLengthSquared() < reach)
        {
            triggered = true;
            break;
        }
    }
    if (!triggered)
        return;
    auto *made = new Projectile(projectile->getShooter(), by);
    made->setPath(at, at, by->getVelocity());
    list.addProjectile(made);
    createVisualEffect(made, false, nullptr);
    projectile->setLifeTime(0);
}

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
        if (left % 8 != 0)
            return;
        from = projectile->getPosition();
        along = projectile->getVelocity() * 10.0f;
    }
    else
    {
        const int total = projectile->getInitialLifeTime();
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
    if (hit.unit != nullptr && !contains(excluded, hit.unit))
    {
        const float speed = projectile->getVelocity().getLength();
        const float distance = projectile->getPosition().getDistanceTo(hit.point);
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

void ProjectileActor::gravityRayTest(Projectile *projectile, const Vector3 &from, Vector3 &next, Vector3 &velocity,
                                     bool groundBounce)
{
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
    if (!hit.hit || hit.distance >= 0.5f)
        return;
    const bool sticky = projectile->getBulletType()->getValues().sticky;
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
    normal = normal.getLengthSquared() > 0.0f ? normal.getNormalized() : Vector3(0.0f, 1.0f, 0.0f);
    Vector3 turned = velocity - normal * (2.0f * velocity.getDotWith(normal));
    const float turnedLength = turned.getLength();
    if (turnedLength > 0.0f)
        turned = turned * (speed * (sticky ? 0.35f : 0.65f) / turnedLength);
    if (groundBounce && turned.y < 0.0f)
        turned.y = 0.0f;
    velocity = turned;
}

void ProjectileActor::fly(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    const Bullet::Values &values = bullet->getValues();
    Vector3 next = projectile->getPosition() + projectile->getVelocity();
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
                if (values.sticky)
                    velocity = Vector3(0.6f * velocity.x, 0.0f, 0.6f * velocity.z);
                else if (velocity.y < -0.09f)
                    velocity = Vector3(0.8f * velocity.x, -0.4f * velocity.y, 0.8f * velocity.z);
                else
                    velocity = Vector3(0.8f * velocity.x, 0.0f, 0.8f * velocity.z);
            }
            const bool held = values.sticky && projectile->isFollowing();
            if (!held && !(values.remoteExplosive && projectile->getLifeTime() <= 1))
                gravityRayTest(projectile, projectile->getPosition(), next, velocity, groundBounce);
            const float speed = velocity.getLength();
            if (speed > 0.1f)
            {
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
        rotation.y = Projectile::rotationOfPath(Vector3(), velocity).y;
        projectile->setRotation(rotation);
    }
    projectile->setPosition(next);
}

void ProjectileActor::proximityFuse(Projectile *projectile)
{
    const Bullet::Values &values = projectile->getBulletType()->getValues();
    const float r = values.proximityRange;
    if (r <= 0.0f || (world->getGameTick() & (values.proximityCheckRate - 1)) != 0)
        return;
    Unit *shooter = projectile->getShooter();
    Unit *best = nullptr;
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
                    d.y *= 0.5f;
                    const float radius = type == nullptr ? 0.0f
                                                         : (type->getValues().collisioncheckradius - 1.0f) *
                                                               world->getMapScaleX() * 0.25f;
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
    if (length > 0.0f)
        projectile->setPosition(projectile->getPosition() +
                                bestDelta * ((length - std::sqrt(bestValue)) / length));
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
                        const float r1 = R <= 3 ? float(R) : (R <= 6 ? 3.0f : float(R - 3));
                        radiusSq = r1 * r1;
                    }
                    if (unit->getOwner() == world->getPlayerSide() && bullet->getPlayerDamageRange() != -1)
                    {
                        range = float(std::max(bullet->getPlayerDamageRange(), 1));
                        radiusSq =
                            float(bullet->getPlayerDamageRange()) * float(bullet->getPlayerDamageRange());
                    }
                    Vector3 toUnit = unit->getPosition() + Vector3(0.0f, 1.0f, 0.0f) - position;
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
                    float factor = 1.0f - d / range;
                    if (!crouching)
                        factor = std::max(factor - 0.1f, 0.01f);
                    damageUnit(projectile, unit, nullptr, push, factor, false);
                });
}

void ProjectileActor::impact(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    if (bullet == nullptr)
    {
        projectile->setLifeTime(-1);
        return;
    }
    areaDamage(projectile);
    projectile->setLifeTime(-1);
    alertUnitsNearPath(projectile, projectile->getHitUnit());

    Unit *hitUnit = projectile->getHitUnit();
    if (hitUnit != nullptr)
    {
        const float d = projectile->getStartPoint().getDistanceTo(hitUnit->getPosition());
        const float ratio = bullet->getValues().radicalDistanceRatio ? 0.75f : 0.5f;
        const float f = 1.0f - std::min(d / 15.0f, 1.0f) * ratio;
        Vector3 push = (projectile->getVelocity().getNormalized() + Vector3(0.0f, 0.2f, 0.0f)) * f;
        damageUnit(projectile, hitUnit, projectile->getHitPart(), push, f, true);
    }
    else
    {
        const int type = projectile->getHitType();
        Vector3 at = projectile->getEndPoint();
        if (type == HIT_GROUND)
        {
            world->clampToInnerBounds(at.x, at.z);
            at.y = world->getGroundHeight(at.x, at.z);
        }
        if (type != HIT_UNIT && type != HIT_METALLIC && type != HIT_UNIT_TYPE2)
            doHitChain(projectile, at, type, projectile->getDirection(), nullptr);
    }
    terrainImpact(projectile);
}

void ProjectileActor::terrainImpact(Projectile *projectile)
{
    Bullet *bullet = projectile->getBulletType();
    const Bullet::Values &v = bullet->getValues();
    const Vector3 at = projectile->getPosition();
    const Vector3 direction = projectile->getDirection();
    const int type = projectile->getHitType();
    // The crater shrinks with the height above the ground from 5 up.
    const float h = std::max(at.y - world->getGroundHeight(at.x, at.z), 0.0f);
    const float reduced = std::max(h >= 5.0f ? v.terrainHoleRadius - h : v.terrainHoleRadius, 0.0f);
    float crater = 0.0f;
    if (projectile->getHitUnit() != nullptr)
        crater = reduced;
    else if (type == HIT_GROUND)
        crater = v.terrainHoleRadius;
    else if (v.terrainHoleDepth > 0.0f)
        crater = reduced;
    const bool mayBreak = !v.poisonDamage && !v.noTerrainObjectBreaking;
    // One roll decides for the crater's and the direct hit's breaking.
    int roll = -1;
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
        const Vector3 hit = v.pathType == Bullet::PATH_RAY ? projectile->getEndPoint() : at;
        world->damageTerrainObjects(hit, direction, 0.4f, v.terrainObjectDirectDamageAmount, true);
    }
    world->pushTerrainObjects(at, direction, 0.4f, impulse);
}

// [SECTION] Damage to units

void ProjectileActor::doHitEffects(Projectile *projectile)
{
    if (projectile != nullptr && projectile->getLifeTime() >= 0)
        impact(projectile);
}

void ProjectileActor::damageUnit(Projectile *projectile, Unit *unit, Part *part, Vector3 &push, float factor,
                                 bool direct)
{
    Bullet *bullet = projectile->getBulletType();
    Unit *shooter = projectile->getShooter();
    if (bullet == nullptr || unit == nullptr)
        return;
    if (shooter != nullptr && shooter->getUnitTypeId() == UNHURTING_UNIT_TYPE_ID &&
        unit->getUnitTypeId() == UNHURTING_UNIT_TYPE_ID)
        return;
    const bool recordHit = bullet->getPartTypeIdString() != "B_GFlare" && !unit->isDestroyed();
    const Bullet::Values &values = bullet->getValues();

    // Hit chain for the unit. Its script may retire the unit: the hit ends
    // there.
    const bool wasActive = unit->isActive();
    if (!direct)
    {
        Vector3 dir = unit->getPosition() - projectile->getPosition();
        dir = dir.getLengthSquared() <= 0.00001f ? Vector3(0.0f, 1.0f, 0.0f) : dir.getNormalized();
        const int type =
            isMetallic(unit) ? HIT_INDIRECT_METALLIC : (isType2(unit) ? HIT_INDIRECT_TYPE2 : HIT_INDIRECT);
        doHitChain(projectile, unit->getPosition(), type, dir, unit);
        if (wasActive && !unit->isActive())
            return;
    }
    else
    {
        Projectile *made = doHitChain(projectile, projectile->getEndPoint(), projectile->getHitType(),
                                      projectile->getDirection(), unit);
        if (wasActive && !unit->isActive())
            return;
        if (made != nullptr && values.sticky)
        {
            made->setFollowing(true);
            made->setFollowUnit(unit);
            Vector3 dir = (projectile->getPosition() - unit->getPosition()).getNormalized();
            const float yaw = -unit->getRotation().y * 0.017453292f;
            const float c = std::cos(yaw), s = std::sin(yaw);
            const Vector3 back(dir.x * c + dir.z * s, dir.y, -dir.x * s + dir.z * c);
            const float size = unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().size : 1.0f;
            made->setFollowOffset(back * (0.35f * (size - 1.0f)));
        }
    }
    // Delayed hit projectiles: the unit's periodic damage fires them later.
    if (values.delayedHitProjectileBullet != nullptr && values.delayedHitProjectileAmount > 0 &&
        !(values.noDelayedHitProjectileForPlayer && unit->getOwner() == world->getPlayerSide()))
        unit->setPeriodicDamage(values.delayedHitProjectileBullet,
                                std::max(values.delayedHitProjectileInterval, 15),
                                values.delayedHitProjectileAmount);

    const int tick = world->getGameTick();
    if (unit->isImmortal() || (values.poisonDamage && unit->getPoisonResistance() >= 1.0f))
    {
        if (unit->isImmortalWithHitScript() && recordHit)
            unit->setHitByUnit(shooter, bullet);
        unit->setLastHitTime(tick);
        return;
    }
    // Front armour: a shot flying against the way the unit faces meets it.
    if (unit->getUnitType() != nullptr && unit->getUnitType()->hasFrontArmor())
    {
        const float yaw = unit->getRotation().y * 0.017453292f;
        const Vector3 &velocity = projectile->getVelocity();
        if (velocity.x * -std::sin(yaw) + velocity.z * -std::cos(yaw) < 0.0f)
            return;
    }
    if (shooter != nullptr && shooter->getOwner() == 0 && (unit->getOwner() == 2 || unit->getOwner() == 3) &&
        !isMetallic(unit) && !isType2(unit))
        return;

    // Push: a shot with damage switched off still pushes.
    bool strongPush = false;
    if (unit->getOwner() == 1 && unit->getMoveState() != 2 && bullet->getHp() > 0 && bullet->getPush() > 0.0f)
    {
        push = push * bullet->getPush();
        if (unit->isDestroyed() || unit->getMoveState() == 1 || unit->getAnimation() == 7)
            push = push * 0.5f;
        Vector3 position = unit->getPosition();
        position.y += 0.05f;
        unit->setPosition(position);
        Vector3 added = push;
        added.y = std::min(added.y, 0.2f);
        unit->setVelocity(unit->getVelocity() + added);
        strongPush = push.getLength() > 0.1f;
    }

    // Hit part.
    Part *root = unit->getRootPart();
    if (part == nullptr)
    {
        part = root;
        if (root != nullptr && root->getType() != nullptr)
        {
            const int slots = root->getType()->getSlotAmount();
            const int index = nextRandom() % (slots + 2);
            if (index < slots && root->getSubPart(index) != nullptr)
                part = root->getSubPart(index);
        }
    }
    const int brokenArmour = countBrokenArmourParts(root);

    // A direct shot of another side into the unit's back hurts by the
    // type's back damage factor.
    const Vector3 hitDirection = direct ? projectile->getVelocity() : push;
    const bool fromBehind = strikesFromBehind(unit, hitDirection);
    float o = 1.0f;
    if (fromBehind && direct && shooter != nullptr && shooter->getOwner() != unit->getOwner() &&
        unit->getUnitType() != nullptr)
        o = unit->getUnitType()->getValues().backdamagefactor;
    const int position = part != nullptr ? slotPositionOf(part) : -1;
    const bool critical = part != nullptr && (part == root || position == SLOT_POSITION_HEAD);
    const bool armourPart = part != nullptr && isArmourPosition(position);

    world->requestUnitHealthUpdate(unit->getOwner());
    unit->setLastHitTime(tick);

    bool dies = false;
    int taken = 0;
    const UnitTypeValues *typeValues = unit->getUnitType() != nullptr ? &unit->getUnitType()->getValues() : nullptr;
    if (!unit->isDestroyed())
    {
        const float a = shooter != nullptr && shooter->getMoveState() == 5 ? 1.5f : 1.0f;
        int w = int(float(bullet->getHp() - unit->getArmorRating()) * factor * o * a);
        const bool playerUnit = unit->getDirectControlType() == 2 || unit->getDirectControlType() == 3;
        if (playerUnit)
        {
            const float d =
                values.noDifficultyEffectOnDamageAmount ? 0.75f : world->getDifficultyDamageFactor();
            w = int(float(w) * d * bullet->getPlayerDamageFactor());
        }
        const int layerLevel = getOptionInt(OPTION_LAYER_EFFECTS_LEVEL);
        const bool layersAllowed = typeValues == nullptr || !typeValues->disableeffectlayer;
        // Heat: others warm up, and burn when the layers are shown.
        const int heatDamage = bullet->getDamage(1);
        if (heatDamage > 0)
        {
            if (!playerUnit && unit->getHeat() < 100)
            {
                const int per = unit->getMaxHeat() > 1 ? 10000 / unit->getMaxHeat() : 100;
                unit->setHeat(std::min(unit->getHeat() + per * 7 / 100, 100));
            }
            const bool burningLonger =
                unit->getEffectLayerType() == 3 && unit->getEffectLayerDuration() > heatDamage * 2 / 45;
            if (layerLevel > 49 && layersAllowed && !burningLonger)
            {
                unit->setEffectLayer(3, heatDamage / 15);
                world->recreateUnitVisual(unit);
            }
        }
        // Electric and stun damage stop the unit for a while: electrified,
        // or stunned when the stun lasts longer.
        const bool stunnable = typeValues == nullptr || typeValues->reacttostunningweapons;
        int stun = bullet->getDamage(2) / 15;
        int stunState = UNIT_MOVE_STATE_ELECTRIFIED;
        if (stun > 0 && layerLevel > 24 && layersAllowed)
        {
            const bool running = unit->getEffectLayerType() == 2 && unit->getEffectLayerDuration() > 0;
            unit->setEffectLayer(2, stun);
            if (!running)
                world->recreateUnitVisual(unit);
        }
        const int stunOnly = bullet->getDamage(3) / 15;
        if (stunOnly > stun)
        {
            stun = stunOnly;
            stunState = UNIT_MOVE_STATE_STUNNED;
        }
        if (stun > 0 && stunnable)
        {
            unit->setStunned(stun);
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; ++slot)
                if (unit->getWeaponReloadDelay(slot) < stun)
                    unit->setWeaponReloadDelay(slot, stun);
            // The state counts the stun down and plays its animation; an
            // unconscious unit stays down.
            if (unit->getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
            {
                unit->setMoveState(stunState);
                unit->setMoveStateCounter(stun);
            }
            if (unit->getUnitType() != nullptr)
                if (UnitActor *actor = unit->getUnitType()->getUnitActor())
                    actor->stopUnit(*unit);
        }

        int h = projectile->isDamageEnabled() ? std::max(w, 1) : 0;
        if (values.poisonDamage)
            h = int((1.0f - unit->getPoisonResistance()) * float(h) + 0.5f);
        taken = h;
        int hp = std::max(unit->getHP() - h, minHitPoints(unit));
        if (unit->getDirectControlType() == 2 && optionOn(OPTION_PLAYER_DEMO_INVULNERABILITY))
            hp = std::max(hp, 25);
        const bool playerSide = unit->getOwner() == world->getPlayerSide();
        if (values.slowdown != 0 && !(values.noPlayerSlowdown && playerSide))
        {
            if (values.poisonDamage)
                unit->addSlowdown(2.0f * float(values.slowdown) / 100.0f);
            unit->addSlowdown(float(values.slowdown) / 100.0f);
            if (!values.poisonDamage && playerUnit && layerLevel > 24)
                unit->setEffectLayer(4, 666);
        }
        if (unit->getOwner() == 0 && unit->getFlashlight() != nullptr)
            unit->getFlashlight()->addImpact(flashlightImpactFactor);
        unit->setHP(hp);
        if (hp <= minHitPoints(unit))
            dies = true;
        if ((critical || (armourPart && brokenArmour > 0)) && isWornOut(part))
            dies = true;
        if (dies)
        {
            unit->setHP(minHitPoints(unit));
            unit->setDestroyed(true);
            doGore(projectile, unit, !direct && factor < 0.5f, 1.0f, 0);
        }
    }
    else if (bullet->getGoreProbability(3) > 0 && (direct || factor > 0.5f))
    {
        doGore(projectile, unit, false, 2.0f, 0);
    }

    // Reactions: the hit twist, the death or a stagger, the player's flash.
    react(unit, hitDirection, factor, fromBehind, strongPush, dies, values.poisonDamage, taken);
    if (unit->getDirectControlType() == 2)
    {
        if (!values.poisonDamage)
        {
            if (unit->isDestroyed() || unit->getAnimation() == 7)
                world->startHitFlash(11);
            else if (taken > 0)
                world->startHitFlash(taken > 100 ? 11 : taken <= 40 ? 9 : 10);
        }
        else if (taken > 0)
            world->startHitFlash(taken <= 8 ? 12 : taken <= 20 ? 13 : 14);
    }
    if ((recordHit && unit != shooter) || values.poisonDamage)
        unit->setHitByUnit(shooter, bullet);
}

int ProjectileActor::chooseDeathAnimation(const AnimationSet &set, bool fromBehind, bool strongPush, bool poison,
                                          bool burning, bool crawling)
{
    static const int dieFront = getAnimNumberByName("die_front"), dieBack = getAnimNumberByName("die_back"),
                     impactFront = getAnimNumberByName("die_impact_front"),
                     impactBack = getAnimNumberByName("die_impact_back"), die = getAnimNumberByName("die"),
                     diePoison = getAnimNumberByName("die_poison"), dieHeat = getAnimNumberByName("die_heat"),
                     dieProne = getAnimNumberByName("die_prone");
    // Struck in the back the unit falls on its face.
    const int candidates[] = {poison ? diePoison : -1,
                              burning ? dieHeat : -1,
                              crawling ? dieProne : -1,
                              strongPush ? (fromBehind ? impactFront : impactBack) : -1,
                              fromBehind ? dieFront : dieBack,
                              die};
    for (int animation : candidates)
        if (animation >= 0 && set.isAnimationInSet(animation))
            return animation;
    return -1;
}

void ProjectileActor::react(Unit *unit, const Vector3 &direction, float factor, bool fromBehind, bool strongPush,
                            bool died, bool poison, int taken)
{
    const UnitTypeValues *type = unit->getUnitType() != nullptr ? &unit->getUnitType()->getValues() : nullptr;
    const int reactionTicks = type != nullptr ? type->hitanimationtime / 15 : 0;
    // A weak hit late in a running twist still shows.
    float strength = factor;
    const int left = unit->getHitReactionTime();
    if (factor < 0.5f && left > 0 && left <= reactionTicks / 8)
        strength *= 2.0f;
    unit->setHitReactionTime(reactionTicks);
    unit->setHitReactionValue(strength);
    unit->setHitReactionDirection(direction);
    if (taken > 0)
        unit->setHitDamageValue(taken);

    AnimationSet *set = unit->getAnimationSet();
    if (died)
    {
        unit->setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
        unit->setMoveStateCounter(0);
        unit->setFallenOnBack(!fromBehind);
        if (set == nullptr)
            return;
        const int animation =
            chooseDeathAnimation(*set, fromBehind, strongPush, poison,
                                 unit->getEffectLayerType() == 3 && unit->getEffectLayerDuration() > 0,
                                 unit->getSpeed() == UNIT_SPEED_CRAWL);
        if (animation >= 0)
            set->animate(unit, animation);
        return;
    }
    // Others stagger now and then: forward when struck from behind.
    const bool playerUnit = unit->getDirectControlType() == 2 || unit->getDirectControlType() == 3;
    if (unit->isDestroyed() || playerUnit || set == nullptr || taken <= 0 ||
        unit->getMoveState() != UNIT_MOVE_STATE_NORMAL || nextRandom() % 8 != 0)
        return;
    static const int staggerBackward = getAnimNumberByName("stagger_backward"),
                     staggerForward = getAnimNumberByName("stagger_forward");
    const int animation = fromBehind ? staggerForward : staggerBackward;
    if (!set->isAnimationInSet(animation))
        return;
    unit->setMoveState(fromBehind ? 3 : 2);
    unit->setMoveStateCounter(STAGGER_TICKS);
    set->animate(unit, animation);
}

// [SECTION] Hit chains, gore and alerts

Projectile *ProjectileActor::doHitChain(Projectile *projectile, const Vector3 &position, int hitType,
                                        const Vector3 &direction, Unit *hitUnit)
{
    Bullet *bullet = projectile->getBulletType();
    if (bullet == nullptr || hitType < 0 || hitType >= BULLET_HIT_TYPES)
        return nullptr;
    Projectile *made = nullptr;
    const char *script = bullet->getHitScript(hitType);
    if (script != nullptr && script[0] != '\0')
    {
        // The script makes any follow-up itself.
        Unit *follow = hitUnit != nullptr ? hitUnit : projectile->getHitUnit();
        world->runHitChainScript(script, projectile, follow, projectile->getShooter(), bullet->getHitBullet(hitType),
                                 position, hitType, direction, projectile->getHitNormal());
    }
    else if (Bullet *next = bullet->getHitBullet(hitType))
    {
        made = new Projectile(projectile->getShooter(), next);
        if (bullet->getValues().sticky && projectile->getStickyTarget() != nullptr)
            made->setStickyTarget(projectile->getStickyTarget());
        made->setPosition(position);
        const float v = std::max(next->getVelocity(), 0.01f);
        made->setPath(position, position + direction * v, 0.0f);
        list.addProjectile(made);
        createVisualEffect(made, false, nullptr);
    }
    if (projectile->isHitSoundEnabled())
    {
        const int n = bullet->getHitSoundAmount(hitType);
        if (n >= 1)
        {
            const int which = nextRandom() % n;
            if (nextRandom() % 100 < bullet->getHitSoundProbability(hitType))
            {
                if (const char *sound = bullet->getHitSound(hitType, which))
                    world->playSound(sound, position, bullet->getHitSoundRange(hitType),
                                     bullet->getHitSoundPriority(hitType));
            }
        }
    }
    return made;
}

bool ProjectileActor::doGore(Projectile *projectile, Unit *unit, bool keepModel, float factor, int bonus)
{
    Bullet *bullet = projectile->getBulletType();
    UnitType *type = unit->getUnitType();
    if (bullet == nullptr || type == nullptr)
        return false;
    static constexpr bool removesModel[BULLET_GORE_TYPES] = {false, true,  false, true,  false, false, false,
                                                             true,  false, true,  false, true,  true};
    bool happened = false;
    for (int g = 0; g < BULLET_GORE_TYPES; g++)
    {
        int chance = int(float(bonus + bullet->getGoreProbability(g)) * factor);
        if (removesModel[g] && keepModel)
            chance = 0;
        const int variants = type->getGoreCount(g);
        if (chance <= 0 || variants <= 0)
            continue;
        if (nextRandom() % 100 >= chance)
            continue;
        happened = true;
        world->unitBreaksApart(unit);
        // Variants count from 1.
        const int variant = nextRandom() % variants + 1;
        if (const char *sound = type->getGoreSound(g, variant); sound != nullptr && sound[0] != '\0')
            world->playSound(sound, unit->getPosition(), 40.0f, 10);
        if (const char *effect = type->getGoreModel(g, variant); effect != nullptr && effect[0] != '\0')
        {
            const int id = visual_effect_types::getVisualEffectIdByName(effect);
            if (id < 0)
            {
                Logger::getInstance()->warning("ProjectileActor::doGore - No visual effect with given name found.");
                Logger::getInstance()->debug(effect);
            }
            else if (::VisualEffect *made = world->createVisualEffect(id, nullptr, unit, unit->getPosition(),
                                                                      unit->getPosition(), unit->getRotation(),
                                                                      Vector3()))
                made->setParticleExplosion(projectile->getPosition(), bullet->getDamageRange() > 0);
        }
        if (removesModel[g])
        {
            unit->setPosition(Vector3(-999123.0f, -99999.0f, -99999.0f));
            const char *gorePart = type->getGorePart(g, variant);
            if (gorePart != nullptr && gorePart[0] != '\0')
            {
                Logger::getInstance()->warning(
                    "ProjectileActor::doGore - Gore has gore part defined but removes origin model.");
                Logger::getInstance()->debug(gorePart);
            }
        }
        else if (const char *gorePart = type->getGorePart(g, variant); gorePart != nullptr && gorePart[0] != '\0')
            world->addGorePart(unit, gorePart);
    }
    return happened;
}

void ProjectileActor::alertUnitsNearPath(Projectile *projectile, Unit *hitUnit)
{
    Unit *shooter = projectile->getShooter();
    if (shooter == nullptr)
        return;
    const Vector3 from = shooter->getPosition();
    const Vector3 at = projectile->getPosition();
    const Vector3 middle = (from + at) * 0.5f;
    Vector3 dir = at - from;
    const float pathLength = dir.getLength();
    if (pathLength > 0.0f)
        dir = dir * (1.0f / pathLength);
    Bullet *bullet = projectile->getBulletType();
    const float near = bullet != nullptr ? 3.0f * float(bullet->getDamageRange()) : 3.0f;
    forEachUnit(units,
                [&](Unit *unit)
                {
                    if (!unit->isActive() || unit->isDestroyed() || unit == hitUnit || unit == shooter)
                        return;
                    if (!world->isHostile(shooter->getOwner(), unit->getOwner()))
                        return;
                    if ((unit->getPosition() - middle).getLengthSquared() > 35.0f * 35.0f)
                        return;
                    const float toShooter = unit->getPosition().getDistanceTo(from);
                    if (toShooter < 9.0f || unit->getPosition().getDistanceTo(at) < near)
                        unit->setHitMissByUnit(shooter);
                    if (pathLength > toShooter &&
                        unit->getPosition().getDistanceTo(from + dir * toShooter) < 5.0f)
                        unit->setNearMissByUnit(shooter);
                });
}

} // namespace game
