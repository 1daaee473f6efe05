// Trackable type names, the unified-handle trackable pool and its factory.
#include "physics/Trackable.h"

#include "core/Logger.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "terrain/Terrain.h"
#include "physics/ObjectTracker.h"
#include "units/UnitList.h"

#include <algorithm>
#include <cstring>

namespace physics
{

namespace
{
// A name's place in the table is its bit number, so reordering or inserting entries changes the
// masks: "leakable" at index 1 is 0x2 and "target_for_friendly_ai" at index 3 is 0x8.
const char *const trackableTypeNames[] = {
    "burnable",
    "leakable",
    "target_for_hostile_ai",
    "target_for_friendly_ai",
    "net_self",
    "net_other",
    "reserved_6",
    "reserved_7",
    "reserved_8",
    "reserved_9",
    "reserved_10",
    "reserved_11",
    "reserved_12",
    "reserved_13",
    "reserved_14",
    "reserved_15",
    "reserved_16",
    "reserved_17",
    "reserved_18",
    "reserved_19",
    "reserved_20",
    "reserved_21",
    "reserved_22",
    "reserved_23",
    "reserved_24",
    "reserved_25",
    "reserved_26",
    "reserved_27",
    "reserved_28",
    "reserved_29",
};
// The lookup below loops to a literal 30, so the table has to keep exactly that length. The
// highest mask is then 1 << 29, which still fits a positive 32-bit int.
static_assert(sizeof(trackableTypeNames) / sizeof(trackableTypeNames[0]) == 30);

// Passes a missing game on as a missing tracker manager, so findTrackedBy has one null to test.
ObjectTracker *trackerOf(game::Game *game)
{
    return game != nullptr ? game->getObjectTracker() : nullptr;
}
} // namespace

int getTrackableTypeByName(const char *name)
{
    // A null name gets the same 0 as an unknown one; strcmp must not be given null.
    if (name == nullptr)
        return 0;
    // The match is exact and case-sensitive.
    for (int bit = 0; bit < 30; ++bit)
        if (std::strcmp(trackableTypeNames[bit], name) == 0)
            return 1 << bit;
    return 0;
}

// [SECTION] Pool

std::unique_ptr<TrackableUnifiedHandleObject[]> TrackableUnifiedHandleObject::pool;
int TrackableUnifiedHandleObject::poolCount = 0;
// Not owned. Records reach units, terrain and trackers through it, so it has to be replaced or
// cleared before that game goes.
game::Game *TrackableUnifiedHandleObject::poolGame = nullptr;

void TrackableUnifiedHandleObject::createPool(game::Game *game)
{
    // A second call keeps the pool with its records and tracker counts, and changes the game only.
    if (pool == nullptr)
    {
        // make_unique value-initialises the array, so each record starts with handle 0, the mark
        // of an empty place.
        pool = std::make_unique<TrackableUnifiedHandleObject[]>(poolSize);
        poolCount = 0;
    }
    poolGame = game;
}

void TrackableUnifiedHandleObject::deletePool()
{
    // Every record pointer handed out by getInstanceFromPool dangles from here on.
    pool.reset();
    poolCount = 0;
    poolGame = nullptr; // the next createPool names the game again
}

// Open addressing by +3: 3173 is prime, so the probe reaches every record;
// records stay until the pool goes, and at most three quarters are used.
TrackableUnifiedHandleObject *TrackableUnifiedHandleObject::getInstanceFromPool(game::UnifiedHandle handle)
{
    // Handle 0 marks an empty place and so can never be stored as a key.
    if (pool == nullptr || handle == 0)
        return nullptr;
    Logger *log = Logger::getInstance();
    const bool full = poolCount >= poolLimit;
    if (poolCount == poolWarning)
        log->warning("TrackableUnifiedHandleObject::getInstanceFromPool - Approaching maximum pool size.");
    // The unsigned casts keep the index from going negative for a handle with its top bit set.
    // Handle 0x1000005 (16777221) starts at place 1570 and, if that is taken, goes on to 1573.
    int i = int(uint32_t(handle) % uint32_t(poolSize));
    // This loop ends only at a match or an empty place. It cannot run forever because the limit of
    // 2379 leaves at least 794 of the 3173 places empty.
    while (pool[size_t(i)].handle != 0)
    {
        if (pool[size_t(i)].handle == handle)
            return &pool[size_t(i)];
        // 3 does not divide 3173, so the steps visit every place before coming back to the start.
        // The modulo wraps the end: 3172 is followed by 2.
        i = (i + 3) % poolSize;
    }
    // Only new records are refused when full: the ones held are found above.
    if (full)
    {
        log->error("TrackableUnifiedHandleObject::getInstanceFromPool - Maximum allowed pool size exceeded.");
        return nullptr;
    }
    // Writing the handle is what claims the place. Its tracker list needs no reset, as places are
    // never handed from one handle to another.
    pool[size_t(i)].handle = handle;
    ++poolCount;
    return &pool[size_t(i)];
}

// Builds a text report with one map character per place: '-' for an empty one, a digit for the
// number of cached trackers, 'N' when more trackers are counted than cached.
std::string TrackableUnifiedHandleObject::dumpPool()
{
    int units = 0;
    int terrainObjects = 0;
    std::string map;
    if (pool != nullptr)
    {
        map.reserve(poolSize);
        for (int i = 0; i < poolSize; ++i)
        {
            const TrackableUnifiedHandleObject &record = pool[size_t(i)];
            if (record.handle == 0)
            {
                map += '-';
                continue;
            }
            // The comparison adds 0 or 1. Bit 0x1000000 marks a unit handle and 0x2000000 a
            // terrain object handle, the same bits that getPosition and getRotation choose by.
            units += (record.handle & 0x1000000) != 0;
            terrainObjects += (record.handle & 0x2000000) != 0;
            int cached = 0;
            for (game::UnifiedHandle tracker : record.trackedBy)
                cached += tracker != 0;
            // A record counted 5 times with 3 cached handles shows 'N'; one counted twice with
            // both cached shows '2'.
            map += cached < record.trackedByCount ? 'N' : char('0' + cached);
        }
    }
    std::string text = "TrackableUnifiedHandleObject:\r\n";
    text += "Unified handle trackables in pool: " + std::to_string(poolCount) + "\r\n";
    text += "Unified handle trackables pointing to units: " + std::to_string(units) + "\r\n";
    text +=
        "Unified handle trackables pointing to terrain objects: " + std::to_string(terrainObjects) + "\r\n";
    text += "Unified handle trackables pool utilization visualization: " + map + "\r\n";
    return text;
}

// [SECTION] Records

namespace
{
// The terrain of the pool's game, once a mission has one.
const game::Terrain *poolTerrainOf(game::Game *game)
{
    return game != nullptr && game->getGameScene() != nullptr ? game->getGameScene()->getTerrain() : nullptr;
}
} // namespace

bool TrackableUnifiedHandleObject::exists() const
{
    // Without a game or a handle resolver the object counts as not existing.
    return poolGame != nullptr && poolGame->getHandleResolverOrNull() != nullptr &&
           poolGame->getHandleResolverOrNull()->doesObjectExist(handle);
}

Vector3 TrackableUnifiedHandleObject::getPosition() const
{
    // The kind bit in the handle picks the owner that is asked, units being tested first. A handle
    // of neither kind, or a missing owner, gives the default vector, which a caller cannot tell
    // from a real position.
    if ((handle & 0x1000000) != 0)
    {
        if (poolGame != nullptr && poolGame->getUnitList() != nullptr)
            return poolGame->getUnitList()->getTrackableUnifiedHandleObjectPosition(handle);
    }
    else if ((handle & 0x2000000) != 0)
    {
        if (const game::Terrain *terrain = poolTerrainOf(poolGame))
            return terrain->getTrackableUnifiedHandleObjectPosition(handle);
    }
    return Vector3();
}

Quaternion TrackableUnifiedHandleObject::getRotation() const
{
    // Chooses the owner as getPosition does, with the default rotation as the fallback.
    if ((handle & 0x1000000) != 0)
    {
        if (poolGame != nullptr && poolGame->getUnitList() != nullptr)
            return poolGame->getUnitList()->getTrackableUnifiedHandleObjectRotation(handle);
    }
    else if ((handle & 0x2000000) != 0)
    {
        if (const game::Terrain *terrain = poolTerrainOf(poolGame))
            return terrain->getTrackableUnifiedHandleObjectRotation(handle);
    }
    return Quaternion();
}

void TrackableUnifiedHandleObject::addTrackedBy(game::UnifiedHandle tracker)
{
    // The count rises even when all three places are taken, so it can exceed the number of cached
    // handles. A tracker added twice takes two places.
    ++trackedByCount;
    for (game::UnifiedHandle &place : trackedBy)
        if (place == 0)
        {
            place = tracker;
            return;
        }
}

void TrackableUnifiedHandleObject::removeTrackedBy(game::UnifiedHandle tracker)
{
    // The count also falls for a tracker that never got a place. A freed place is reused by the
    // next addTrackedBy, so the order of places need not be the order of arrival.
    --trackedByCount;
    for (game::UnifiedHandle &place : trackedBy)
        if (place == tracker)
        {
            place = 0;
            return;
        }
}

// A cached tracker that vanished is skipped rather than taken as the answer.
template <typename Match>
game::UnifiedHandle TrackableUnifiedHandleObject::findTrackedBy(Match match, const char *error) const
{
    // Walks the cached places in order and returns the first live tracker the match accepts, or 0.
    // The error text is logged only on the way out without a match.
    if (trackedByCount == 0)
        return 0;
    ObjectTracker *tracker = trackerOf(poolGame);
    int seen = 0;
    for (game::UnifiedHandle place : trackedBy)
    {
        if (place == 0)
            continue;
        // Counted before the liveness test, so a vanished tracker still uses up an index. With
        // places {7, 0, 9}, tracker 9 is offered as index 1.
        ++seen;
        if (tracker == nullptr || tracker->getTrackerByUnifiedHandle(place) == nullptr)
            continue;
        if (match(*tracker, place, seen - 1))
            return place;
    }
    // With more than three trackers counted, one outside the cache might have matched, so the 0
    // returned is not conclusive and is logged.
    if (seen != trackedByCount && trackedByCount > cachedTrackers)
        Logger::getInstance()->error(error);
    return 0;
}

game::UnifiedHandle TrackableUnifiedHandleObject::getTrackedByForType(int typeNumber) const
{
    return findTrackedBy(
        [typeNumber](ObjectTracker &tracker, game::UnifiedHandle h, int)
        { return tracker.getTrackerTypeNumberByUnifiedHandle(h) == typeNumber; },
        "TrackableUnifiedHandleObject::getTrackedByForType - TODO, need to look for the tracker "
        "the non-cached way...");
}

game::UnifiedHandle TrackableUnifiedHandleObject::getTrackedByForTrackableType(int typeMask) const
{
    return findTrackedBy(
        [typeMask](ObjectTracker &tracker, game::UnifiedHandle h, int)
        {
            // No null test is needed: findTrackedBy calls the match only after this same lookup
            // gave a tracker.
            ITrackerObject *found = tracker.getTrackerByUnifiedHandle(h);
            return found->getType() != nullptr && (found->getType()->getTypesOfInterest() & typeMask) != 0;
        },
        "TrackableUnifiedHandleObject::getTrackedByForTrackableType - TODO, need to look for the tracker the "
        "non-cached way...");
}

game::UnifiedHandle TrackableUnifiedHandleObject::getTrackedByWithIndex(int n) const
{
    // The index counts occupied places only, and a negative n matches nothing.
    return findTrackedBy([n](ObjectTracker &, game::UnifiedHandle, int index) { return index == n; },
                         "TrackableUnifiedHandleObject::getTrackedByWithIndex - TODO, need to look for the "
                         "tracker the non-cached way...");
}

// [SECTION] Factory

UnifiedHandleTrackableFactory::UnifiedHandleTrackableFactory(const ITrackableObjectFactory *firstSource)
{
    if (firstSource != nullptr)
        sources.push_back(firstSource);
}

void UnifiedHandleTrackableFactory::addSource(const ITrackableObjectFactory *source)
{
    // Sources are not owned and must be removed before they are destroyed, since createIterator
    // calls each of them. One added twice reports its objects twice.
    if (source != nullptr)
        sources.push_back(source);
}

void UnifiedHandleTrackableFactory::removeSource(const ITrackableObjectFactory *source)
{
    // Removes every entry of the source; one that is not listed changes nothing.
    std::erase(sources, source);
}

std::unique_ptr<TrackableObjectIterator>
UnifiedHandleTrackableFactory::createIterator(const Vector3 &position, float radius)
{
    // The results are gathered before the iterator exists, so later changes to the source list do
    // not affect it.
    std::vector<ITrackableObject *> found;
    for (const ITrackableObjectFactory *source : sources)
    {
        std::unique_ptr<TrackableHandleIterator> handles =
            source->getTrackableUnifiedHandleObjectsFromArea(position, radius, getTrackableType());
        // A source may return no iterator at all. Looking up a handle takes a pool record on its
        // first use, so searching alone fills the pool; once it is full, new handles put null
        // entries in the list.
        while (handles != nullptr && handles->hasNext())
            found.push_back(TrackableUnifiedHandleObject::getInstanceFromPool(handles->next()));
    }
    return std::make_unique<TrackableObjectIterator>(std::move(found));
}

} // namespace physics
