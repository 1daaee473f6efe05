// The hit-chain commands: components go to the value register as the float
// times 100 (truncated), "set" forms divide by 100, angles are degrees.
#include "scripting/HitChainScripting.h"

#include "game/Game.h"
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/PartType.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace game
{

// The one context is built at the first call with the member defaults and lives until the program
// ends.
HitChainContext &HitChainContext::current()
{
    static HitChainContext context;
    return context;
}

// An id of 0 means that no bullet is set. The lookup is done anew at each call, so callers must
// expect null even after setChainedBullet got a bullet.
Bullet *HitChainContext::chainedBullet() const
{
    if (chainedBulletId == 0)
        return nullptr;
    PartType *type = getPartTypeById(chainedBulletId);
    return type != nullptr && isPartTypeKindOf(type, "Bull") ? dynamic_cast<Bullet *>(type) : nullptr;
}

void HitChainContext::setChainedBullet(const Bullet *bullet)
{
    chainedBulletId = bullet != nullptr ? bullet->getPartTypeId() : 0;
}

// The scopes form a stack linked through outer, with innermost at its top. They must end in the
// reverse order of their start, which local variables do by themselves.
HitChainContextScope::HitChainContextScope() : outer(innermost)
{
    // Only a nested scope copies the context. The outermost one has nothing to give back, and its
    // saved member keeps the defaults.
    if (outer != nullptr)
        saved = HitChainContext::current();
    innermost = this;
}

HitChainContextScope::~HitChainContextScope()
{
    innermost = outer;
    HitChainContext &c = HitChainContext::current();
    if (outer == nullptr)
    {
        // Nothing outside a chain may reach what the chain named: the units
        // and bullets can be gone by the next look.
        c.hitUnit = nullptr;
        c.shooterUnit = nullptr;
        c.originBullet = nullptr;
        c.chainedBulletId = 0;
        return;
    }
    // The skip distance is taken out before the copy back overwrites it. If the inner chain set
    // 2.5 while the outer had 0, the outer goes on with 2.5.
    const float skip = c.skipRaytraceDistance;
    c = saved;
    c.skipRaytraceDistance = skip;
}

// Only the address is compared; nothing is read from the unit. The bullets stay as they are.
void HitChainContextScope::forgetUnit(const Unit &unit)
{
    auto forget = [&unit](HitChainContext &c)
    {
        if (c.hitUnit == &unit)
            c.hitUnit = nullptr;
        if (c.shooterUnit == &unit)
            c.shooterUnit = nullptr;
    };
    forget(HitChainContext::current());
    // The context just handled is the innermost chain's. Each nested scope holds its outer chain's
    // copy, which would bring the pointer back at the scope's end if it were left in. The
    // outermost scope's copy is not restored, so it is passed over.
    for (HitChainContextScope *scope = innermost; scope != nullptr; scope = scope->outer)
        if (scope->outer != nullptr)
            forget(scope->saved);
}

namespace
{
// Vectors shorter than this keep their length.
void normalizeIfLong(Vector3 &v)
{
    const float length = v.getLength();
    // Guards the division: a zero vector stays zero instead of turning into infinities or NaN.
    if (length > 0.00001f)
        v = v * (1.0f / length);
}

// The cast cuts toward zero: 0.707 becomes 70 and -0.707 becomes -70.
int hundredths(float component)
{
    return static_cast<int>(component * 100.0f);
}

// Returns a reference into the vector, so the get commands and the set commands share it.
float &component(Vector3 &v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Both results are worked out before either is stored, since z needs the old x. Turning (0, 0, 1)
// by 90 degrees gives (1, 0, 0).
void rotateOnY(Vector3 &v, float degrees)
{
    const float r = degrees * 0.017453292f;
    const float x = v.z * std::sin(r) + v.x * std::cos(r);
    const float z = v.z * std::cos(r) - v.x * std::sin(r);
    v.x = x;
    v.z = z;
}

// 1 when the angle between the reversed direction and the plane normal lies
// from the limit up to 90 degrees.
int inBounceLimit(const Vector3 &direction, const Vector3 &normal, int limit)
{
    // A direction that runs into the surface points against the normal; reversed, it lies on the
    // normal's side. A head-on hit then gives angle 0 and a grazing one nearly 90, so limit 30
    // refuses the first and accepts a hit at 80.
    const Vector3 v = direction * -1.0f;
    const float lengths = v.getLength() * normal.getLength();
    if (lengths <= 0.0f)
        return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos would give NaN.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, v.getDotWith(normal) / lengths));
    const float angle = std::acos(cosine) * 180.0f / 3.1415927f;
    return (static_cast<float>(limit) <= angle && angle <= 90.0f) ? 1 : 0;
}

Vector3 mirrored(const Vector3 &v, const Vector3 &n)
{
    // The formula needs a normal of length 1. For v (1, -1, 0) and n (0, 1, 0) the dot product is
    // -1, which gives (1, 1, 0), then scaled to about (0.707, 0.707, 0).
    Vector3 result = v - n * (2.0f * n.getDotWith(v));
    normalizeIfLong(result);
    return result;
}

// A bullet type named by a part type id; null after the command's error.
Bullet *readBullet(ScriptProcess *process, const char *text, const char *name)
{
    const std::string unitPrefix = std::string("UnitScripting::process - ") + name;
    if (text == nullptr)
    {
        process->error(
            (std::string("HitChainScripting::process - ") + name + " parameter missing, bullet type expected.")
                .c_str());
        return nullptr;
    }
    // The length is checked before the text is turned into an id, so a text that is too short or
    // too long gets its own error.
    const size_t length = std::strlen(text);
    if (length < 3 || length > 12)
    {
        process->error((unitPrefix + ", illegal part type id.").c_str());
        return nullptr;
    }
    PartType *type = getPartTypeById(partTypeIdFromString(text));
    if (type == nullptr)
    {
        process->error((unitPrefix + ", reference to unloaded part type.").c_str());
        return nullptr;
    }
    auto *bullet = isPartTypeKindOf(type, "Bull") ? dynamic_cast<Bullet *>(type) : nullptr;
    if (bullet == nullptr)
        process->error((unitPrefix + ", part type is not of bullet type.").c_str());
    return bullet;
}

// Builds one projectile from the context's present settings and launches it. The context is kept,
// so a sub can change some values and spawn again.
void spawnChained(HitChainContext &c, Game *game)
{
    // Written back into the context: commands that read the chained direction after a spawn see
    // the scaled vector.
    normalizeIfLong(c.chainedDirection);
    Bullet *bullet = c.chainedBullet();
    // A missing bullet or game part ends the spawn without an error; the scaling above has been
    // done by then.
    if (bullet == nullptr || game == nullptr || game->getProjectileList() == nullptr ||
        game->getProjectileActor() == nullptr)
        return;
    auto *projectile = new Projectile(c.shooterUnit, bullet);
    game->getProjectileList()->addProjectile(projectile);
    projectile->setPosition(c.chainedPosition);
    projectile->setCustomValue(c.customValue);
    // Both points are measured from the chained position: skip 2 and range 25 put them 2 and 25
    // away along the direction.
    game->getProjectileActor()->launchProjectile(
        c.shooterUnit, c.hitUnit, projectile, bullet, c.chainedPosition,
        c.chainedPosition + c.chainedDirection * c.skipRaytraceDistance,
        c.chainedPosition + c.chainedDirection * c.range, c.chainedDirection, c.range, nullptr, c.velocityFactor);
    // Zero and the default -1 leave the projectile the life time it already has.
    if (c.lifeTime > 0)
        projectile->setLifeTime(c.lifeTime);
    if (c.rotationRandomization)
    {
        GameRandom &random = game->getGameRandom();
        // The three draws are separate statements because C++ leaves the order of evaluation of
        // call arguments open; this way x, y and z take the random numbers in a fixed order.
        const float x = static_cast<float>(random.nextInt() % 360);
        const float y = static_cast<float>(random.nextInt() % 360);
        const float z = static_cast<float>(random.nextInt() % 360);
        projectile->setRotation(Vector3(x, y, z));
    }
    // The start finishes as a shot's does: the projectile's visual effect,
    // following the hit unit when the chain starts from it.
    if (c.originToHitUnit)
        projectile->setParentUnit(c.hitUnit);
    game->getProjectileActor()->createVisualEffect(projectile, c.originToHitUnit, c.hitUnit);
}
} // namespace

