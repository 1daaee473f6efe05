// Bullets: the part type ("Bull") of what weapons fire: flight, damage, the
// hit chains per kind of surface hit, gore, terrain and physics effects.
#pragma once
#include "items/PartType.h"

namespace game
{

inline constexpr int BULLET_HIT_TYPES = 26;
inline constexpr int BULLET_HIT_TYPE_TERRAIN_OBJECT = 4;
inline constexpr int BULLET_HIT_SOUNDS = 8;
inline constexpr int BULLET_GORE_TYPES = 13;

// 0..25, -1 for an unknown hit type name.
int bulletHitTypeByName(const char *name);
// The name of a hit type 0..25; null outside.
const char *bulletHitTypeName(int hitType);
// 0..12, -1 for an unknown gore type name.
int bulletGoreTypeByName(const char *name);

class Bullet : public PartType
{
  public:
    enum PathType
    {
        PATH_RAY = 1,
        PATH_DIRECT = 2,
        PATH_GRAVITY = 3,
        PATH_PARABOLIC = 4,
        PATH_STATIC = 5,
        PATH_GOTOTARGET = 6,
    };

    // What a hit on one kind of surface does.
    struct HitChain
    {
        bool defined = false;
        PartText sounds[BULLET_HIT_SOUNDS];
        int soundProbability = 100;
        Bullet *hitBullet = nullptr;
        PartText script;
        int soundPriority = 10;
        float soundRange = 40.0f;
    };

    // Every value the keys set; copied whole by copyTo.
    struct Values
    {
        int lifeTime = 1;
        int afterLifeTime = 0;
        float velocity = 0.0f;
        int pathType = PATH_STATIC;
        int parabolicPathHeight = 1;
        float pathGravityX = 0.0f, pathGravityY = 0.0f, pathGravityZ = 0.0f;
        int splitRaytrace = 1;
        float startSkipAmount = 0.0f;
        bool endPadToHit = false;
        bool noRotation = false;
        bool noDifficultyEffectOnDamageAmount = false;
        int accuracyChange = 0;
        bool parentToNextBullet = false;
        bool connectToParent = false;
        float proximityRange = 0.0f;
        int proximityCheckRate = 4;
        int proximityDropLifeTime = 1;
        int visualEffect = 0;
        PartText visualEffectName;
        Bullet *hitByProjectileBullet = nullptr;
        int fluidPushTime = 0;
        float fluidPushRadius = 0.0f;
        float criticalHitPercent = -1.0f;
        bool criticalHitAllowed = true;
        int forceWearEffect = 0;
        bool remoteExplosive = false;
        bool sticky = false;

        int damage[PART_DAMAGE_TYPES] = {};
        int hp = 0;
        int damageRange = 0;
        int playerDamageRange = -1;
        float playerDamageFactor = 1.0f;
        float push = 0.0f;
        bool noSelfDamage = false;
        bool noPlayerSlowdown = false;
        bool noTerrainObjectBreaking = false;
        bool poisonDamage = false;
        int slowdown = 0;
        int delayedHitProjectileInterval = 0;
        int delayedHitProjectileAmount = 0;
        Bullet *delayedHitProjectileBullet = nullptr;
        bool noDelayedHitProjectileForPlayer = false;
        bool radicalDistanceRatio = false;
        int terrainBlendAmount = 0;
        int terrainBlendMax = 0;
        float terrainBlendRadius = 0.0f;
        bool terrainHoleEdges = false;
        float terrainHoleDepth = 0.0f;
        float terrainHoleRadius = 0.0f;
        int terrainHoleType = 0;
        int terrainObjectDirectDamageAmount = 1;
        int terrainObjectRadiusDamageAmount = 15;
        int terrainObjectDamageProbability = 100;
        int goreProbability[BULLET_GORE_TYPES] = {};
        bool physicsImpulse = false;
        float physicsImpulseRadius = 0.0f;
        float physicsImpulseFactor = 1.0f;

        HitChain chains[BULLET_HIT_TYPES];
    };

    Bullet() = default;
    explicit Bullet(const char *idString) : PartType(idString) {}

    bool setSub(const char *name) override;
    bool setData(const char *key, const char *value) override;
    void copyTo(PartType *other) const override;

    const Values &getValues() const { return values; }
    float getVelocity() const { return values.velocity; }
    int getPathType() const { return values.pathType; }
    int getLifeTime() const { return values.lifeTime; }
    int getAfterLifeTime() const { return values.afterLifeTime; }
    int getVisualEffect() const { return values.visualEffect; }
    float getPush() const { return values.push; }
    int getDamage(int damageType) const;
    int getHp() const { return values.hp; }
    int getDamageRange() const { return values.damageRange; }
    int getPlayerDamageRange() const { return values.playerDamageRange; }
    float getPlayerDamageFactor() const { return values.playerDamageFactor; }
    int getAccuracyChange() const { return values.accuracyChange; }
    bool isConnectToParent() const { return values.connectToParent; }
    bool isParentToNextBullet() const { return values.parentToNextBullet; }
    Bullet *getHitByProjectileBullet() const { return values.hitByProjectileBullet; }
    Bullet *getDelayedHitProjectileBullet() const { return values.delayedHitProjectileBullet; }

    // These five read the "terrainobject" chain for an undefined material
    // chain (hit types 7..22).
    Bullet *getHitBullet(int hitType) const;
    const char *getHitScript(int hitType) const;
    const char *getHitSound(int hitType, int n) const;
    int getHitSoundAmount(int hitType) const;
    int getHitSoundProbability(int hitType) const;
    int getHitSoundPriority(int hitType) const;
    float getHitSoundRange(int hitType) const;
    bool isHitChainDefined(int hitType) const;
    // 0..12; other values log an error and give 0.
    int getGoreProbability(int goreType) const;

  protected:
    PartType *makeBlank() const override { return new Bullet(); }

  private:
    enum
    {
        LEVEL_HIT = 100,
        LEVEL_CHAIN = 101,
    };
    bool setRootBulletData(const char *key, const char *value, bool &handled);
    bool setHitData(const char *key, const char *value);
    bool setChainData(const char *key, const char *value);
    const HitChain &chainOrFallback(int hitType) const;

    Values values;
    int chainIndex = -1;
};

// The bullet of an id text that names a loaded "Bull" type (or kind of it).
Bullet *solveBulletId(const char *value);
// Whether the type is the base type of the id or derives from it.
bool isPartTypeKindOf(const PartType *type, const char *baseIdString);

} // namespace game
