/*
 * Turns one order for a group into separate orders for its units. A move gives each unit a point
 * on its own side of the destination, refines it on the obstacle grid when there are several units
 * or the destination is blocked, shifts it towards a close wall and hands it to the unit's actor.
 * The units are served in list order and share givenCells, so earlier ones get the first choice of
 * cells and later ones are pushed aside. Aiming goes through prepareTarget, which selects the
 * weapons before a target is set.
 */
#include "units/GroupOrders.h"

#include "core/GameOptionIds.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"

#include <cmath>

namespace game
{

namespace
{
constexpr int REFINE_REACH = 8;
// Higher than the cost of a cell for any ordinary group, so the first cell inside the map replaces
// it.
constexpr long long START_COST = 99980001;
} // namespace

// The window is half open: with radius 10 it holds offsets -10 to 9, and offset 10 counts as
// unreachable, like everything else outside.
bool GroupOrders::Window::isReachable(int dx, int dy) const
{
    if (dx < -radius || dx >= radius || dy < -radius || dy >= radius)
        return false;
    return reachable[size_t(dx + radius) + size_t(dy + radius) * size_t(2 * radius)] == 2;
}

// Flood fill in four directions from the centre cell. Only paths inside the window count, so a
// cell that needs a detour outside it stays unreached. If the centre is a wall, the first visit
// returns at once and no cell is reachable.
GroupOrders::Window GroupOrders::buildWindow(int col, int row, int radius) const
{
    Window w;
    w.col = col;
    w.row = row;
    w.radius = radius;
    const int side = 2 * radius;
    w.reachable.assign(size_t(side) * size_t(side), 0);
    const GameMap *map = world->getMap();
    // 1 wall, 0 free, 2 reached.
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
        {
            const int c = col - radius + x, r = row - radius + y;
            const bool wall = !map->isInsideObstacleMap(c, r) || world->getObstacleAboveHeight(c, r, 0.0f) != 0;
            w.reachable[size_t(x) + size_t(y) * size_t(side)] = wall ? 1 : 0;
        }
    std::vector<std::pair<int, int>> open;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= side || y >= side)
            return;
        unsigned char &cell = w.reachable[size_t(x) + size_t(y) * size_t(side)];
        if (cell != 0)
            return;
        // Marked when pushed, not when popped, so a cell enters the stack once at most.
        cell = 2;
        open.emplace_back(x, y);
    };
    visit(radius, radius);
    while (!open.empty())
    {
        // Copied out before the pop, since the visits below push onto the same vector.
        const auto [x, y] = open.back();
        open.pop_back();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return w;
}

bool GroupOrders::isBlocked(const Vector3 &point) const { return world->isBlockedAtHeight(point.x, point.z, 0.0f); }

Vector3 GroupOrders::chooseFormationPoint(const Unit &unit, const Vector3 &centre, const Vector3 &destination,
                                          int unitCount) const
{
    const GameMap *map = world->getMap();
    Vector3 s(unit.getPosition().x - centre.x, 0.0f, unit.getPosition().z - centre.z);
    const float length = std::sqrt(s.x * s.x + s.z * s.z);
    if (length > 0.01f)
        s = Vector3(s.x / length, 0.0f, s.z / length);
    const float k0 = unitCount >= 2 ? 0.2f * float(unitCount) + 0.5f : 0.0f;
    const float k1 = unitCount >= 2 ? 0.2f * float(unitCount) + 3.0f : 1.0f;
    Vector3 t = destination;
    bool found = false;
    // Counted in tenths so that the steps do not drift.
    for (int step = 0;; step++)
    {
        const float k = k0 + float(step) * 0.1f;
        if (k > k1 + 0.0001f || k > length)
            break;
        const Vector3 candidate(destination.x + k * s.x, destination.y, destination.z + k * s.z);
        if (!map->isInsideScaledBounds(candidate.x, candidate.z))
            continue;
        if (!isBlocked(candidate))
        {
            t = candidate;
            found = true;
        }
        else if (found)
            break;
    }
    return t;
}