// Reads and writes the one shared context. Results go to the value register, to gsd's position,
// unit or string, or back into the context for a later spawn.
void HitChainScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    HitChainContext &c = HitChainContext::current();
    CheckedIntValue &value = *lastValue;
    // The same 32 bits read as a float, not a conversion: a parameter of 25.0 arrives as the int
    // 1103626240. Commands 941, 948 and 949 use this reading, the others take the int.
    const float floatData = std::bit_cast<float>(intData);
    switch (command)
    {
    case 900:
    case 901:
    case 902:
        // The offset from the first id picks the axis: 901 gives 1, which is y.
        value = hundredths(component(c.originDirection, command - 900));
        return;
    case 903:
    case 904:
    case 905:
        value = hundredths(component(c.originalChainedDirection, command - 903));
        return;
    case 906:
    case 907:
    case 908:
        value = hundredths(component(c.chainedDirection, command - 906));
        return;
    case 909:
    case 910:
    case 911:
        // A register value of 70 sets 0.7. The vector is not rescaled here, so three sets in a row
        // do not disturb one another.
        component(c.chainedDirection, command - 909) = static_cast<float>(value.getStoredValue()) / 100.0f;
        return;
    case 912:
        rotateOnY(c.chainedDirection, static_cast<float>(intData));
        return;
    case 913:
        rotateOnY(c.chainedDirection, static_cast<float>(value.getStoredValue()));
        return;
    case 914:
    case 915:
    case 916:
        value = hundredths(component(c.hitPlaneNormal, command - 914));
        return;
    case 917:
        value = inBounceLimit(c.originalChainedDirection, c.hitPlaneNormal, intData);
        return;
    case 918:
        value = inBounceLimit(c.originDirection, c.hitPlaneNormal, intData);
        return;
    case 919:
    case 943:
        c.chainedDirection = mirrored(c.originalChainedDirection, c.hitPlaneNormal);
        // Command 943 keeps the height part from before the bounce. It is put in after the
        // mirroring, so the vector's length may no longer be 1.
        if (command == 943)
            c.chainedDirection.y = c.originalChainedDirection.y;
        return;
    case 920:
    case 944:
        c.chainedDirection = mirrored(c.originDirection, c.hitPlaneNormal);
        if (command == 944)
            c.chainedDirection.y = c.originalChainedDirection.y;
        return;
    case 921:
        c.chainedDirection = c.originalChainedDirection;
        return;
    case 922:
        c.chainedDirection = c.originDirection;
        return;
    case 923:
        // Turns the chained shot back to its first direction and leaves it no range, no skip and
        // no life time of its own.
        c.chainedDirection = c.originalChainedDirection;
        c.range = 0.0f;
        c.skipRaytraceDistance = 0.0f;
        c.lifeTime = -1;
        return;
    case 924:
        gsd->position = c.originPosition;
        return;
    case 925:
        gsd->position = c.originalChainedPosition;
        return;
    case 926:
        gsd->position = c.chainedPosition;
        return;
    case 927:
        c.chainedPosition = gsd->position;
        return;
    case 928:
        value = c.hitType == 3 ? 5 : 35;
        return;
    case 929:
    case 930:
    {
        // A scaled copy is used, so the context's direction keeps its length. The amount is in
        // hundredths: 150 moves the position 1.5 forward, a negative amount moves it back.
        Vector3 direction = c.chainedDirection;
        normalizeIfLong(direction);
        const int amount = command == 929 ? intData : value.getStoredValue();
        c.chainedPosition += direction * (static_cast<float>(amount) / 100.0f);
        return;
    }
    case 931:
        c.skipRaytraceDistance = static_cast<float>(intData) / 100.0f;
        return;
    case 932:
        c.skipRaytraceDistance = static_cast<float>(value.getStoredValue()) / 100.0f;
        return;
    case 933:
        // The unit register is overwritten even with null; the value register tells the script
        // which case it is.
        gsd->unit = c.hitUnit;
        value = c.hitUnit != nullptr ? 1 : 0;
        return;
    case 934:
        gsd->unit = c.shooterUnit;
        value = c.shooterUnit != nullptr ? 1 : 0;
        return;
    case 935:
    {
        // A missing parameter leaves the value register alone, whereas a name that readBullet
        // refuses sets it to 0 after the error.
        if (stringData == nullptr)
        {
            process->error("HitChainScripting::process - projIsOriginBullet parameter missing, bullet type expected.");
            return;
        }
        Bullet *bullet = readBullet(process, stringData, "projIsOriginBullet");
        value = bullet != nullptr && bullet == c.originBullet ? 1 : 0;
        return;
    }
    case 936:
        if (stringData == nullptr)
        {
            process->error("HitChainScripting::process - projIsHitChainName parameter missing, hit chain name expected.");
            return;
        }
        // The type is used to look up a name, so it must lie within the known hit types first.
        if (c.hitType < 0 || c.hitType >= BULLET_HIT_TYPES)
        {
            process->error("HitChainScripting::process - projIsHitChainName internal error, bad hitchain number.");
            return;
        }
        value = std::strcmp(bulletHitTypeName(c.hitType), stringData) == 0 ? 1 : 0;
        return;
    case 937:
        if (c.hitType < 0 || c.hitType >= BULLET_HIT_TYPES)
        {
            process->error("HitChainScripting::process - projGetHitChainName internal error, bad hitchain number.");
            return;
        }
        gsd->setStringValue(bulletHitTypeName(c.hitType));
        return;
    case 938:
        value = c.hitType == intData ? 1 : 0;
        return;
    case 939:
        value = c.hitType;
        return;
    case 940:
        // After a refused name the former chained bullet and the value register stay; on success
        // the value register becomes 0.
        if (Bullet *bullet = readBullet(process, stringData, "projSetChainedBullet"))
        {
            c.setChainedBullet(bullet);
            value = 0;
        }
        return;
    case 941:
        c.range = floatData;
        return;
    case 942:
        spawnChained(c, game);
        return;
    case 945:
        value = c.customValue;
        return;
    case 946:
        c.customValue = value.getStoredValue();
        return;
    case 947:
        c.rotationRandomization = intData != 0;
        return;
    case 948:
        // Takes away the part of the direction along the normal, scaled by the factor. Factor 1
        // leaves a slide along the plane: (0.6, -0.8, 0) on normal (0, 1, 0) becomes (0.6, 0, 0),
        // then (1, 0, 0). Factor 2 mirrors.
        c.chainedDirection -= c.hitPlaneNormal * (c.hitPlaneNormal.getDotWith(c.chainedDirection) * floatData);
        normalizeIfLong(c.chainedDirection);
        return;
    case 949:
        c.velocityFactor = floatData;
        return;
    case 950:
        c.originToHitUnit = intData != 0;
        return;
    case 951:
        c.lifeTime = value.getStoredValue();
        return;
    default:
        process->error("HitChainScripting::process - Unknown command.");
    }
}

} // namespace game
