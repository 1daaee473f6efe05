// The armor actor on a flat fixture map: walking a route, turning, body
// motion, sliding along blocked cells and giving up when blocked.
#include "units/UnitActor.h"
#include "tests/support/FlatUnitWorld.h"
#include "core/GameOptionIds.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace
{

// A complete setting for one walking unit. Speeds in the type are per second and the actor works
// in ticks, 67 to the second: a top speed of 6.7 is 0.1 a tick, and a turning rate of 201 is 3
// degrees a tick.
struct Walker
{
    Walker()
    {
        UnitTypeValues &v = type.getValues();
        v.maxspeed = 6.7f;
        v.slowspeed = 3.35f;
        v.crawlspeed = 1.0f;
        v.acceleration = 0.67f;
        v.pathaccuracy = 0.5f;
        v.turning = 201.0f;
        v.collisioncheckradius = 1;
        unit.setUnitType(&type);
        unit.setActive(true);
        unit.setCollisionCheck(true);
        unit.setHP(100);
        place(Vector3(-5.25f, 0.0f, 0.25f));
    }
    // Position, wanted position and destination are set together, so a placed unit has nowhere
    // left to go. Setting the position alone would leave an old goal behind.
    void place(const Vector3 &p)
    {
        unit.setPosition(p);
        unit.setWantedPosition(p);
        unit.setDestination(p);
    }
    // The actor keeps the address of the world and the unit that of the type, so both must be
    // declared first and are destroyed last.
    FlatWorld world;
    ArmorUnitType type;
    ArmorUnit unit{0};
    ArmorUnitActor actor{&world};
};

} // namespace

TEST(UnitActorWalk, SentTenAwayAcceleratesHoldsTopSpeedArrivesAndStands)
{
    Walker w;
    // Facing the goal already: the walk is not slowed by turning.
    w.unit.setRotation(0.0f, w.unit.getHeadingTo(Vector3(4.75f, 0, 0.25f)), 0.0f);
    // An assertion that ends the test, since the walk below means nothing without a route.
    ASSERT_TRUE(w.actor.setPathTo(w.unit, Vector3(4.75f, 0.0f, 0.25f)));
    const float top = 6.7f / 67.0f;
    std::vector<float> speeds;
    // The world's clock is moved along with the loop. Ten units at 0.1 a tick take about 100
    // ticks, so 600 leave plenty of time to arrive and come to rest.
    for (int t = 0; t < 600; t++, w.world.tick++)
    {
        w.actor.act(w.unit);
        // Only the horizontal part counts as walking speed; any vertical motion is left out.
        speeds.push_back(std::hypot(w.unit.getVelocity().x, w.unit.getVelocity().z));
    }
    EXPECT_LT(speeds[0], speeds[3]);
    EXPECT_NEAR(*std::max_element(speeds.begin(), speeds.end()), top, 1e-4f);
    // After 60 ticks at no more than 0.1 the unit has covered at most 6 of the 10 units, so it is
    // still under way and must be at full speed.
    EXPECT_NEAR(speeds[60], top, 1e-4f);
    // The tolerance equals the type's pathaccuracy of 0.5: the unit may stop that far from the
    // goal.
    EXPECT_NEAR(w.unit.getPosition().x, 4.75f, 0.5f);
    EXPECT_NEAR(w.unit.getPosition().z, 0.25f, 0.5f);
    EXPECT_EQ(speeds.back(), 0.0f);
    EXPECT_TRUE(w.unit.isAtPathEnd());
    EXPECT_TRUE(w.actor.getLastRecord().standRequest);
    EXPECT_FALSE(w.actor.getLastRecord().moveRequest);
}

TEST(UnitActorWalk, BlockedGoalMovesToANearbyFreeCell)
{
    Walker w;
    GameMap &map = w.world.map;
    const int c = map.scaledToObstacleX(4.75f), r = map.scaledToObstacleY(0.25f);
    // Blocks the goal's cell and its eight neighbours, so stepping one cell aside is not enough.
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++)
            w.world.blocked.insert({c + i, r + j});
    Vector3 goal(4.75f, 0.0f, 0.25f);
    // The goal is passed in and changed by the call; the checks below read the new one. The
    // returned path belongs to the caller and is deleted at once, as only the goal matters here.
    delete w.actor.solvePath(w.unit, w.unit.getPosition(), goal, 100);
    EXPECT_FALSE(w.world.isBlockedAtHeight(goal.x, goal.z, 0));
    EXPECT_LE(std::fabs(goal.x - 4.75f), 15.0f);
    EXPECT_LE(std::fabs(goal.z - 0.25f), 15.0f);
}

