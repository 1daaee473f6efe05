// Projectile records, their paths, and the list of live projectiles.
#include "items/Projectile.h"
#include "visual/effects/VisualEffect.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "items/Bullet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game
{

namespace
{

// Counts up for each projectile built, clones included, and is not reset in this file, so a later
// projectile has the higher id.
int nextProjectileId = 1;

constexpr float radToDeg = 57.2957763671875f;

// Reads as false while there is no option manager. setPath() asks anew each time, so a changed
// option counts from the next path on.
bool sidewaysGame()
{
    auto *options = GameOptionManager::getInstance();
    return options != nullptr && options->getBooleanOptionValue(OPTION__RESERVED_GAME_SIDEWAYS);
}

} // namespace

// Shooter and bullet are borrowed: the destructor frees neither. Without a bullet the effect id is
// 0.
Projectile::Projectile(Unit *shooter, Bullet *bullet)
    : bullet(bullet), shooter(shooter), id(nextProjectileId++),
      visualEffectTypeId(bullet != nullptr ? bullet->getVisualEffect() : 0)
{
}

Projectile::~Projectile()
{
    if (visualEffect != nullptr)
    {
        // Marked before the reference is given back, because the effect may be gone afterwards.
        visualEffect->setDestroyed();
        visualEffect->freeReference();
    }
    // The linked projectiles would otherwise keep a pointer to freed memory. The parent is changed
    // only if it still names this one, as it may have been given another child since. The
    // projectile list is not told, so take the projectile out of it before deleting.
    if (childProjectile != nullptr)
        childProjectile->parentProjectile = nullptr;
    if (parentProjectile != nullptr && parentProjectile->childProjectile == this)
        parentProjectile->childProjectile = nullptr;
}

Vector3 Projectile::rotationOfPath(const Vector3 &start, const Vector3 &end)
{
    const float dx = end.x - start.x;
    const float dz = end.z - start.z;
    // 630 is 270 plus a full turn, which keeps the yaw from going negative for angles up to 630
    // degrees, so the loop only has to subtract. An angle of 90 gives 540 and then 180.
    float yaw = 630.0f - Vector2(dx, dz).calculateAngle() * radToDeg;
    while (yaw >= 360.0f)
        yaw -= 360.0f;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // Measured against the level distance, so the heading does not matter. The added turn makes a
    // negative angle positive: -30 becomes 330, while 45 becomes 405 and then 45 again.
    float pitch = Vector2(horizontal, end.y - start.y).calculateAngle() * radToDeg + 360.0f;
    while (pitch >= 360.0f)
        pitch -= 360.0f;
    return Vector3(pitch, yaw, 0.0f);
}

namespace
{
// A path far too long for its speed flies for the longest time an int holds
// (about a year of ticks) rather than for an undefined one.
int ticksOfFlight(float distance, float speed)
{
    const double ticks = double(distance) / double(speed);
    // Written as a negation so that NaN, from 0 divided by 0, also ends up here. Otherwise the
    // fraction is cut off: a distance of 10 at speed 3 gives 3 ticks.
    if (!(ticks >= 0.0))
        return 0;
    return ticks >= double(std::numeric_limits<int>::max() / 2) ? std::numeric_limits<int>::max() / 2 : int(ticks);
}
} // namespace

void Projectile::setPath(const Vector3 &startIn, const Vector3 &end, float speed)
{
    Vector3 start = startIn;
    const int pathType = bullet != nullptr ? bullet->getPathType() : 0;
    if (bullet != nullptr && bullet->getValues().startSkipAmount != 0.0f)
    {
        Vector3 toEnd = end - start;
        // The start is moved only on paths longer than 2 units. With a skip of 1, a path of 10
        // starts one unit along and is timed over the remaining 9.
        if (toEnd.getLengthSquared() > 4.0f)
        {
            toEnd.normalize();
            start += toEnd * bullet->getValues().startSkipAmount;
        }
    }
    position = start;
    startPoint = start;
    endPoint = end;

    if (!(end.x == start.x && end.y == start.y && end.z == start.z))
    {
        rotation = rotationOfPath(start, end);
        const float distance = start.getDistanceTo(end);
        // A direct shot is given a least speed of 0.01, so a distance of 5 at speed 0 takes 500
        // ticks. Other path types without a positive speed get a single tick.
        if (pathType == Bullet::PATH_DIRECT && speed < 0.01f)
        {
            lifeTime = ticksOfFlight(distance, 0.01f);
            speed = 0.01f;
        }
        else
        {
            lifeTime = speed > 0.0f ? ticksOfFlight(distance, speed) : 1;
        }
        if (bullet != nullptr && bullet->getValues().endPadToHit)
        {
            // Fewer than 2 ticks are stretched to 2 at half the distance each. This also keeps a
            // zero lifetime or speed out of the division below.
            if (lifeTime < 2)
            {
                lifeTime = 2;
                speed = distance / 2.0f;
            }
            else
            {
                // Makes up for the cut-off fraction so that whole ticks end exactly on the target.
                // For distance 10 at speed 3, 3 ticks cover only 9, so the speed becomes 3.33.
                speed *= distance / (float(lifeTime) * speed);
            }
        }
        if (lifeTime < 0)
            lifeTime = 0;
        // Scaled first, so a far end does not overflow the length.
        Vector3 way = end - start;
        const float largest = std::max({std::fabs(way.x), std::fabs(way.y), std::fabs(way.z)});
        if (largest > 0.0f && std::isfinite(largest))
            way = way * (1.0f / largest);
        direction = way.getNormalized();
        velocity = direction * speed;
    }
    else
    {
        // With start and end equal there is no direction, and rotation keeps its former value. Ray
        // and go-to-target bullets still get their position back below.
        position = Vector3();
        velocity = Vector3();
        direction = Vector3();
        lifeTime = 0;
    }

    // The bullet's path type now overrides parts of the flight worked out above, so this block has
    // to come second.
    if (bullet != nullptr)
    {
        if (pathType == Bullet::PATH_RAY)
        {
            // A ray rests at the middle of its line and does not move. Its direction and rotation
            // still follow the path.
            position = (start + end) * 0.5f;
            velocity = Vector3();
            lifeTime = bullet->getLifeTime();
            afterLifeTime = bullet->getAfterLifeTime();
        }
        if (pathType == Bullet::PATH_STATIC || pathType == Bullet::PATH_GRAVITY)
        {
            lifeTime = bullet->getLifeTime();
            afterLifeTime = bullet->getAfterLifeTime();
        }
        // Lifts the shot by 0.7 of its speed: a level velocity of 10 gains 7 upwards. The lifetime
        // is the bullet's own and does not depend on this.
        if (pathType == Bullet::PATH_GRAVITY && !sidewaysGame())
            velocity.y += 0.7f * velocity.getLength();
        if (pathType == Bullet::PATH_GOTOTARGET)
        {
            // The projectile is at its target from the first tick, while direction and rotation
            // still tell where it came from.
            position = end;
            startPoint = end;
            endPoint = end;
            velocity = Vector3();
            lifeTime = bullet->getLifeTime();
            afterLifeTime = bullet->getAfterLifeTime();
        }
    }
    // Taken last, so it holds the lifetime after the bullet's overrides.
    initialLifeTime = lifeTime;
}

void Projectile::shiftTarget(const Vector3 &offset)
{
    const float speed = velocity.getLength();
    const float distance = position.getDistanceTo(endPoint);
    // The offset is meant for a target 100 units away and shrinks with the distance: at 50 units
    // an offset of 2 moves the end by 1. Speed and lifetime stay the same, only the heading
    // changes.
    endPoint += offset * (distance / 100.0f);
    Vector3 toEnd = endPoint - position;
    if (toEnd.getLengthSquared() > 0.0f)
    {
        direction = toEnd.getNormalized();
        velocity = direction * speed;
        rotation = rotationOfPath(position, endPoint);
    }
}

Projectile *Projectile::clone() const
{
    // The constructor gives the copy an id of its own. The visual effect, the parent and child
    // links, the followed unit and the parent unit are not carried over, and the copy is in no
    // list until the caller adds it. A new field needs its own line here.
    auto *copy = new Projectile(shooter, bullet);
    copy->position = position;
    copy->velocity = velocity;
    copy->direction = direction;
    copy->rotation = rotation;
    copy->startPoint = startPoint;
    copy->endPoint = endPoint;
    copy->lifeTime = lifeTime;
    copy->afterLifeTime = afterLifeTime;
    copy->initialLifeTime = initialLifeTime;
    copy->hitUnit = hitUnit;
    copy->hitPart = hitPart;
    copy->hitType = hitType;
    copy->parabolicHeight = parabolicHeight;
    copy->visualEffectTypeId = visualEffectTypeId;
    copy->customValue = customValue;
    copy->followOffset = followOffset;
    copy->stickyTarget = stickyTarget;
    copy->furtherInt = furtherInt;
    copy->furtherRange = furtherRange;
    copy->furtherFactor = furtherFactor;
    return copy;
}

void Projectile::followRotation(const Quaternion &q)
{
    // The matrix of the conjugate: the tracked object's frame seen from the shot.
    const float x = -q.x, y = -q.y, z = -q.z, w = q.w;
    float m[3][3];
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - w * z);
    m[0][2] = 2.0f * (x * z + w * y);
    m[1][0] = 2.0f * (x * y + w * z);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z - w * x);
    m[2][0] = 2.0f * (x * z - w * y);
    m[2][1] = 2.0f * (y * z + w * x);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    float rx, ry, rz;
    // Near a quarter turn about z the x and y angles turn about the same axis and cannot be told
    // apart, so x is set to 0 and y takes the whole turn. For q = (0, 0, 0.7071, 0.7071), m[1][0]
    // is -1 and the z angle becomes 90 degrees.
    if (m[1][0] > 0.998f)
    {
        rx = 0.0f;
        ry = std::atan2(m[0][2], m[2][2]);
        rz = -1.5707964f;
    }
    else if (m[1][0] < -0.998f)
    {
        rx = 0.0f;
        ry = std::atan2(m[0][2], m[2][2]);
        rz = 1.5707964f;
    }
    else
    {
        rx = std::atan2(-m[1][2], m[1][1]);
        ry = std::atan2(-m[2][0], m[0][0]);
        // The branches above have taken the values near 1 and -1, so rounding cannot push the
        // argument outside the range of asin.
        rz = -std::asin(m[1][0]);
    }
    rotation = Vector3(rx, ry, rz) * 57.29747009277344f;
    if (visualEffect != nullptr)
        visualEffect->setRotation(rotation);
}

