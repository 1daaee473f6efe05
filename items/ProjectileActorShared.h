// What the projectile actor's files share: the hit types a shot reports and
// the unit questions both its flight and its damage ask.
#pragma once
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

namespace game
{
namespace projectilehits
{

constexpr int HIT_NOTHING = 0;
constexpr int HIT_UNIT = 1;
constexpr int HIT_GROUND = 2;
constexpr int HIT_INDIRECT = 5;
constexpr int HIT_METALLIC = 6;
constexpr int HIT_UNIT_TYPE2 = 23;
constexpr int HIT_INDIRECT_TYPE2 = 24;
constexpr int HIT_INDIRECT_METALLIC = 25;
// Units of this type never hurt each other.
constexpr int UNHURTING_UNIT_TYPE_ID = 0x1B281333;

inline GameOptionManager *options()
{
    return GameOptionManager::getInstance();
}

inline bool optionOn(int id)
{
    auto *o = options();
    return o != nullptr && o->getBooleanOptionValue(id);
}

inline bool isMetallic(const Unit *unit)
{
    return unit->getUnitType() != nullptr && unit->getUnitType()->getValues().metallic;
}

inline bool isType2(const Unit *unit)
{
    return unit->getUnitType() != nullptr && unit->getUnitType()->getValues().type2;
}

template <typename F> inline void forEachUnit(UnitList *units, F f)
{
    if (units == nullptr)
        return;
    LinkedListSnapshotIterator it(units->getAllUnits());
    while (it.hasNext())
        f(static_cast<Unit *>(it.next()));
}

} // namespace projectilehits
} // namespace game
