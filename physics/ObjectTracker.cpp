// The object tracker: its tables, adding and deleting trackers, attaching,
// searching, signals, the balanced run and the statistics text.
#include "physics/ObjectTracker.h"

#include "core/Logger.h"
#include "core/Timer.h"
#include "physics/Trackable.h"

#include <algorithm>
#include <cstdio>

namespace physics
{

namespace
{

// Keeps trackers in a fixed table where the index plus firstHandle is the handle, with parallel
// tables for the attachment, the last tick and the type number. Adding takes the lowest free slot;
// run then walks the slots up to highestIndex, ticks the trackers that are due and moves each
// along with its attachment. A tracker may delete itself or change its attachment while run calls
// it, so run looks at the slot again after tick and lostTracked. Signals go the other way, from a
// trackable's record to the trackers listed in it. The class below is the type at number 0, which
// creates no trackers.
class InvalidTrackerType final : public ITrackerObjectType
{
  public:
    std::string getName() const override { return "_invalid_tracker_type"; }
    bool deletesTrackers() const override { return true; }
    int getTypeId() const override { return 0; }
    int getTickInterval() const override { return 0; }
    bool getAllowTickBalancing() const override { return true; }
    float getAreaOfInterestRadius() const override { return 0; }
    int getTypesOfInterest() const override { return 0; }
    ITrackerObject *createTracker() override { return nullptr; }
};

// Holds no state, so each ObjectTracker can put this one instance at number 0. In run it also
// stands in for a tracker whose getType returns null: interval 0, balanced.
InvalidTrackerType invalidTrackerType;

// Run time and tracker time since the last average, over all trackers.
int runTimeSum = 0;
// Both sums live at file scope, so several ObjectTracker objects would add to the same averaging
// window.
int trackerTimeSum = 0;

// The type id is compared before the static_cast, so null or another kind of trackable gives null
// instead of a wrong cast.
TrackableUnifiedHandleObject *asUnifiedHandleTrackable(ITrackableObject *trackable)
{
    return trackable != nullptr && trackable->getTypeId() == TrackableUnifiedHandleObject::typeId
               ? static_cast<TrackableUnifiedHandleObject *>(trackable)
               : nullptr;
}

// The range is half open: 0x48000000 to 0x480000FF pass, 0x48000100 does not. Passing says nothing
// about whether the slot is filled.
bool inTrackerRange(game::UnifiedHandle handle)
{
    return handle >= ObjectTracker::firstHandle &&
           handle < ObjectTracker::firstHandle + ObjectTracker::maxTrackers;
}

} // namespace

class ObjectTrackerImpl
{
  public:
    ObjectTrackerImpl()
    {
        // Zero would name the invalid type, so free slots are marked with -1 instead.
        std::fill(std::begin(typeNumber), std::end(typeNumber), -1);
        trackerTypes[0] = &invalidTrackerType;
    }

    // Lets go of the index's attachment, telling a unified-handle trackable.
    void detach(int index)
    {
        ITrackableObject *old = attached[index];
        if (old == nullptr)
            return;
        // The record is told while the slot still holds it; after release the pointer may no
        // longer be good to use.
        if (TrackableUnifiedHandleObject *record = asUnifiedHandleTrackable(old))
            record->removeTrackedBy(ObjectTracker::firstHandle + index);
        old->release();
        attached[index] = nullptr;
    }
    // The tracker's slot, -1 when it is not listed.
    int indexOf(const ITrackerObject *tracker) const
    {
        // Compares pointers only and never looks into the tracker, so a pointer that is no longer
        // listed gives -1 without being followed. Null ends the loop at once.
        for (int i = 0; tracker != nullptr && i <= highestIndex; ++i)
            if (trackers[i] == tracker)
                return i;
        return -1;
    }

    // To be called after a slot is emptied. With trackers left in slots 0 and 2 and slot 5 just
    // freed, the index drops from 5 to 2; the gap at 1 stays.
    void lowerHighestIndex()
    {
        while (highestIndex >= 0 && trackers[highestIndex] == nullptr)
            --highestIndex;
    }

