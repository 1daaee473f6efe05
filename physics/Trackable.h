// Trackable objects: what trackers attach to and search for. The one kind is
// the unified-handle trackable, one record per handle in a fixed pool that
// caches up to three of the trackers tracking its object; the owners of the
// handle kinds (units, terrain) answer for their objects as sources.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace game
{
class Game;
}

namespace physics
{

// The bit of a trackable type name ("burnable" 0x1 ... "reserved_29"),
// 0 for a name that is none.
int getTrackableTypeByName(const char *name);

class ITrackableObject
{
  public:
    virtual ~ITrackableObject() = default;
    // The holder lets go of it.
    virtual void release() = 0;
    virtual bool exists() const = 0;
    // Unique per class of trackable.
    virtual int getTypeId() const = 0;
    virtual Vector3 getPosition() const = 0;
    virtual Quaternion getRotation() const = 0;
};

class TrackableObjectIterator
{
  public:
    explicit TrackableObjectIterator(std::vector<ITrackableObject *> objects) : objects(std::move(objects)) {}
    bool hasNext() const { return index < objects.size(); }
    // Entries may be null (a full pool).
    ITrackableObject *next() { return objects[index++]; }

  private:
    std::vector<ITrackableObject *> objects;
    size_t index = 0;
};

// Unified handles of a source's objects in an area.
class TrackableHandleIterator
{
  public:
    explicit TrackableHandleIterator(std::vector<game::UnifiedHandle> handles) : handles(std::move(handles))
    {
    }
    bool hasNext() const { return index < handles.size(); }
    game::UnifiedHandle next() { return handles[index++]; }

  private:
    std::vector<game::UnifiedHandle> handles;
    size_t index = 0;
};

// What the owner of one unified-handle kind answers about its objects.
class ITrackableObjectFactory
{
  public:
    virtual ~ITrackableObjectFactory() = default;
    virtual bool doesTrackableUnifiedHandleObjectExist(game::UnifiedHandle handle) const = 0;
    virtual Vector3 getTrackableUnifiedHandleObjectPosition(game::UnifiedHandle handle) const = 0;
    virtual Quaternion getTrackableUnifiedHandleObjectRotation(game::UnifiedHandle handle) const = 0;
    virtual Vector3 getTrackableUnifiedHandleObjectVelocity(game::UnifiedHandle handle) const = 0;
    // The objects of the trackable types in the mask within range of the
    // position; the caller owns the result.
    virtual std::unique_ptr<TrackableHandleIterator>
    getTrackableUnifiedHandleObjectsFromArea(const Vector3 &position, float range, int typeMask) const = 0;
};

// The tracker's factory for one trackable type bit.
class ITrackableFactory
{
  public:
    virtual ~ITrackableFactory() = default;
    // A single bit.
    virtual int getTrackableType() const = 0;
    virtual std::unique_ptr<TrackableObjectIterator> createIterator(const Vector3 &position,
                                                                    float radius) = 0;
};

class TrackableUnifiedHandleObject final : public ITrackableObject
{
  public:
    static constexpr int poolSize = 3173;
    static constexpr int poolLimit = 2379;   // three quarters of the pool
    static constexpr int poolWarning = 1586; // half of it
    static constexpr int cachedTrackers = 3;
    static constexpr int typeId = 0x55485442;

    // Allocates the pool when there is none; always remembers the game.
    static void createPool(game::Game *game);
    static void deletePool();
    // The record of the handle, taken on first use; null when the pool is
    // full (also for a handle it holds) or missing.
    static TrackableUnifiedHandleObject *getInstanceFromPool(game::UnifiedHandle handle);
    static std::string dumpPool();
    static int getPoolCount() { return poolCount; }

    void release() override {}
    bool exists() const override;
    int getTypeId() const override { return typeId; }
    Vector3 getPosition() const override;
    Quaternion getRotation() const override;

    game::UnifiedHandle getHandle() const { return handle; }
    void addTrackedBy(game::UnifiedHandle tracker);
    void removeTrackedBy(game::UnifiedHandle tracker);
    int getTrackedByCount() const { return trackedByCount; }
    // The first cached tracker of the type number; 0 when none, and when a
    // cached tracker vanished before a match.
    game::UnifiedHandle getTrackedByForType(int typeNumber) const;
    // The same by a tracker type's types of interest sharing a bit.
    game::UnifiedHandle getTrackedByForTrackableType(int typeMask) const;
    // The n-th cached tracker from 0.
    game::UnifiedHandle getTrackedByWithIndex(int n) const;

  private:
    template <typename Match> game::UnifiedHandle findTrackedBy(Match match, const char *error) const;

    game::UnifiedHandle handle = 0;
    int trackedByCount = 0;
    game::UnifiedHandle trackedBy[cachedTrackers] = {};

    static std::unique_ptr<TrackableUnifiedHandleObject[]> pool;
    static int poolCount;
    static game::Game *poolGame;
};

// Bit 0x1 ("burnable"): unified-handle trackables collected from the sources
// in their order (the unit list; the terrain while one is loaded).
class UnifiedHandleTrackableFactory final : public ITrackableFactory
{
  public:
    explicit UnifiedHandleTrackableFactory(const ITrackableObjectFactory *firstSource);
    int getTrackableType() const override { return 1; }
    std::unique_ptr<TrackableObjectIterator> createIterator(const Vector3 &position, float radius) override;
    void addSource(const ITrackableObjectFactory *source);
    // Keeps the order of the others.
    void removeSource(const ITrackableObjectFactory *source);

  private:
    std::vector<const ITrackableObjectFactory *> sources;
};

} // namespace physics
