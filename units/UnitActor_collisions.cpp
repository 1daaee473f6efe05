// Keeping units apart, off blocked cells, sliding along blocked cells,
// re-routing when blocked and giving up when stuck.
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace game
{

namespace
{

// Area flag that marks the cells eligible for corner rounding; a cell without it is handled by
// undoing one axis of the move.
constexpr int AREA_TERRAIN_OBJECT = 0x800;

// The open corner of a blocked terrain-object cell. A cell whose
// terrain-object neighbours meet at one corner (one beside it in x, one in z)
// only blocks the half of it towards them, so a unit walks round the object's
// corner instead of stopping at the cell's square edge.
struct CornerCell
{
    int col = 0, row = 0;
    // The counted neighbours: +1 for the higher column or row, -1 for the
    // lower one, 0 for none (or for two, which leave no corner open).
    int xSide = 0, zSide = 0;
    // Counted neighbours among the four side cells. cornerCell turns a cell down at 3 or 4.
    int counted = 0;
    // World position of the cell's low edges and its extents. The size defaults of 1 keep the
    // divisions in side() defined until cornerCell fills them in.
    float lowX = 0, lowZ = 0, sizeX = 1, sizeZ = 1;

    // Signed side of the diagonal: above 0 in the blocked half.
    float side(const Vector3 &p) const
    {
        // Measures from the cell's centre in cell fractions. With both sides +1, a point three
        // quarters along both axes gives 0.25 + 0.25 = 0.5 (blocked half), the centre gives 0, and
        // one quarter along gives -0.5.
        return float(xSide) * ((p.x - lowX) / sizeX - 0.5f) + float(zSide) * ((p.z - lowZ) / sizeZ - 0.5f);
    }
    bool hasCorner() const { return xSide != 0 && zSide != 0; }
    // Rounding counts as done for a wall end (one neighbour) and a corner.
    bool roundsAlone() const { return counted == 1 || hasCorner(); }
};

bool blocksOthers(const Unit &u)
{
    // A wreck goes on pushing others only if its type has blockifdestroyed.
    return !u.isDestroyed() || u.getUnitType()->getValues().blockifdestroyed;
}

// Moves the unit off every unit from the iterator that is at least its size.
void separate(Unit &unit, IUnitListIterator *it, float qx, int r, bool onlyPushers)
{
    const UnitTypeValues &own = unit.getUnitType()->getValues();
    // Pushes add up in this copy, so a later unit is measured against the already shifted
    // position; the unit itself is written once, after the loop.
    Vector3 position = unit.getPosition();
    while (it->iterateAvailable())
    {
        Unit *u = it->iterateNext();
        if (u == nullptr || u == &unit || u->getUnitType() == nullptr)
            continue;
        const UnitTypeValues &w = u->getUnitType()->getValues();
        // Of two units of different size only the smaller gives way. With equal sizes, whichever
        // unit this is called for yields to the other.
        if (!u->isObstacleEnabled() || !u->isActive() || !blocksOthers(*u) || w.lineblock || w.blockradius <= 1 ||
            w.size < own.size || (onlyPushers && !w.pushplayer))
            continue;
        const Vector3 d(u->getPosition().x - position.x, 0.0f, u->getPosition().z - position.z);
        // Units at the same spot give no direction to push in, and the division by length below
        // would be by zero.
        if (std::fabs(d.x) <= 0.001f && std::fabs(d.z) <= 0.001f)
            continue;
        // Both radii count in steps of qx beyond the first. With qx 0.5, blockradius 3 and r 2,
        // reach is 1.0 + 0.5 = 1.5, so a unit at distance 1 is moved 0.5 away.
        const float reach = qx * float(w.blockradius - 1) + qx * float(r - 1);
        const float length = d.getLength();
        if (reach * reach > length * length)
        {
            position.x -= d.x / length * (reach - length);
            position.z -= d.z / length * (reach - length);
        }
    }
    // Takes ownership of the iterator, so callers must hand over a fresh one and not touch it
    // afterwards.
    delete it;
    unit.setPosition(position);
}

} // namespace

// Runs the tick's collision steps in a fixed order: away from units, away from blocked cells, the
// cell test against tickStart, then the stuck test. Each step reads the position the one before it
// wrote to the unit.
void UnitActor::actCollisions(Unit &unit, UnitActRecord &record, const Vector3 &tickStart)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    GameMap *map = world->getMap();
    const int r = v.collisioncheckradius;
    // Radii and probes count in quarters of the map scale.
    const float qx = map->getScaleX() * 0.25f;
    const float qz = map->getScaleY() * 0.25f;
    const bool alive = !unit.isDestroyed();
    UnitList *units = world->getUnits();
    if (units != nullptr && r > 0 && (alive || v.blockifdestroyed) && unit.isCollisionCheck())
        separate(unit, units->getNearbyOwnedUnits(unit.getOwner(), unit.getPosition(), 10.0f), qx, r, false);
    // A directly controlled unit gets a second pass with a practically unlimited radius, in which
    // only types with pushplayer set move it.
    if (units != nullptr && r > 0 && unit.isDirectControl() && !v.mechcontrols)
        separate(unit, units->getNearbyAllUnits(unit.getPosition(), 1.0e9f), qx, r, true);
    // A radius of 0 or less also skips the position history and the stuck test below.
    if (r <= 0)
        return;

    if (r > 1 && alive && unit.isCollisionCheck() && !v.mechcontrols)
    {
        // The unit's own obstacle must be gone while probing, or its footprint would read as
        // blocked cells and push it.
        removeUnitObstacle(unit);
        const Vector3 position = unit.getPosition();
        const int n = r - 1;
        Vector3 push;
        for (int i = -n; i <= n; i++)
            for (int j = -n; j <= n; j++)
            {
                // Leaving out the centre and the four corners makes the square roughly round: with
                // n = 2, 20 of 25 points are probed.
                if ((i == 0 && j == 0) || (std::abs(i) == n && std::abs(j) == n))
                    continue;
                const float x = position.x + qx * float(j), z = position.z + qz * float(i);
                if (!world->isBlockedAtHeight(x, z, map->getScaledHeightAt(x, z)))
                    continue;
                // Each blocked probe pushes a fifth of a step the other way, and opposite probes
                // cancel. For n = 2, a wall under the column j = 2 hits three probes and pushes
                // 0.6 of a step towards lower x.
                if (j < 0)
                    push.x += 0.2f * qx;
                else if (j > 0)
                    push.x -= 0.2f * qx;
                if (i < 0)
                    push.z += 0.2f * qz;
                else if (i > 0)
                    push.z -= 0.2f * qz;
            }
        // Put back before the position changes, so removal and re-adding happen at the same place;
        // actObstacleCollision then moves it to the new cell.
        addUnitObstacle(unit);
        unit.setPosition(position + push);
    }

    actObstacleCollision(unit, record, tickStart);

    // Recorded after all corrections, so a unit that walks but keeps being put back shows up as
    // not getting anywhere.
    unit.recordPositionHistory(unit.getPosition(), tickStart);
    if (!unit.hasMovedFurtherThan(0.5f) && unit.hasKeptMoving())
    {
        // Making the present spot both destination and wanted position leaves no order that would
        // send the unit on.
        unit.setPath(nullptr);
        unit.setDestination(unit.getPosition());
        unit.setWantedPosition(unit.getPosition());
        world->requestCombatWindowUpdate(unit.getOwner());
        endJump(unit);
    }
}