void Projectile::setVisualEffect(::VisualEffect *effect)
{
    // The new reference is taken before the old one is dropped, so setting the same effect again
    // cannot free it in between. The old effect is not marked destroyed here; a caller who wants
    // that does it first.
    if (effect != nullptr)
        effect->addReference();
    if (visualEffect != nullptr)
        visualEffect->freeReference();
    visualEffect = effect;
}

void Projectile::forgetUnit(const Unit *unit)
{
    if (shooter == unit)
        shooter = nullptr;
    // The part goes with the unit that was hit, just as the following flag goes with the followed
    // unit. Any further unit pointer added to the class has to be cleared here too.
    if (hitUnit == unit)
    {
        hitUnit = nullptr;
        hitPart = nullptr;
    }
    if (followUnit == unit)
    {
        followUnit = nullptr;
        following = false;
    }
    if (stickyTarget == unit)
        stickyTarget = nullptr;
    if (parentUnit == unit)
        parentUnit = nullptr;
}

void Projectile::setParentProjectile(Projectile *parent)
{
    // The former parent is released first, so that it does not go on naming this projectile as its
    // child. A null parent just detaches.
    if (parentProjectile != nullptr && parentProjectile->childProjectile == this)
        parentProjectile->childProjectile = nullptr;
    parentProjectile = parent;
    if (parent != nullptr)
        parent->childProjectile = this;
}

