// The actor of the grabbing-arm units ("VarnUnit"): under direct control
// the unit walks by the player's direction relative to the camera, faces
// its arm and takes its animation from the arm's state; otherwise it
// follows paths like any unit, but leaves no footprint.
#pragma once
#include "units/UnitActor.h"

namespace physics
{
class VarnController;
}

namespace game
{

class VarnUnitActor final : public UnitActor
{
  public:
    explicit VarnUnitActor(IUnitWorld *world) : UnitActor(world) {}
    void act(Unit &unit) override;
    // Searches nothing: a placeholder point and the goal.
    Path *solvePath(Unit &unit, const Vector3 &start, Vector3 &goal, int searchDepth) override;
    void stopUnit(Unit &unit) override;
    void addUnitObstacle(Unit &) override {}
    void removeUnitObstacle(Unit &) override {}
    void moveUnitObstacle(Unit &, int, int) override {}
    // One tick of a directly controlled Varn unit; its state between ticks
    // is process-wide (one player-steered Varn unit).
    void actDirectVarnControls(Unit &unit);
    // Forgets the state between ticks (a new mission, tests).
    static void resetDirectControlState();
    // The controller the actor reads; the game's one unless a test sets one.
    static void setControllerForTests(physics::VarnController *controller);
};

} // namespace game
