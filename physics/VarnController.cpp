// The Varn controller's facade, its inputs and the per-step motion of the
// target point the tail end is driven to.
// [SECTION] Helpers
// [SECTION] Inputs
// [SECTION] Per-step update
// [SECTION] Facade
#include "physics/VarnController.h"

#include "game/Game.h"
#include "physics/ActorBase.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsJoint.h"
#include "physics/VarnControllerLocal.h"
#include "platform/engine/IVrell3D_Model.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <algorithm>
#include <cmath>

namespace physics
{

namespace
{
// Not owned. The controller's destructor clears it when it points to the one being destroyed.
VarnController *currentController = nullptr;

float length2(const Vector2 &v)
{
    // Squared length, which saves the square root; the limits it is compared with are squared too,
    // so 0.0001 stands for a length of 0.01.
    return v.x * v.x + v.y * v.y;
}

Vector2 scaled2(const Vector2 &v, float s)
{
    return Vector2(v.x * s, v.y * s);
}

Vector2 normalized2(const Vector2 &v)
{
    const float l = std::sqrt(length2(v));
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0 ? Vector2(v.x / l, v.y / l) : v;
}

// One decay set of the velocity response: shortened by the linear part,
// then scaled by the factor less the speed-dependent part.
Vector2 decay(const Vector2 &velocity, float g, float k, float linear, float factor, float nonlinear)
{
    // The parameter g is the speed and k is 1 / (g + 1). The linear part takes a fixed amount off
    // the length: speed 0.5 with linear 0.1 scales by 0.8. Taking at most g stops the vector at
    // zero instead of reversing it.
    Vector2 v = velocity;
    if (linear > 0.00001f && g > 0.00001f)
        v = scaled2(v, (g - std::min(linear, g)) / g);
    // As k falls with speed, slow motion is damped more. With factor 0.95 and nonlinear 0.1 the
    // scale is 0.85 near rest and 0.9 at speed 1. The floor of 0 prevents a reversal.
    return scaled2(v, std::max(0.0f, factor - nonlinear * k));
}
} // namespace

VarnController *getVarnController()
{
    return currentController;
}

void setVarnController(VarnController *controller)
{
    currentController = controller;
}

// [SECTION] Helpers

Quaternion rotationArc(const Vector3 &u, const Vector3 &v)
{
    // For unit vectors the cross product and the dot product plus 1 give, once normalised, the
    // rotation from u to v. From x to y this is (0, 0, 1, 1), a quarter turn about z. Inputs of
    // other lengths would give a wrong angle.
    const Vector3 c = u.getCrossWith(v);
    Quaternion q(c.x, c.y, c.z, u.getDotWith(v) + 1.0f);
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Exactly opposite unit vectors give all zeros, which are returned without being normalised.
    if (l > 0)
        q.normalize();
    return q;
}

Vector3 varnActorPosition(const ActorBase &actor)
{
    // Dynamic actors are measured at their centre of mass, others at their pose, so the two can
    // differ for the same body.
    return actor.isDynamic() ? actor.getMassCentre() : actor.getPosition();
}

VarnControllerImpl::VarnControllerImpl()
{
    // The settings must be loaded first, because the starting reach is copied from them.
    loadVarnSettings(settings);
    currentMaxDistance = settings.maxDistance;
}

VarnControllerImpl::~VarnControllerImpl()
{
    // Unregisters from the unit list, which would otherwise keep a listener that no longer exists.
    setScene(nullptr);
}

void VarnControllerImpl::setScene(game::Game *game)
{
    // Setting the same game again must not register the listener twice.
    if (scene == game)
        return;
    // The old list is left before the new game is stored, as afterwards it could no longer be
    // reached.
    if (scene != nullptr && scene->getUnitList() != nullptr)
        scene->getUnitList()->removeRemovalListener(this);
    scene = game;
    if (scene != nullptr && scene->getUnitList() != nullptr)
        scene->getUnitList()->addRemovalListener(this);
}

void VarnControllerImpl::onUnitRemoved(game::Unit &unit)
{
    // The list reports each removed unit; only the one being held matters here.
    if (held.unit != &unit)
        return;
    // The script runs while held.unit still names the unit, and the pointer is cleared before
    // letGoWithoutThrow, so that call cannot reach the departing unit through it.
    runHeldScript("ungrab_unit");
    unit.setHeldByVarn(false);
    held.unit = nullptr;
    letGoWithoutThrow();
}

float VarnControllerImpl::carryingHeight() const
{
    return held.raw != nullptr ? settings.heightWithActor : settings.heightWithoutActor;
}

Vector3 VarnControllerImpl::modelPosition() const
{
    // Without a model the position last given to setUnitPosition stands in.
    return model != nullptr ? model->getPosition() : rootPosition;
}

// Turns t towards the direction by the angle between them, at most maxAngle;
// nothing when they point apart or along one line.
void VarnControllerImpl::turnTowards(Vector3 &t, const Vector3 &towards, float maxAngle) const
{
    // Only the angle is worked out on normalised copies; t itself is rotated and keeps its length.
    const Vector3 a = t.getNormalized();
    const Vector3 b = towards.getNormalized();
    const float c = a.getDotWith(b);
    // A dot product of 0 or less means 90 degrees or more between the two.
    if (c <= 0)
        return;
    Vector3 axis = a.getCrossWith(b);
    // The squared cross product of unit vectors is the squared sine, so angles under about 0.57
    // degrees are left alone and a near-zero axis is never normalised.
    if (axis.getLengthSquared() <= 0.0001f)
        return;
    axis.normalize();
    // Rounding can push the dot product just over 1, where acos gives NaN.
    const float angle = std::min(std::acos(std::min(c, 1.0f)), maxAngle);
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Rodrigues' formula for turning t about the unit axis by the angle.
    t = t * cs + axis.getCrossWith(t) * sn + axis * (axis.getDotWith(t) * (1.0f - cs));
}

// [SECTION] Inputs

void VarnControllerImpl::setControl(const Vector2 &input, float height)
{
    // Frozen input and aiming silence the stick, but the branches below may still replace the
    // zero: an active turbo comes first, then the rest pose.
    controlInput = freezeInput || aimMode != 0 ? Vector2() : input;
    if (turboTicks >= 1 && model != nullptr)
    {
        controlInput = turboDirection;
    }
    else if (restPoseTicks >= 1)
    {
        // Back towards the look point, at the stick's full deflection.
        Vector3 d(lookPoint.x - target.x, 0, lookPoint.z - target.z);
        d = normalizedAbove(d, 0.0001f * 0.0001f) * varnTargetScale;
        controlInput = Vector2(d.x, d.z);
        // The scaled direction is brought to length 1, unless the target is already at the look
        // point.
        if (length2(controlInput) > 0.0001f)
            controlInput = normalized2(controlInput);
        if (length2(velocity) > 0.0001f)
        {
            const Vector2 nv = normalized2(velocity);
            const float along = nv.x * controlInput.x + nv.y * controlInput.y;
            // Motion along the input keeps its speed, and motion across or against it loses a
            // fifth per call. With an alignment of 0.5 the factor is 0.9.
            velocity = scaled2(velocity, 0.8f + 0.2f * std::max(0.0f, along));
        }
        const Vector3 toModel = horizontal(modelPosition() - target);
        // A negative dot product means the model and the look point lie on opposite sides of the
        // target. The rest pose then ends early, with the velocity cleared so the target does not
        // drift on.
        if (toModel.getDotWith(d) < 0)
        {
            velocity = Vector2();
            restPoseTicks = 0;
        }
    }
    targetHeight = height + carryingHeight();
}

void VarnControllerImpl::requestTurbo(int state)
{
    // State 1 needs a held object, since run uses it to let that object fly off.
    if (state == 1 && held.raw == nullptr)
        return;
    turboRequested = state;
    // One counter serves both phases: it runs from turboDuration down through 0 to minus
    // turboCooldown, and only there may a turbo start. With a duration of 20 and a cooldown of 30,
    // that is 50 steps after the last start. The requested state is stored even when the start is
    // refused.
    if (turboTicks > -settings.turboCooldown)
        return;
    turboTicks = settings.turboDuration;
    Vector3 d(controlInput.x, 0, controlInput.y);
    // With the stick at rest the turbo goes outwards, from the model to the tail end.
    if (d.getLength() < 0.0001f)
        d = horizontal(tailEndPosition() - modelPosition());
    d.normalize();
    Vector3 aimed;
    // The cone is in radians, as turnTowards needs it; dividing by pi / 180 gives findAimTarget
    // degrees.
    const float cone = settings.maxTurboAutoaimAngleAdjust;
    if (findAimTarget(tailEndPosition(), d, cone / 0.01745329238474369f, 40.0f, aimed))
        turnTowards(d, aimed, cone);
    // The stored direction is longer or shorter than unit length by these factors, and setControl
    // uses it in place of the stick while the turbo lasts.
    d = normalizedAbove(d, 0.0001f * 0.0001f) * (varnTargetScale * settings.turboAccelerationFactor);
    turboDirection = Vector2(d.x, d.z);
}

void VarnControllerImpl::setAimMode(int mode)
{
    // The mode is locked while a throw swings, and mode 2 needs something to throw.
    if (throwMode != 0 || (mode == 2 && held.raw == nullptr))
        return;
    // Leaving an aim mode starts the throw only if run has counted more than aimedThrowPrepareTime
    // steps of aiming. An earlier exit just cancels the aim.
    if (mode == 0 && aimMode != 0 && prepareTicks > settings.aimedThrowPrepareTime)
    {
        // The throw remembers which mode was left, as run releases the held object for mode 2
        // only.
        throwMode = aimMode;
        throwTicks = 0;
        throwForcePercent = 100;
        Vector3 d = horizontal(lookPoint - modelPosition());
        if (d.getLength() >= 0.001f)
            d.normalize();
        Vector3 aimed;
        const float cone = settings.maxAimedThrowAutoaimAngleAdjust;
        if (findAimTarget(tailEndPosition(), d, cone / 0.01745329238474369f, 40.0f, aimed))
            turnTowards(d, aimed, cone);
        const float b = aimElevation;
        // Adding the vertical part lengthens the vector, so it is normalised again.
        d.y = std::sin(b);
        d = normalizedAbove(d, 0.0001f * 0.0001f);
        // Elevation 0 gives 100 percent and, with a positive exponent, steeper throws give less.
        // The cast drops the fraction.
        throwForcePercent = int(100.0f * std::pow(std::cos(b), settings.aimedThrowBetaAngleForceScale));
        throwDirection = d;
    }
    if (mode == 0)
        prepareTicks = 0;
    aimMode = mode;
}

Vector3 VarnControllerImpl::getPredictedPosition(int ticks) const
{
    // The velocity is a distance per step, so multiplying by the ticks extrapolates in a straight
    // line. The cases below override one another in order, and a throw in progress wins.
    Vector3 p = tailEndPosition() + Vector3(velocity.x, 0, velocity.y) * float(ticks);
    if (restPoseTicks > 0)
        p = target;
    // Locking the weak pointer keeps the candidate alive while its position is read, and gives
    // null if it is gone.
    if (std::shared_ptr<ActorBase> c = candidate.actor.lock();
        c != nullptr && candidate.shape.actor != nullptr)
        p = varnActorPosition(*c);
    if (aimMode != 0)
        p = target;
    // During a throw the guess is 3 units beyond the target, horizontally towards the look point.
    if (throwMode != 0)
        p = target + normalizedAbove(horizontal(lookPoint - modelPosition()), 0) * 3.0f;
    return p;
}

// [SECTION] Per-step update

// The target's velocity answers the input by the mass held (decay sets,
// acceleration, the pull towards the input) and moves the target.
void VarnControllerImpl::moveTargetByInput(const MassResponseEntry &r)
{
    // Both values describe the speed before this step's decay and are used below even after the
    // velocity has changed.
    const float g = std::sqrt(length2(velocity));
    const float k = 1.0f / (g + 1.0f);
    const bool input = length2(controlInput) >= 0.0001f;
    Vector2 a, b;
    float w = 0;
    if (!input)
    {
        // Without input the two sets are equal and the blend weight stays 0, so the choice between
        // them has no effect.
        a = b = decay(velocity, g, k, r.inactiveAccelerationDecayLinear, r.inactiveAccelerationDecayFactor,
                      r.inactiveAccelerationDecayNonlinearFactor);
    }
    else
    {
        a = decay(velocity, g, k, r.accelerationDecayLinear, r.accelerationDecayFactor,
                  r.accelerationDecayNonlinearFactor);
        b = decay(velocity, g, k, r.controllerAlignedAccelerationDecayLinear,
                  r.controllerAlignedAccelerationDecayFactor,
                  r.controllerAlignedAccelerationDecayNonlinearFactor);
        w = 1;
        if (length2(velocity) > 0.0001f && length2(controlInput) > 0.0001f)
        {
            const Vector2 nv = normalized2(velocity), ni = normalized2(controlInput);
            const float c = nv.x * ni.x + nv.y * ni.y;
            // The weight of the aligned set rises from 0 at a cosine of 0.5 (60 degrees) to 1 at
            // full alignment; a cosine of 0.75 gives 0.5. Almost at rest there is no direction to
            // compare, and the weight stays 1.
            w = std::max(0.0f, 2.0f * (std::max(c, 0.0f) - 0.5f));
        }
    }
    velocity = Vector2((1 - w) * a.x + w * b.x, (1 - w) * a.y + w * b.y);

    const Vector2 ni = length2(controlInput) > 0.0001f ? normalized2(controlInput) : Vector2();
    Vector2 acceleration;
    // Above this speed only the part proportional to speed is left; below it, constant parts are
    // added so that a target at rest can get going.
    if (g > r.accelerationDisableLinearIncreaseSpeed)
    {
        acceleration = scaled2(controlInput, g * r.accelerationIncreaseNonlinearFactor);
    }
    else
    {
        acceleration =
            scaled2(controlInput, g * r.accelerationIncreaseNonlinearFactor + r.accelerationIncreaseFactor);
        acceleration.x += ni.x * r.accelerationIncreaseLinear;
        acceleration.y += ni.y * r.accelerationIncreaseLinear;
    }
    velocity.x += ni.x * r.minimumSpeedTowardsController + acceleration.x;
    velocity.y += ni.y * r.minimumSpeedTowardsController + acceleration.y;
    // The cap is applied after all additions and shortens the vector without turning it. The turbo
    // raises or lowers it by its own factor.
    const float maxSpeed = r.maxVelocity * (turboTicks > 0 ? settings.turboMaxvelocityFactor : 1.0f);
    const float speed = std::sqrt(length2(velocity));
    if (speed > maxSpeed && speed > 0)
        velocity = scaled2(velocity, maxSpeed / speed);
    // No time step is applied: the velocity is in units per run. Its y component is the world's z
    // axis.
    target.x += velocity.x;
    target.z += velocity.y;
}

void VarnControllerImpl::run()
{
    // Groups requested before the chain is complete stay pending until a run finds it so.
    if (tailGroupsPending && isChainComplete())
    {
        setTailGroups();
        tailGroupsPending = false;
    }
    // 1. A replacement waits a step, then takes the held object's place.
    if (pendingReplacement != nullptr)
    {
        ++pendingReplacementTicks;
        // replaceHeldObject sets the count to 0, so the first run counts 1 and returns below,
        // skipping the rest of the update including runTail. The second run counts 2 and swaps the
        // object.
        if (pendingReplacementTicks >= 2)
        {
            replaceHeld();
            pendingReplacement.reset();
        }
        if (pendingReplacement != nullptr)
            return;
    }
    findGrabbableAtTailEnd();
    // 2-3.
    if (held.raw == nullptr)
        currentMaxDistance = settings.maxDistance;
    // The floor at minus the cooldown is the value requestTurbo waits for.
    turboTicks = std::max(turboTicks - 1, -settings.turboCooldown);
    // 4. A held object flies off when the turbo carried it to the reach.
    if (turboRequested == 1 && held.raw != nullptr && model != nullptr && turboTicks > 0)
    {
        const Vector3 e = target - modelPosition();
        const Vector3 ne = e.getNormalized();
        Vector3 u = Vector3(turboDirection.x, 0, turboDirection.y).getNormalized();
        const float side = std::sqrt(std::max(0.0f, 1.0f - ne.y * ne.y));
        // The flat turbo direction is given the slope of the line from model to target, which
        // keeps it at unit length and makes the dot product below a distance along that slope.
        u = Vector3(u.x * side, ne.y, u.z * side);
        // With a reach of 6, the object is let go once the target is more than 4.5 along the
        // direction, or at tick 2 if it never gets that far. With something held, a grab request
        // means letting go.
        if (currentMaxDistance - u.getDotWith(e) < 1.5f || turboTicks == 2)
            grabRequest = true;
    }
    // 5-6.
    restPoseTicks = std::max(restPoseTicks - 1, 0);
    const bool steering = approachCandidate();
    const MassResponseEntry &r = massResponse();
    // 7. The target keeps within reach of the tail end.
    bool moveByInput = true;
    if (steering)
    {
        // The approach steers by itself, so the stick and leftover velocity are cleared to keep
        // them from adding to it.
        controlInput = Vector2();
        velocity = Vector2();
        moveByInput = false;
    }
    else if (enabled)
    {
        Vector3 lead;
        if (std::shared_ptr<ActorBase> actor = heldActor())
            lead = actor->getVelocity() * (0.25f * 0.014999925f);
        // The reference point is the tail end set back by about 0.00375 times the held object's
        // velocity, so a moving load shifts the centre of the leash.
        const Vector3 p = tailEndPosition() - lead;
        const Vector3 d = horizontal(target - p);
        const float l = d.getLength();
        // The leash is horizontal: a target 0.5 away is put back at 0.15 in the same direction,
        // with its height untouched.
        if (l > 0.15f)
        {
            const Vector3 dir = d * (1.0f / l);
            target.x = p.x + dir.x * 0.15f;
            target.z = p.z + dir.z * 0.15f;
            if (dir.getLengthSquared() > 0.001f)
            {
                // The velocity part along the leash is removed, so the target can still slide
                // sideways around the tail end without pulling against the limit.
                const float along = velocity.x * dir.x + velocity.y * dir.z;
                velocity.x -= dir.x * along;
                velocity.y -= dir.z * along;
            }
        }
    }
    if (moveByInput)
    {
        // 8.
        moveTargetByInput(r);
        // 9. A tilted lamp is pulled upright by leading the target away.
        if (held.rooted && held.raw != nullptr)
        {
            std::shared_ptr<ActorBase> actor = heldActor();
            // For a unit axis, a y below 0.95 means a tilt of more than about 18 degrees.
            if (actor != nullptr && physicsObjectOf(*actor) != nullptr &&
                poseAxis(actor->getGlobalPose(), 1).y < 0.95f)
            {
                const Vector3 away = normalizedAbove(horizontal(target - tailEndPosition()), 0);
                target += away * 0.1f;
            }
        }
    }
    // 10. The velocity turns towards the input.
    {
        const float v = r.velocityRotationHelperFactor;
        if (length2(velocity) > 0.0001f && length2(controlInput) > 0.0001f)
        {
            const float speed = std::sqrt(length2(velocity));
            const Vector2 nv = normalized2(velocity), ni = normalized2(controlInput);
            // Blends the directions only, then restores the old speed: a factor of 0 leaves the
            // direction and 1 snaps it to the input. Opposite directions can cancel out at 0.5,
            // and then the velocity stays as it was.
            const Vector2 turned((1 - v) * nv.x + v * ni.x, (1 - v) * nv.y + v * ni.y);
            if (length2(turned) > 0)
                velocity = scaled2(normalized2(turned), speed);
        }
    }
    // 11. Everything the player points at moves with the unit.
    if (model != nullptr)
    {
        const Vector3 now = model->getPosition();
        // Moving these points by the model's own displacement keeps their offsets from it, so
        // walking does not change the aim or stretch the tail.
        modelDelta = now - previousModelPosition;
        previousModelPosition = now;
        target += modelDelta;
        lookPoint += modelDelta;
        aimPoint += modelDelta;
    }
    // 12. Aiming brings the target over the aim point.
    if (model != nullptr && aimMode != 0)
    {
        // Counts the preparation that setAimMode checks and getFloatState reports.
        ++prepareTicks;
        const Vector3 d = horizontal(aimPoint - target);
        const float l = d.getLength();
        // Moves by at most aimedThrowPrepareSpeed per step without overshooting: with speed 0.1, a
        // gap of 0.3 shrinks to 0.2 and a gap of 0.05 closes.
        if (l > 0.001f)
            target += d * (std::min(l, settings.aimedThrowPrepareSpeed) / l);
        targetHeight = aimPoint.y;
    }
    // 13. The aimed throw swings the target, then lets go.
    if (throwMode != 0)
    {
        // The test uses the count before the increment, so an aimedThrowTime of 10 gives 11
        // swinging steps and the release comes in the 12th.
        const int before = throwTicks++;
        if (before <= settings.aimedThrowTime)
        {
            target += throwDirection * settings.aimedThrowSpeed;
            targetHeight = lookPoint.y;
        }
        else
        {
            // The release comes before the resets below, so throwMode and throwForcePercent still
            // describe this throw while it runs.
            if (throwMode == 2 && held.raw != nullptr && held.joint != nullptr)
                releaseAimedThrow();
            throwMode = 0;
            throwForcePercent = 100;
        }
    }
    // 14.
    {
        std::shared_ptr<ActorBase> actor = heldActor();
        // The height follows only with nothing held or with a dynamic object; a held object that
        // is not dynamic leaves it where it is. Clamping to targetHeight avoids bouncing around
        // it.
        if (held.raw == nullptr || (actor != nullptr && actor->isDynamic()))
        {
            const float lift = r.liftSpeed;
            if (target.y < targetHeight)
                target.y = std::min(target.y + lift, targetHeight);
            else if (target.y > targetHeight)
                target.y = std::max(target.y - lift, targetHeight);
        }
    }
    // 15. The unit's own body never touches the tail past its root.
    if (ignoredActor != nullptr && segments.size() > 1 && physicsLib != nullptr)
        for (size_t i = 1; i < segments.size(); ++i)
            if (segments[i].actor != nullptr)
                physicsLib->setActorPairFlags(*ignoredActor, *segments[i].actor, PhysicsLib::pairIgnore);
    // 16.
    runTail();
}

// [SECTION] Facade

VarnController::VarnController() : impl(std::make_unique<VarnControllerImpl>()) {}

// Either may go first: the game physics forgets a controller that goes.
VarnController::~VarnController()
{
    if (impl->gamePhysics != nullptr)
        impl->gamePhysics->setVarnController(nullptr);
    // A different controller may have been made current in the meantime, and that one must stay.
    if (currentController == this)
        currentController = nullptr;
}

void VarnController::setGameScene(game::Game *game)
{
    impl->setScene(game);
}

void VarnController::setPhysicsLib(PhysicsLib *lib)
{
    if (lib != nullptr)
    {
        impl->physicsLib = lib;
        // The tail is not built here; the flag leaves the rebuild for later.
        impl->rebuildChain = true;
        return;
    }
    // The tail is dropped while physicsLib is still set, before the pointer is cleared.
    impl->dropTail();
    impl->physicsLib = nullptr;
}

void VarnController::setGamePhysics(GamePhysics *physics)
{
    impl->gamePhysics = physics;
}

void VarnController::setContactDamageListener(PhysicsContactListener *listener)
{
    impl->contactDamage = listener;
}

void VarnController::setModel(IVrell3D_Model *model)
{
    impl->setVisualModel(model);
}

void VarnController::setUnitPosition(const Vector3 &position)
{
    // Ignored once a model is set, because modelPosition then asks the model.
    if (impl->model == nullptr)
        impl->rootPosition = position;
}

void VarnController::setEnabled(bool enabled)
{
    // Scripts switch the tail while the scene simulates, when groups cannot
    // change: the next run of the tail sets them.
    impl->enabled = enabled;
    impl->tailGroupsPending = true;
}

bool VarnController::isEnabled() const
{
    return impl->enabled;
}

void VarnController::setIgnoredActor(ActorBase *actor)
{
    // Not owned. Each run dereferences it, so it must be replaced or set to null before the actor
    // is destroyed.
    impl->ignoredActor = actor;
}

void VarnController::reloadSettings()
{
    loadVarnSettings(impl->settings);
}

const VarnSettings &VarnController::getSettings() const
{
    return impl->settings;
}

const VarnControlSettings *VarnController::getControlSettings() const
{
    // Points into the controller's own settings: valid as long as the controller lives, and
    // reloadSettings changes what it shows.
    return &impl->settings.controls;
}

void VarnController::setControl(const Vector2 &input, float height)
{
    if (impl->enabled)
        impl->setControl(input, height);
}

const Vector3 *VarnController::setToPosition(const Vector3 &position)
{
    // Only the target is raised by the carrying height; the look point keeps the given one. The
    // returned pointer refers to the live look point, so later calls change the value behind it.
    impl->target = position;
    impl->lookPoint = position;
    impl->target.y += impl->carryingHeight();
    return &impl->lookPoint;
}

void VarnController::setAimPoint(const Vector3 &position)
{
    if (!impl->enabled)
        return;
    impl->aimPoint = position;
    // The carrying height depends on whether something is held at the moment of the call, so a
    // later grab does not adjust a stored point.
    impl->aimPoint.y += impl->carryingHeight() + 0.5f;
}

void VarnController::setAimTarget(const Vector3 &position)
{
    if (!impl->enabled)
        return;
    impl->lookPoint = position;
    impl->lookPoint.y += impl->carryingHeight();
}

void VarnController::setAimMode(int mode)
{
    impl->setAimMode(mode);
}

int VarnController::getAimMode() const
{
    return impl->aimMode;
}

void VarnController::setAimElevation(float radians)
{
    // std::clamp is undefined when the upper bound is below the lower one. The max prevents this,
    // so settings given in the wrong order yield the minimum.
    impl->aimElevation =
        std::clamp(radians, impl->settings.minAimedThrowBetaAngle,
                   std::max(impl->settings.minAimedThrowBetaAngle, impl->settings.maxAimedThrowBetaAngle));
}

float VarnController::getAimElevation() const
{
    return impl->aimElevation;
}

void VarnController::requestGrab()
{
    if (!impl->enabled || impl->held.raw != nullptr)
        return;
    // The same flag stands for grabbing and letting go, depending on whether something is held;
    // the early return keeps a grab request from becoming a release.
    impl->grabRequest = true;
    impl->autoGrabTicks = impl->settings.autoGrabTime;
}

void VarnController::requestRelease()
{
    if (!impl->enabled)
        return;
    if (impl->held.unit != nullptr)
        impl->held.unit->setOnGround(true);
    if (impl->held.raw != nullptr)
    {
        // Something is held here, so the request means letting go; releaseBoost is set only on
        // this path, not by the turbo's release.
        impl->grabRequest = true;
        impl->releaseBoost = true;
    }
}

void VarnController::setGrabButtonHeld(bool held)
{
    if (impl->enabled)
        impl->grabButtonHeld = held;
}

bool VarnController::isGrabButtonHeld() const
{
    return impl->grabButtonHeld;
}

void VarnController::setFreezeInput(bool freeze)
{
    impl->freezeInput = freeze;
}

void VarnController::requestTurbo(int state)
{
    impl->requestTurbo(state);
}

void VarnController::startRestPose()
{
    // run counts these ticks down, while setControl does the steering back.
    impl->restPoseTicks = impl->settings.restPoseTime;
}

void VarnController::replaceHeldObject(const std::shared_ptr<ActorBase> &actor)
{
    // Shares ownership, so the actor lives through the wait. Another call before the swap replaces
    // the actor and starts the wait again, and a null one cancels it.
    impl->pendingReplacement = actor;
    impl->pendingReplacementTicks = 0;
}

void VarnController::setTwist(float twist)
{
    impl->twist = twist;
}

float VarnController::getTwist() const
{
    return impl->twist;
}

void VarnController::setSprintHeld(bool held)
{
    impl->sprintHeld = held;
}

void VarnController::setAimOrigin(const Vector3 &position)
{
    impl->aimOrigin = position;
}

void VarnController::markWheelUp()
{
    ++impl->wheelUpMarks;
}

bool VarnController::hasObject() const
{
    return impl->held.raw != nullptr;
}

bool VarnController::isHoldingTerrainObject(int terrainModel, int terrainInstance) const
{
    return impl->held.raw != nullptr && impl->held.terrainModel == terrainModel &&
           impl->held.terrainInstance == terrainInstance;
}

bool VarnController::isActive() const
{
    return impl->aimMode != 0 || impl->throwMode != 0;
}

bool VarnController::isMoving() const
{
    if (isActive())
        return true;
    // The limit is on the squared length, so moving means a target speed of at least 0.1 per step.
    return length2(impl->velocity) >= 0.01f;
}

float VarnController::getFloatState() const
{
    if (impl->aimMode == 0)
        return 0;
    const int time = impl->settings.aimedThrowPrepareTime;
    // The share of the preparation done: 5 of 20 ticks give 0.25. A time of 0 counts as complete
    // and avoids the division.
    return time > 0 ? std::clamp(float(impl->prepareTicks) / float(time), 0.0f, 1.0f) : 1.0f;
}

Vector3 VarnController::getPosition() const
{
    // An incomplete chain has no usable tail end, so the default vector is returned.
    return impl->isChainComplete() ? impl->tailEnd()->getMassCentre() : Vector3();
}

Vector3 VarnController::getVelocity() const
{
    return impl->isChainComplete() ? impl->tailEnd()->getVelocity() : Vector3();
}

Vector3 VarnController::getTailEndPosition() const
{
    return impl->tailEndPosition();
}

Vector3 VarnController::getTargetPosition() const
{
    return impl->target;
}

Vector2 VarnController::getTargetVelocity() const
{
    return impl->velocity;
}

int VarnController::getThrowForcePercent() const
{
    return impl->throwForcePercent;
}

void VarnController::setRootedTerrainModels(const int (&ids)[4])
{
    // The parameter type accepts arrays of exactly four ids, so the copy length is fixed at
    // compile time.
    std::copy(std::begin(ids), std::end(ids), impl->rootedModelIds.begin());
    impl->rootedModelsOverridden = true;
}

ActorBase *VarnController::getHeldActor() const
{
    // The temporary shared pointer ends with this statement, so the result does not keep the actor
    // alive and should not be stored.
    return impl->heldActor().get();
}

Vector3 VarnController::getPredictedPosition(int ticks) const
{
    return impl->getPredictedPosition(ticks);
}

Vector3 VarnController::getDirectionToLookPoint() const
{
    const Vector3 d = horizontal(impl->lookPoint - impl->modelPosition());
    // A shorter direction than 0.001 is returned as it is, so callers cannot rely on unit length.
    return d.getLength() >= 0.001f ? d.getNormalized() : d;
}

int VarnController::getHistoryLength() const
{
    return int(impl->historyPositions.size());
}

Vector3 VarnController::getHistoryPosition(int index) const
{
    // An index outside the history gives the default vector, not an error.
    return index >= 0 && index < int(impl->historyPositions.size()) ? impl->historyPositions[size_t(index)]
                                                                    : Vector3();
}

float VarnController::getHistoryMass(int index) const
{
    // Checked against the masses' own length, separately from the positions.
    return index >= 0 && index < int(impl->historyMasses.size()) ? impl->historyMasses[size_t(index)] : 0.0f;
}

void VarnController::updateVisual()
{
    impl->updateVisual();
}

void VarnController::onActorRemoved(ActorBase *actor)
{
    impl->onActorRemoved(actor);
}

bool VarnController::isTailEndOnGrabbable() const
{
    // The flag may still be set while something is held, so that case is excluded here.
    return impl->grabbableAtTailEnd && impl->held.raw == nullptr;
}

void VarnController::run()
{
    impl->run();
}

int VarnController::getSegmentCount() const
{
    return int(impl->segments.size());
}

ActorBase *VarnController::getSegmentActor(int index) const
{
    // The segment keeps ownership; null means a bad index or a segment without an actor.
    return index >= 0 && index < int(impl->segments.size()) ? impl->segments[size_t(index)].actor.get()
                                                            : nullptr;
}

} // namespace physics
