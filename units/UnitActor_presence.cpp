// A unit's place among others: put on a free spot near a wanted position,
// whether it stands close enough in front of another to execute it, and the
// nearest-first execute walk.
#include "core/LinkedList.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{

namespace
{
constexpr float DEG = 3.14159265f / 180.0f;
Vector3 referencePoint;

int distanceToReference(const Unit &unit)
{
    const Vector3 d = unit.getPosition() - referencePoint;
    return static_cast<int>(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
}
} // namespace

bool UnitActor::placeUnitOnFreePosition(Unit &unit, const Vector3 &wanted)
{
    const GameMap *map = world->getMap();
    removeUnitObstacle(unit);
    bool found = false;
    Vector3 place = wanted;
    if (!unit.isCollisionCheck())
        found = true;
    else
    {
        Vector3 candidate = wanted;
        for (int i = 0; i < 1000 && !found; i++)
        {
            float x = candidate.x, z = candidate.z;
            map->clampToInnerBounds(x, z);
            if (!world->isBlockedAtHeight(x, z, 0.0f))
            {
                place = Vector3(x, 0.0f, z);
                found = true;
                break;
            }
            // The search widens by half a unit every 100 tries.
            const int ring = i / 100;
            const int m = ring * 51 + 51;
            const int r1 = world->nextRandom() & 0x7fffffff, r2 = world->nextRandom() & 0x7fffffff;
            candidate.x = wanted.x + float(r1 % m - ring * 25 - 25) / 50.0f;
            candidate.z = wanted.z + float(r2 % m - ring * 25 - 25) / 50.0f;
        }
    }
    if (found)
    {
        place.y = map->getScaledHeightAt(place.x, place.z);
        unit.setPosition(place);
    }
    addUnitObstacle(unit);
    return found;
}

bool UnitActor::isInExecuteReach(const Unit &unit, const Unit &other)
{
    if (&other == &unit || !other.isActive())
        return false;
    const UnitLevelAI *ai = other.getUnitLevelAI();
    if (ai == nullptr || !ai->isActive())
        return false;
    const bool door = unit.getUnitType() != nullptr && unit.getUnitType()->getValues().doorexecute;
    const bool otherDoor = other.getUnitType() != nullptr && other.getUnitType()->getValues().doorexecute;
    const Vector3 reference = door ? unit.getSpawnCoordinates() : unit.getPosition();
    const float h = unit.getRotation().y * DEG;
    const Vector3 reach(reference.x - std::sin(h), reference.y, reference.z - std::cos(h));
    const Vector3 target = otherDoor ? other.getSpawnCoordinates() : other.getPosition();
    const Vector3 d = target - reach;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    return squared < (otherDoor ? 5.29f : 3.2399998f);
}

bool UnitActor::isWithinRadius(const Vector3 &a, float x, float z, float r)
{
    const float dx = a.x - x, dz = a.z - z;
    return dx * dx + dz * dz < r * r;
}

void UnitActor::setReferencePoint(const Vector3 &point) { referencePoint = point; }

bool UnitActor::isCloserToReference(const Unit *a, const Unit *b)
{
    return distanceToReference(*a) < distanceToReference(*b);
}

bool UnitActor::executeNearestUnit(Unit &unit, const std::function<bool(Unit &other)> &execute)
{
    UnitList *list = world->getUnits();
    if (list == nullptr)
        return false;
    std::vector<Unit *> units;
    LinkedListSnapshotIterator it(list->getAllUnits());
    while (it.hasNext())
        units.push_back(static_cast<Unit *>(it.next()));
    setReferencePoint(unit.getPosition());
    std::sort(units.begin(), units.end(), isCloserToReference);
    for (Unit *other : units)
        if (isInExecuteReach(unit, *other) && execute(*other))
            return true;
    return false;
}

} // namespace game
