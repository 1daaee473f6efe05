// A flying (or standing) shot and the game's list of live shots. The
// projectile actor advances each one once per tick; this holds the record,
// its path and the list.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "game/GameObject.h"
#include "units/IUnitRemovalListener.h"

#include <vector>

class VisualEffect;

namespace game
{

class Bullet;
class Part;
class Unit;

class Projectile final : public GameObject
{
  public:
    // Null shooter and bullet are allowed (scripted shots).
    Projectile(Unit *shooter, Bullet *bullet);
    ~Projectile() override;

    int getGameObjectKind() const override { return 0x3128; }
    const char *getTypeText() const override { return "Projectile"; }

    // Start moves ahead by the bullet's skip amount; lifetime and velocity
    // follow from the distance and speed and the bullet's path type.
    void setPath(const Vector3 &start, const Vector3 &end, float speed);
    // Moves the end point by offset x distance-to-end / 100, keeping the speed.
    void shiftTarget(const Vector3 &offset);
    // Same path and hit; piece index 0, hit sound on, no visual effect.
    Projectile *clone() const;
    // Rotation from a tracked object's quaternion.
    void followRotation(const Quaternion &rotation);
    // Forgets every link to the unit (shooter, hit, follow, sticky target).
    void forgetUnit(const Unit *unit);

    const Vector3 &getPosition() const { return position; }
    void setPosition(const Vector3 &value) { position = value; }
    const Vector3 &getVelocity() const { return velocity; }
    void setVelocity(const Vector3 &value) { velocity = value; }
    const Vector3 &getDirection() const { return direction; }
    void setDirection(const Vector3 &d) { direction = d; }
    const Vector3 &getRotation() const { return rotation; }
    void setRotation(const Vector3 &value) { rotation = value; }
    const Vector3 &getStartPoint() const { return startPoint; }
    void setStartPoint(const Vector3 &value) { startPoint = value; }
    const Vector3 &getEndPoint() const { return endPoint; }
    void setEndPoint(const Vector3 &value) { endPoint = value; }
    const Vector3 &getHitNormal() const { return hitNormal; }
    void setHitNormal(const Vector3 &value) { hitNormal = value; }
    int getLifeTime() const { return lifeTime; }
    void setLifeTime(int value) { lifeTime = value; }
    int getAfterLifeTime() const { return afterLifeTime; }
    void setAfterLifeTime(int value) { afterLifeTime = value; }
    int getInitialLifeTime() const { return initialLifeTime; }
    int getVisualEffectTypeId() const { return visualEffectTypeId; }
    // Reference counted: the old effect's reference goes, the new one gets
    // one. The effect ends with the projectile.
    void setVisualEffect(::VisualEffect *effect);
    ::VisualEffect *getVisualEffect() const { return visualEffect; }
    float getParabolicHeight() const { return parabolicHeight; }
    void setParabolicHeight(float value) { parabolicHeight = value; }
    int getHitType() const { return hitType; }
    void setHitType(int value) { hitType = value; }
    bool isDamageEnabled() const { return damageEnabled; }
    void setDamageEnabled(bool value) { damageEnabled = value; }
    int getCustomValue() const { return customValue; }
    void setCustomValue(int value) { customValue = value; }
    int getSplitPieceIndex() const { return splitPieceIndex; }
    void setSplitPieceIndex(int value) { splitPieceIndex = value; }
    Unit *getHitUnit() const { return hitUnit; }
    // The part the shot struck, while it is still one of the hit unit's parts:
    // a unit re-equipped since the strike has freed it, and the unit's own
    // part then takes the hit.
    Part *getHitPart() const;
    void setHitUnit(Unit *unit, Part *part)
    {
        hitUnit = unit;
        hitPart = part;
    }
    // Also makes this projectile the parent's child.
    void setParentProjectile(Projectile *parent);
    Projectile *getParentProjectile() const { return parentProjectile; }
    Projectile *getChildProjectile() const { return childProjectile; }
    Unit *getParentUnit() const { return parentUnit; }
    void setParentUnit(Unit *unit) { parentUnit = unit; }
    Unit *getFollowUnit() const { return followUnit; }
    void setFollowUnit(Unit *unit) { followUnit = unit; }
    bool isFollowing() const { return following; }
    void setFollowing(bool value) { following = value; }
    const Vector3 &getFollowOffset() const { return followOffset; }
    void setFollowOffset(const Vector3 &value) { followOffset = value; }
    bool isHitSoundEnabled() const { return hitSoundEnabled; }
    void setHitSoundEnabled(bool value) { hitSoundEnabled = value; }
    Unit *getStickyTarget() const { return stickyTarget; }
    void setStickyTarget(Unit *unit) { stickyTarget = unit; }
    int getFollowHandle() const { return followHandle; }
    void setFollowHandle(int handle) { followHandle = handle; }
    int getId() const { return id; }
    Bullet *getBulletType() const { return bullet; }
    Unit *getShooter() const { return shooter; }
    void setShooter(Unit *unit) { shooter = unit; }
    int getFurtherInt() const { return furtherInt; }
    float getFurtherRange() const { return furtherRange; }
    float getFurtherFactor() const { return furtherFactor; }

    // Yaw and pitch (degrees) of a path from start to end, as setPath sets them.
    static Vector3 rotationOfPath(const Vector3 &start, const Vector3 &end);

  private:
    Bullet *bullet;
    Unit *shooter;
    int id;
    Vector3 position, velocity, direction, rotation, endPoint, startPoint;
    Vector3 hitNormal = Vector3(0.0f, 1.0f, 0.0f);
    int lifeTime = 0;
    int visualEffectTypeId = 0;
    ::VisualEffect *visualEffect = nullptr;
    int afterLifeTime = 0;
    int initialLifeTime = 0;
    float parabolicHeight = 0.0f;
    int hitType = 0;
    bool damageEnabled = true;
    int customValue = 0;
    int splitPieceIndex = 0;
    Unit *hitUnit = nullptr;
    Part *hitPart = nullptr;
    Projectile *childProjectile = nullptr;
    Projectile *parentProjectile = nullptr;
    Unit *parentUnit = nullptr;
    Unit *followUnit = nullptr;
    bool hitSoundEnabled = true;
    bool following = false;
    Vector3 followOffset;
    Unit *stickyTarget = nullptr;
    int followHandle = 0;
    int furtherInt = 10000;
    float furtherRange = 100.0f;
    float furtherFactor = 1.0f;
};

// The live projectiles, in the order they were added. Deleting the list
// empties it without deleting projectiles.
class ProjectileList final : public GameObject, public IUnitRemovalListener
{
  public:
    ProjectileList() = default;
    ~ProjectileList() override = default;
    int getGameObjectKind() const override { return 0x3129; }
    const char *getTypeText() const override { return "ProjectileList"; }

    void addProjectile(Projectile *projectile);
    void removeProjectile(Projectile *projectile);
    // Takes every projectile out and deletes it, walking a copy of the list
    // so a deleted projectile may still remove others.
    void deleteAllProjectiles();
    // Every projectile's visual effect is destroyed and let go (the combat
    // ends); the projectiles stay.
    void releaseVisualEffects();
    const std::vector<Projectile *> &getProjectiles() const { return projectiles; }
    // The last listed projectile with the id, or null.
    Projectile *getProjectileById(int id) const;
    // A deleted unit leaves no dangling link in any live projectile.
    void onUnitRemoved(Unit &unit) override;

  private:
    std::vector<Projectile *> projectiles;
};

} // namespace game
