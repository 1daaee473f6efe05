// The process-wide counters of the game step and the route search that the
// debug data view samples: read and zeroed at each of its samples. The
// frame and tick counts and the ray trace counts live with their owners.
#pragma once

namespace game
{

struct PerformanceCounters
{
    static int unitsUpdated; // acted this tick
    static int unitsRested;  // handled, but resting this tick
    static int unitsSkipped; // passed over by the thinning
    static int routeSearches;
    static int failedRouteSearches;
};

} // namespace game