TEST(UnitActorWalk, FlyingRouteSkipsItsPlaceholderPoint)
{
    Walker w;
    // The type's values are read when the route is made, so changing them after the unit was set
    // up still takes effect.
    w.type.getValues().flying = true;
    ASSERT_TRUE(w.actor.setPathTo(w.unit, Vector3(4.75f, 0.0f, 0.25f)));
    // Point 0 is the placeholder and point 1 the goal. The index therefore starts at 1, and the
    // unit flies straight to the goal without a path search.
    ASSERT_EQ(w.unit.getPath()->getSize(), 2);
    EXPECT_EQ(w.unit.getPathIndex(), 1);
    EXPECT_EQ(w.unit.getPath()->getPointX(1), w.world.map.scaledToObstacleX(4.75f));
    EXPECT_EQ(w.world.searches, 0);
}

TEST(UnitActorTurning, CrawlerTurnsAtAThirdAndAirborneDoesNotTurn)
{
    // 201 degrees a second over 67 ticks gives 3 a tick, a third of that is 1 for the crawler, and
    // a unit off the ground gets 0.
    struct Case
    {
        int speed;
        bool onGround;
        float expected;
    } cases[] = {{UNIT_SPEED_FAST, true, 3.0f}, {UNIT_SPEED_CRAWL, true, 1.0f}, {UNIT_SPEED_FAST, false, 0.0f}};
    for (const Case &c : cases)
    {
        Walker w;
        w.unit.setSpeed(c.speed);
        w.unit.setOnGround(c.onGround);
        // From 100 towards 200 the way is much longer than one step, so the step is not cut short
        // by reaching the wanted heading.
        w.unit.setRotation(0, 100.0f, 0);
        UnitActRecord record;
        bool turned = false;
        w.actor.actTurning(w.unit, record, true, 200.0f, true, turned);
        EXPECT_NEAR(w.unit.getRotation().y - 100.0f, c.expected, 1e-4f) << c.speed;
        EXPECT_EQ(turned, c.expected != 0.0f);
    }
}

TEST(UnitActorBody, FrictionNeverReversesAComponent)
{
    // A component loses the given share of itself: 0.5 with 0.1 becomes 0.45. With 1.5 it would
    // turn into -0.25 and is held at 0 instead. A tiny 0.001 also becomes 0 rather than 0.0009, so
    // a unit really comes to rest.
    struct Case
    {
        float v, factor, expected;
    } cases[] = {{0.001f, 0.1f, 0.0f}, {-0.001f, 0.1f, 0.0f}, {0.5f, 1.5f, 0.0f}, {-0.5f, 2.0f, 0.0f},
                 {0.5f, 0.1f, 0.45f}, {-0.5f, 0.5f, -0.25f}, {0.5f, 1.0f, 0.0f}};
    for (const Case &c : cases)
    {
        // The height component is set apart from the other two to show that friction leaves
        // falling and rising alone.
        Vector3 v(c.v, 0.3f, c.v);
        UnitActor::applyFriction(v, c.factor);
        EXPECT_FLOAT_EQ(v.x, c.expected) << c.v << " " << c.factor;
        EXPECT_FLOAT_EQ(v.z, c.expected);
        EXPECT_FLOAT_EQ(v.y, 0.3f);
    }
}

