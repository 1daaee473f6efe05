// What a directly steered unit reads each tick: the player's held controls
// through the game interface, or the input record of the unit's own
// scripted control.
#pragma once
#include "core/Vector.h"

namespace game
{

class Unit;

// Control codes a player's unit asks for.
enum UnitControlCode
{
    CONTROL_FORWARD = 1,
    CONTROL_BACKWARD = 2,
    CONTROL_LEFT = 3,
    CONTROL_RIGHT = 4,
    CONTROL_FIRE = 5,
    CONTROL_TURN_LEFT = 6,
    CONTROL_TURN_RIGHT = 7,
    CONTROL_FIRE_SECONDARY = 8,
    CONTROL_JUMP = 9,
    CONTROL_FIRE_SECOND_WEAPON = 10,
};

// Direct control types of a unit.
inline constexpr int DIRECT_CONTROL_SCRIPTED = 1;
inline constexpr int DIRECT_CONTROL_PLAYER = 2;

// The players' side, installed by the game over its interface; tests install
// a recording one. Without one a player's unit stands still.
class IUnitControlInput
{
  public:
    virtual ~IUnitControlInput() = default;
    // Whether the player who steers the unit holds the control of the code;
    // false for a unit no player steers.
    virtual bool isControlHeld(int code, Unit &unit) = 0;
    // The fire controls the unit used this tick.
    virtual void setFiresPreviously(Unit &unit, bool primary, bool secondary) = 0;
    // The owner is the local player and looks through the unit's eyes.
    virtual bool isFirstPersonView(int owner) const = 0;
    // The local player's fire mode is on.
    virtual bool isFireMode(int owner) const = 0;
    // The game camera's angle in degrees; moves and aims count from
    // 270 - this angle.
    virtual float getCameraAngle() const = 0;
    // The Gui text of the locale key, when there is one, in the combat
    // window's message area.
    virtual void showCombatMessage(const char *localeKey) = 0;
    // The game camera's position and target; false without a camera.
    virtual bool getCameraFrame(Vector3 &position, Vector3 &target) const
    {
        (void)position;
        (void)target;
        return false;
    }
    // What lies under the player's pointer: a unit, or the ground point
    // raised by the aim height offset.
    struct PointerTarget
    {
        bool valid = false;
        Vector3 position;
        Unit *unit = nullptr;
    };
    virtual PointerTarget getPointerTarget(int player) const
    {
        (void)player;
        return PointerTarget();
    }
    // The unit the player steers in first person, or null.
    virtual Unit *getFirstPersonUnit(int player) const
    {
        (void)player;
        return nullptr;
    }
};

void setUnitControlInput(IUnitControlInput *input);
IUnitControlInput *getUnitControlInput();

// The input record of a unit's own direct control: actions 1..10 by the
// codes above (0 unused) and the point it aims at.
struct UnitDirectControlInput
{
    bool actions[11] = {};
    Vector3 aimPoint;
};

// A controller a unit of direct control type 1 holds and owns.
class IUnitDirectControl
{
  public:
    virtual ~IUnitDirectControl() = default;
    virtual void run(UnitDirectControlInput &input) = 0;
    virtual const char *getTypeName() const = 0;
};

} // namespace game
