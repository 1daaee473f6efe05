// Orders for a group of selected units: move to a point keeping the group's
// shape and preferring covered, reachable cells; aim at a position or a
// unit; clear targets; stop.
#pragma once
#include "core/Vector.h"

#include <utility>
#include <vector>

namespace game
{

class IUnitWorld;
class Unit;

class GroupOrders
{
  public:
    // Move modes of the combat window.
    enum MoveMode
    {
        MOVE_NORMAL = 0,
        MOVE_RUN = 1,
        MOVE_SNEAK = 2,
    };

    explicit GroupOrders(IUnitWorld *world) : world(world) {}
    // The world of the running combat (its map and obstacles).
    void setWorld(IUnitWorld *value) { world = value; }

    void moveToPosition(const std::vector<Unit *> &units, const Vector3 &destination, int mode);
    void targetPosition(const std::vector<Unit *> &units, const Vector3 &position, int weaponMode);
    void targetUnit(const std::vector<Unit *> &units, Unit *target, int weaponMode);
    void clearTargets(const std::vector<Unit *> &units);
    void stopUnits(const std::vector<Unit *> &units);

    // The formation point of one unit before the grid refinement: along its
    // side of the group from the destination, the last free candidate.
    Vector3 chooseFormationPoint(const Unit &unit, const Vector3 &centre, const Vector3 &destination,
                                 int unitCount) const;

  private:
    struct Window
    {
        int col = 0, row = 0, radius = 0;
        std::vector<unsigned char> reachable;
        bool isReachable(int dx, int dy) const;
    };
    Window buildWindow(int col, int row, int radius) const;
    bool isBlocked(const Vector3 &point) const;
    // The building is the destination's (null outside buildings).
    Vector3 refineOnGrid(const Unit &unit, const Vector3 &point, const void *building, const Window &window);
    Vector3 snapToWall(const Vector3 &point) const;
    bool prepareTarget(Unit &unit, int weaponMode) const;

    IUnitWorld *world;
    std::vector<std::pair<int, int>> givenCells;
};

} // namespace game
