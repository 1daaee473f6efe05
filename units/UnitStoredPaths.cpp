// Stored path slots; the checked operations are the unit's (Unit.cpp).
#include "units/UnitStoredPaths.h"

#include "terrain/Path.h"

namespace game
{

UnitStoredPaths::UnitStoredPaths() = default;
UnitStoredPaths::~UnitStoredPaths() = default;

void UnitStoredPaths::reset()
{
    for (Slot &slot : slots)
        slot = Slot();
}

} // namespace game
