// Answers for any unified handle whether its object exists, where it is,
// and moves it, by asking the owner of the handle's kind.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

namespace physics
{
class ITrackerObject;
}

namespace game
{

class Game;

enum class UnifiedHandleKind
{
    None,
    Unit,
    TerrainObject,
    Light,
    DynamicLight,
    Tracker,
    ParticleSpawner
};

// The kind a query acts on. The bit patterns overlap, so the order of the
// tests decides: existence and position test the unit bit first, moving
// tests the tracker kind first.
UnifiedHandleKind getUnifiedHandleKindForQuery(UnifiedHandle handle);
UnifiedHandleKind getUnifiedHandleKindForMove(UnifiedHandle handle);

// Game and projectile actors and script commands make short-lived ones; the
// game keeps two.
class UnifiedHandleResolver
{
  public:
    explicit UnifiedHandleResolver(Game *game) : game(game) {}

    bool doesObjectExist(UnifiedHandle handle) const;
    // Nothing moves for a handle that names nothing.
    void setObjectPosition(UnifiedHandle handle, const Vector3 &position) const;
    // (0, 0, 0) for a handle that names nothing.
    Vector3 getObjectPosition(UnifiedHandle handle) const;

  private:
    physics::ITrackerObject *tracker(UnifiedHandle handle) const;

    Game *game;
};

} // namespace game
