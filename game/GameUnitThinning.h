// How a tick thins the work on units: units beyond their type's AI distance
// sleep 20 ticks at a time, units beyond 25 units of the reference point are
// far and act every other tick.
#pragma once

namespace game
{

enum class UnitTickHandling
{
    Skip,
    Near,
    Far
};

// The unit's AI sleep counter and awake flag, which the decision updates.
struct UnitThinningState
{
    int sleepCounter = 0;
    bool awake = false;
};

// What the unit's type and control say; squaredDistance is horizontal, to
// the tick's reference point.
struct UnitThinningInput
{
    float aiDistance = 0.0f;
    bool aiDriven = false;
    float squaredDistance = 0.0f;
};

// k counts the active units of the tick from 1. Inactive units are skipped
// before this is asked.
UnitTickHandling thinUnitForTick(int tickCount, int k, UnitThinningState &state,
                                 const UnitThinningInput &input);

// A handled unit's fades and level AI always run; this tells whether it
// acts (physics object, actor) as well: far units only when
// (tickCount + k) is even.
inline bool doesUnitActThisTick(UnitTickHandling handling, int tickCount, int k)
{
    if (handling == UnitTickHandling::Skip)
        return false;
    return handling == UnitTickHandling::Near || ((tickCount + k) & 1) == 0;
}

} // namespace game
