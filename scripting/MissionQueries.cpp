/*
 * Answers mission questions by walking a unit list once: how many units of a kind there are, how
 * many stand near a point, and whether a player is fighting. The public functions pick the list of
 * all units or of one owner and pass a small test to forEach, which stops when the test answers
 * false. The distance counts share countNear, while the two yes-or-no proximity tests walk the
 * owner's list themselves. Without a list nothing is visited, so counts give 0 and flags keep
 * their starting value. Setting a game option by id stands apart from all this.
 */
#include "scripting/MissionQueries.h"

#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <cstdint>

namespace game
{

namespace
{
constexpr int unconsciousMoveState = 7;

bool isAlive(const Unit *unit)
{
    // The null test matters to the callers: they ask isAlive before reading a unit's owner, state
    // or position, so a null list entry is passed over.
    return unit != nullptr && unit->isActive() && !unit->isDestroyed();
}

bool isConscious(const Unit *unit)
{
    return unit->getMoveState() != unconsciousMoveState;
}

bool isHostileOwner(const Game &game, int player, int owner)
{
    // A player is never hostile to itself, whatever the game's table says, and hostility is asked
    // from the player's side.
    return owner != player && game.isHostile(player, owner);
}

// Stops when the visit answers false.
template <typename Visit> void forEach(const LinkedList *list, Visit visit)
{
    if (list == nullptr)
        return;
    LinkedListIterator iterator(list);
    while (iterator.hasNext())
        if (!visit(static_cast<Unit *>(iterator.next())))
            return;
}

const LinkedList *allUnits(const Game &game)
{
    return game.getUnitList() != nullptr ? game.getUnitList()->getAllUnits() : nullptr;
}

const LinkedList *ownedUnits(const Game &game, int owner)
{
    return game.getUnitList() != nullptr ? game.getUnitList()->getOwnedUnits(owner) : nullptr;
}

float squaredDistance(const Vector3 &a, const Vector3 &b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The distance of the counts squared without overflow.
float squaredLimit(int distance)
{
    // 50000 squared is 2500000000, beyond the 32-bit limit of 2147483647, hence the 64-bit
    // product. The sign is lost, so -5 limits like 5.
    return float(int64_t(distance) * int64_t(distance));
}

template <typename Accept>
int countNear(const Game &game, const Vector3 &position, int distance, Accept accept)
{
    const float limit = squaredLimit(distance);
    int count = 0;
    forEach(allUnits(game),
            [&](Unit *unit)
            {
                // isAlive must stay first, since accept reads the unit. A unit 3 away in x and 4
                // in z has 25: distance 5 leaves it out, 6 (limit 36) counts it.
                if (isAlive(unit) && accept(unit) && squaredDistance(unit->getPosition(), position) < limit)
                    ++count;
                return true;
            });
    return count;
}
} // namespace

int countAliveUnits(const Game &game, int owner)
{
    int count = 0;
    // The comma adds first and then yields true, so the walk never stops early.
    forEach(ownedUnits(game, owner), [&](Unit *unit) { return count += isAlive(unit) ? 1 : 0, true; });
    return count;
}

int countConsciousUnits(const Game &game, int owner)
{
    int count = 0;
    forEach(ownedUnits(game, owner),
            [&](Unit *unit) { return count += isAlive(unit) && isConscious(unit) ? 1 : 0, true; });
    return count;
}

int countAliveHostileUnits(const Game &game, int player)
{
    int count = 0;
    forEach(allUnits(game),
            [&](Unit *unit)
            { return count += isAlive(unit) && isHostileOwner(game, player, unit->getOwner()) ? 1 : 0, true; });
    return count;
}

bool isPlayerInAction(const Game &game, int player)
{
    bool inAction = false;
    forEach(allUnits(game),
            [&](Unit *unit)
            {
                if (!isAlive(unit))
                    return true;
                const Unit *target = unit->getTargeting().getTargetUnit();
                // For the player's own unit any target will do. Plain assignment is enough,
                // because the walk ends at the first true and the flag is therefore false on each
                // visit.
                if (unit->getOwner() == player)
                    inAction = target != nullptr;
                else if (isHostileOwner(game, player, unit->getOwner()))
                    inAction = target != nullptr && target->getOwner() == player;
                return !inAction;
            });
    return inAction;
}

int countHostilesNearPosition(const Game &game, const Vector3 &position, int player, int distance,
                              bool skipUnconscious)
{
    return countNear(game, position, distance,
                     [&](Unit *unit)
                     {
                         return isHostileOwner(game, player, unit->getOwner()) &&
                                (!skipUnconscious || isConscious(unit));
                     });
}

int countFriendlysNearPosition(const Game &game, const Vector3 &position, int player, int distance)
{
    // The exact opposite of the hostile test, so neutral owners count as friendly here.
    return countNear(game, position, distance,
                     [&](Unit *unit) { return !isHostileOwner(game, player, unit->getOwner()); });
}

int countOwnedNearPosition(const Game &game, const Vector3 &position, int owner, int distance)
{
    return countNear(game, position, distance, [&](Unit *unit) { return unit->getOwner() == owner; });
}

bool isEveryUnitNearPosition(const Game &game, int owner, float distance, const Vector3 &position)
{
    // Starts true, and one living unit beyond the distance settles the answer and ends the walk.
    bool every = true;
    forEach(ownedUnits(game, owner),
            [&](Unit *unit)
            {
                if (isAlive(unit) && squaredDistance(unit->getPosition(), position) > distance * distance)
                    every = false;
                return every;
            });
    return every;
}

bool isAnyUnitNearPosition(const Game &game, int owner, float distance, const Vector3 &position)
{
    bool any = false;
    forEach(ownedUnits(game, owner),
            [&](Unit *unit)
            {
                // Overwriting cannot lose a hit, as the first true stops the walk.
                any = isAlive(unit) && squaredDistance(unit->getPosition(), position) <= distance * distance;
                return !any;
            });
    return any;
}

bool setOptionFloatById(int id, float value)
{
    GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
    if (option == nullptr)
        return false;
    option->setFloatValue(value);
    return true;
}

} // namespace game