void ProjectileList::addProjectile(Projectile *projectile)
{
    // Add a projectile only once: removal takes out a single entry, and deleteAllProjectiles()
    // deletes per entry.
    projectiles.push_back(projectile);
}

void ProjectileList::removeProjectile(Projectile *projectile)
{
    // Only takes the projectile off the list, keeping the order of the rest. Deleting it is up to
    // the caller, and an unlisted one is ignored.
    auto found = std::find(projectiles.begin(), projectiles.end(), projectile);
    if (found != projectiles.end())
        projectiles.erase(found);
}

void ProjectileList::deleteAllProjectiles()
{
    // Walks a copy because removal shifts the real list. Each projectile leaves the list before it
    // is deleted, so the list holds no freed pointer while a destructor runs.
    for (Projectile *projectile : std::vector<Projectile *>(projectiles))
    {
        removeProjectile(projectile);
        delete projectile;
    }
}

void ProjectileList::releaseVisualEffects()
{
    for (Projectile *projectile : projectiles)
        if (::VisualEffect *effect = projectile->getVisualEffect())
        {
            // The projectile's own reference keeps the effect alive for this call, so it has to
            // come before the reference is dropped. The projectiles live on without an effect.
            effect->setDestroyed();
            projectile->setVisualEffect(nullptr);
        }
}

Projectile *ProjectileList::getProjectileById(int id) const
{
    // Searched from the back, where the most recently added projectiles are.
    for (auto it = projectiles.rbegin(); it != projectiles.rend(); ++it)
        if ((*it)->getId() == id)
            return *it;
    return nullptr;
}

void ProjectileList::onUnitRemoved(Unit &unit)
{
    // The projectiles themselves stay and fly on. One that is not in the list, such as a fresh
    // clone, is not reached.
    for (Projectile *projectile : projectiles)
        projectile->forgetUnit(&unit);
}

} // namespace game