// Picks the cheapest cell within REFINE_REACH of the point and records it in givenCells for the
// units that follow. Equal costs keep the cell scanned first.
Vector3 GroupOrders::refineOnGrid(const Unit &unit, const Vector3 &point, const void *building,
                                  const Window &window)
{
    const GameMap *map = world->getMap();
    const CoverMap *cover = map->getCoverMap();
    const int w = map->scaledToObstacleX(point.x), v = map->scaledToObstacleY(point.z);
    const int ux = map->scaledToObstacleX(unit.getPosition().x), uy = map->scaledToObstacleY(unit.getPosition().z);
    // Without a known enemy the threat is assumed ahead, the unit's cell mirrored across the
    // point: from column 10 to column 30 it is column 50.
    int rx = 2 * w - ux, ry = 2 * v - uy;
    const Unit *facing = unit.getTargeting().getTargetUnit();
    if (facing == nullptr)
        facing = unit.getSeenEnemy();
    if (facing != nullptr)
    {
        rx = map->scaledToObstacleX(facing->getPosition().x);
        ry = map->scaledToObstacleY(facing->getPosition().z);
    }
    long long best = START_COST;
    int bestCol = w, bestRow = v;
    for (int j = v - REFINE_REACH; j <= v + REFINE_REACH; j++)
        for (int i = w - REFINE_REACH; i <= w + REFINE_REACH; i++)
        {
            if (!map->isInsideObstacleMap(i, j))
                continue;
            const long long dx = i - w, dy = j - v;
            const bool covered = cover != nullptr && cover->isCoveredFrom(i, j, rx, ry);
            // Cover is worth a short walk: a covered cell 5 away costs 25 and beats the uncovered
            // point itself at 36, while one 7 away costs 49 and loses.
            long long cost = covered ? dx * dx + dy * dy : 4 * (dx * dx + dy * dy) + 36;
            for (const auto &[gx, gy] : givenCells)
            {
                if (cost >= best)
                    break;
                const int ax = std::abs(gx - i), ay = std::abs(gy - j);
                if (ax > 2 || ay > 2)
                    continue;
                // Keeps units apart: 36 for a cell already given, 16 beside it, 4 at two cells.
                cost += ax == 0 && ay == 0 ? 36 : (ax <= 1 && ay <= 1 ? 16 : 4);
            }
            // The additions from here on are penalties, not bans, so some cell is still chosen
            // when all are bad. Distance and cover alone come to at most 4 * 128 + 36 = 548, less
            // than any of them. Each lookup is skipped once the cost can no longer win.
            if (cost < best && world->getBuildingAt(i, j) != building)
                cost += 1600;
            if (cost < best && !window.isReachable(i - window.col, j - window.row))
                cost += 900;
            if (cost < best && isBlocked(Vector3(map->obstacleToScaledX(i), 0.0f, map->obstacleToScaledY(j))))
                cost += 10000;
            if (cost < best)
            {
                best = cost;
                bestCol = i;
                bestRow = j;
            }
        }
    givenCells.emplace_back(bestCol, bestRow);
    return Vector3(map->obstacleToScaledX(bestCol), point.y, map->obstacleToScaledY(bestRow));
}

