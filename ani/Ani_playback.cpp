// The ani commands' effects on the unit an Ani plays: recorded coordinates
// are carried from the offset source to the target and turned by the
// global rotation; aniTick paces the play process and leaps.
#include "ani/Ani.h"

#include "ani/Ani_local.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "particles/ParticleSpawner.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"

#include <cmath>
#include <memory>

namespace game
{

namespace
{

float toRadians(float degrees)
{
    return float(degrees * 0.017453292f);
}

// Corrects by one turn only: -10 gives 350 and 370 gives 10. The second test also catches a tiny
// negative angle, which float addition rounds to exactly 360.
float wrapAngle(float n)
{
    if (n < 0)
        n = n + 360;
    if (n >= 360)
        n = n - 360;
    return n;
}

} // namespace

void Ani::aniStart()
{
    impl->unit->setAniPlaying(true);
    impl->unit->setPhysicsFeedback(false);
}

// Takes back the two settings of aniStart, then clears the path and makes the present position
// both waypoint and destination, so no goal from before the play remains.
void Ani::aniEnd()
{
    Unit *unit = impl->unit;
    unit->setAniPlaying(false);
    unit->setPhysicsFeedback(true);
    unit->setPath(nullptr);
    unit->setWaypoint(unit->getPosition());
    unit->setFinalDestination(unit->getPosition());
}

// Takes the point relative to the source, turns it by the global rotation and adds the target.
// With the source at 0, the target at x 100 and z 50 and a rotation of 90, the recorded point x
// 10, z 0 lands at x 100, z 40. The height is the unit's present one, shifted from source to
// target.
void Ani::aniWarp(float x, float z)
{
    Vector3 source = getGlobalOffsetSource(), target = getGlobalOffsetTarget();
    float r = toRadians(getGlobalRotation());
    float s = std::sin(r), c = std::cos(r);
    Vector3 p = impl->unit->getPosition();
    float dx = x - source.x, dy = p.y - source.y, dz = z - source.z;
    impl->unit->setPosition(Vector3(target.x + (c * dx + s * dz), target.y + dy, target.z + (c * dz - s * dx)));
}

// Carried from source to target like the warp: a recorded 12 with the source at 2 and the target
// at 30 gives 40. aniOnGround sets its height without this shift.
void Ani::aniHeight(float h)
{
    Vector3 p = impl->unit->getPosition();
    p.y = h - getGlobalOffsetSource().y + getGlobalOffsetTarget().y;
    impl->unit->setPosition(p);
}

void Ani::aniOnGround(float h)
{
    Vector3 p = impl->unit->getPosition();
    p.y = h;
    impl->unit->setPosition(p);
}

// Only the heading b is turned by the axis and global rotation; a and c go through unchanged.
// Angles that are not finite leave the unit's rotation as it was.
void Ani::aniRots(float a, float b, float c)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
    {
        Logger::getInstance()->warning("Ani::aniRots - Rotation is not a finite angle, ignored.");
        return;
    }
    float d = impl->axisRotation + getGlobalRotation();
    if (d == 0)
    {
        impl->unit->setRotation(a, b, c);
        return;
    }
    const float heading = wrapDegrees360(getGlobalRotation() + (impl->axisRotation + b));
    impl->unit->setRotation(a, heading, c);
}

// Steps along the recorded x axis, turned in the same sense as in aniWarp: at a direction of 90, a
// step of 2 lowers z by 2 and leaves x in place. aniMoveZ is its partner, where the same step
// raises x by 2.
void Ani::aniMoveX(float d)
{
    Vector3 p = impl->unit->getPosition();
    float direction = impl->axisRotation + getGlobalRotation();
    if (direction == 0)
        p.x = p.x + d;
    else
    {
        float r = toRadians(direction);
        p.x = p.x + std::cos(r) * d;
        p.z = p.z - std::sin(r) * d;
    }
    impl->unit->setPosition(p);
}

void Ani::aniMoveZ(float d)
{
    Vector3 p = impl->unit->getPosition();
    float direction = impl->axisRotation + getGlobalRotation();
    if (direction == 0)
        p.z = p.z + d;
    else
    {
        float r = toRadians(direction);
        p.x = p.x + std::sin(r) * d;
        p.z = p.z + std::cos(r) * d;
    }
    impl->unit->setPosition(p);
}

void Ani::aniMoveY(float d)
{
    Vector3 p = impl->unit->getPosition();
    p.y = p.y + d;
    impl->unit->setPosition(p);
}

// The three single-axis turns are differences added to the unit's present rotation, so the axis
// and global rotation that aniRots put into the heading are not added again.
void Ani::aniRotX(float d)
{
    Vector3 r = impl->unit->getRotation();
    impl->unit->setRotation(wrapAngle(r.x + d), r.y, r.z);
}

void Ani::aniRotY(float d)
{
    Vector3 r = impl->unit->getRotation();
    impl->unit->setRotation(r.x, wrapAngle(r.y + d), r.z);
}

void Ani::aniRotZ(float d)
{
    Vector3 r = impl->unit->getRotation();
    impl->unit->setRotation(r.x, r.y, wrapAngle(r.z + d));
}

