// The Varn unit's tick: direct control by camera-relative direction, facing
// the arm, and the arm-state animations; path following otherwise.
#include "units/VarnUnitActor.h"

#include "core/GameOptionIds.h"
#include "core/Logger.h"
#include "physics/VarnController.h"
#include "physics/VarnSettings.h"
#include "platform/input/InputDevices.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitControls.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <string>

namespace game
{

namespace
{

// Arm states: near or far from the body, with or without an object, and
// aiming or throwing.
constexpr int armNear = 1, armFar = 2, armNearHolding = 3, armFarHolding = 4, armActive = 6;
// Animation slots: the state's base pose and its moves and turns.
constexpr int animBase = 75, animWalk = 91, animTurnAround = 107, animRightQuarter = 161,
              animLeftQuarter = 169;
// The arm state is added to these bases to get the slot: far without an object (2) gives 187 for
// one side and 195 for the other.
constexpr int animTurnOneSide = 185, animTurnOtherSide = 193;
constexpr int commandHeavyTurn = 65;

struct DirectState
{
    // Ticks during which the near pose cannot be entered; set to 33 when a turning animation is
    // chosen, so that the pose does not change in the middle of it.
    int turnHold = 0;
    bool nearPose = false;
    int armState = 0;
    // Ticks for which a standing unit keeps its base pose before a turning animation may start: 66
    // after a change of arm state, 16 after walking.
    int stateHold = 0;
    int idleTicks = 0;
    Vector3 lastDirection{1, 0, 0};
    // The heading a standing unit returns to while the arm stays within 45 degrees of its front.
    float rememberedHeading = 0;
};

DirectState state;
physics::VarnController *testController = nullptr;

physics::VarnController *controller()
{
    return testController != nullptr ? testController : physics::getVarnController();
}

// std::fmod keeps the sign of its argument, so negative results need the extra turn: -30 becomes
// 330, and 725 becomes 5.
float wrap360(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0 ? angle + 360.0f : angle;
}

// b - a in -180..180.
float angleFrom(float a, float b)
{
    // Takes the short way round: from 350 to 10 is 20, from 10 to 350 is -20. Exactly opposite
    // headings give +180.
    float d = wrap360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

// If the unit has no animation set or the set lacks the animation, this logs and leaves the unit's
// current animation as it is.
void playArmAnimation(Unit &unit, int animation)
{
    Logger *log = Logger::getInstance();
    AnimationSet *set = unit.getAnimationSet();
    if (set == nullptr)
    {
        log->warning("VarnUnitActor::actDirectVarnControls - Unit has null animation set.");
        return;
    }
    if (!set->isAnimationInSet(animation))
    {
        log->warning("VarnUnitActor::actDirectVarnControls - Requested anim not found in animation set.");
        log->debug("anim id number follows:");
        log->debug(std::to_string(animation));
        return;
    }
    set->animate(&unit, animation);
    Animator::setAnimationSpeedFactor(
        &unit, animation,
        set->isAnimationStaticFactor(animation) ? set->getAnimationStaticFactor(animation) : 1.0f);
}

} // namespace

void VarnUnitActor::resetDirectControlState()
{
    state = DirectState();
}

// Passing null goes back to the game's controller. resetDirectControlState does not touch this
// pointer.
void VarnUnitActor::setControllerForTests(physics::VarnController *varn)
{
    testController = varn;
}

// The caller receives a newly allocated Path. The goal's cell goes in first and the fixed point
// (0, 0) second; without a map both points are (0, 0).
Path *VarnUnitActor::solvePath(Unit &, const Vector3 &, Vector3 &goal, int)
{
    const GameMap *map = world->getMap();
    Path *path = new Path();
    path->addPoint(map != nullptr ? map->scaledToObstacleX(goal.x) : 0,
                   map != nullptr ? map->scaledToObstacleY(goal.z) : 0);
    path->addPoint(0, 0);
    return path;
}

// Both targets are set to where the unit stands before the path is dropped, so none of the three
// still leads elsewhere.
void VarnUnitActor::stopUnit(Unit &unit)
{
    unit.setWantedPosition(unit.getPosition());
    unit.setDestination(unit.getPosition());
    unit.setPath(nullptr);
}

// Chooses one source of movement per tick (stop delay, direct control or path following), then
// applies the resulting velocity and settles the unit on the ground or in the air. While an ani
// plays, the whole tick is skipped.
void VarnUnitActor::act(Unit &unit)
{
    if (unit.isAniPlaying())
        return;
    // Taken before anything moves the unit, because applyVelocity needs the position at the start
    // of the tick.
    const Vector3 tickStart = unit.getPosition();
    UnitActRecord record;
    bool hover = false;
    if (unit.isDestroyed())
    {
        actDestroyed(unit);
    }
    else
    {
        // A stop delay holds the unit still and suspends both kinds of control, while
        // regeneration, gravity and the ground test go on.
        if (unit.getStopDelay() > 0)
        {
            unit.setStopDelay(unit.getStopDelay() - 1);
            unit.setVelocity(Vector3());
        }
        else if (unit.isDirectControl())
        {
            actDirectVarnControls(unit);
        }
        else
        {
            bool moving = false, turning = false, turned = false;
            float wantedHeading = 0;
            // The order matters: path following sets moving, turning and the wanted heading,
            // turning works from these and sets turned, and walking reads the result.
            actPathFollowing(unit, moving, turning, wantedHeading);
            actTurning(unit, record, turning, wantedHeading, moving, turned);
            actWalk(unit, record, moving, false, false, false, false, turned, hover);
        }
        actRegeneration(unit);
    }
    const int corpseOption = world->getIntOption(OPTION_CORPSE_DISAPPEAR_TIME);
    // A wreck keeps its physics until its corpse time reaches the limit; option 0 means no limit.
    // The arithmetic is in integers: option 60 gives 60 * 1000 / 15 - 402 = 3598.
    if (!unit.isDestroyed() || corpseOption == 0 || unit.getCorpseTime() < corpseOption * 1000 / 15 - 402)
    {
        applyVelocity(unit, tickStart);
        actGravity(unit);
        actHover(unit, hover);
        const GameMap *map = world->getMap();
        const Vector3 &p = unit.getPosition();
        const float ground = map != nullptr ? map->getScaledHeightAt(p.x, p.z) : 0.0f;
        // A sticky unit that is on the ground keeps its contact even where the terrain drops away
        // below it. Others need to be at the terrain height, give or take 0.001, or below it.
        if ((unit.getUnitType()->getValues().sticky && unit.isOnGround()) || ground + 0.001f >= p.y)
            actGroundContact(unit);
        else
            actAirborne(unit, hover);
    }
    actPeriodicDamage(unit);
    // Under direct control the animation was already chosen by actDirectVarnControls, and the
    // record was not filled by turning or walking.
    if (!unit.isDirectControl())
        actAnimation(unit, record);
}

void VarnUnitActor::actDirectVarnControls(Unit &unit)
{
    physics::VarnController *varn = controller();
    if (varn == nullptr)
        return;
    const physics::VarnSettings &settings = varn->getSettings();
    const physics::VarnUnitSettings &walk = settings.unit;
    DirectState &s = state;

    // 1-3. Near or far, with hysteresis; idle while the arm rests.
    if (s.turnHold > 0)
        --s.turnHold;
    const Vector3 predicted = varn->getPredictedPosition(20);
    const float distance = unit.getPosition().getDistanceTo(predicted);
    // Between the two ranges the pose stays as it was. With a near range of 2 and a far range of
    // 3, a distance of 2.5 keeps either pose, so an arm hovering at one limit does not make it
    // flicker.
    if (distance > settings.controls.farPoseRange)
        s.nearPose = false;
    else if (distance < settings.controls.nearPoseRange && s.turnHold == 0)
        s.nearPose = true;
    s.idleTicks = varn->hasObject() || varn->isMoving() ? 0 : s.idleTicks + 1;

    // 4. The arm state and its base pose.
    int e =
        varn->hasObject() ? (s.nearPose ? armNearHolding : armFarHolding) : (s.nearPose ? armNear : armFar);
    // An active arm overrides the other four states, but nearPose is still tracked above and
    // applies again as soon as the arm is no longer active.
    if (varn->isActive())
        e = armActive;
    bool changed = false;
    if (e == s.armState)
    {
        if (s.stateHold > 0)
            --s.stateHold;
    }
    else
    {
        s.armState = e;
        changed = true;
        s.stateHold = 66;
    }

    // 5. Direction input: the four actions, or the stick while one is held.
    IUnitControlInput *input = getUnitControlInput();
    // Indexed directly by control code, so the four direction codes must stay consecutive and
    // below 5.
    bool actions[5] = {};
    bool any = false;
    for (int code = CONTROL_FORWARD; code <= CONTROL_RIGHT; ++code)
    {
        actions[code] = input != nullptr && input->isControlHeld(code, unit);
        any = any || actions[code];
    }
    bool moving = false;
    if (any)
    {
        Vector3 d;
        if (world->getIntOption(OPTION_VARN_MOUSE) != 0)
        {
            if (actions[CONTROL_FORWARD])
                d.z -= 1;
            if (actions[CONTROL_BACKWARD])
                d.z += 1;
            if (actions[CONTROL_LEFT])
                d.x += 1;
            if (actions[CONTROL_RIGHT])
                d.x -= 1;
        }
        else
        {
            int ax = 0, ay = 0, rx = 0, ry = 0, az = 0, rz = 0;
            input_get_joystick_axes(0, &ax, &ay, &rx, &ry, &az, &rz);
            d = Vector3(float(-ax), 0, float(ay));
        }
        // Opposite keys cancel to a zero vector, which cannot be normalised and counts as standing
        // still. Normalising also makes diagonals no faster and ignores how far the stick is
        // pushed.
        if (d.getLengthSquared() > 0)
        {
            s.lastDirection = d.getNormalized();
            moving = true;
        }
    }

    // 6. The direction in the camera's ground frame.
    Vector3 forward(0, 0, -1);
    Vector3 cameraPosition, cameraTarget;
    if (input != nullptr && input->getCameraFrame(cameraPosition, cameraTarget))
    {
        // This vector points from the target back to the camera, which is why the forward key
        // contributes -z: with the camera at z = 10 and the target at 0, it is (0, 0, 1) and
        // forward moves the unit along (0, 0, -1), away from the camera.
        const Vector3 f(cameraPosition.x - cameraTarget.x, 0, cameraPosition.z - cameraTarget.z);
        // A camera straight above its target has no ground direction, so the default stays.
        if (f.getLengthSquared() >= 0.0001f)
            forward = f.getNormalized();
    }
    const Vector3 right(forward.z, 0, -forward.x);
    const Vector3 w = right * s.lastDirection.x + forward * s.lastDirection.z;

    // 7. Walking.
    Vector3 velocity = unit.getVelocity();
    if (moving)
    {
        // Velocity is held per tick while the settings are per second, hence the division here and
        // in the limit.
        velocity += w * (walk.acceleration / TICKS_PER_SECOND);
        const float limit = (e == armActive ? walk.maxSpeedActive : walk.maxSpeed) / TICKS_PER_SECOND;
        if (velocity.getLength() > limit && limit >= 0)
            velocity = velocity.getNormalized() * limit;
    }
    // Friction also acts without input, which is what slows the unit down once the keys are
    // released.
    applyFriction(velocity, walk.friction * 15.0f);
    unit.setVelocity(velocity);

    // 8. Facing the arm, in quarter turns.
    const float heading = unit.getRotation().y;
    const float a = unit.getHeadingTo(predicted);
    float wanted = heading;
    enum class Turn
    {
        None,
        Right,
        Left,
        Around
    } turn = Turn::None;
    if (!walk.aimBone.empty())
    {
        if (!moving)
        {
            if (changed)
                s.rememberedHeading = a;
            wanted = s.rememberedHeading;
            const float step = e == armActive ? 10.0f : 45.0f;
            // Moves the wanted heading towards the arm in coarse steps instead of following it
            // exactly. With a remembered heading of 0 and the arm at 100, one step of 90 leaves
            // 10, which is within 55. The count of 36 guarantees that the loop ends.
            for (int i = 0; i < 36 && std::fabs(angleFrom(wanted, a)) > step + 10.0f; ++i)
                wanted = wrap360(wanted + (angleFrom(wanted, a) > 0 ? 2 * step : -2 * step));
            const float off = angleFrom(heading, a);
            // Once the arm is more than 45 degrees off the front, this replaces the stepped
            // heading: 60 off asks for a quarter turn, 150 off for a half turn.
            if (std::fabs(off) > 45.0f)
            {
                if (std::fabs(off) > 135.0f)
                    wanted = wrap360(heading + 180.0f), turn = Turn::Around;
                else if (off > 0)
                    wanted = wrap360(heading + 90.0f), turn = Turn::Right;
                else
                    wanted = wrap360(heading - 90.0f), turn = Turn::Left;
            }
            // An active arm is faced directly, at its present position rather than the predicted
            // one, whatever was chosen above.
            if (e == armActive)
                wanted = unit.getHeadingTo(varn->getPosition());
        }
        else
        {
            // A walking unit keeps its heading and remembers it, so it does not swing back to an
            // older one when it stops.
            s.rememberedHeading = heading;
            s.stateHold = 16;
        }
    }

    // 9. Turning without overshoot.
    float newHeading = heading;
    const float delta = angleFrom(heading, wanted);
    if (std::fabs(delta) > walk.turnAccuracy)
    {
        const float speed = walk.turnSpeed * (moving ? 0.7f : 1.0f) / TICKS_PER_SECOND;
        // The step is cut to the remaining angle: with a speed of 3 and 2 degrees to go, the unit
        // turns 2 and lands exactly on the wanted heading.
        newHeading = wrap360(heading + (delta > 0 ? std::min(speed, delta) : std::max(-speed, delta)));
    }
    const Vector3 rotation = unit.getRotation();
    unit.setRotation(rotation.x, newHeading, rotation.z);
    if (!walk.aimBone.empty())
    {
        // The bone covers what the body has not turned, so it needs the heading after this tick's
        // turn: arm at 100 and body at 30 give 70.
        const float boneAim = wrap360(a - newHeading);
        unit.setLastBoneAimDirection(boneAim);
        if (VisualObject *visual = unit.getVisualObject())
            visual->rotateBone(walk.aimBone.c_str(), boneAim, 0);
    }

    // 10. The animation of the arm state.
    int animation = e + animBase;
    if (moving)
    {
        animation = turn == Turn::Right    ? e + animRightQuarter
                    : turn == Turn::Left   ? e + animLeftQuarter
                    : turn == Turn::Around ? e + animTurnAround
                                           : e + animWalk;
    }
    else if (s.stateHold <= 0)
    {
        // Measured after the turn above, so the animation stops being chosen as soon as the body
        // is within 45 degrees of the arm.
        const float off = angleFrom(newHeading, a);
        const bool heavy =
            e == armFarHolding && input != nullptr && input->isControlHeld(commandHeavyTurn, unit);
        if (off > 45.0f)
        {
            animation = heavy ? 117 : e + animTurnOneSide;
            s.turnHold = 33;
        }
        else if (off < -45.0f)
        {
            animation = heavy ? 116 : e + animTurnOtherSide;
            s.turnHold = 33;
        }
    }
    playArmAnimation(unit, animation);
}

} // namespace game