TEST(UnitActorBody, LeavingTheMapRestoresTheWholeTickStart)
{
    Walker w;
    // The unit has already moved within the tick, from 31.5 to 31.6 and from height 2.0 to 1.5.
    // Another step of 1.0 would take it to 32.6, off the map, and it must return to this start
    // rather than to the place just before the step.
    const Vector3 start(31.5f, 2.0f, 0.0f);
    w.unit.setPosition(Vector3(31.6f, 1.5f, 0.0f));
    w.unit.setVelocity(Vector3(1.0f, -0.5f, 0.0f));
    w.actor.applyVelocity(w.unit, start);
    EXPECT_FLOAT_EQ(w.unit.getPosition().x, 31.5f);
    EXPECT_FLOAT_EQ(w.unit.getPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(w.unit.getVelocity().x, 1.0f);
}

TEST(UnitActorBody, GravityStopsAtMinusOneAndHoverSinksSlowlyInCrawl)
{
    Walker w;
    struct Case
    {
        // The limit is tested before 0.01 is taken off. So -0.995 still falls to -1.005, while
        // -1.0 stays, and a faster fall of -1.5 is not slowed down to the limit.
        float vy, expected;
    } cases[] = {{0.0f, -0.01f}, {-0.995f, -1.005f}, {-1.0f, -1.0f}, {-1.5f, -1.5f}};
    for (const Case &c : cases)
    {
        w.unit.setPosition(Vector3(0, 5.0f, 0));
        w.unit.setVelocity(Vector3(0, c.vy, 0));
        w.actor.actGravity(w.unit);
        EXPECT_FLOAT_EQ(w.unit.getVelocity().y, c.expected) << c.vy;
    }
    UnitTypeValues &v = w.type.getValues();
    v.hover = 2.0f;
    v.elevationspeed = 6.7f;
    w.unit.setSpeed(UNIT_SPEED_CRAWL);
    w.unit.setPosition(Vector3(0, 2.0f, 0));
    w.unit.setVelocity(Vector3());
    w.actor.actHover(w.unit, false);
    // An elevation speed of 6.7 a second is 0.1 a tick, so one call lowers the unit from 2.0 to
    // 1.9.
    EXPECT_FLOAT_EQ(w.unit.getPosition().y, 1.9f);
    w.unit.setPosition(Vector3(0, 0.05f, 0));
    // Only 0.05 is left above the ground, less than one step of 0.1, so the unit ends at 0 and not
    // below it.
    w.actor.actHover(w.unit, false);
    EXPECT_FLOAT_EQ(w.unit.getPosition().y, 0.0f);
}

TEST(UnitActorCollision, DiagonalStepIntoABlockKeepsZAndUndoesX)
{
    Walker w;
    GameMap &map = w.world.map;
    const Vector3 p0(map.obstacleToScaledX(60), 0.0f, map.obstacleToScaledY(60));
    // Only the diagonal cell is blocked. With x undone the unit is in column 60, row 61, which is
    // free, so the step along z can stay.
    w.world.blocked.insert({61, 61});
    w.unit.setPosition(Vector3(p0.x + 0.5f, 0.0f, p0.z + 0.5f));
    w.unit.setVelocity(Vector3(0.5f, 0.0f, 0.5f));
    UnitActRecord record;
    w.actor.actObstacleCollision(w.unit, record, p0);
    EXPECT_FLOAT_EQ(w.unit.getPosition().x, p0.x);
    EXPECT_FLOAT_EQ(w.unit.getPosition().z, p0.z + 0.5f);
    EXPECT_FLOAT_EQ(w.unit.getVelocity().x, 0.0f);
    // Sliding costs a quarter of the speed: 0.5 times 0.75 is 0.375.
    EXPECT_FLOAT_EQ(w.unit.getVelocity().z, 0.375f);
    EXPECT_EQ(w.unit.getFootprintColumn(), 60);
    EXPECT_EQ(w.unit.getFootprintRow(), 61);
}

// A square terrain object of four cells: a directly controlled unit walks
// round its corner cell's open half and slides back onto the diagonal when it
// cuts into the blocked half; an AI unit, a lone object cell and a plain
// (non-object) cell stop it at the cell edge.
TEST(UnitActorCollision, DirectControlRoundsTheCornersOfTerrainObjects)
{
    // The first case is the model, and the last three each change one condition of it: control,
    // neighbouring cells or the object mark. Each one alone must be enough to bring back the hard
    // stop at the cell edge.
    struct Case
    {
        const char *what;
        bool direct, objectBlock, loneCell;
        float enterX, enterZ; // cell-local fraction reached in the corner cell
        bool rounded, onDiagonal;
    } cases[] = {
        {"open half", true, true, false, 0.2f, 0.2f, true, false},
        {"cut into the blocked half", true, true, false, 0.7f, 0.6f, true, true},
        {"under AI control", false, true, false, 0.2f, 0.2f, false, false},
        {"lone object cell", true, true, true, 0.2f, 0.2f, false, false},
        {"plain blocked cells", true, false, false, 0.2f, 0.2f, false, false},
    };
    for (const Case &c : cases)
    {
        Walker w;
        GameMap &map = w.world.map;
        const float cs = map.getSizes().obstacleCellSizeX;
        for (int dc = 0; dc < 2; dc++)
            for (int dr = 0; dr < 2; dr++)
            {
                // Leaves the corner cell without neighbours, so there is no object shape whose
                // corner could be rounded.
                if (c.loneCell && (dc != 0 || dr != 0))
                    continue;
                w.world.blocked.insert({60 + dc, 60 + dr});
                if (c.objectBlock)
                    map.getAreaMap()->setMaskedValue(60 + dc, 60 + dr, 0x800, 0x800);
            }
        w.unit.setDirectControl(c.direct);
        // The conversion back from a cell gives its centre, so half a cell is taken off to get the
        // low corner that the fractions are measured from.
        const float lowX = map.obstacleToScaledX(60) - 0.5f * cs, lowZ = map.obstacleToScaledY(60) - 0.5f * cs;
        // From inside cell (59, 59), diagonally into the corner cell (60, 60).
        const Vector3 p0(lowX - 0.1f * cs, 0.0f, lowZ - 0.1f * cs);
        const Vector3 p(lowX + c.enterX * cs, 0.0f, lowZ + c.enterZ * cs);
        w.unit.setPosition(p);
        // The velocity equals the step just made, so the speed after the slide can be compared
        // with it.
        w.unit.setVelocity(p - p0);
        UnitActRecord record;
        w.actor.actObstacleCollision(w.unit, record, p0);
        const Vector3 at = w.unit.getPosition();
        // Position and footprint are checked separately, because a unit whose footprint stayed in
        // the old cell would be registered where it does not stand.
        const bool inCorner = map.scaledToObstacleX(at.x) == 60 && map.scaledToObstacleY(at.z) == 60;
        EXPECT_EQ(inCorner, c.rounded) << c.what;
        EXPECT_EQ(w.unit.getFootprintColumn() == 60 && w.unit.getFootprintRow() == 60, c.rounded) << c.what;
        // The diagonal runs where the two fractions add up to 1. Here 0.7 and 0.6 make 1.3, so
        // 0.15 is taken off each, giving 0.55 and 0.45. In the open half 0.2 and 0.2 make 0.4, and
        // the position stays untouched.
        if (c.onDiagonal)
        {
            // Moved back perpendicular: onto lx + lz = cs, shifted equally
            // in x and z, at three quarters of the speed.
            EXPECT_NEAR((at.x - lowX) + (at.z - lowZ), cs, 1e-4f) << c.what;
            EXPECT_NEAR((p.x - at.x) - (p.z - at.z), 0.0f, 1e-4f) << c.what;
            EXPECT_NEAR(w.unit.getVelocity().x, 0.75f * (p.x - p0.x), 1e-5f) << c.what;
        }
        else if (c.rounded)
        {
            EXPECT_FLOAT_EQ(at.x, p.x) << c.what;
            EXPECT_FLOAT_EQ(at.z, p.z) << c.what;
        }
    }

    // Leaving the open half of the corner cell straight into the object's
    // edge slides along the corner's diagonal, out past the object.
    Walker w;
    GameMap &map = w.world.map;
    const float cs = map.getSizes().obstacleCellSizeX;
    // Three columns this time, so that the cell entered beyond the corner cell, (61, 60), has a
    // blocked neighbour on its far side too.
    for (int dc = 0; dc < 3; dc++)
        for (int dr = 0; dr < 2; dr++)
        {
            w.world.blocked.insert({60 + dc, 60 + dr});
            map.getAreaMap()->setMaskedValue(60 + dc, 60 + dr, 0x800, 0x800);
        }
    w.unit.setDirectControl(true);
    const float lowX = map.obstacleToScaledX(60) - 0.5f * cs, lowZ = map.obstacleToScaledY(60) - 0.5f * cs;
    // The start has fractions 0.3 and 0.15, sum 0.45, and so lies in the open half. The step leads
    // along x only, to 1.2, across the edge into the blocked cell (61, 60).
    const Vector3 p0(lowX + 0.3f * cs, 0.0f, lowZ + 0.15f * cs), p(lowX + 1.2f * cs, 0.0f, lowZ + 0.15f * cs);
    w.unit.setPosition(p);
    UnitActRecord record;
    w.actor.actObstacleCollision(w.unit, record, p0);
    const Vector3 at = w.unit.getPosition();
    EXPECT_NEAR((at.x - lowX) + (at.z - lowZ), cs, 1e-4f);
    EXPECT_GT(at.x, p0.x);
    // On the diagonal a column fraction above 1 goes with a row fraction below 0, which is column
    // 61 and row 59, a free cell beside the object.
    EXPECT_EQ(w.unit.getFootprintColumn(), 61);
    EXPECT_EQ(w.unit.getFootprintRow(), 59);
}

TEST(UnitActorCollision, BlockedUnitReroutesAt166And333AndStandsAt500)
{
    Walker w;
    GameMap &map = w.world.map;
    const Vector3 p0(map.obstacleToScaledX(60), 0.0f, map.obstacleToScaledY(60));
    // Only the neighbour along x is blocked. The destination lies along z, so a new route can be
    // found each time.
    w.world.blocked.insert({61, 60});
    w.place(p0);
    w.unit.setDestination(Vector3(p0.x, 0.0f, p0.z + 3.0f));
    std::vector<int> searchesAt;
    for (int t = 1; t <= 501; t++)
    {
        // Puts the unit into the blocked cell again on every tick, as if it kept walking there;
        // the new routes are never followed, so the count of blocked ticks goes on.
        w.unit.setPosition(Vector3(p0.x + 0.5f, 0.0f, p0.z));
        // The world counts the path searches, so a changed number tells that this very tick
        // planned a new route.
        const int before = w.world.searches;
        UnitActRecord record;
        w.actor.actObstacleCollision(w.unit, record, p0);
        EXPECT_FLOAT_EQ(w.unit.getPosition().x, p0.x);
        if (t <= 500)
        {
            EXPECT_TRUE(record.standRequest);
        }
        if (t == 500)
        {
            // The route from tick 333 is still there on tick 500. Giving up happens one call
            // later, which is why the loop runs to 501.
            EXPECT_NE(w.unit.getPath(), nullptr);
        }
        if (w.world.searches != before)
            searchesAt.push_back(t);
    }
    EXPECT_EQ(searchesAt, (std::vector<int>{166, 333}));
    // Giving up drops the route, starts the count anew and makes the unit's own place its
    // destination, so it does not set off for the old goal again.
    EXPECT_EQ(w.unit.getPath(), nullptr);
    EXPECT_EQ(w.unit.getBlockedTicks(), 0);
    EXPECT_FLOAT_EQ(w.unit.getDestination().x, p0.x);
}

TEST(UnitActorStates, UnconsciousUnitRisesFromTenHPOrFull)
{
    // 9 of 100 is just too little and 10 is enough. A unit whose maximum is 5 could never reach
    // ten, so full health counts as well.
    struct Case
    {
        int hp, maxHp, expectedState;
    } cases[] = {{9, 100, UNIT_MOVE_STATE_UNCONSCIOUS}, {10, 100, UNIT_MOVE_STATE_NORMAL}, {5, 5, UNIT_MOVE_STATE_NORMAL}};
    for (const Case &c : cases)
    {
        Walker w;
        w.unit.setMaxHP(c.maxHp);
        w.unit.setHP(c.hp);
        w.unit.setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
        UnitActRecord record;
        w.actor.actUnconscious(w.unit, record);
        EXPECT_EQ(w.unit.getMoveState(), c.expectedState) << c.hp;
        EXPECT_EQ(record.standRequest, c.expectedState == UNIT_MOVE_STATE_NORMAL);
    }
}

TEST(UnitActorStates, TimedStatesEndWithTheirCounter)
{
    struct Case
    {
        // A state entered with counter 3 is over after 3 ticks. The last column tells whether the
        // tick that ends the state also asks the unit to stand.
        int state, counter, ticksToNormal;
        bool stands;
    } cases[] = {{14, 3, 3, false}, {15, 2, 2, false}, {2, 40, 40, true}, {4, 5, 5, false},
                 {UNIT_MOVE_STATE_GOING_PRONE, 50, 1, true}};
    for (const Case &c : cases)
    {
        Walker w;
        w.unit.setMoveState(c.state);
        w.unit.setMoveStateCounter(c.counter);
        int ticks = 0;
        bool stood = false;
        // The bound of 100 ends the loop when a state never returns to normal; the tick count then
        // fails the test.
        while (w.unit.getMoveState() != UNIT_MOVE_STATE_NORMAL && ticks < 100)
        {
            // A new record on each tick, so that the value kept after the loop comes from the last
            // tick alone.
            UnitActRecord record;
            // All five handlers run on each tick whatever the state is. Each has to leave foreign
            // states alone, or a counter would run down too fast and the tick count would be too
            // low.
            w.actor.actProneTransition(w.unit, record);
            w.actor.actStagger(w.unit, record);
            w.actor.actSlide(w.unit);
            w.actor.actElectrified(w.unit, record);
            w.actor.actStunned(w.unit, record);
            stood = record.standRequest;
            ticks++;
        }
        // No animation set: the prone states end at once.
        EXPECT_EQ(ticks, c.ticksToNormal) << c.state;
        EXPECT_EQ(stood, c.stands) << c.state;
    }
}

TEST(UnitActorStates, JumpSoundsOnlyAtTick166)
{
    // A jump of 166 ticks is over before the sound is due, and 167 is the shortest one that plays
    // it. A longer jump still plays it once.
    struct Case
    {
        int length;
        bool sounds;
    } cases[] = {{166, false}, {167, true}, {300, true}};
    for (const Case &c : cases)
    {
        Walker w;
        w.type.getValues().jumpsoundforward = PartText("jump.wav");
        w.actor.startJump(w.unit, true, false, false, false, c.length);
        EXPECT_TRUE(w.unit.getJumpAnimationFlag(0));
        // Two ticks more than the jump lasts, to show that the counter rests at 0 and the sound is
        // not repeated.
        for (int t = 0; t < c.length + 2; t++)
        {
            bool moving = false, turning = false, dir[4] = {};
            w.actor.actJump(w.unit, moving, turning, dir);
        }
        EXPECT_EQ(w.world.sounds.size(), c.sounds ? 1u : 0u) << c.length;
        EXPECT_EQ(w.unit.getJumpCounter(), 0);
        EXPECT_EQ(w.unit.getSpeed(), UNIT_SPEED_FAST);
    }
}

TEST(UnitActorStates, JumpDirectionGivesAnimationFlags)
{
    struct Case
    {
        // The inputs and the flags have the same order, forward, backward, left and right, and two
        // directions at once set two flags.
        bool f, b, l, r;
        bool flags[4];
    } cases[] = {{true, false, false, false, {true, false, false, false}},
                 {true, false, true, false, {true, false, true, false}},
                 {false, false, false, true, {false, false, false, true}},
                 {false, true, false, false, {false, true, false, false}},
                 {false, true, false, true, {false, true, false, true}}};
    for (const Case &c : cases)
    {
        Walker w;
        // A turned unit shows that the flags follow the body's own directions and not the axes of
        // the map.
        w.unit.setRotation(0, 90.0f, 0);
        w.actor.startJump(w.unit, c.f, c.b, c.l, c.r, 100);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(w.unit.getJumpAnimationFlag(i), c.flags[i]) << c.f << c.b << c.l << c.r << " flag " << i;
    }
}

TEST(UnitActorStates, RollJumpPastTick165CannotBeEnded)
{
    Walker w;
    w.type.getValues().rolljump = true;
    w.actor.startJump(w.unit, true, false, false, false, 300);
    // The counter runs down from the length, so 134 left means that 166 ticks have passed. That is
    // too late, and endJump leaves the counter as it is.
    w.unit.setJumpCounter(300 - 166);
    w.actor.endJump(w.unit);
    EXPECT_EQ(w.unit.getJumpCounter(), 134);
    // One tick earlier, with 165 passed and 135 left, the jump can still be ended and the counter
    // drops to 0.
    w.unit.setJumpCounter(300 - 165);
    w.actor.endJump(w.unit);
    EXPECT_EQ(w.unit.getJumpCounter(), 0);
}

TEST(UnitActorStates, CorpsesSinkFasterFarAwayAndStayWithOptionZero)
{
    struct Case
    {
        int option;
        bool far;
        int ticks;
        // Near the camera the time grows by 1 a tick, far away by 4: 10 ticks give 10 or 40, and
        // 150 far ticks give 600. With option 0 it does not run at all. With option 1 it stops at
        // 66 although 70 ticks were made, and the corpse is parked.
        int expectedCorpseTime;
        bool parked;
    } cases[] = {
        // T = 1000 ticks, S = 598.
        {15, false, 10, 10, false},
        {15, true, 10, 40, false},
        {15, true, 150, 600, false},
        {0, false, 50, 0, false},
        {1, false, 70, 66, true},
    };
    for (const Case &c : cases)
    {
        Walker w;
        w.type.getValues().removedestroyed = true;
        w.world.corpseOption = c.option;
        // The unit stands at x = -5.25, so the far camera is almost 35 units away and the near one
        // is right on it.
        w.world.camera = c.far ? Vector3(-40.0f, 0, 0) : w.unit.getPosition();
        w.unit.setDestroyed(true);
        for (int t = 0; t < c.ticks; t++)
            w.actor.actDestroyed(w.unit);
        EXPECT_EQ(w.unit.getCorpseTime(), c.expectedCorpseTime) << c.option << " " << c.far;
        // A parked corpse is moved to this x far outside the map, which the test uses as its mark.
        EXPECT_EQ(w.unit.getPosition().x == -99999.0f, c.parked);
    }
}

TEST(UnitActorStates, AStunnedUnitStopsItsTurningSoundAndPointer)
{
    // Records the two calls under test. Walker holds a plain FlatWorld by value and cannot take
    // this one, so the unit and its actor are set up by hand here.
    struct StunWorld : FlatWorld
    {
        std::vector<int> stopped;
        int pointerClears = 0;
        void stopSound(int handle) override { stopped.push_back(handle); }
        void clearPointer(Unit &) override { pointerClears++; }
    };
    StunWorld world;
    ArmorUnitType type;
    ArmorUnit unit(0);
    unit.setUnitType(&type);
    ArmorUnitActor actor(&world);
    unit.setMoveState(15);
    // Three ticks, so the unit is still stunned during the second call.
    unit.setMoveStateCounter(3);
    unit.setTurningSoundHandle(7);
    UnitActRecord record;
    actor.actStunned(unit, record);
    EXPECT_EQ(world.stopped, std::vector<int>{7});
    // -1 stands for no sound. The handle must be forgotten together with the stop, or the next
    // tick would stop it again.
    EXPECT_EQ(unit.getTurningSoundHandle(), -1);
    EXPECT_EQ(world.pointerClears, 1);
    actor.actStunned(unit, record);
    EXPECT_EQ(world.stopped.size(), 1u) << "a forgotten sound is not stopped again";
    // Unlike the sound, the pointer has no remembered state and is cleared on each stunned tick.
    EXPECT_EQ(world.pointerClears, 2);
}

TEST(UnitActorWalk, SidewaysUnitsPushAlongXStopAgainstTheirAimAndJumpUp)
{
    // The second and third case differ in the aim alone: with a backward factor of 0 the unit
    // stands for one aim and walks for the other. The last three differ in floor and cooldown, and
    // a refused jump must still leave the push along x in place.
    struct Case
    {
        const char *what;
        bool left, right, forward;
        float backwardFactor;
        float aimX;
        bool onFloor;
        int cooldown;
        bool pushed, stands, jumps;
    } cases[] = {
        // At heading 0 the right goes along -x, the left along +x.
        {"right pushes", false, true, false, 1.0f, 10.0f, true, 0, true, false, false},
        {"left, the aim on the other side, no backward walk: stops", true, false, false, 0.0f, 10.0f, true, 0, false, true,
         false},
        {"left with the aim on its side walks", true, false, false, 0.0f, -10.0f, true, 0, true, false, false},
        {"forward on the floor jumps", false, true, true, 1.0f, 10.0f, true, 0, true, false, true},
        {"not in the air", false, true, true, 1.0f, 10.0f, false, 0, true, false, false},
        {"nor during the cooldown", false, true, true, 1.0f, 10.0f, true, 5, true, false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Walker w;
        w.type.getValues().backwardmovementfactor = c.backwardFactor;
        w.type.getValues().jumpspeed = 6.7f;
        w.unit.setSideways(true);
        w.unit.setOnGround(true);
        w.unit.setOnSideFloor(c.onFloor);
        w.unit.setJumpNotAllowedTime(c.cooldown);
        w.unit.setDirectControl(true);
        w.unit.getTargeting().setAimPosition(Vector3(c.aimX, 0.0f, 0.0f));
        w.unit.setRotation(0.0f, 0.0f, 0.0f);
        // Starting from rest, any speed along x must come from this one call.
        w.unit.setVelocity(Vector3());
        UnitActRecord record;
        bool hover = false;
        w.actor.actWalk(w.unit, record, true, c.forward, false, c.left, c.right, false, hover);
        const Vector3 &v = w.unit.getVelocity();
        EXPECT_EQ(v.x != 0.0f, c.pushed);
        if (c.pushed)
        {
            EXPECT_EQ(v.x > 0.0f, c.left);
        }
        EXPECT_EQ(record.standRequest, c.stands);
        EXPECT_EQ(w.unit.getSpeed() == UNIT_SPEED_JUMP, c.jumps);
        if (c.jumps)
        {
            // The jump speed of 6.7 a second is 0.1 a tick. It goes into z, which is the height
            // for sideways units, and not into y.
            EXPECT_NEAR(v.z, 0.1f, 1e-5f) << "up the side view by the jump speed";
            EXPECT_EQ(w.unit.getJumpCounter(), UnitActor::SIDE_JUMP_TICKS);
        }
    }
}

TEST(UnitActorWalk, BackwardAndSidewaysJumpsRunOnTheirOwnTiming)
{
    // Timing texts of 16 digits: 8 is full speed.
    struct Case
    {
        // The digit divided by 8 is the share of the jump speed: 4 gives half and 2 a quarter.
        // Forward together with left uses the forward timing, so the sideways text counts only
        // when neither forward nor backward is given.
        bool forward, backward, left;
        float topShare;
    } cases[] = {{true, false, false, 1.0f}, {false, true, false, 0.5f}, {false, false, true, 0.25f},
                 {true, false, true, 1.0f}};
    for (const Case &c : cases)
    {
        Walker w;
        w.type.getValues().jumpspeed = 6.7f;
        // So high that the first tick already reaches the allowed speed; with a usual value the
        // test would measure the acceleration instead of the timing.
        w.type.getValues().acceleration = 670.0f;
        // All digits of a text are equal, so the result does not depend on which part of the jump
        // is being read.
        w.type.setData("jumptiming", "8888888888888888");
        w.type.setData("jumptimingbackward", "4444444444444444");
        w.type.setData("jumptimingsideways", "2222222222222222");
        w.unit.setOnGround(true);
        w.actor.startJump(w.unit, c.forward, c.backward, c.left, false, 100);
        w.unit.setSpeed(UNIT_SPEED_JUMP);
        UnitActRecord record;
        bool hover = false;
        w.actor.actWalk(w.unit, record, true, c.forward, c.backward, c.left, false, false, hover);
        // For the sideways jump this is 0.1 times 0.25, or 0.025 a tick.
        EXPECT_NEAR(w.unit.getVelocity().getLength(), 0.1f * c.topShare, 1e-4f)
            << c.forward << c.backward << c.left;
    }
}
