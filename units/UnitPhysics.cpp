/*
 * Gives a unit up to two rigid bodies and keeps bodies and unit together. An update compares where
 * a body is with where the unit wants it: a small gap is closed by velocity or impulse, a large
 * one by a warp, and a body held back may push the unit in return. Sideways units are steered from
 * the contact normal, while updateBody serves the others and the secondary body. Two file-wide
 * counters add up over all units until resetCounters, so the info text covers the updates since
 * then.
 */
#include "units/UnitPhysics.h"

#include "core/Quaternion.h"
#include "physics/PhysicsObjects.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace game
{

namespace
{

int actedCount = 0;
int warpCount = 0;

constexpr float DEG_TO_RAD = 0.017453292f;

Quaternion unitRotation(const Unit &unit)
{
    const Vector3 r = unit.getRotation();
    return Quaternion(r.x * DEG_TO_RAD, r.y * DEG_TO_RAD, r.z * DEG_TO_RAD);
}

// Moves the unit with its footprint lifted, keeping it where it stands.
void moveUnitTo(Unit &unit, UnitActor *actor, const Vector3 &position)
{
    if (actor != nullptr)
        actor->removeUnitObstacle(unit);
    unit.setPosition(position);
    // The wanted position and the destination move along, or the unit would set off back to the
    // place it was pushed from.
    unit.setWantedPosition(position);
    unit.setDestination(position);
    if (actor != nullptr)
        actor->addUnitObstacle(unit);
}

void warp(physics::AbstractPhysicsObject &body, const Vector3 &target, const Unit &unit, bool door)
{
    body.setPosition(target);
    // A warped body starts at rest, so it doesn't shoot on from its new place with the speed it
    // had. The unit's rotation is taken over for doors only.
    body.setVelocity(Vector3());
    body.setRotation(door ? unitRotation(unit) : Quaternion());
    warpCount++;
}

void updateSideways(Unit &unit, UnitActor *actor, physics::AbstractPhysicsObject &body)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // For type 1 with size z 2, size x 0.5 and no height offset this gives 1 + 0.5 - 0.5 = 1.0, or
    // 1.3 with the floor flag set. The flag has to be read before it is cleared below for this
    // update to decide afresh.
    float h = (v.physicsobjecttype == 1 ? v.physicsobjectsizez * 0.5f + v.physicsobjectsizex : v.physicsobjectsizez) +
              v.physicsobjectheightoffset + (unit.isFloorContact() ? 0.3f : 0.0f) - 0.5f;
    unit.setFloorContact(false);
    const Vector3 &p = unit.getPosition();
    const Vector3 target(p.x, p.y + 2.0f, p.z + h);
    Vector3 d = target - body.getPosition();
    unit.setPhysicsDifference(d.getLength());
    // The threshold is held against the squared distance: a value of 4 warps a body more than 2
    // away.
    if (d.getLengthSquared() > v.physicsobjectwarpthreshold)
    {
        warp(body, target, unit, false);
        return;
    }
    const float f = v.physicsobjectimpulsethreshold;
    Vector3 velocity = unit.getVelocity();
    // The contact normal of the body's last contact.
    const Vector3 normal = body.getContactVector2();
    bool side = false, floor = false;
    // A side counts as blocked when the body lags by more than f and its contact normal points
    // against the way it should go. Then f comes off the lag: with f 0.1, a lag of 0.25 leaves
    // 0.15.
    if (std::fabs(d.x) > f)
    {
        if (d.x > 0.0f && normal.x < -0.86f)
        {
            d.x -= f;
            if (velocity.x > 0.0f)
                velocity.x = -0.01f;
            side = true;
        }
        else if (d.x < 0.0f && normal.x > 0.86f)
        {
            d.x += f;
            if (velocity.x < 0.0f)
                velocity.x = 0.01f;
            side = true;
        }
    }
    if (d.z > f)
    {
        d.z -= f;
        if (normal.z < -0.7f && velocity.z > 0.0f)
            velocity.z = 0.0f;
    }
    else if (d.z < -f)
    {
        d.z += f;
        if (normal.z > 0.7f)
        {
            unit.setFloorContact(true);
            if (velocity.z < 0.0f)
                velocity.z = 0.0f;
            floor = true;
        }
    }
    if (unit.isPhysicsFeedback())
    {
        unit.setVelocity(velocity);
        if ((side || floor) && d.getLengthSquared() > 0.0025f)
        {
            const float k = -v.physicsobjectimpulsefeedbackfactor;
            // The negative factor moves the unit towards its body. With a factor of 0.5 and 0.15
            // left in d.x, a blocked side shifts it by -0.5 * 0.2 * 0.15 = -0.015.
            const Vector3 move(side ? k * 0.2f * d.x : 0.0f, k * d.y, floor ? k * d.z : 0.0f);
            moveUnitTo(unit, actor, unit.getPosition() + move);
        }
    }
    const float impulse = v.physicsobjectimpulsefactor;
    if (side || floor)
    {
        Vector3 push = d;
        push.scale(impulse * (1.0f - v.physicsobjectimpulsefeedbackfactor));
        body.setVelocity(push);
    }
    else
        body.setVelocity(Vector3(impulse * (std::fabs(velocity.x) < 0.01f ? 0.5f * d.x : d.x), impulse * d.y, impulse * d.z));
    body.setRotation(Quaternion());
}

void updateBody(Unit &unit, UnitActor *actor, physics::AbstractPhysicsObject &body, bool primary, int tick)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // A locked unit follows its body instead of driving it, so the steering below must not run.
    // The secondary body passes this by and keeps following the unit.
    if (primary && unit.isLockedToPhysicsObject())
    {
        moveUnitTo(unit, actor, body.getPosition());
        unit.setVelocity(Vector3());
        return;
    }
    Vector3 target = unit.getPosition();
    target.y += v.physicsobjectheightoffset - (primary ? 0.0f : 0.4f);
    const float threshold = v.physicsobjectimpulsethreshold;
    const Vector3 &velocity = unit.getVelocity();
    // A fast unit is led by twice its velocity, so the body doesn't trail behind. With a threshold
    // of 0.02 this starts above a speed of 0.2.
    if (velocity.getLengthSquared() > (10.0f * threshold) * (10.0f * threshold))
    {
        Vector3 lead = velocity;
        lead.scale(2.0f);
        target += lead;
    }
    // The body stays with the model that the global visual offset lifts.
    if (Unit::getVisualizationOffset() != 0.0f)
        target.y += unit.getVisualOffsetScale() * Unit::getVisualizationOffset();
    const bool door = v.physicsobjectdoor;
    if (door && !v.bothlinesides)
    {
        // The body of a door stands size x away from the unit's position. At 90 degrees r is 0 and
        // the target moves to lower z; with an area value the angle becomes 270, r is half a turn,
        // and it moves to higher z.
        float a = unit.getRotation().y;
        if (unit.getAreaValue() != 0)
            a = std::fmod(a + 180.0f, 360.0f);
        const float r = a * DEG_TO_RAD - 1.570796f;
        target.x -= std::sin(r) * v.physicsobjectsizex;
        target.z -= std::cos(r) * v.physicsobjectsizex;
    }
    const Vector3 delta = target - body.getPosition();
    const float q = delta.getLengthSquared();
    if (door)
        unit.setPhysicsDifference(std::sqrt(q));
    if (q > v.physicsobjectwarpthreshold)
    {
        warp(body, target, unit, door);
        return;
    }
    // Impulses add to the velocity, so it is cleared on even ticks; otherwise the pushes of many
    // ticks would pile up and throw the body past its target.
    if (tick % 2 == 0)
        body.setVelocity(Vector3());
    // A body with frozen height can't be pushed up or down to its target, so every eighth tick a
    // height more than 0.2 off is set directly, with x and z kept.
    if (v.physicsobjectdisabledymovement && tick % 8 == 0 && std::fabs(body.getPosition().y - target.y) > 0.2f)
    {
        body.requestReleaseHeight();
        body.requestFreezeHeight();
        body.setPosition(Vector3(body.getPosition().x, target.y, body.getPosition().z));
    }
    if (q > threshold * threshold)
    {
        Vector3 impulse = delta;
        impulse.scale(67.0f * v.physicsobjectimpulsefactor);
        body.addImpulse(body.getPosition(), impulse);
        if (unit.isPhysicsFeedback() && q > (10.0f * threshold) * (10.0f * threshold))
        {
            Vector3 back = delta;
            back.scale(-v.physicsobjectimpulsefeedbackfactor);
            unit.setVelocity(back);
        }
    }
}

} // namespace

