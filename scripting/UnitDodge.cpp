/*
 * Decides, from rays and the recent path of the Varn's tail, whether a unit should dodge and where
 * it should move. All game access goes through DodgeWorld, and an unset callback falls back to a
 * default instead of being called. Whoever would stop its own rays has its collision switched off
 * before they are cast and on again before the method returns. The predicted position and the line
 * of fire spot are static, so all units share them and the last write wins.
 */
#include "scripting/UnitDodge.h"

#include "units/Unit.h"
#include "units/UnitType.h"

#include <cmath>
#include <limits>
#include <random>

namespace game
{

namespace
{
// The most negative finite float, so the first real score in a search replaces it;
// numeric_limits::min() is the smallest positive value and would not do.
constexpr float lowest = -std::numeric_limits<float>::max();

float dot(const Vector3 &a, const Vector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 scaled(const Vector3 &v, float f)
{
    return Vector3(v.x * f, v.y * f, v.z * f);
}

Vector3 flat(Vector3 v)
{
    v.y = 0.0f;
    return v;
}

// Normalised only when it has a length: a zero vector stays zero.
Vector3 direction(Vector3 v)
{
    if (v.getLengthSquared() > 0.0f)
        v.normalize();
    return v;
}

// The unit's centre: its position raised to its standing aim height.
Vector3 centreOf(const Unit *unit)
{
    Vector3 centre = unit->getPosition();
    if (unit->getUnitType() != nullptr)
        centre.y += unit->getUnitType()->getValues().aimheightstanding;
    return centre;
}

// Gives the full length when nothing is hit or no ray callback is set, so an untested direction
// counts as open.
float freeDistance(const DodgeWorld &world, const Vector3 &from, const Vector3 &direction, float length)
{
    float distance = 0.0f;
    bool hitUnit = false;
    if (world.ray && world.ray(from, direction, length, distance, hitUnit))
        return distance;
    return length;
}

void collision(const DodgeWorld &world, Unit *unit, bool on)
{
    if (world.setCollisionCheck && unit != nullptr)
        world.setCollisionCheck(unit, on);
}

float clampTo(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

// Tick -1 marks the line of fire spot as not computed, so the next call at tick 0 or later
// searches in full.
void UnitDodge::resetForTests()
{
    predicted = Vector3();
    lineOfFirePosition = Vector3();
    lineOfFireTick = -1;
}

// While the Varn holds an object, a look line passing close to the unit starts a timed reaction
// that yields 2. Failing that, the history steps that headed for the unit are summed, and a large
// enough sum yields 1. The reaction is measured from a tick stored on the unit, so it only shows
// over repeated calls.
int UnitDodge::predictVarnDodge(const DodgeWorld &world, Unit *unit, int horizonMs)
{
    const IVarnView *varn = world.varn;
    if (varn == nullptr || unit == nullptr)
        return 0;
    const Vector3 p = unit->getPosition();
    float sweep = 0.0f, heaviest = 0.0f;
    const int n = varn->getHistoryLength();
    if (n >= 2)
        for (int i = 1; i < n; i++)
        {
            Vector3 s = varn->getHistoryPosition(i) - varn->getHistoryPosition(i - 1);
            const float length = s.getLength();
            Vector3 u = p - varn->getHistoryPosition(i);
            const float distance = u.getLength();
            // A step or a unit at the step's end has no direction to sweep in.
            if (length <= 0.0f || distance <= 0.0f)
                continue;
            s = scaled(s, 1.0f / length);
            u = scaled(u, 1.0f / distance);
            const float d = dot(s, u);
            // Only steps aimed within about 25 degrees of the unit count. Each adds its length
            // over the remaining distance: a step of 2 straight at a unit 4 away adds 0.5.
            if (d > 0.9f)
            {
                sweep += d * length / distance;
                heaviest = std::max(heaviest, varn->getHistoryMass(i));
            }
        }
    if (heaviest > 0.0f)
        sweep *= heaviest * 0.002f + 1.0f;

    if (varn->isActive() && varn->isHoldingObject() && world.player != nullptr)
    {
        const Vector3 q = world.player->getPosition();
        const Vector3 v = varn->getPosition();
        const float dist = flat(p - v).getLength();
        const Vector3 a = varn->getDirectionToLookPoint();
        // Projects the unit onto the look line, which relies on a direction of length 1. The
        // result takes the unit's height, so the miss distance tested below is horizontal.
        const float t = dot(p - v, a);
        predicted = v + scaled(a, t);
        predicted.y = p.y;
        // A draw of its own seeded by the unit: every unit reacts after its
        // own delay, the game's random untouched.
        std::minstd_rand generator(uint32_t(unit->getIdNumber()));
        // A delay of 22 to 37 ticks. The seed makes it the same on every call for a unit, so the
        // window tested below does not shift between ticks.
        const int r = int(generator() % 16) + 22;
        int aimed = unit->getCustomVariable("aimed");
        const int autoaimed = unit->getCustomVariable("autoaimed");
        // 0 means no aim is recorded. A recorded one blocks a new test for 100 ticks: an aim at
        // tick 1000 can be renewed from 1101.
        if (aimed == 0 || world.tick - aimed >= 101)
        {
            // The allowed miss shrinks with distance, from 2 at up to 15 away to 1 at 30 and
            // beyond. The heaviest counted mass widens it again, a mass of 500 by half.
            float f = dist > 0.0f ? clampTo(15.0f / dist, 0.5f, 1.0f) : 1.0f;
            if (heaviest > 0.0f)
                f *= heaviest / 1000.0f + 1.0f;
            if ((p - predicted).getLength() < 2.0f * f && dist < 50.0f)
            {
                collision(world, unit, false);
                Vector3 from = q + Vector3(0.0f, 1.0f, 0.0f);
                Vector3 toward = p - from;
                float rest = toward.getLength();
                bool blocked = false;
                if (rest > 0.0f)
                {
                    toward = scaled(toward, 1.0f / rest);
                    // Walk through what is not a unit; a unit blocks the line.
                    for (int step = 0; step < 64 && rest > 0.0f; step++)
                    {
                        float distance = 0.0f;
                        bool hitUnit = false;
                        if (!world.ray || !world.ray(from, toward, rest, distance, hitUnit))
                            break;
                        if (hitUnit)
                        {
                            blocked = true;
                            break;
                        }
                        // Advancing by at least 1 keeps a hit at distance 0 from being found again
                        // and again from the same point.
                        const float advance = distance > 1.0f ? distance : 1.0f;
                        from = from + scaled(toward, advance);
                        rest -= advance;
                    }
                }
                collision(world, unit, true);
                if (!blocked)
                {
                    unit->setCustomVariable("aimed", world.tick);
                    aimed = world.tick;
                }
            }
        }
        const int sinceAimed = world.tick - aimed, sinceAutoaimed = world.tick - autoaimed;
        // With a delay of 30 and an aim at tick 1000, this yields 2 from tick 1031 to 1099.
        if ((aimed != 0 && r < sinceAimed && sinceAimed < 100) ||
            (autoaimed != 0 && r < sinceAutoaimed && sinceAutoaimed < 100))
            return 2;
    }
    else
    {
        // Both stamps are dropped, so an earlier aim cannot trigger a dodge once an object is held
        // again.
        unit->setCustomVariable("autoaimed", 0);
        unit->setCustomVariable("aimed", 0);
    }
    // The threshold is cut to a whole number: 500 ms over 15 entries gives 7500 / 1000 = 7. The
    // 64-bit product keeps the multiplication from overflowing int.
    if (sweep > float(uint32_t(int64_t(horizonMs) * n) / 1000u))
    {
        const Vector3 v = varn->getPosition();
        const Vector3 a = direction(varn->getVelocity());
        predicted = v + scaled(a, dot(p - v, a));
        return 1;
    }
    return 0;
}

// Scores seven directions fanned around the straight retreat, plus two side steps on request, and
// takes the best. The spot is written in every case, at the height of the unit's centre.
bool UnitDodge::findEscape(const DodgeWorld &world, Unit *unit, const Vector3 &threat, float range, bool sideways,
                           bool jitterWhenNear, Vector3 &out)
{
    const Vector3 c = centreOf(unit);
    Vector3 away = flat(c - threat);
    const float far = away.getLength();
    away = direction(away);
    const Vector3 toPlayer = world.player != nullptr ? direction(flat(centreOf(world.player) - c)) : Vector3();
    // The angle for which (-sin, cos) gives back the away vector. acos only covers 0 to pi, so x
    // supplies the sign; the clamp stops rounding past 1 from producing NaN.
    float base = std::acos(clampTo(away.z, -1.0f, 1.0f));
    if (away.x > 0.0f)
        base = -base;
    float best = lowest;
    Vector3 offset = away;
    bool sidewaysChosen = false;
    // A zero range has no room to step: stay.
    if (!(range > 0.0f))
    {
        out = Vector3(c.x, c.y, c.z);
        return false;
    }
    collision(world, unit, false);
    static const float angles[7] = {0.0f, -0.3926991f, 0.3926991f, -0.7853982f, 0.7853982f, 1.5707964f, -1.5707964f};
    static const float weights[7] = {1.0f, 0.75f, 0.75f, 0.5f, 0.5f, 0.125f, 0.125f};
    for (int k = 0; k < 7; k++)
    {
        const Vector3 dir(-std::sin(base + angles[k]), 0.0f, std::cos(base + angles[k]));
        const float free = freeDistance(world, c, dir, range);
        // An open slanted path can beat a blocked straight one: at range 10, 5 free straight back
        // scores 0.5, but 10 free at 22.5 degrees scores 0.75. Heading toward the player then
        // costs the squared cosine.
        float score = free / range * weights[k];
        const float towardPlayer = dot(toPlayer, dir);
        if (towardPlayer > 0.0f)
            score -= towardPlayer * towardPlayer;
        if (score > best)
        {
            best = score;
            offset = scaled(dir, free);
        }
    }
    if (sideways)
    {
        const float heading = unit->getRotation().y - 90.0f;
        for (float angle : {heading, heading + 180.0f})
        {
            const float radians = angle * 0.017453292f;
            const Vector3 dir(-std::sin(radians), 0.0f, -std::cos(radians));
            const float free = freeDistance(world, c, dir, range);
            if (free < range - 1.0f)
                continue;
            if (world.canWalkStraight && !world.canWalkStraight(unit, c + scaled(dir, range)))
                continue;
            // Maps the cosine to 0 to 1.5. A step square to the threat scores 0.75, losing to a
            // fully open straight retreat at 1 but beating one less than three quarters free.
            float score = dot(dir, away) * 0.75f + 0.75f;
            const float towardPlayer = dot(toPlayer, dir);
            if (towardPlayer > 0.0f)
                score -= towardPlayer * towardPlayer;
            if (score > best)
            {
                best = score;
                offset = scaled(dir, free);
                sidewaysChosen = true;
            }
        }
    }
    collision(world, unit, true);
    // Closer than 2 horizontally, a random offset replaces the scored one: range 10 gives -5 to 5
    // on each axis.
    if (jitterWhenNear && far < 2.0f && world.random)
    {
        offset.x = range * world.random() - range / 2.0f;
        offset.z = range * world.random() - range / 2.0f;
    }
    out = Vector3(c.x + offset.x, c.y, c.z + offset.z);
    return sidewaysChosen;
}

// The first call in a tick searches and stores its spot; later calls in that tick, for whichever
// unit, only scatter around it. Without a player nothing is stored.
Vector3 UnitDodge::findLineOfFireToPlayer(const DodgeWorld &world, Unit *unit)
{
    const Vector3 u = centreOf(unit);
    auto draw = [&world] { return world.random ? world.random() : 0.5f; };
    if (lineOfFireTick == world.tick)
    {
        // A draw of 0 to 1 becomes a shift of -2 to 2; the fallback draw of 0.5 gives none.
        const float x = draw() * 4.0f + lineOfFirePosition.x - 2.0f;
        const float z = draw() * 4.0f + lineOfFirePosition.z - 2.0f;
        return Vector3(x, u.y, z);
    }
    if (world.player == nullptr)
        return u;
    const Vector3 pc = centreOf(world.player);
    // Without a Varn the line is a zero vector, so sideOf returns 0 and no crossing is penalised.
    const Vector3 v = world.varn != nullptr ? world.varn->getPosition() : pc;
    const Vector3 line = direction(flat(v - pc));
    const float side = -line.z;
    // Which side of the line from the player toward the Varn a point lies on;
    // a line along x has no sides to tell apart.
    auto sideOf = [&](const Vector3 &point)
    {
        const float t = dot(flat(point - pc), line);
        const float footX = pc.x + line.x * t;
        return side != 0.0f ? (point.x - footX) / side : 0.0f;
    };
    // The rays start at the player's centre, where its own unit could stop them.
    collision(world, world.player, false);
    float best = lowest;
    Vector3 chosen = u;
    for (int k = 0; k < 14; k++)
    {
        // Fourteen directions 24 degrees apart.
        const float angle = 24.0f * float(k) * 0.017453292f;
        const Vector3 dir(-std::sin(angle), 0.0f, -std::cos(angle));
        const float free = freeDistance(world, pc, dir, 15.0f);
        const float proj = dot(flat(u - pc), dir);
        float directionBest = lowest;
        Vector3 directionSpot = u;
        for (float candidate : {clampTo(proj, 0.0f, free), free / 2.0f, free})
        {
            const float cDistance = candidate - 1.0f;
            const Vector3 s = pc + scaled(dir, cDistance);
            const float su = sideOf(u), ss = sideOf(s);
            const float cross = (su > 0.0f) != (ss > 0.0f) && su != 0.0f && ss != 0.0f ? 1.0f : 0.0f;
            const float dU = std::max((s - u).getLength(), 1.0f);
            const float dV = clampTo((s - v).getLength(), 1.0f, 8.0f);
            const float dc = clampTo(cDistance, 1.0f, 8.0f);
            const float a = std::fabs(dot(line, dir));
            // Favours spots near the unit and square to the line, away from Varn and player. With
            // dU 4, a 0, dV 8, dc 5 and no crossing: 0.25 + 0.5 - 0.125 - 0.2 = 0.425. Changing
            // sides costs 1.5, more than the two bonuses usually add up to.
            const float score = 1.0f / dU + (1.0f - a) * 0.5f - 1.0f / dV - 1.0f / dc - 1.5f * cross;
            if (score > directionBest)
            {
                directionBest = score;
                directionSpot = s;
            }
        }
        if (directionBest > best)
        {
            best = directionBest;
            chosen = directionSpot;
        }
    }
    collision(world, world.player, true);
    lineOfFirePosition = chosen;
    lineOfFireTick = world.tick;
    return Vector3(chosen.x, u.y, chosen.z);
}

} // namespace game
