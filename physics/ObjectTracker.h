// The object tracker: up to 256 trackers, named by unified handles
// 0x48000000 + index, each of a tracker type (from a table of 32, number 0
// the built-in invalid type), ticking at its type's interval with the load
// spread over runs, following the trackable it is attached to and searching
// for trackables through the factories of the trackable type bits.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace physics
{

class ITrackableFactory;
class ITrackableObject;
class TrackableObjectIterator;
class ITrackerObject;

class ITrackerObjectType
{
  public:
    virtual ~ITrackerObjectType() = default;
    virtual std::string getName() const = 0;
    // The tracker deletes trackers of this type when they are removed;
    // otherwise it lets them go with release.
    virtual bool deletesTrackers() const = 0;
    // Unique per class of type.
    virtual int getTypeId() const = 0;
    virtual int getTickInterval() const = 0; // milliseconds
    virtual bool getAllowTickBalancing() const = 0;
    virtual float getAreaOfInterestRadius() const = 0;
    // Trackable type bits.
    virtual int getTypesOfInterest() const = 0;
    // Null on failure.
    virtual ITrackerObject *createTracker() = 0;
};

class ITrackerObject
{
  public:
    virtual ~ITrackerObject() = default;
    virtual ITrackerObjectType *getType() const = 0;
    virtual void tick() = 0;
    // The attached trackable no longer exists.
    virtual void lostTracked() = 0;
    virtual void signal(int value) = 0;
    // Null when detached.
    virtual void attachedChanged(ITrackableObject *attached) = 0;
    // Instead of deletion, for types that do not delete their trackers.
    virtual void release() = 0;
    virtual void setPosition(const Vector3 &position) = 0;
    virtual Vector3 getPosition() const = 0;
    virtual void followPosition(const Vector3 &position) = 0;
    virtual void followRotation(const Quaternion &rotation) = 0;
    virtual void followVelocity(const Vector3 &velocity) = 0;
    virtual void iterateTrackables(TrackableObjectIterator *iterator) = 0;
};

class ObjectTrackerImpl;

class ObjectTracker
{
  public:
    static constexpr int maxTrackers = 256;
    static constexpr int maxTrackerTypes = 32;
    static constexpr int trackableTypeBits = 30;
    static constexpr game::UnifiedHandle firstHandle = 0x48000000;

    ObjectTracker();
    // Deletes the trackers.
    ~ObjectTracker();
    ObjectTracker(const ObjectTracker &) = delete;
    ObjectTracker &operator=(const ObjectTracker &) = delete;

    // The first free number, -1 (logged) when all 32 are used. Not owned.
    int addTrackerType(ITrackerObjectType *type);
    // At the index of its single type bit 0..29; not owned.
    void addTrackableFactory(ITrackableFactory *factory);
    // The new tracker's handle; 0 (logged) on failure. It ticks in the next run.
    game::UnifiedHandle addTracker(int typeNumber);
    void deleteTracker(ITrackerObject *tracker);
    void deleteTrackerByUnifiedHandle(game::UnifiedHandle handle);
    // Out of its slot, detached, and deleted only when its type deletes its
    // trackers: for trackers whose owner goes first. Warned when not found.
    void releaseTracker(ITrackerObject *tracker);
    // Combat end.
    void deleteAllTrackers();
    // Null for a free index; logged and null outside the tracker range.
    ITrackerObject *getTrackerByUnifiedHandle(game::UnifiedHandle handle) const;
    int getTrackerTypeNumberByUnifiedHandle(game::UnifiedHandle handle) const;
    // -1 when no type has exactly this name.
    int getTrackerTypeNumberByName(const std::string &name) const;
    ITrackerObjectType *getTrackerType(int number) const;
    // Null detaches. Runs the tracker's attached or detached sub on a change.
    void setTrackerAttachedTrackable(game::UnifiedHandle handle, ITrackableObject *trackable);
    ITrackableObject *getTrackerAttachedTrackable(game::UnifiedHandle handle) const;
    void iterateTrackablesForTracker(ITrackerObject *tracker);
    void signalToTrackerFromTrackable(game::UnifiedHandle handle, int value);
    // Once per game tick with 15.
    void run(int milliseconds);
    std::vector<ITrackerObject *> getAllTrackers() const;
    std::vector<ITrackerObject *> getTrackersOfType(const ITrackerObjectType *type) const;
    // Also the trackable pool's text; the first call starts the statistics.
    std::string dumpStatistics();
    int getHighestIndex() const;

  private:
    std::unique_ptr<ObjectTrackerImpl> impl;
};

} // namespace physics
