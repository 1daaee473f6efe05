// The rigid bodies that stand for units in the physics world: made at
// spawn, driven towards their unit every tick, warped when far off, pushing
// back on the unit, and deleted when the unit goes or its corpse lies still.
#pragma once
#include <string>

namespace physics
{
class GamePhysics;
}

namespace game
{

class Unit;
class UnitActor;

class UnitPhysics
{
  public:
    // handle: the unit's id for the bodies; durabilityType: the index of the
    // "unit" durability type. Whether it made a body.
    static bool createUnitPhysicsObject(Unit &unit, physics::GamePhysics *physics, int handle, bool fluidsEnabled,
                                        int durabilityType);
    static void deleteUnitPhysicsObject(Unit &unit);
    // actor: the unit's actor, for its footprint; tick halved for far units.
    static void updateUnitPhysicsObject(Unit &unit, UnitActor *actor, int tick);
    static void resetCounters();
    static int getActedCount();
    static int getWarpCount();
    static std::string getInfoText();
};

} // namespace game