    ITrackableFactory *trackableFactories[ObjectTracker::trackableTypeBits] = {};
    ITrackerObject *trackers[ObjectTracker::maxTrackers] = {};
    ITrackableObject *attached[ObjectTracker::maxTrackers] = {};
    // The time, on the currentTime clock, from which the next interval counts. It can lie one run
    // ahead after the random delay in run.
    int lastTick[ObjectTracker::maxTrackers] = {};
    int typeNumber[ObjectTracker::maxTrackers];
    // No tracker sits above this index, though slots below it may be free. The loops over the
    // table rely on it, and -1 means an empty table.
    int highestIndex = -1;
    int currentTime = 0;
    int idleTime = 0;
    int tickedLastRun = 0;
    // Milliseconds during which late balanced trackers beyond the third tick of a run are still
    // held back.
    int balancingCooldown = 0;
    bool statisticsEnabled = false;
    int peakTicksPerRun = 0;
    int totalTicks = 0;
    int runCount = 0;
    int peakRunTime = 0;
    int averageRunTime = 0;
    ITrackerObjectType *trackerTypes[ObjectTracker::maxTrackerTypes] = {};
};

ObjectTracker::ObjectTracker() : impl(std::make_unique<ObjectTrackerImpl>()) {}

// Each tracker left is asked for its type here, so the types of those trackers must still be
// alive. The tables go only after this body, so detaching still works.
ObjectTracker::~ObjectTracker()
{
    deleteAllTrackers();
}

// [SECTION] Types and factories

int ObjectTracker::addTrackerType(ITrackerObjectType *type)
{
    // Number 0 is taken from the start, so the first type added gets 1.
    for (int number = 0; number < maxTrackerTypes; ++number)
        if (impl->trackerTypes[number] == nullptr)
        {
            impl->trackerTypes[number] = type;
            return number;
        }
    Logger::getInstance()->error("ObjectTracker::addTrackerType - Max tracker type amount exceeded.");
    return -1;
}

void ObjectTracker::addTrackableFactory(ITrackableFactory *factory)
{
    const int type = factory != nullptr ? factory->getTrackableType() : 0;
    // The whole value must equal one bit: 4 goes to index 2, while 0 or 6 match nothing and are
    // logged. A second factory for the same bit replaces the first.
    for (int bit = 0; bit < trackableTypeBits; ++bit)
        if (type == (1 << bit))
        {
            impl->trackableFactories[bit] = factory;
            return;
        }
    Logger::getInstance()->error(
        "ObjectTracker::addTrackerType - Factory had invalid trackable object type value "
        "(expected single bit value).");
}

ITrackerObjectType *ObjectTracker::getTrackerType(int number) const
{
    return number >= 0 && number < maxTrackerTypes ? impl->trackerTypes[number] : nullptr;
}

int ObjectTracker::getTrackerTypeNumberByName(const std::string &name) const
{
    for (int number = 0; number < maxTrackerTypes; ++number)
        if (impl->trackerTypes[number] != nullptr && impl->trackerTypes[number]->getName() == name)
            return number;
    return -1;
}

// [SECTION] Trackers

game::UnifiedHandle ObjectTracker::addTracker(int number)
{
    Logger *log = Logger::getInstance();
    if (number < 0 || number >= maxTrackerTypes)
    {
        log->error("ObjectTracker::createTracker - Parameter out of range.");
        return 0;
    }
    ITrackerObjectType *type = impl->trackerTypes[number];
    if (type == nullptr)
    {
        log->warning("ObjectTracker::addTracker - Given tracker type by number is null.");
        return 0;
    }
    // The lowest free slot is reused, so a handle kept after its tracker was deleted can later
    // name a different tracker.
    for (int index = 0; index < maxTrackers; ++index)
    {
        if (impl->trackers[index] != nullptr)
            continue;
        // Created only once a free slot is found, so a full table leaves no tracker without a
        // place.
        ITrackerObject *tracker = type->createTracker();
        if (tracker == nullptr)
        {
            log->warning("ObjectTracker::addTracker - Factory failed to create tracker.");
            return 0;
        }
        impl->highestIndex = std::max(impl->highestIndex, index);
        impl->trackers[index] = tracker;
        impl->typeNumber[index] = number;
        // Dated one interval back, so the tracker is due at once instead of after a full interval.
        impl->lastTick[index] = impl->currentTime - type->getTickInterval();
        return firstHandle + index;
    }
    log->warning("ObjectTracker::addTracker - Too many trackers.");
    return 0;
}

void ObjectTracker::deleteTracker(ITrackerObject *tracker)
{
    // The type is asked before the list is searched, so the pointer must be null or a live
    // tracker. This branch only calls release and leaves the slot and the attachment as they are;
    // null falls through to the warning below.
    if (tracker != nullptr && tracker->getType() != nullptr && !tracker->getType()->deletesTrackers())
    {
        tracker->release();
        return;
    }
    const int index = impl->indexOf(tracker);
    if (index < 0)
    {
        Logger::getInstance()->warning(
            "ObjectTracker::deleteTracker - Given tracker not found in list (already deleted?).");
    }
    else
    {
        // The slot is emptied before the delete, so a lookup made from the tracker's destructor no
        // longer finds it.
        impl->trackers[index] = nullptr;
        impl->typeNumber[index] = -1;
        delete tracker;
        impl->detach(index);
    }
    impl->lowerHighestIndex();
}

// Unlike deleteTracker it never calls the tracker's release, so a tracker can be taken out during
// its own release without a loop. A tracker without a type counts as one to delete.
void ObjectTracker::releaseTracker(ITrackerObject *tracker)
{
    const int index = impl->indexOf(tracker);
    if (index < 0)
    {
        Logger::getInstance()->warning(
            "ObjectTracker::releaseTracker - Given tracker not found in list (already deleted?).");
        return;
    }
    impl->trackers[index] = nullptr;
    impl->typeNumber[index] = -1;
    if (tracker->getType() == nullptr || tracker->getType()->deletesTrackers())
        delete tracker;
    impl->detach(index);
    impl->lowerHighestIndex();
}

void ObjectTracker::deleteTrackerByUnifiedHandle(game::UnifiedHandle handle)
{
    if (!inTrackerRange(handle))
    {
        Logger::getInstance()->error(
            "ObjectTracker::getTrackerByUnifiedHandle - Given unified handle out of range.");
        return;
    }
    // A free slot passes null on, which ends in the warning there.
    deleteTracker(impl->trackers[handle - firstHandle]);
}

// Trackers whose type does not delete them are dropped from the table without a call to release;
// their owner keeps them.
void ObjectTracker::deleteAllTrackers()
{
    for (int i = 0; i <= impl->highestIndex; ++i)
    {
        ITrackerObject *tracker = impl->trackers[i];
        if (tracker == nullptr)
            continue;
        impl->trackers[i] = nullptr;
        impl->typeNumber[i] = -1;
        if (tracker->getType() == nullptr || tracker->getType()->deletesTrackers())
            delete tracker;
        impl->detach(i);
    }
    impl->highestIndex = -1;
}

ITrackerObject *ObjectTracker::getTrackerByUnifiedHandle(game::UnifiedHandle handle) const
{
    if (!inTrackerRange(handle))
    {
        Logger::getInstance()->error(
            "ObjectTracker::getTrackerByUnifiedHandle - Given unified handle out of range.");
        return nullptr;
    }
    return impl->trackers[handle - firstHandle];
}

int ObjectTracker::getTrackerTypeNumberByUnifiedHandle(game::UnifiedHandle handle) const
{
    if (!inTrackerRange(handle))
    {
        Logger::getInstance()->error(
            "ObjectTracker::getTrackerTypeNumberByUnifiedHandle - Given unified handle out of range.");
        return -1;
    }
    return impl->typeNumber[handle - firstHandle];
}

// A copy in slot order, which stays valid while trackers come and go; the pointers in it do not
// outlive their trackers.
std::vector<ITrackerObject *> ObjectTracker::getAllTrackers() const
{
    std::vector<ITrackerObject *> all;
    for (int i = 0; i <= impl->highestIndex; ++i)
        if (impl->trackers[i] != nullptr)
            all.push_back(impl->trackers[i]);
    return all;
}

std::vector<ITrackerObject *> ObjectTracker::getTrackersOfType(const ITrackerObjectType *type) const
{
    std::vector<ITrackerObject *> found;
    // Matches by the type object that the tracker itself reports, not by the stored type number.
    for (int i = 0; i <= impl->highestIndex; ++i)
        if (impl->trackers[i] != nullptr && impl->trackers[i]->getType() == type)
            found.push_back(impl->trackers[i]);
    return found;
}

int ObjectTracker::getHighestIndex() const
{
    return impl->highestIndex;
}

// [SECTION] Attachments, searches and signals

void ObjectTracker::setTrackerAttachedTrackable(game::UnifiedHandle handle, ITrackableObject *trackable)
{
    // A bad handle or a free slot is ignored silently, and the trackable is not touched.
    if (!inTrackerRange(handle) || impl->trackers[handle - firstHandle] == nullptr)
        return;
    const int index = handle - firstHandle;
    ITrackableObject *old = impl->attached[index];
    impl->detach(index);
    // No reference is taken here, yet detach calls release once, so the caller's hold on the
    // trackable passes to the slot.
    impl->attached[index] = trackable;
    if (TrackableUnifiedHandleObject *record = asUnifiedHandleTrackable(trackable))
        record->addTrackedBy(handle);
    // The old pointer is only compared, never followed, as detach has already let it go. Attaching
    // the same trackable again is not reported.
    if (trackable != old)
        impl->trackers[index]->attachedChanged(trackable);
}

ITrackableObject *ObjectTracker::getTrackerAttachedTrackable(game::UnifiedHandle handle) const
{
    return inTrackerRange(handle) ? impl->attached[handle - firstHandle] : nullptr;
}

void ObjectTracker::iterateTrackablesForTracker(ITrackerObject *tracker)
{
    if (tracker == nullptr || tracker->getType() == nullptr)
        return;
    ITrackerObjectType &type = *tracker->getType();
    const int mask = type.getTypesOfInterest();
    Logger *log = Logger::getInstance();
    if (mask == 0)
    {
        log->warning(
            "ObjectTracker::getTrackablesForTracker - Tracker is not interested in any trackable object "
            "types but iterateTrackablesForTracker was called.");
        return;
    }
    bool any = false;
    // The tracker gets one call per wanted bit that has a factory: a mask of 5 searches through
    // the factories at 0 and 2. Each iterator dies at the end of its turn, so the tracker must not
    // keep the pointer.
    for (int bit = 0; bit < trackableTypeBits; ++bit)
    {
        if ((mask & (1 << bit)) == 0 || impl->trackableFactories[bit] == nullptr)
            continue;
        any = true;
        std::unique_ptr<TrackableObjectIterator> iterator = impl->trackableFactories[bit]->createIterator(
            tracker->getPosition(), type.getAreaOfInterestRadius());
        tracker->iterateTrackables(iterator.get());
    }
    if (!any)
        log->warning("ObjectTracker::getTrackablesForTracker - No trackable object factory for any of the "
                     "tracker's requested trackable types.");
}

void ObjectTracker::signalToTrackerFromTrackable(game::UnifiedHandle handle, int value)
{
    // The handle is the trackable's, not a tracker's; the trackers come from the list in its
    // record.
    TrackableUnifiedHandleObject *record = TrackableUnifiedHandleObject::getInstanceFromPool(handle);
    if (record == nullptr)
    {
        Logger::getInstance()->error("ObjectTracker::signalToTrackerFromTrackable - Failed to get "
                                     "TrackableUnifiedHandleObject from pool with given unified handle.");
        return;
    }
    for (int i = 0;; ++i)
    {
        const game::UnifiedHandle tracker = record->getTrackedByWithIndex(i);
        // Zero can end the list because tracker handles start at 0x48000000.
        if (tracker == 0)
            break;
        if (ITrackerObject *found = getTrackerByUnifiedHandle(tracker))
            found->signal(value);
    }
}

// [SECTION] Run

void ObjectTracker::run(int dt)
{
    ObjectTrackerImpl &s = *impl;
    Timer::update();
    const int started = Timer::getTime();
    s.currentTime += dt;
    int ticked = 0;
    // highestIndex is read anew each time round, so a tracker added by a tick into a higher slot
    // is reached in this same run.
    for (int i = 0; i <= s.highestIndex; ++i)
    {
        ITrackerObject *tracker = s.trackers[i];
        if (tracker == nullptr)
            continue;
        const ITrackerObjectType *type =
            tracker->getType() != nullptr ? tracker->getType() : &invalidTrackerType;
        const int interval = type->getTickInterval();
        const bool balanced = type->getAllowTickBalancing();
        // For an interval of 200 and a last tick at 1000 the tracker is due from 1200. If it is
        // balanced and three trackers have already ticked, it waits until 1220, and longer while
        // the cooldown lasts. Unbalanced trackers always tick when due, but they count towards the
        // three.
        if (s.currentTime >= s.lastTick[i] + interval)
        {
            // Past three ticks in a run, balanced trackers wait unless 10 % late.
            const bool ticks =
                !balanced || ticked < 3 ||
                (s.currentTime >= s.lastTick[i] + interval * 110 / 100 && s.balancingCooldown <= 0);
            if (ticks)
            {
                tracker->tick();
                // The tick may have deleted the tracker and given the slot to another, whose time
                // must not be overwritten.
                if (s.trackers[i] == tracker)
                {
                    // Unbalanced trackers keep their rhythm: with interval 100 and runs of 15, a
                    // tick at 105 stores 100, so the next is due at 200, not 205. Balanced ones
                    // restart from now, and those beyond the third are randomly put off by one
                    // run, so that trackers that came due together drift apart.
                    if (!balanced)
                        s.lastTick[i] += interval;
                    else if (ticked < 3)
                        s.lastTick[i] = s.currentTime;
                    else
                        s.lastTick[i] = s.currentTime + (Randomizer::getInstance()->nextInt() & 1) * dt;
                }
                ++ticked;
            }
        }
        // The pointer is compared before any further use, since the tick may have freed the
        // tracker.
        if (s.trackers[i] != tracker || s.attached[i] == nullptr)
            continue;
        ITrackableObject *trackable = s.attached[i];
        if (trackable->exists())
        {
            tracker->followPosition(trackable->getPosition());
            tracker->followRotation(trackable->getRotation());
            continue;
        }
        tracker->lostTracked();
        // lostTracked may delete the tracker or attach something else, so only the same, still
        // missing trackable is let go. The tracker gets no attachedChanged for it.
        if (s.trackers[i] == tracker && s.attached[i] == trackable && !trackable->exists())
            s.detach(i);
    }
    if (ticked > 0)
    {
        // With runs of 15 the 30 falls to 15 below in this same run and to 0 at the end of the
        // next, so late trackers are held back for one run.
        if (ticked > 3)
            s.balancingCooldown = 30;
        s.idleTime = 0;
    }
    else
    {
        s.idleTime += dt;
    }
    if (s.balancingCooldown > 0)
        s.balancingCooldown -= dt;
    s.tickedLastRun = ticked;
    if (s.statisticsEnabled)
    {
        s.peakTicksPerRun = std::max(s.peakTicksPerRun, ticked);
        s.totalTicks += ticked;
        ++s.runCount;
    }
    Timer::update();
    const int runTime = Timer::getTime() - started;
    s.peakRunTime = std::max(s.peakRunTime, runTime);
    runTimeSum += runTime;
    trackerTimeSum += dt;
    if (trackerTimeSum >= 5000)
    {
        // Scales the sum to milliseconds per second of game time: 50 ms spent over 5010 ms gives
        // 9.98, cut to 9.
        s.averageRunTime = int(1000.0f / float(trackerTimeSum) * float(runTimeSum));
        runTimeSum = 0;
        trackerTimeSum = 0;
    }
}

std::string ObjectTracker::dumpStatistics()
{
    ObjectTrackerImpl &s = *impl;
    int count = 0;
    for (ITrackerObject *tracker : s.trackers)
        count += tracker != nullptr;
    int types = 0;
    for (ITrackerObjectType *type : s.trackerTypes)
        types += type != nullptr;
    // Three trackers with a highest index of 5 give 300 / 6 = 50 %. The empty table is handled
    // apart, as it would divide by zero.
    const int fill = s.highestIndex < 0 ? 100 : count * 100 / (s.highestIndex + 1);
    std::string text = "ObjectTracker:\r\n";
    text += "Tracker total amount: " + std::to_string(count) + "\r\n";
    text += "Tracker list fill effectiveness: " + std::to_string(fill) + "%\r\n";
    text += "Tracker type amount: " + std::to_string(types) + "\r\n";
    if (s.statisticsEnabled && s.runCount > 0)
    {
        char average[64];
        std::snprintf(average, sizeof(average), "%f", double(float(s.totalTicks) / float(s.runCount)));
        text += std::string("Tracker balancing, avg tracker ticks per run: ") + average + "\r\n";
        text +=
            "Tracker balancing, peak tracker ticks per run: " + std::to_string(s.peakTicksPerRun) + "\r\n";
        // Each dump starts the tick counts again, so the figures cover the runs since the previous
        // dump.
        s.peakTicksPerRun = 0;
        s.totalTicks = 0;
        s.runCount = 0;
    }
    else
    {
        // Counting begins only here, which spares run the work until somebody asks for the
        // figures.
        s.statisticsEnabled = true;
        text += "Tracker balancing, avg tracker ticks per run: N/A (first tracker dump or no runs)\r\n";
        text += "Tracker balancing, peak tracker ticks per run: N/A (first tracker dump or no runs)\r\n";
    }
    // This peak is not reset by a dump and so covers the tracker's whole life.
    text += "Trackers run peak time usage (msec in one run): " + std::to_string(s.peakRunTime) + "\r\n";
    text += "Trackers run avg time usage (msec in one second): " + std::to_string(s.averageRunTime) + "\r\n";
    text += TrackableUnifiedHandleObject::dumpPool();
    return text;
}

} // namespace physics