// Fills empty places only: a second call keeps the bodies there are and returns false. Bodies
// start at the unit's position, so the unit must be placed first. The secondary one needs fluids
// to be on.
bool UnitPhysics::createUnitPhysicsObject(Unit &unit, physics::GamePhysics *physics, int handle, bool fluidsEnabled,
                                          int durabilityType)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    bool made = false;
    auto make = [&](bool secondary) -> std::unique_ptr<physics::AbstractPhysicsObject> {
        const int group = secondary ? 8 : v.physicsobjectcollisiongroup;
        std::unique_ptr<physics::AbstractPhysicsObject> body;
        if (v.physicsobjecttype == 2)
            body = std::make_unique<physics::BoxPhysicsObject>(
                physics, Vector3(v.physicsobjectsizex, v.physicsobjectsizey, v.physicsobjectsizez),
                v.physicsobjectmass, group, unit.getPosition());
        else
        {
            float radius = v.physicsobjectsizex;
            float height = v.physicsobjectimplementationtype == 2 ? v.physicsobjectsizez : v.physicsobjectsizey;
            if (secondary)
            {
                radius += 0.1f;
                height += 0.5f;
            }
            body = std::make_unique<physics::CapsulePhysicsObject>(physics, height, radius, v.physicsobjectmass,
                                                                   group, unit.getPosition());
        }
        if (v.physicsobjectdoor && v.physicsobjecttype == 2)
            body->setRotation(unitRotation(unit));
        body->setOwnerId(handle);
        body->setDurabilityType(durabilityType);
        if (v.physicsobjectdisabledangularvelocity)
            body->requestFreezeRotation();
        if (v.physicsobjectdisabledymovement)
            body->requestFreezeHeight();
        made = true;
        return body;
    };
    if (v.physicsobject && unit.getPhysicsObject() == nullptr)
        unit.setPhysicsObject(make(false));
    if (v.fluidcontainmentphysicsobject && fluidsEnabled && unit.getSecondaryPhysicsObject() == nullptr)
        unit.setSecondaryPhysicsObject(make(true));
    return made;
}