// Probes rings of 0.1 to 0.9 in four directions and stops 0.1 short of the first blocked spot: a
// wall met at 0.4 shifts the point by 0.3. With no wall in reach the point stays.
Vector3 GroupOrders::snapToWall(const Vector3 &point) const
{
    static const float directions[4][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
    for (int k = 1; k <= 9; k++)
        for (const auto &d : directions)
        {
            const float reach = float(k) / 10.0f;
            if (isBlocked(Vector3(point.x + d[0] * reach, 0.0f, point.z + d[1] * reach)))
            {
                const float back = reach - 0.1f;
                return Vector3(point.x + d[0] * back, point.y, point.z + d[1] * back);
            }
        }
    return point;
}

void GroupOrders::moveToPosition(const std::vector<Unit *> &units, const Vector3 &destination, int mode)
{
    if (world == nullptr || world->getMap() == nullptr || units.empty())
        return;
    const GameMap *map = world->getMap();
    const int n = int(units.size());
    Vector3 centre;
    for (const Unit *u : units)
    {
        centre.x += u->getPosition().x / float(n);
        centre.z += u->getPosition().z / float(n);
    }
    const bool blocked = isBlocked(destination);
    // A single unit sent to a free spot skips the grid and is at most shifted to a wall.
    const bool refine = n >= 2 || blocked;
    givenCells.clear();
    Window window;
    const void *building = nullptr;
    if (refine)
    {
        const int e = map->scaledToObstacleX(destination.x), f = map->scaledToObstacleY(destination.z);
        building = world->getBuildingAt(e, f);
        int wc = e, wr = f;
        // A blocked destination may lie in a wall that belongs to no building itself, so the cells
        // two away are asked as well.
        if (blocked && building == nullptr)
        {
            const int tries[4][2] = {{e + 2, f}, {e - 2, f}, {e, f + 2}, {e, f - 2}};
            for (const auto &t : tries)
                if (map->isInsideObstacleMap(t[0], t[1]) && world->getBuildingAt(t[0], t[1]) != nullptr)
                {
                    building = world->getBuildingAt(t[0], t[1]);
                    wc = e;
                    wr = f - 2;
                    break;
                }
        }
        window = buildWindow(wc, wr, building != nullptr ? 10 : 14);
    }
    for (Unit *u : units)
    {
        Vector3 t = chooseFormationPoint(*u, centre, destination, n);
        if (refine)
            t = refineOnGrid(*u, t, building, window);
        // Comes after the refinement, which would otherwise replace the shifted point by a cell
        // position.
        t = snapToWall(t);
        if (UnitActor *actor = getUnitActorForUnit(u))
            actor->setPathTo(*u, Vector3(t.x, 0.0f, t.z));
        switch (mode)
        {
        case MOVE_RUN:
            // Running and sneaking depend on the unit's own values: without a running value the
            // speed is that of a normal move, and without a stealth value the sneak order acts as
            // a normal move.
            u->setSpeed(u->getRunningValue() >= 1 ? UNIT_SPEED_SPRINT : UNIT_SPEED_FAST);
            u->setGroupOrderFlag(false);
            u->setMode(3);
            break;
        case MOVE_SNEAK:
            u->setSpeed(UNIT_SPEED_FAST);
            u->setGroupOrderFlag(u->getStealthValue() >= 1);
            u->setMode(u->getStealthValue() >= 1 ? 3 : 2);
            break;
        default:
            u->setSpeed(UNIT_SPEED_FAST);
            u->setGroupOrderFlag(false);
            u->setMode(2);
            break;
        }
    }
}

// The stop comes before the weapon check, so with the option on a unit without a fitting weapon
// halts too. False means its target must be left as it was.
bool GroupOrders::prepareTarget(Unit &unit, int weaponMode) const
{
    if (world != nullptr && world->getIntOption(OPTION_TARGETING_STOPS) != 0)
        if (UnitActor *actor = getUnitActorForUnit(&unit))
            actor->stopUnit(unit);
    if (!unit.hasWeaponOfKind(weaponMode))
        return false;
    unit.selectWeaponsOfKind(weaponMode);
    return true;
}

void GroupOrders::targetPosition(const std::vector<Unit *> &units, const Vector3 &position, int weaponMode)
{
    for (Unit *u : units)
    {
        if (!prepareTarget(*u, weaponMode))
            continue;
        if (world != nullptr && world->getIntOption(OPTION_TARGET_BASED_WEAPON_CHOOSE) != 0 && weaponMode != 0 &&
            weaponMode != 1)
            u->deactivateAntiVehicleWeapons();
        u->getTargeting().setTargetPosition(position);
    }
}

void GroupOrders::targetUnit(const std::vector<Unit *> &units, Unit *target, int weaponMode)
{
    for (Unit *u : units)
    {
        if (!prepareTarget(*u, weaponMode))
            continue;
        // A missing target is treated like one that is no vehicle.
        if (world != nullptr && world->getIntOption(OPTION_TARGET_BASED_WEAPON_CHOOSE) != 0 && weaponMode != 0 &&
            weaponMode != 1 && (target == nullptr || !target->getUnitType()->getValues().vehicle))
            u->deactivateAntiVehicleWeapons();
        // The target may itself be in the group; it then drops its target instead of aiming at
        // itself.
        if (target == u)
            u->getTargeting().clearTarget();
        else
            u->getTargeting().setTargetUnit(target);
    }
}

void GroupOrders::clearTargets(const std::vector<Unit *> &units)
{
    for (Unit *u : units)
        u->getTargeting().clearTarget();
}

void GroupOrders::stopUnits(const std::vector<Unit *> &units)
{
    for (Unit *u : units)
        if (UnitActor *actor = getUnitActorForUnit(u))
            actor->stopUnit(*u);
}

} // namespace game