namespace
{
// Null without a unit type or a visual object. aniAim and aniEndAim then skip the bone but still
// store the direction on the unit.
const char *aimBoneOf(const Unit &unit)
{
    return unit.getUnitType() != nullptr && unit.getVisualObject() != nullptr
               ? partTextOrNull(unit.getUnitType()->getValues().aimbone)
               : nullptr;
}
} // namespace

void Ani::aniAim(float a)
{
    impl->unit->setLastBoneAimDirection(a);
    if (const char *bone = aimBoneOf(*impl->unit))
        impl->unit->getVisualObject()->rotateBone(bone, a, 0);
}

void Ani::aniEndAim()
{
    impl->unit->setLastBoneAimDirection(0);
    if (const char *bone = aimBoneOf(*impl->unit))
        impl->unit->getVisualObject()->releaseRotatedBone(bone);
}

// Runs during a leap as well, unlike aniBlend, so a base animation begun in the passed-over
// stretch is still set. A slot missing from the set is ignored.
void Ani::aniAnim(int slot)
{
    Unit *unit = impl->unit;
    const AnimationSet *set = unit->getAnimationSet();
    if (!set || !set->isAnimationInSet(slot))
        return;
    set->animate(unit, slot);
    // The slot's static factor multiplies the unit's own: 1.5 and 0.5 give 0.75.
    float speed = unit->getAnimationSpeedFactor();
    if (set->isAnimationStaticFactor(slot))
        speed *= set->getAnimationStaticFactor(slot);
    Animator::changeAnimationSpeedFactor(unit, speed);
}

void Ani::aniEndAnim(int slot)
{
    Unit *unit = impl->unit;
    const AnimationSet *set = unit->getAnimationSet();
    if (!set || !set->isAnimationInSet(slot))
        return;
    int blend = set->getAnimationBlendNumber(slot);
    if (blend == 0)
    {
        Logger::getInstance()->warning("Ani::aniEndAnim - Ending a base (non-blended) animation. Something probably "
                                       "went wrong?");
        return;
    }
    // Blend numbers in the set count from 1, because 0 marks a base animation, while the Animator
    // is given an index from 0.
    Animator::endBlendAnimation(unit, blend - 1, true);
}

void Ani::aniBlend(int slot)
{
    if (impl->isLeaping())
        return;
    Unit *unit = impl->unit;
    const AnimationSet *set = unit->getAnimationSet();
    if (!set || !set->isAnimationInSet(slot))
        return;
    Animator::setBlendAnimation(unit, 0, 0, set->getAnimationFileNumber(slot), true, 200, true, false);
}

void Ani::aniEndBlend()
{
    Animator::endBlendAnimation(impl->unit, 0, true);
}

// A flash is momentary, so a leap leaves it out, as it does projectiles.
void Ani::aniMuzzleflash()
{
    if (impl->isLeaping())
        return;
    if (impl->unit->getSelectedWeapon() == -1)
        return;
    if (UnitActor *actor = getUnitActorForUnit(impl->unit))
        actor->createMuzzleflash(*impl->unit, impl->unit->getSelectedWeapon());
}

void Ani::aniFireProjectile(Game *game, PartType *weaponType, const Vector3 &position, const Vector3 &target)
{
    if (impl->isLeaping())
        return;
    Vector3 v = target - position;
    // Points closer than about 0.03 give no usable direction, and normalizing a zero vector would
    // divide by zero; the shot then goes straight up.
    if (v.x * v.x + v.y * v.y + v.z * v.z > 0.001f)
        v.normalize();
    else
        v = Vector3(0, 1, 0);
    auto *weapon = dynamic_cast<Weapon *>(weaponType);
    if (game == nullptr || weapon == nullptr)
        return;
    std::unique_ptr<particle::IParticleSpawnerWorld> world = particle::makeGameSpawnerWorld(*game);
    particle::ParticleSpawner::run(*world, weapon, position, v, 0, 0);
}

// False tells the caller not to pause at this tick. With a leap target of 100 and the counter at
// 98, the next call returns false at 99; the one after reaches 100, clears the target and returns
// true.
bool Ani::aniTick()
{
    impl->tickCounter = impl->tickCounter + 1;
    if (impl->leapTarget != -1)
    {
        if (impl->tickCounter < impl->leapTarget)
            return false;
        impl->leapTarget = -1;
    }
    return true;
}

bool Ani::aniMark(const char *text)
{
    (void)text;
    return false;
}

bool Ani::mayWaitAtEnd() const
{
    return impl->leapTarget != aniLeapToEnd;
}

void Ani::leapToEnd()
{
    impl->leapTarget = aniLeapToEnd;
    if (impl->playProcess)
    {
        // A wait the script is already in would otherwise hold the process before it reached its
        // next command.
        auto *data = static_cast<GameScriptData *>(impl->playProcess->getData());
        if (data)
        {
            data->waitCounter = 0;
            data->waitForDestination = false;
        }
    }
}

// Stays in force for later aniRots, aniMoveX and aniMoveZ calls, which add it to the global
// rotation; aniWarp turns by the global rotation alone.
void Ani::aniAxis(float degrees)
{
    impl->axisRotation = degrees;
}

Unit *Ani::getUnit() const
{
    return impl->unit;
}

ScriptProcess *Ani::getPlayProcess() const
{
    return impl->playProcess;
}

int Ani::getTickCounter() const
{
    return impl->tickCounter;
}

} // namespace game