// Tests the cell the unit has reached against the one at p0, its place at the start of the tick. A
// free cell keeps the move; otherwise the corner is rounded, one axis is undone, or the unit
// returns to p0. The blocked count then decides about a new route or giving up.
void UnitActor::actObstacleCollision(Unit &unit, UnitActRecord &record, const Vector3 &p0)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    GameMap *map = world->getMap();
    Vector3 p = unit.getPosition();
    Vector3 velocity = unit.getVelocity();
    const int col = map->scaledToObstacleX(p.x), row = map->scaledToObstacleY(p.z);
    const int col0 = map->scaledToObstacleX(p0.x), row0 = map->scaledToObstacleY(p0.z);
    // Done before the blocked tests, so the unit's own share already lies in the new cell.
    // Whenever p changes cell further down, the obstacle has to be moved again.
    moveUnitObstacle(unit, col, row);
    const int w = map->getObstacleSizeX(), h = map->getObstacleSizeY();
    // In the outermost ring of cells the position and both tick counters stay as they are.
    if (col < 1 || row < 1 || col >= w - 1 || row >= h - 1)
        return;

    const bool painted = unit.isFootprintPainted();
    const int ownCount = painted ? 1 : 0;
    const float ownHeight = painted ? 2.0f : 0.0f;
    const bool ownCountsInNew = v.blockradius > 1;
    // Blocked at height y for the unit, counting its own share of the cell.
    auto blockedAt = [&](int c, int rr, float y, bool withOwn) {
        const int count = withOwn ? ownCount : 0;
        const float height = withOwn ? ownHeight : 0.0f;
        // The 0.02 lets a unit stand level with an obstacle's top. With its own painted share
        // included, more than one obstacle must reach above y + 2.02 to block.
        return world->countObstaclesAboveHeight(c, rr, y + height + 0.02f) > count;
    };
    // One world unit expressed in raw map heights: a height scale of 0.25 gives a limit of 4.
    const int stepLimit = int(1.0f / map->getScaleHeight());
    auto stepTooHigh = [&](int fromCol, int fromRow, int toCol, int toRow) {
        if (!unit.isDirectControl())
            return false;
        // Two obstacle cells share one height cell along each axis, so columns 10 and 11 both read
        // height 5 and a step shows only between such pairs.
        return std::abs(map->getObstacleHeightAt(fromCol / 2, fromRow / 2) - map->getObstacleHeightAt(toCol / 2, toRow / 2)) >
               stepLimit;
    };
    const bool stepHigh = stepTooHigh(col0, row0, col, row);
    const bool newBlocked = blockedAt(col, row, p.y, ownCountsInNew);

    if (v.flying || !unit.isCollisionCheck() || (!newBlocked && !stepHigh))
    {
        // The blocked count is forgotten only after more than 13 free ticks, so a unit that keeps
        // bumping with short gaps still gets to the re-route and the give-up.
        if (unit.getFreeTicks() > 13)
            unit.resetBlockedTicks();
        else
            unit.increaseFreeTicks();
        unit.setPosition(p);
        return;
    }

    // A wreck that sank into an obstacle gets just its old height back and keeps its x and z.
    if (unit.isDestroyed() && p0.y > p.y && !blockedAt(col, row, p0.y, ownCountsInNew) && !stepHigh)
        p.y = p0.y;
    else
    {
        // Chooses the axis to undo: true restores x, false restores z. The other axis keeps its
        // movement, which makes the unit slide along the obstacle.
        bool xStep;
        if (std::abs(col - col0) == 1 && row == row0)
            xStep = true;
        else if (std::abs(row - row0) == 1 && col == col0)
            xStep = false;
        else
            // Diagonal: when the z movement alone is free, undo the x part.
            xStep = !blockedAt(col0, row, p.y, true);
        bool rounded = false;
        if (unit.isDirectControl() && !stepHigh)
        {
            // A corner cell: blocked, a terrain object, more than one cell
            // inside the grid, and three or fewer blocked terrain-object
            // neighbours.
            auto cornerCell = [&](int c, int rr, CornerCell &cell) {
                if (c < 2 || rr < 2 || c >= w - 2 || rr >= h - 2 || !map->isAreaAnySet(c, rr, AREA_TERRAIN_OBJECT) ||
                    !blockedAt(c, rr, p.y, c == col0 && rr == row0 ? true : ownCountsInNew))
                    return false;
                auto counts = [&](int nc, int nr) {
                    // Neighbours are tested from height 0 and without the unit's own share, so the
                    // corner's shape does not depend on how high the unit stands.
                    return blockedAt(nc, nr, 0.0f, false) && map->isAreaAnySet(nc, nr, AREA_TERRAIN_OBJECT);
                };
                const bool low[2] = {counts(c - 1, rr), counts(c, rr - 1)};
                const bool high[2] = {counts(c + 1, rr), counts(c, rr + 1)};
                cell.col = c;
                cell.row = rr;
                cell.counted = int(low[0]) + int(low[1]) + int(high[0]) + int(high[1]);
                // Only cells with at most two counted neighbours go on to rounding.
                if (cell.counted >= 3)
                    return false;
                // Opposite neighbours that are both counted, or both not, cancel to 0. Counted
                // cells at c + 1 and rr - 1 give xSide 1 and zSide -1.
                cell.xSide = low[0] == high[0] ? 0 : (high[0] ? 1 : -1);
                cell.zSide = low[1] == high[1] ? 0 : (high[1] ? 1 : -1);
                const GameMapSizes &sizes = map->getSizes();
                cell.sizeX = sizes.obstacleCellSizeX;
                cell.sizeZ = sizes.obstacleCellSizeY;
                cell.lowX = map->obstacleToScaledX(c) - 0.5f * cell.sizeX;
                cell.lowZ = map->obstacleToScaledY(rr) - 0.5f * cell.sizeZ;
                return true;
            };
            // Back onto the diagonal through the cell's centre when the unit
            // crossed it into the blocked half during the tick.
            auto roundOff = [&](const CornerCell &cell) {
                // A unit that began the tick in the blocked half is left alone here, as it crossed
                // no diagonal.
                if (!cell.hasCorner() || cell.side(p) <= 0.0f || cell.side(p0) > 0.0f)
                    return false;
                // Steps along the gradient of side() until side() is 0. With cell sizes 1, both
                // sides +1 and side(p) = 0.2, k is 0.1 and each coordinate drops by 0.1.
                const float gx = float(cell.xSide) / cell.sizeX, gz = float(cell.zSide) / cell.sizeZ;
                const float k = cell.side(p) / (gx * gx + gz * gz);
                p.x -= k * gx;
                p.z -= k * gz;
                velocity = velocity * 0.75f;
                return true;
            };
            CornerCell cell;
            bool movedInNew = false;
            if (cornerCell(col, row, cell))
            {
                movedInNew = roundOff(cell);
                // Set even if roundOff left p alone: a unit in the open half, or at a wall end,
                // keeps its whole move.
                rounded = cell.roundsAlone();
            }
            const bool oneAxis = (col != col0) != (row != row0);
            if (oneAxis && cornerCell(col0, row0, cell))
            {
                // The corner towards both higher neighbours waits for the new
                // cell's rounding.
                const bool first = cell.xSide > 0 && cell.zSide > 0;
                if ((!first || !movedInNew) && roundOff(cell))
                    rounded = true;
            }
        }
        if (!rounded)
        {
            if (xStep)
            {
                p.x = p0.x;
                if (std::fabs(p.y - p0.y) > 1.0f)
                    p.y = p0.y;
                // Only the blocked axis loses all its speed; the rest is damped by a quarter per
                // blocked tick.
                velocity = Vector3(0.0f, velocity.y * 0.75f, velocity.z * 0.75f);
            }
            else
            {
                p.z = p0.z;
                if (std::fabs(p.y - p0.y) > 1.0f)
                    p.y = p0.y;
                velocity = Vector3(velocity.x * 0.75f, velocity.y * 0.75f, 0.0f);
            }
        }
        // The correction may have changed the cell, so it is looked up again before the result is
        // accepted.
        const int rc = map->scaledToObstacleX(p.x), rr = map->scaledToObstacleY(p.z);
        const bool inOld = rc == col0 && rr == row0;
        // A rounded position may lie in a blocked terrain-object cell, since its open half is
        // walkable; the step limit holds even then.
        const bool accepted = ((rounded && map->isAreaAnySet(rc, rr, AREA_TERRAIN_OBJECT)) ||
                               !blockedAt(rc, rr, p.y, inOld ? true : ownCountsInNew)) &&
                              !stepTooHigh(col0, row0, rc, rr);
        if (accepted)
            moveUnitObstacle(unit, rc, rr);
        else
        {
            // The corrected spot is no good either, so the whole move is dropped along with the
            // horizontal speed.
            p = p0;
            velocity = Vector3(0.0f, velocity.y * 0.75f, 0.0f);
            moveUnitObstacle(unit, col0, row0);
        }
    }

    if (unit.getBlockedTicks() > 499)
    {
        unit.resetBlockedTicks();
        unit.setPath(nullptr);
        unit.setDestination(p);
        unit.setWantedPosition(p);
        world->requestCombatWindowUpdate(unit.getOwner());
    }
    else
    {
        unit.increaseBlockedTicks();
        unit.resetFreeTicks();
        const int blocked = unit.getBlockedTicks();
        // The count rises by one per blocked tick, so each of the two values is met once in a run.
        if ((blocked == 166 || blocked == 333) && unit.isCollisionCheck())
        {
            if (unit.isRushing() || unit.isFollowPlayer())
                unit.setApproachDistance(5.0f);
            if (!unit.isDirectControl())
            {
                // The corrected state must be on the unit before setPathTo is given it, or the
                // route would be asked for from the spot just rejected.
                unit.setPosition(p);
                unit.setVelocity(velocity);
                setPathTo(unit, unit.getDestination());
                world->requestCombatWindowUpdate(unit.getOwner());
            }
        }
        // Comparing with exactly 0 works because undone coordinates are copied from p0. Beyond 200
        // blocked ticks, creeping at under 1.2 units a second on both axes counts as standing too.
        const float dx = std::fabs(p.x - p0.x), dz = std::fabs(p.z - p0.z);
        if (!unit.isDestroyed() && unit.getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS &&
            ((dx == 0.0f && dz == 0.0f) || (blocked > 200 && dx < 1.2f / TICKS_PER_SECOND && dz < 1.2f / TICKS_PER_SECOND)))
        {
            record.standRequest = true;
            record.moveRequest = false;
        }
        endJump(unit);
    }
    unit.setPosition(p);
    unit.setVelocity(velocity);
}

} // namespace game
