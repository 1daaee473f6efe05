// Stored path slots; the checked operations are the unit's (Unit.cpp).
#include "units/UnitStoredPaths.h"

#include "terrain/Path.h"

namespace game
{

const UnitStoredPaths::Slot UnitStoredPaths::unusedSlot;

UnitStoredPaths::UnitStoredPaths() = default;
UnitStoredPaths::~UnitStoredPaths() = default;

UnitStoredPaths::Slot &UnitStoredPaths::getSlot(int slot)
{
    if (!slots)
        slots = std::make_unique<Slot[]>(UNIT_STORED_PATHS);
    return slots[slot];
}

void UnitStoredPaths::reset()
{
    slots.reset();
}

} // namespace game
