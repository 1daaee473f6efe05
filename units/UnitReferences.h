// What a unit names of other units and who names it, in a block of its own
// taken from a dense pool, so that a unit leaving reads and writes a few
// hundred bytes of compact memory (its own block and its holders') instead
// of the large unit objects spread over the heap.
#pragma once
#include "units/UnitNoteSet.h"
#include "units/UnitTargeting.h"

#include <cstdint>

namespace game
{

class Unit;

// Laid out in 64-byte lines by who reads them: a unit leaving reads the
// first three lines of each unit that names it (the references it compares,
// the notes it drops, the target) and its own notes of who names it and of
// the slots that hold it.
struct alignas(64) UnitReferences
{
    explicit UnitReferences(Unit *unit) : unit(unit) {}
    UnitReferences(const UnitReferences &) = delete;
    UnitReferences &operator=(const UnitReferences &) = delete;

    // From the pool and back; blocks made one after another lie side by side.
    static UnitReferences *take(Unit *unit);
    static void give(UnitReferences *block);

    Unit *const unit;
    Unit *seenEnemy = nullptr;
    Unit *seenEnemyCandidate = nullptr;
    Unit *hitByUnit = nullptr;
    Unit *hitMissByUnit = nullptr;
    Unit *nearMissByUnit = nullptr;
    Unit *pointedBy = nullptr;
    Unit *noiseByUnit = nullptr;
    // The blocks of the units this one has noted references to.
    UnitNoteSet referencedUnits;
    Unit *lockedUnit = nullptr;
    // The last unit noted, so that naming the same unit again costs nothing.
    Unit *lastNoted = nullptr;
    // The unit's own destroyed flag, kept here too: clearing a hit-by unit
    // of a unit that is not destroyed needs nothing else of the unit.
    bool destroyed = false;
    UnitTargeting targeting;
    // The blocks of the units that noted this one.
    alignas(64) UnitNoteSet referringUnits;
    // The slots outside the units (script registers, item uses) that hold
    // this unit.
    UnitSlotSet slots;
};

} // namespace game