void UnitPhysics::deleteUnitPhysicsObject(Unit &unit)
{
    unit.setSecondaryPhysicsObject(nullptr);
    unit.setPhysicsObject(nullptr);
}

void UnitPhysics::updateUnitPhysicsObject(Unit &unit, UnitActor *actor, int tick)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    if (physics::AbstractPhysicsObject *body = unit.getPhysicsObject())
    {
        // A corpse keeps its body for a while. With the count starting at 0, the first 31 updates
        // raise it to 31, and from the next one on the bodies go as soon as the speed is below
        // about 0.1. The update must end there, as body is gone too.
        if (unit.isDestroyed() && !v.physicsobjectifdestroyed)
        {
            if (unit.getVariable("following") > 30 && body->getVelocity().getLengthSquared() < 0.010000001f)
            {
                deleteUnitPhysicsObject(unit);
                return;
            }
            unit.setVariable("following", unit.getVariable("following") + 1);
        }
        actedCount++;
        if (v.physicsobjectimplementationtype == 2)
        {
            updateSideways(unit, actor, *body);
            return;
        }
        updateBody(unit, actor, *body, true, tick);
    }
    if (physics::AbstractPhysicsObject *body = unit.getSecondaryPhysicsObject())
        updateBody(unit, actor, *body, false, tick);
}

void UnitPhysics::resetCounters()
{
    actedCount = 0;
    warpCount = 0;
}

int UnitPhysics::getActedCount()
{
    return actedCount;
}

int UnitPhysics::getWarpCount()
{
    return warpCount;
}

std::string UnitPhysics::getInfoText()
{
    char text[256];
    std::snprintf(text, sizeof(text),
                  "Unit physics info follows:\r\n%d acted units with physics object\r\n%d units forcibly set physics "
                  "object position during last tick\r\n",
                  actedCount, warpCount);
    return text;
}

} // namespace game
