// Resolution of unified handles to their owners. Each kind's owner answers
// for its own handles; an owner that is not there (no terrain in the menus,
// no light manager) means the object does not exist.
#include "game/UnifiedHandleResolver.h"

#include "game/Game.h"
#include "particles/ParticleSpawner.h"
#include "physics/ObjectTracker.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/LightManager.h"

namespace game
{

// The first match decides, so the order is part of the result. Bits 24 to 26 lie outside the kind
// mask: a handle with top byte 0x59 passes both the unit and the light test, and counts as a unit
// here.
UnifiedHandleKind getUnifiedHandleKindForQuery(UnifiedHandle handle)
{
    if (isUnifiedHandleUnit(handle))
        return UnifiedHandleKind::Unit;
    if (isUnifiedHandleTerrainObject(handle))
        return UnifiedHandleKind::TerrainObject;
    if (isUnifiedHandleLight(handle))
        return UnifiedHandleKind::Light;
    if (isUnifiedHandleDynamicLight(handle))
        return UnifiedHandleKind::DynamicLight;
    // Light, tracker and particle spawner compare the same masked bits with different values, so
    // at most one of them can match and their order among themselves does not matter.
    if (isUnifiedHandleTracker(handle))
        return UnifiedHandleKind::Tracker;
    if (isUnifiedHandleParticleSpawner(handle))
        return UnifiedHandleKind::ParticleSpawner;
    // A handle can pass isValidUnifiedHandle and still end here: top byte 0x38 is on that list but
    // matches none of the tests above.
    return UnifiedHandleKind::None;
}

// Differs from the query only for handles that match the tracker pattern along with an earlier
// test. Top byte 0x49 is a tracker here but a unit in the query order.
UnifiedHandleKind getUnifiedHandleKindForMove(UnifiedHandle handle)
{
    if (isUnifiedHandleTracker(handle))
        return UnifiedHandleKind::Tracker;
    // The rest in the query order, which tests trackers after the others.
    return getUnifiedHandleKindForQuery(handle);
}

namespace
{

// The interface's terrain, none in the menus.
Terrain *terrainOf(const Game *game)
{
    // The conditional tests each link before following it, so callers need only check the one
    // returned pointer.
    return game != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getTerrain() : nullptr;
}

LightManager *lightsOf(const Game *game)
{
    return game != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getLightManager() : nullptr;
}

DynamicLightManager *dynamicLightsOf(const Game *game)
{
    return game != nullptr && game->getGameUI() != nullptr ? game->getGameUI()->getDynamicLightManager() : nullptr;
}

} // namespace

// The tracker lookup shared by the existence, move and position calls. Null also when there is no
// game or no object tracker, so callers need no tests of their own for those.
physics::ITrackerObject *UnifiedHandleResolver::tracker(UnifiedHandle handle) const
{
    physics::ObjectTracker *objectTracker = game != nullptr ? game->getObjectTracker() : nullptr;
    return objectTracker != nullptr ? objectTracker->getTrackerByUnifiedHandle(handle) : nullptr;
}

// A missing owner, an unknown kind and an object its owner does not know all give the same false.
bool UnifiedHandleResolver::doesObjectExist(UnifiedHandle handle) const
{
    switch (getUnifiedHandleKindForQuery(handle))
    {
    case UnifiedHandleKind::Unit:
        return game != nullptr && game->getUnitList() != nullptr &&
               game->getUnitList()->doesTrackableUnifiedHandleObjectExist(handle);
    case UnifiedHandleKind::TerrainObject:
        return terrainOf(game) != nullptr && terrainOf(game)->doesObjectExist(int(handle));
    case UnifiedHandleKind::Light:
        return lightsOf(game) != nullptr && lightsOf(game)->doesLightExist(handle);
    case UnifiedHandleKind::DynamicLight:
        return dynamicLightsOf(game) != nullptr && dynamicLightsOf(game)->doesLightExist(handle);
    case UnifiedHandleKind::Tracker:
        return tracker(handle) != nullptr;
    case UnifiedHandleKind::ParticleSpawner:
        return game != nullptr && game->getParticleSpawnerManager() != nullptr &&
               game->getParticleSpawnerManager()->doesSpawnerExist(handle);
    case UnifiedHandleKind::None:
        break;
    }
    return false;
}

// A handle that leads to no owner or no object is passed over silently; a caller that must know
// asks doesObjectExist. The kind comes from the move order, unlike in the other two methods.
void UnifiedHandleResolver::setObjectPosition(UnifiedHandle handle, const Vector3 &position) const
{
    switch (getUnifiedHandleKindForMove(handle))
    {
    case UnifiedHandleKind::Tracker:
        // Unlike most kinds, a tracker is moved through the object itself, so it has to be looked
        // up first.
        if (physics::ITrackerObject *found = tracker(handle))
            found->setPosition(position);
        break;
    case UnifiedHandleKind::Unit:
        if (game != nullptr && game->getUnitList() != nullptr)
            if (Unit *unit = game->getUnitList()->getUnitById(handle))
            {
                // The footprint moves with the unit.
                UnitActor *actor = unit->getUnitType() != nullptr ? getUnitActorForUnit(unit) : nullptr;
                // The obstacle is removed while the unit still has its old position and added
                // again once it has the new one; moving the unit first would have the removal work
                // from the wrong place. A unit without a type has no actor asked for it and is
                // moved without any obstacle work.
                if (actor != nullptr)
                    actor->removeUnitObstacle(*unit);
                unit->setPosition(position);
                if (actor != nullptr)
                    actor->addUnitObstacle(*unit);
            }
        break;
    case UnifiedHandleKind::TerrainObject:
        // This call takes the two indexes unpacked, while the existence and position calls pass
        // the whole handle. Model 5, instance 3 is packed as 0x02001805: the low ten bits give 5,
        // and the bits from 11 up give 3.
        if (Terrain *terrain = terrainOf(game))
            terrain->setObjectPosition(terrainObjectModelIndex(handle), terrainObjectInstanceIndex(handle), position);
        break;
    case UnifiedHandleKind::Light:
        if (LightManager *lights = lightsOf(game))
            lights->setLightPosition(handle, position);
        break;
    case UnifiedHandleKind::DynamicLight:
        if (DynamicLightManager *lights = dynamicLightsOf(game))
            lights->setLightPosition(handle, position);
        break;
    case UnifiedHandleKind::ParticleSpawner:
        if (game != nullptr && game->getParticleSpawnerManager() != nullptr)
            game->getParticleSpawnerManager()->setSpawnerPosition(handle, position);
        break;
    case UnifiedHandleKind::None:
        break;
    }
}

// Uses the query order, so the position comes from the same kind of object that doesObjectExist
// answers for.
Vector3 UnifiedHandleResolver::getObjectPosition(UnifiedHandle handle) const
{
    switch (getUnifiedHandleKindForQuery(handle))
    {
    case UnifiedHandleKind::Unit:
        // Only the owner is tested here; what comes back for a unit that is gone is up to the unit
        // list.
        if (game != nullptr && game->getUnitList() != nullptr)
            return game->getUnitList()->getTrackableUnifiedHandleObjectPosition(handle);
        break;
    case UnifiedHandleKind::TerrainObject:
        if (Terrain *terrain = terrainOf(game))
            return terrain->getObjectPosition(int(handle));
        break;
    case UnifiedHandleKind::Light:
        if (LightManager *lights = lightsOf(game))
            return lights->getLightPosition(handle);
        break;
    case UnifiedHandleKind::DynamicLight:
        if (DynamicLightManager *lights = dynamicLightsOf(game))
            return lights->getLightPosition(handle);
        break;
    case UnifiedHandleKind::Tracker:
        if (physics::ITrackerObject *found = tracker(handle))
            return found->getPosition();
        break;
    case UnifiedHandleKind::ParticleSpawner:
        if (game != nullptr && game->getParticleSpawnerManager() != nullptr)
            return game->getParticleSpawnerManager()->getSpawnerPosition(handle);
        break;
    case UnifiedHandleKind::None:
        break;
    }
    // Reached when the kind is unknown, the owner is missing or the tracker is not found. The
    // caller cannot tell this default vector from a real position, so doubtful handles should go
    // through doesObjectExist first.
    return Vector3();
}

} // namespace game
