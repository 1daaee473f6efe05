/*
 * Gives the process-wide counters their storage; each starts at zero when the process does.
 */
#include "game/PerformanceCounters.h"

namespace game
{

int PerformanceCounters::unitsUpdated = 0;
int PerformanceCounters::unitsRested = 0;
int PerformanceCounters::unitsSkipped = 0;
int PerformanceCounters::routeSearches = 0;
int PerformanceCounters::failedRouteSearches = 0;

} // namespace game
