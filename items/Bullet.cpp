// Bullet keys: the root level, the "hit" damage level and the "chain" level.
#include "items/Bullet.h"
#include "visual/effects/VisualEffectManager.h"

#include "core/Logger.h"

#include <cctype>
#include <cstring>
#include <string>

namespace game
{

namespace
{

// Reads the key and value text of bullet types into one Values struct and answers queries from it.
// setSub chooses the level, and setData hands each key to the reader for that level; root keys
// that no bullet reader knows go on to PartType. The chain level keeps state between keys:
// "hittype" selects a chain, and the keys after it fill that one. On the query side, the bullet,
// script, sound and sound probability getters go through chainOrFallback, which lends the terrain
// object chain to material types that define none.
const char *const hitTypeNames[BULLET_HIT_TYPES] = {"nothing",
                                                    "unit",
                                                    "ground",
                                                    "building",
                                                    "terrainobject",
                                                    "indirect",
                                                    "metallic",
                                                    "material_sand",
                                                    "material_rock",
                                                    "material_concrete",
                                                    "material_metal_hard",
                                                    "material_metal_tin",
                                                    "material_wood",
                                                    "material_glass",
                                                    "material_plastic",
                                                    "material_leaves",
                                                    "material_liquid",
                                                    "material_metal_grate",
                                                    "material_soil",
                                                    "material_grass",
                                                    "material_snow_shallow",
                                                    "material_snow_deep",
                                                    "material_reserved_15",
                                                    "unit_type2",
                                                    "indirect_type2",
                                                    "indirect_metallic"};

// The position is the gore type number and the index into goreProbability, so the order must match
// whatever uses those numbers.
const char *const goreTypeNames[BULLET_GORE_TYPES] = {
    "reserved", "slice",       "partial_slice", "explode",      "partial_explode", "melt", "burn",
    "grind",    "electrified", "fall",          "partial_fall", "squish",          "punch"};

// Strict: only 1 switches the flag on, so 2 or -1 reads as off.
bool isFlag(const char *value)
{
    return partFileInt(value) == 1;
}

// Loose counterpart of isFlag: 2 or -1 also reads as on.
bool isFlagNonZero(const char *value)
{
    return partFileInt(value) != 0;
}

// Reads the first character directly, so value must not be null.
bool isNoneOrEmpty(const char *value)
{
    return value[0] == '\0' || strcmp(value, "none") == 0;
}

// Ties a key to a member of Values by pointer to member, so one loop can fill many fields and a
// new plain key needs only a table row.
struct IntKey
{
    const char *key;
    int Bullet::Values::*field;
};
struct FloatKey
{
    const char *key;
    float Bullet::Values::*field;
};
struct FlagKey
{
    const char *key;
    bool Bullet::Values::*field;
    // Selects isFlagNonZero over isFlag at the root level; the hit level does not read it and uses
    // isFlag throughout.
    bool nonZero;
};

// Linear search with an exact, case-sensitive match. The result says whether the key was known,
// not whether its value made sense.
template <typename Table, typename Apply>
bool applyFromTable(const Table &table, const char *key, Apply apply)
{
    for (const auto &entry : table)
        if (strcmp(key, entry.key) == 0)
        {
            apply(entry);
            return true;
        }
    return false;
}

} // namespace

// Gives null for a number outside the table, so the result needs a check before it is used as
// text.
const char *bulletHitTypeName(int hitType)
{
    return hitType >= 0 && hitType < BULLET_HIT_TYPES ? hitTypeNames[hitType] : nullptr;
}

// The position in hitTypeNames is the hit type number and the index into the chains.
// chainOrFallback also counts on 7 to 22 being the material entries, so a name inserted in the
// middle would shift both.
int bulletHitTypeByName(const char *name)
{
    for (int i = 0; i < BULLET_HIT_TYPES; i++)
        if (strcmp(name, hitTypeNames[i]) == 0)
            return i;
    return -1;
}

// Gives -1 for an unknown name, which setHitData relies on to refuse the key.
int bulletGoreTypeByName(const char *name)
{
    for (int i = 0; i < BULLET_GORE_TYPES; i++)
        if (strcmp(name, goreTypeNames[i]) == 0)
            return i;
    return -1;
}

// True for the base type itself as well as for its descendants; a null type is simply not a kind
// of anything.
bool isPartTypeKindOf(const PartType *type, const char *baseIdString)
{
    const int baseId = partTypeIdFromString(baseIdString);
    return type != nullptr && (type->getPartTypeId() == baseId || type->isInheritedFrom(baseId));
}

// Null covers every failure alike: a malformed id, an id without a type, or a type that is not a
// bullet. Callers cannot tell these apart.
Bullet *solveBulletId(const char *value)
{
    if (!isValidPartTypeIdString(value))
        return nullptr;
    PartType *type = getPartTypeById(partTypeIdFromString(value));
    // Also catches a null type from the lookup.
    if (!isPartTypeKindOf(type, "Bull"))
        return nullptr;
    return dynamic_cast<Bullet *>(type);
}

// [SECTION] Levels

bool Bullet::setSub(const char *name)
{
    if (name != nullptr && strcmp(name, "hit") == 0)
    {
        subLevel = LEVEL_HIT;
        return true;
    }
    if (name != nullptr && strcmp(name, "chain") == 0)
    {
        subLevel = LEVEL_CHAIN;
        // Forgets the chain of an earlier "chain" level, so each new one has to name its hit type
        // before any other key.
        chainIndex = -1;
        return true;
    }
    return PartType::setSub(name);
}

// The hit and chain levels are closed: a key they do not know is refused there and never reaches
// PartType. Only the root level and levels not set up here pass keys on.
bool Bullet::setData(const char *key, const char *value)
{
    // Bullet keys may be indented with spaces and tabs.
    while (*key == ' ' || *key == '\t')
        key++;
    if (subLevel == LEVEL_HIT)
        return setHitData(key, value);
    if (subLevel == LEVEL_CHAIN)
        return setChainData(key, value);
    if (subLevel == LEVEL_ROOT)
    {
        // Separates an unknown key from a known key with a bad value. The second is refused here,
        // without offering the key to PartType.
        bool handled = false;
        const bool accepted = setRootBulletData(key, value, handled);
        if (handled)
            return accepted;
    }
    return PartType::setData(key, value);
}

// [SECTION] Root level

bool Bullet::setRootBulletData(const char *key, const char *value, bool &handled)
{
    // Assumed true, so every early return below counts as handled; only the final else takes it
    // back.
    handled = true;
    Logger *log = Logger::getInstance();
    Values &v = values;
    static const IntKey intKeys[] = {
        {"lifetimeticks", &Values::lifeTime},
        {"afterlifetimeticks", &Values::afterLifeTime},
        {"parabolicpathheight", &Values::parabolicPathHeight},
        {"splitraytrace", &Values::splitRaytrace},
        {"accuracychange", &Values::accuracyChange},
    };
    // Table keys are accepted with whatever number the value yields; keys that need a range check
    // or a conversion have their own branches further down.
    if (applyFromTable(intKeys, key, [&](const IntKey &k) { v.*k.field = partFileInt(value); }))
        return true;
    static const FloatKey floatKeys[] = {
        {"pathgravityx", &Values::pathGravityX},     {"pathgravityy", &Values::pathGravityY},
        {"pathgravityz", &Values::pathGravityZ},     {"startskipamount", &Values::startSkipAmount},
        {"proximityrange", &Values::proximityRange}, {"criticalhitpercent", &Values::criticalHitPercent},
    };
    if (applyFromTable(floatKeys, key, [&](const FloatKey &k) { v.*k.field = partFileFloat(value); }))
        return true;
    // The last column picks the reading: false needs exactly 1, true takes any non-zero number.
    static const FlagKey flagKeys[] = {
        {"endpadtohit", &Values::endPadToHit, false},
        {"norotation", &Values::noRotation, false},
        {"no_difficulty_effect_on_damage_amount", &Values::noDifficultyEffectOnDamageAmount, false},
        {"parenttonextbullet", &Values::parentToNextBullet, false},
        {"connecttoparent", &Values::connectToParent, false},
        {"criticalhitallowed", &Values::criticalHitAllowed, true},
        {"remoteexplosive", &Values::remoteExplosive, true},
        {"sticky", &Values::sticky, true},
    };
    if (applyFromTable(flagKeys, key,
                       [&](const FlagKey &k)
                       { v.*k.field = k.nonZero ? isFlagNonZero(value) : isFlag(value); }))
        return true;

    // Milliseconds become ticks of 15 ms, rounded down: 1000 gives 66, and anything from 0 to 14
    // gives 0.
    if (strcmp(key, "lifetimemsec") == 0)
        v.lifeTime = partFileInt(value) / 15;
    else if (strcmp(key, "lifetime") == 0)
    {
        log->warning("Bullet::setData - Use of \"lifetime\" key deprecated (use lifetimemsec or "
                     "lifetimeticks instead).");
        // Already in ticks despite the bare name, so nothing is divided.
        v.lifeTime = partFileInt(value);
    }
    else if (strcmp(key, "afterlifetimemsec") == 0)
        v.afterLifeTime = partFileInt(value) / 15;
    else if (strcmp(key, "afterlifetime") == 0)
    {
        log->warning("Bullet::setData - Use of \"afterlifetime\" key deprecated (use afterlifetimemsec or "
                     "afterlifetimeticks instead).");
        v.afterLifeTime = partFileInt(value);
    }
    else if (strcmp(key, "velocity") == 0)
        v.velocity = float(partFileInt(value)) / 67.0f;
    else if (strcmp(key, "pathtype") == 0)
    {
        static const char *const pathNames[] = {"ray",       "direct", "gravity",
                                                "parabolic", "static", "gototarget"};
        for (int i = 0; i < 6; i++)
            if (strcmp(value, pathNames[i]) == 0)
            {
                // Numbered from 1, so "ray" is 1 and "gototarget" is 6. An unknown name is refused
                // and leaves the earlier path type in place.
                v.pathType = i + 1;
                return true;
            }
        return false;
    }
    else if (strcmp(key, "proximitycheckrate") == 0)
    {
        v.proximityCheckRate = partFileInt(value);
        const unsigned rate = unsigned(v.proximityCheckRate);
        // Accepts 0 and powers of two, which have no bit in common with the number below them: 8 &
        // 7 is 0, but 6 & 5 is 4. The sign is tested first, so a negative rate is refused before
        // the bit test.
        return v.proximityCheckRate >= 0 && (rate & (rate - 1)) == 0;
    }
    else if (strcmp(key, "proximitydroplifetimeticks") == 0 || strcmp(key, "proximitydroplifetime") == 0)
    {
        // The short key is 21 characters long, so index 21 holds its terminator but the first
        // letter of "ticks" in the long key.
        if (key[21] == '\0')
            log->warning("Bullet::setData - Use of \"proximitydroplifetime\" key deprecated (use "
                         "proximitydroplifetimeticks instead).");
        v.proximityDropLifeTime = partFileInt(value);
        // At least one tick is kept: 0 or less is stored as 1, yet the key is still reported as
        // refused.
        if (v.proximityDropLifeTime < 1)
        {
            v.proximityDropLifeTime = 1;
            return false;
        }
    }
    else if (strcmp(key, "visualeffect") == 0)
    {
        // Cleared first, so a name that is not found leaves 0 instead of the id of an earlier
        // effect.
        v.visualEffect = 0;
        if (strcmp(value, "none") == 0)
        {
            v.visualEffectName.reset();
            return true;
        }
        // Stored before the lookup, so the name stays available even when no effect carries it.
        v.visualEffectName = value;
        const int id = VisualEffectManager::getVisualEffectIdByName(value);
        if (id == -1)
        {
            log->warning("Bullet::setData - Visualeffect with given name not found.");
            return false;
        }
        v.visualEffect = id;
    }
    else if (strcmp(key, "hitbyprojectilebullet") == 0)
    {
        if (isNoneOrEmpty(value))
        {
            v.hitByProjectileBullet = nullptr;
            return true;
        }
        Bullet *bullet = solveBulletId(value);
        // A bullet may not name itself here. On refusal the earlier reference stays.
        if (bullet == nullptr || bullet == this)
            return false;
        v.hitByProjectileBullet = bullet;
    }
    else if (strcmp(key, "fluidpushtime") == 0)
    {
        v.fluidPushTime = partFileInt(value);
        // Negative times are stored as 0 and refused; the radius below is treated the same way.
        if (v.fluidPushTime < 0)
        {
            v.fluidPushTime = 0;
            return false;
        }
    }
    else if (strcmp(key, "fluidpushradius") == 0)
    {
        v.fluidPushRadius = partFileFloat(value);
        if (v.fluidPushRadius < 0.0f)
        {
            v.fluidPushRadius = 0.0f;
            return false;
        }
    }
    else if (strcmp(key, "forceweareffect") == 0)
    {
        static const char *const wearNames[] = {"machinegun", "bigblast", "smallblast", "pistol",
                                                "punch",      "stab",     "shotgun",    "rifle"};
        // Unlike "pathtype", an unknown word is accepted and means 0, no forced effect. Known
        // words count from 1, so "machinegun" is 1 and "rifle" is 8.
        v.forceWearEffect = 0;
        for (int i = 0; i < 8; i++)
            if (strcmp(value, wearNames[i]) == 0)
                v.forceWearEffect = i + 1;
    }
    else
        handled = false;
    // Reached by an unknown key too; the caller ignores the result then, because handled is false.
    return true;
}

// [SECTION] "hit" level

bool Bullet::setHitData(const char *key, const char *value)
{
    Values &v = values;
    // The key itself may be the name of a damage type. This is tried first, so such a name wins
    // over an equal key in the tables below.
    const int damageType = partDamageTypeByName(key);
    if (damageType >= 0)
    {
        v.damage[damageType] = partFileInt(value);
        return true;
    }
    static const IntKey intKeys[] = {
        {"hp", &Values::hp},
        {"damagerange", &Values::damageRange},
        {"playerdamagerange", &Values::playerDamageRange},
        {"slowdown", &Values::slowdown},
        {"delayedhitprojectileinterval", &Values::delayedHitProjectileInterval},
        {"delayedhitprojectileamount", &Values::delayedHitProjectileAmount},
        {"terrainblendamount", &Values::terrainBlendAmount},
        {"terrainblendmax", &Values::terrainBlendMax},
        {"terrain_object_direct_damage_amount", &Values::terrainObjectDirectDamageAmount},
        {"terrain_object_radius_damage_amount", &Values::terrainObjectRadiusDamageAmount},
        {"terrain_object_damage_probability", &Values::terrainObjectDamageProbability},
    };
    if (applyFromTable(intKeys, key, [&](const IntKey &k) { v.*k.field = partFileInt(value); }))
        return true;
    static const FloatKey floatKeys[] = {
        {"playerdamagefactor", &Values::playerDamageFactor},
        {"terrainblendradius", &Values::terrainBlendRadius},
        {"terrainholedepth", &Values::terrainHoleDepth},
        {"terrainholeradius", &Values::terrainHoleRadius},
        {"physicsimpulsefactor", &Values::physicsImpulseFactor},
    };
    if (applyFromTable(floatKeys, key, [&](const FloatKey &k) { v.*k.field = partFileFloat(value); }))
        return true;
    static const FlagKey flagKeys[] = {
        {"noselfdamage", &Values::noSelfDamage, false},
        {"noplayerslowdown", &Values::noPlayerSlowdown, false},
        {"no_terrain_object_breaking", &Values::noTerrainObjectBreaking, false},
        {"poisondamage", &Values::poisonDamage, false},
        {"nodelayedhitprojectileforplayer", &Values::noDelayedHitProjectileForPlayer, false},
        {"radicaldistanceratio", &Values::radicalDistanceRatio, false},
        {"terrainholeedges", &Values::terrainHoleEdges, false},
    };
    // Every flag at this level is strict, so only the value 1 switches it on.
    if (applyFromTable(flagKeys, key, [&](const FlagKey &k) { v.*k.field = isFlag(value); }))
        return true;
    if (strcmp(key, "push") == 0)
    {
        // Given in hundredths: 150 becomes 1.5.
        v.push = float(partFileInt(value)) / 100.0f;
        return true;
    }
    if (strcmp(key, "delayedhitprojectilebullet") == 0)
    {
        // There is no test for "none" or an empty value here, unlike "hitbyprojectilebullet"; the
        // text goes straight to solveBulletId.
        Bullet *bullet = solveBulletId(value);
        if (bullet == nullptr || bullet == this)
            return false;
        v.delayedHitProjectileBullet = bullet;
        return true;
    }
    if (strcmp(key, "terrainholetype") == 0)
    {
        if (strcmp(value, "circle") == 0)
            v.terrainHoleType = 1;
        else if (strcmp(value, "sphere") == 0)
            v.terrainHoleType = 2;
        else
            return false;
        return true;
    }
    // The rest of the key after the 16-character prefix names the gore type:
    // "goreprobability_melt" sets entry 5. An unknown name is refused.
    if (strncmp(key, "goreprobability_", 16) == 0)
    {
        const int gore = bulletGoreTypeByName(key + 16);
        if (gore < 0)
            return false;
        v.goreProbability[gore] = partFileInt(value);
        return true;
    }
    if (strcmp(key, "physicsimpulseradius") == 0)
    {
        // Giving a radius is what switches the impulse on, even one of 0; "physicsimpulsefactor"
        // alone does not.
        v.physicsImpulse = true;
        v.physicsImpulseRadius = partFileFloat(value);
        if (v.physicsImpulseRadius < 0.0f)
        {
            v.physicsImpulseRadius = 0.0f;
            return false;
        }
        return true;
    }
    // Refuses an unknown key for good, since setData returns this result directly.
    return false;
}

// [SECTION] "chain" level

bool Bullet::setChainData(const char *key, const char *value)
{
    if (strcmp(key, "hittype") == 0)
    {
        const int hitType = bulletHitTypeByName(value);
        if (hitType < 0)
            return false;
        chainIndex = hitType;
        // Naming the hit type is enough to define the chain. A material with only this line no
        // longer borrows the terrain object chain, so it can be made to have no sound, script or
        // bullet.
        values.chains[hitType].defined = true;
        return true;
    }
    // Until a hit type is chosen there is no chain to write to, so other keys are refused.
    if (chainIndex < 0)
        return false;
    HitChain &chain = values.chains[chainIndex];
    // Matches "hitsound" and "hitsound1" to "hitsound8" only. "hitsoundrange" fails at index 8 and
    // goes on to its own test, and index 9 is read only after a digit was found, so the read stays
    // inside the key.
    if (strncmp(key, "hitsound", 8) == 0 &&
        (key[8] == '\0' || (key[8] >= '1' && key[8] <= '8' && key[9] == '\0')))
    {
        // "hitsound" and "hitsound1" share slot 0, so the later one wins; "hitsound8" fills slot
        // 7.
        const int n = key[8] == '\0' ? 0 : key[8] - '1';
        chain.sounds[n] = value;
        return true;
    }
    if (strcmp(key, "hitsoundprobability") == 0)
    {
        chain.soundProbability = partFileInt(value);
        return true;
    }
    if (strcmp(key, "hitscript") == 0)
    {
        // Scripts can also be cleared with the word "null", which "hitbullet" does not treat
        // specially.
        if (isNoneOrEmpty(value) || strcmp(value, "null") == 0)
            chain.script.reset();
        else
            chain.script = value;
        return true;
    }
    if (strcmp(key, "hitbullet") == 0)
    {
        if (isNoneOrEmpty(value))
        {
            chain.hitBullet = nullptr;
            return true;
        }
        Bullet *bullet = solveBulletId(value);
        if (bullet == nullptr)
            return false;
        chain.hitBullet = bullet;
        return true;
    }
    if (strcmp(key, "hitsoundpriority") == 0)
    {
        // An unknown word is accepted but leaves the priority as it was.
        if (strcmp(value, "high") == 0)
            chain.soundPriority = 20;
        else if (strcmp(value, "normal") == 0)
            chain.soundPriority = 10;
        else if (strcmp(value, "low") == 0)
            chain.soundPriority = 5;
        return true;
    }
    if (strcmp(key, "hitsoundrange") == 0)
    {
        chain.soundRange = partFileFloat(value);
        return true;
    }
    return false;
}

// [SECTION] Accessors and copies

void Bullet::copyTo(PartType *other) const
{
    // The base part is copied first, for any kind of target; the bullet values follow only if the
    // target is a Bullet. They are assigned as one struct, so a field added to Values is copied
    // without a change here.
    PartType::copyTo(other);
    if (Bullet *bullet = dynamic_cast<Bullet *>(other))
        bullet->values = values;
}

// An out-of-range type simply does no damage, without a log entry.
int Bullet::getDamage(int damageType) const
{
    return damageType >= 0 && damageType < PART_DAMAGE_TYPES ? values.damage[damageType] : 0;
}

// Returns a reference into this bullet or to a shared empty chain, never a copy, so it must not
// outlive the bullet.
const Bullet::HitChain &Bullet::chainOrFallback(int hitType) const
{
    static const HitChain none;
    if (hitType < 0 || hitType >= BULLET_HIT_TYPES)
        return none;
    // Covers "material_sand" (7) to "material_reserved_15" (22). Type 12, "material_wood", without
    // a chain of its own gets the terrain object chain, defined or not; type 2, "ground", gets its
    // own chain even when that is empty.
    if (!values.chains[hitType].defined && hitType >= 7 && hitType <= 22)
        return values.chains[BULLET_HIT_TYPE_TERRAIN_OBJECT];
    return values.chains[hitType];
}

// Looks at the type's own chain only, so it can be false while the getters below still find a
// sound or script through the fallback.
bool Bullet::isHitChainDefined(int hitType) const
{
    return hitType >= 0 && hitType < BULLET_HIT_TYPES && values.chains[hitType].defined;
}

Bullet *Bullet::getHitBullet(int hitType) const
{
    return chainOrFallback(hitType).hitBullet;
}

const char *Bullet::getHitScript(int hitType) const
{
    return partTextOrNull(chainOrFallback(hitType).script);
}

const char *Bullet::getHitSound(int hitType, int n) const
{
    // n counts from 0, so 0 is the sound given as "hitsound1".
    if (n < 0 || n >= BULLET_HIT_SOUNDS)
        return nullptr;
    return partTextOrNull(chainOrFallback(hitType).sounds[n]);
}

// Stops at the first gap: with sounds 1, 2 and 4 set the result is 2. Every n below the result
// therefore has a sound that is not empty.
int Bullet::getHitSoundAmount(int hitType) const
{
    const HitChain &chain = chainOrFallback(hitType);
    int amount = 0;
    while (amount < BULLET_HIT_SOUNDS && chain.sounds[amount] && !chain.sounds[amount]->empty())
        amount++;
    return amount;
}

int Bullet::getHitSoundProbability(int hitType) const
{
    return chainOrFallback(hitType).soundProbability;
}

// Reads the type's own chain without the fallback, as does getHitSoundRange. Out of range gives
// 10, the value of "normal".
int Bullet::getHitSoundPriority(int hitType) const
{
    return hitType >= 0 && hitType < BULLET_HIT_TYPES ? values.chains[hitType].soundPriority : 10;
}

float Bullet::getHitSoundRange(int hitType) const
{
    return hitType >= 0 && hitType < BULLET_HIT_TYPES ? values.chains[hitType].soundRange : 40.0f;
}

int Bullet::getGoreProbability(int goreType) const
{
    // Out of range gives 0 as in getDamage, but is logged as an error.
    if (goreType < 0 || goreType >= BULLET_GORE_TYPES)
    {
        Logger::getInstance()->error("Bullet::getGoreProbability - gore type parameter out of range.");
        return 0;
    }
    return values.goreProbability[goreType];
}

} // namespace game
