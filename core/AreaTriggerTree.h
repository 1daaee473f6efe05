// Script trigger areas around units: circles in the ground plane, optionally
// cut to one half, each listening to a set of objects (the player units).
// Every 200 ms of game time the listened objects are checked against the
// areas near them, and each area that holds one of its own objects is
// reported once to its listener.
#pragma once
#include "core/Vector.h"

#include <memory>

class IUnitPositionSource;

namespace game
{
class Unit;
}

// The area description: centre, radius in the x-z plane and clip bits (4 the
// half with larger x, 8 the half with smaller x, 12 the whole circle).
struct TriggerAreaShape
{
    Vector3 centre;
    float range = 0.0f;
    int clip = 12;

    TriggerAreaShape() = default;
    TriggerAreaShape(const Vector3 &centre, float range, int clip) : centre(centre), range(range), clip(clip)
    {
    }
    // The height of the point is not looked at; a point on the line
    // x = centre.x is inside whatever the clip.
    bool containsPoint(const Vector3 &point) const;
};

class IAreaTriggerListener
{
  public:
    virtual ~IAreaTriggerListener() = default;
    // May remove the area; the checks of the update are complete by then.
    virtual void areaTriggered(int areaIndex, game::Unit *owner) = 0;
};

class AreaTriggerTree
{
  public:
    // Over the rectangle (-sx, -sz) .. (sx, sz).
    AreaTriggerTree(float sx, float sz);
    ~AreaTriggerTree();
    AreaTriggerTree(const AreaTriggerTree &) = delete;
    AreaTriggerTree &operator=(const AreaTriggerTree &) = delete;

    // The area's slot number; freed slots are reused first.
    int addArea(const TriggerAreaShape &shape, IAreaTriggerListener *listener, game::Unit *owner);
    // A null object is ignored; an unknown area index is logged.
    void addTrackedObject(int areaIndex, IUnitPositionSource *object);
    void removeArea(int areaIndex);
    // For a unit that goes: the areas it owns, and it from every area that
    // listens to it.
    void removeAreasOwnedBy(const game::Unit *owner);
    void removeTrackedObject(const IUnitPositionSource *object);
    // Checks at most once per call, when more than 200 ms have gathered.
    void update(int milliseconds);

    // For tests and diagnostics: areas in use, and the half sizes covered.
    int getAreaCount() const;
    float getExtentX() const;
    float getExtentZ() const;

  private:
    struct Data;
    std::unique_ptr<Data> data;
};
