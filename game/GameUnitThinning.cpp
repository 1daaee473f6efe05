/*
 * Decides how much work a unit gets this tick, using squared distances to avoid a root. Ticks
 * where tickCount + k is even repeat the last decision; odd ones measure afresh.
 */
#include "game/GameUnitThinning.h"

namespace game
{

UnitTickHandling thinUnitForTick(int tickCount, int k, UnitThinningState &state,
                                 const UnitThinningInput &input)
{
    if (state.sleepCounter > 0)
    {
        --state.sleepCounter;
        return state.awake ? UnitTickHandling::Near : UnitTickHandling::Skip;
    }
    if (((tickCount + k) & 1) == 0)
        return state.awake ? UnitTickHandling::Near : UnitTickHandling::Skip;
    UnitTickHandling handling = UnitTickHandling::Near;
    if (input.aiDistance > 0.0f && input.aiDriven)
    {
        if (input.squaredDistance > input.aiDistance * input.aiDistance)
        {
            // Decided on an odd tick T, the sleep covers T+1 to T+20; T+21 is even and still
            // skips, so with an unchanged k the distance is next measured at T+22.
            state.sleepCounter = 20;
            state.awake = false;
            return UnitTickHandling::Skip;
        }
        if (input.squaredDistance > 625.0f)
            handling = UnitTickHandling::Far;
    }
    // A far unit is awake too, so the next even tick answers Near and it acts then: with k = 1,
    // tick 10 gives Far without acting, tick 11 gives Near.
    state.awake = true;
    return handling;
}

} // namespace game
