// The projectiles' view of the game.
#include "game/GameProjectileWorld.h"

#include "ani/Ani.h"
#include "game/GameScene.h"
#include "game/Building.h"
#include "game/UnifiedHandleResolver.h"
#include "particles/ParticleEffect.h"
#include "physics/GamePhysics.h"
#include "visual/TerrainMaterial.h"
#include "visual/effects/VisualEffectManager.h"
#include "game/Game.h"
#include "game/GameExplosionEvents.h"
#include "scripting/GameScriptData.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/UIEffects.h"
#include "game/GameRandom.h"
#include "control/GameController.h"
#include "core/LocaleManager.h"
#include "items/Item.h"
#include "items/ItemProgress.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "ui/ItemProgressBar.h"
#include "ui/TargetDisplayWindow.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <vector>

namespace game
{

::VisualEffect *GameProjectileWorld::createVisualEffect(int typeId, Unit *follow, Unit *origin, const Vector3 &start,
                                                       const Vector3 &end, const Vector3 &rotation,
                                                       const Vector3 &velocity)
{
    // The interface's visual effect manager is reached through the game, so this class holds no
    // effect state. The pointer may be passed on as it comes; its lifetime is not managed here.
    return game.createVisualEffect(typeId, follow, origin, start, end, rotation, velocity);
}

// Turns a ray result into one small number by testing its flags in a fixed order: unit, building,
// plain ground, then terrain object. A material of 5 gives 7 + 5 = 12. A material outside 0 to 15,
// other than -1, gives 4 without a look at the map.
int surfaceHitType(const GameCollisionInfo &hit, int objectMaterial, const GameMap *map)
{
    constexpr int groundHit = 2, buildingHit = 3, otherObjectHit = 4, firstMaterialHit = 7;
    // A struck unit gives 0, just as a miss does, so a caller must look at the hit's own flag or
    // unit to tell the two apart.
    if (!hit.hit || hit.hitUnit)
        return 0;
    if (hit.hitBuilding)
        return buildingHit;
    if (!hit.hitTerrainObject)
        return groundHit;
    if (objectMaterial >= 0 && objectMaterial < 16)
        return firstMaterialHit + objectMaterial;
    // Past this test the object has material -1 and the point lies inside the map's inner bounds,
    // which the cell lookups below rely on. A null map ends here too.
    if (objectMaterial != -1 || map == nullptr || !map->isInsideInnerBounds(hit.position.x, hit.position.z))
        return otherObjectHit;
    const int col = map->scaledToObstacleX(hit.position.x), row = map->scaledToObstacleY(hit.position.z);
    // A building cell decides before the ground material does, so an object without a material on
    // such a cell counts as the building.
    if (map->isAreaAnySet(col, row, 4096))
        return buildingHit;
    if (map->getAreaMap() == nullptr)
        return otherObjectHit;
    // Reached only with an area map present. The ground's material uses the same 7-based range as
    // an object's own material, so the two cannot be told apart by the number.
    return firstMaterialHit + getTerrainMaterialAt(map, hit.position);
}

IProjectileWorld::RayHit GameProjectileWorld::rayTrace(const Vector3 &origin, const Vector3 &direction, float range)
{
    return trace(origin, direction, range, false);
}

IProjectileWorld::RayHit GameProjectileWorld::rayTraceTerrainFirst(const Vector3 &origin, const Vector3 &direction,
                                                                   float range)
{
    return trace(origin, direction, range, true);
}

// The shared body of the ray traces: it runs the scene's trace, copies the result into the
// projectile's own hit record and adds the surface hit type. The traces differ in the terrainFirst
// flag and in which buildings can be struck at the time.
IProjectileWorld::RayHit GameProjectileWorld::trace(const Vector3 &origin, const Vector3 &direction, float range,
                                                    bool terrainFirst)
{
    RayHit hit;
    GameScene *scene = game.getGameScene();
    // Without a game scene the untouched default record goes back, so projectiles can ask at any
    // time.
    if (scene == nullptr)
        return hit;
    GameCollisionInfo result;
    // The fifth argument affects just the debug lines of GameScene::rayTrace. The two false ones
    // keep models in the trace and let a model without custom data count as a terrain object.
    scene->rayTrace(origin, direction, range, result, true, terrainFirst, false, false);
    hit.hit = result.hit;
    hit.distance = result.distance;
    hit.point = result.position;
    hit.normal = result.normal;
    hit.unit = result.unit;
    hit.part = result.part;
    hit.terrain = result.hitTerrain;
    // Stays -1 unless the terrain can name the object's material; surfaceHitType then judges the
    // object by the map cell at the hit point.
    int material = -1;
    ui::GameUI *gameUI = game.getGameUI();
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    // Both ids are needed for the lookup. GameScene::rayTrace fills them when its model test finds
    // the object, but not when the object comes from the engine terrain's own trace.
    if (result.hitTerrainObject && terrain != nullptr && result.terrainModelId >= 0 && result.terrainInstanceId >= 0)
        material = terrain->getMaterialForObject(result.terrainModelId, result.terrainInstanceId);
    hit.surfaceHitType = surfaceHitType(result, material, game.getGameMap());
    return hit;
}

IProjectileWorld::RayHit GameProjectileWorld::rayTraceWithoutBuildings(const Vector3 &origin,
                                                                       const Vector3 &direction, float range)
{
    // Each building gets back its own check, however the trace ends.
    struct Restore
    {
        // Pairs each visual with the flag it had before the trace. Putting back the saved value,
        // and not simply true, keeps a building whose check was already off in that state.
        std::vector<std::pair<VisualObject *, bool>> kept;
        ~Restore()
        {
            // Runs when the function is left, after the trace has produced its result, and also if
            // the trace throws.
            for (auto &[visual, check] : kept)
                visual->setCollisionCheck(check);
        }
    } restore;
    if (BuildingList *buildings = game.getBuildingList())
        for (Building *building : buildings->getBuildings())
            if (VisualObject *visual = building != nullptr ? building->getVisualObject() : nullptr)
            {
                // The flag must be saved before it is switched off in the next step, or the
                // destructor would write back false.
                restore.kept.emplace_back(visual, visual->getCollisionCheck());
                visual->setCollisionCheck(false);
            }
    // The result is complete before restore is destroyed, so the whole trace still sees the
    // buildings switched off.
    return rayTrace(origin, direction, range);
}

// Sets the flag and returns the one it replaced, so that a caller can switch a unit off for a
// trace and put the old state back with a second call.
bool GameProjectileWorld::setUnitCollisionCheck(Unit *unit, bool check)
{
    VisualObject *visual = unit != nullptr ? unit->getVisualObject() : nullptr;
    // Without a visual there is nothing to switch. The answer is then true, which a caller can
    // hand back later without harm, as that call ends here again if there is still no visual.
    if (visual == nullptr)
        return true;
    const bool was = visual->getCollisionCheck();
    visual->setCollisionCheck(check);
    return was;
}

void GameProjectileWorld::deformGround(const Vector3 &position, float radius, float height)
{
    ui::GameUI *gameUI = game.getGameUI();
    // The terrain is owned by the interface, so without an interface or a terrain the ground stays
    // as it is and the caller is not told.
    if (Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr)
        terrain->deformAt(position, radius, height);
}

void GameProjectileWorld::pushParticles(const Vector3 &position, float force, float radius)
{
    ui::GameUI *gameUI = game.getGameUI();
    // The push goes to the manager's particle effects as one explosion at the position; without an
    // interface it is dropped.
    if (VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr)
        effects->getParticleEffectManager().applyExplosion(position, force, radius);
}

void GameProjectileWorld::startFluidPush(const Vector3 &centre, float radius, int ticks)
{
    if (physics::GamePhysics *physics = game.getGamePhysics())
        physics->startFluidPush(centre, radius, ticks);
}

bool GameProjectileWorld::getObjectPosition(int handle, Vector3 &position) const
{
    // The "OrNull" getter may give no resolver, in which case each handle counts as unknown. The
    // handle's form is tested before the resolver is asked about the object, and position is
    // written only when the answer is true.
    const UnifiedHandleResolver *resolver = game.getHandleResolverOrNull();
    if (resolver == nullptr || !isValidUnifiedHandle(UnifiedHandle(handle)) ||
        !resolver->doesObjectExist(UnifiedHandle(handle)))
        return false;
    position = resolver->getObjectPosition(UnifiedHandle(handle));
    return true;
}

void GameProjectileWorld::runHitChainScript(const char *script, Projectile *projectile, Unit *followUnit, Unit *shooter,
                                            Bullet *hitBullet, const Vector3 &position, int hitType,
                                            const Vector3 &direction, const Vector3 &hitNormal)
{
    // The arguments go through unchanged. Without scripting the hit simply has no script, and the
    // caller gets no sign of it.
    if (GameScripting *scripting = game.getGameScripting())
        scripting->runHitChainScript(script, projectile, followUnit, shooter, hitBullet, position, hitType, direction,
                                     hitNormal);
}

void GameProjectileWorld::recreateUnitVisual(Unit *unit)
{
    // A unit without parts has no look to make anew.
    if (unit != nullptr && unit->getRootPart() != nullptr)
        game.rebuildVisualForParts(unit, unit->getRootPart(), false);
}

void GameProjectileWorld::unitBreaksApart(Unit *unit)
{
    if (AniManager *anis = AniManager::getInstance(); anis != nullptr && unit != nullptr)
        anis->stopAniPlayForUnit(unit);
}

void GameProjectileWorld::reportMissingCall(const char *callee, const char *where)
{
    // Null texts become empty ones here, so the game's report is never handed a null pointer.
    game.reportMissingCall(callee != nullptr ? callee : "", where != nullptr ? where : "");
}

void GameProjectileWorld::playSound(const char *file, const Vector3 &position, float range, int priority)
{
    // A null file name is dropped here without a sound or a report. The sound is placed at the
    // position and fades by the given range and priority as the interface sees fit.
    if (ui::GameUI *gameUI = game.getGameUI(); gameUI != nullptr && file != nullptr)
        gameUI->playSoundEffect(file, position.x, position.y, position.z, false, 100, range, priority, false);
}

void GameProjectileWorld::requestUnitHealthUpdate(int owner)
{
    if (ui::GameUI *gameUI = game.getGameUI())
        gameUI->requestUnitHealthUpdate(owner);
}

void GameProjectileWorld::startHitFlash(int kind)
{
    ui::GameUI *gameUI = game.getGameUI();
    // The effects object is tested separately, because the interface can exist without one.
    if (gameUI != nullptr && gameUI->getEffects() != nullptr)
        gameUI->getEffects()->startHitEffect(kind);
}

void GameProjectileWorld::addGorePart(Unit *unit, const char *partId)
{
    // The number of the script command that adds the part. It must match the scripting's own
    // command numbering.
    constexpr int addUnitRootPartCommand = 59;
    GameScripting *scripting = game.getGameScripting();
    if (scripting == nullptr || unit == nullptr)
        return;
    // The command takes its unit from this data record rather than from a running script. The two
    // integers below only give the command places to write to; neither is read afterwards.
    GameScriptData data;
    data.unit = unit;
    int value = 0, secondary = 0;
    scripting->runSingleCommandWithData(addUnitRootPartCommand, 0, partId, &value, &secondary, &data);
}

// Breaks the objects first, then clears their cells from the obstacle map, then handles the
// explosions they set off. In this order the explosion events already find the broken objects'
// obstacles gone.
void GameProjectileWorld::damageTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius,
                                               int damage, bool nearestOnly)
{
    ui::GameUI *gameUI = game.getGameUI();
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain == nullptr)
        return;
    std::vector<TerrainObjectObstacleInfo> obstacles;
    std::vector<TerrainObjectExplosionEvent> events;
    // Fills both lists: the obstacles of the objects that broke, and the explosion events that
    // follow from it.
    terrain->breakObjects(position, direction, radius, obstacles, events, damage, nearestOnly, false);
    // The scene is needed just for this step, so the events are still processed without one. The
    // scene leaves the cells alone if the obstacle map was loaded ready-made.
    if (!obstacles.empty() && game.getGameScene() != nullptr)
        game.getGameScene()->removeTerrainObstacles(obstacles);
    ExplosionEventRules rules;
    rules.reporter = "ProjectileActor::act";
    processExplosionEvents(game, events, rules);
}

void GameProjectileWorld::pushTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius,
                                             float factor)
{
    ui::GameUI *gameUI = game.getGameUI();
    if (Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr)
        terrain->pushObjects(position, direction, radius, factor, false);
}

int GameProjectileWorld::getGameTick() const
{
    return game.getTickCount();
}

bool GameProjectileWorld::isInMap(float x, float z) const
{
    // Without a map no point counts as inside.
    return game.getGameMap() != nullptr && game.getGameMap()->isInsideScaledBounds(x, z);
}

float GameProjectileWorld::getGroundHeight(float x, float z) const
{
    // Without a map the ground lies at height 0.
    return game.getGameMap() != nullptr ? game.getGameMap()->getScaledHeightAt(x, z) : 0.0f;
}

void GameProjectileWorld::clampToInnerBounds(float &x, float &z) const
{
    if (const GameMap *map = game.getGameMap())
        map->clampToInnerBounds(x, z);
}

float GameProjectileWorld::getMapScaleX() const
{
    // The neutral factor 1 stands in while there is no map, so a caller can still multiply or
    // divide by it.
    return game.getGameMap() != nullptr ? game.getGameMap()->getScaleX() : 1.0f;
}

bool GameProjectileWorld::isHostile(int owner, int otherOwner) const
{
    // Only owners 0 to 3 are passed to the game. An owner of -1 or 4 is hostile to nobody,
    // whichever side of the question it is on.
    if (owner < 0 || owner >= 4 || otherOwner < 0 || otherOwner >= 4)
        return false;
    return game.isHostile(owner, otherOwner);
}

float GameProjectileWorld::getDifficultyDamageFactor() const { return game.getDamageFactor(); }

int GameProjectileWorld::getPlayerSide() const
{
    return game.getLocalPlayer();
}

void GameItemHost::runItemPickupScript(Unit *unit, Item *item)
{
    if (GameScripting *scripting = game.getGameScripting())
        scripting->runItemPickupScript(unit, item);
}

bool GameItemHost::runItemExecuteScript(Unit *unit, Item *item)
{
    GameScripting *scripting = game.getGameScripting();
    return scripting != nullptr && scripting->runItemExecuteScript(unit, item);
}

void GameItemHost::itemDeleted(Item *item)
{
    // The display windows are told first and whether or not scripting exists, so that they stop
    // showing the item either way.
    ui::TargetDisplayWindowUpdator::itemDeletedEverywhere(item);
    if (GameScripting *scripting = game.getGameScripting())
        scripting->forgetItem(item);
}

int GameItemHost::getItemIdByName(const char *name)
{
    // -1 means no such id is available, here because there is no item manager.
    return game.getItemManager() != nullptr ? game.getItemManager()->getItemIdByName(name) : -1;
}

void GameItemHost::runItemUseScript(Unit *unit, Item *item)
{
    if (GameScripting *scripting = game.getGameScripting())
        scripting->runItemUseScript(unit, item);
}

void GameItemHost::showItemTip(const char *tipText, int priority)
{
    constexpr int executeTipChannel = 5;
    // The text passed in is a locale key and not the shown words: getLocaleGuiString looks it up
    // first.
    if (ui::GameUI *gameUI = game.getGameUI())
        gameUI->showMessage(getLocaleGuiString(tipText), nullptr, priority, 700, executeTipChannel);
}

namespace
{
// An unknown control name or a missing controller reads as "not pressed". The id lookup is static,
// so it works even when the controller is null.
bool isControlDown(ui::GameController *controller, const char *name)
{
    const int id = ui::GameController::getControlIdByName(name);
    return controller != nullptr && id >= 0 && controller->isDown(id);
}
} // namespace

// One step of an item's timed use: find the unit, read its player's controls, advance the
// progress, run at most one script sub, draw the bar and drop the progress once it is over.
void GameItemHost::runItemProgress(Item *item, Unit *unit)
{
    ItemProgress *progress = item != nullptr ? item->getProgress() : nullptr;
    ui::GameUI *gameUI = game.getGameUI();
    if (progress == nullptr)
        return;
    // A use without a unit falls to the unit the first client steers in first person.
    if (unit == nullptr && gameUI != nullptr)
        unit = gameUI->getFirstPersonUnit(0);
    if (unit == nullptr)
        return;
    // The controls of the player steering the unit (the first player's
    // without one).
    ui::GameController *controller = nullptr;
    if (gameUI != nullptr)
    {
        // Client 0 is the default. Clients 1 to 3 replace it if they steer this unit, and the last
        // match wins.
        controller = gameUI->getController(0);
        for (int client = 1; client < 4; ++client)
            if (gameUI->getFirstPersonUnit(client) == unit)
                controller = gameUI->getController(client);
    }
    bool stop = false, hold = false;
    // A destroyed or unconscious unit breaks off the use whatever is pressed: the controls are not
    // read and hold stays false.
    if (unit->isDestroyed() || unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS)
        stop = true;
    else
    {
        stop = isControlDown(controller, "attack") || isControlDown(controller, "attack_secondary") ||
               isControlDown(controller, "grenade");
        hold = isControlDown(controller, "execute");
    }
    // Must be read before update, which can change the visibility; the bar needs the old state as
    // well as the new.
    const bool wasVisible = progress->isVisible();
    bool refreshLabel = progress->takeRefreshLabel();
    bool interrupted = false;
    progress->update(unit->getPosition(), unit->getRotation().y, hold, stop);
    GameScripting *scripting = game.getGameScripting();
    ItemManager *items = game.getItemManager();
    // At most one sub is chosen per call. Done goes before interrupted and interrupted before
    // tick, and the later checks are not called once an earlier one has answered.
    const char *sub = nullptr;
    if (progress->checkDone())
        sub = "progress_done", refreshLabel = true;
    else if (progress->checkInterrupted())
        sub = "progress_interrupted", refreshLabel = interrupted = true;
    else if (progress->checkTick())
        sub = "progress_tick";
    if (sub != nullptr && scripting != nullptr)
    {
        // After this call item and progress may both be stale. The test that follows asks the
        // manager about the item first, and only then reads its progress, so a removed item is not
        // touched.
        scripting->runNamedItemScript(item, unit, sub);
        // The sub may have removed the item or started its use over.
        if (items == nullptr || !items->isInWorld(item) || item->getProgress() != progress)
            return;
    }
    // The bar on the interface's mask picture layers 8 to 10.
    if (gameUI != nullptr && gameUI->getEffects() != nullptr)
        ui::ItemProgressBar(*gameUI->getEffects(), *progress).run(wasVisible, refreshLabel, interrupted);
    // The bar has had its last run by now, so hidden and complete together mean that nothing needs
    // the progress any longer.
    if (!progress->isVisible() && progress->isComplete())
        item->deleteProgress();
}

void GameItemHost::onUnitRemoved(Unit &unit)
{
    // The uses that name the unit are noted on it: no walk over the items.
    unit.clearSlots(UnitSlot::Kind::ItemUse);
}

VisualObject *GameItemHost::createItemVisual(const char *model)
{
    if (model == nullptr || model[0] == '\0')
        return nullptr;
    // The storage holds one shared model per name, and each item gets an instance of its own. An
    // unknown model gives null, like an empty name.
    VisualObjectModel *shared = game.getModelStorage()->getVisualObjectModel(model);
    return shared != nullptr ? shared->getNewObjectInstance() : nullptr;
}

Spotlight *GameItemHost::createItemHalo(const char *spotType)
{
    ui::GameUI *gameUI = game.getGameUI();
    if (gameUI == nullptr || gameUI->getTerrain() == nullptr || spotType == nullptr)
        return nullptr;
    // A new object on each call, and no pointer to it is kept here: whoever asked for the halo has
    // to free it.
    return new Spotlight(gameUI->getEngine(), gameUI->getTerrain()->getEngineTerrain(), gameUI->getScene(), nullptr,
                         spotType);
}

int GameItemHost::nextRandom()
{
    // Each call moves the game's own number sequence on by one entry, so an extra call shifts the
    // numbers that later game logic gets.
    return game.getGameRandom().nextInt();
}

// The map is centred on the origin: a scaled size of 200 allows -100 to 100. This limits to the
// full map, while the projectiles' clamp uses its inner bounds. A map without a width leaves the
// point as it is.
void GameItemHost::clampToMap(float &x, float &z) const
{
    const GameMap *map = game.getGameMap();
    if (map == nullptr || map->getScaledSizeX() <= 0.0f)
        return;
    const float hx = map->getScaledSizeX() / 2.0f, hz = map->getScaledSizeY() / 2.0f;
    x = std::clamp(x, -hx, hx);
    z = std::clamp(z, -hz, hz);
}

bool GameItemHost::isPositionBlocked(float x, float z) const
{
    const GameMap *map = game.getGameMap();
    // Any obstacle height other than 0 blocks, fixed or moving. Without a map nothing is blocked.
    return map != nullptr && map->getObstacleValueAt(map->scaledToObstacleX(x), map->scaledToObstacleY(z)) != 0;
}

physics::GamePhysics *GameItemHost::getItemPhysics()
{
    return game.getGamePhysics();
}

int GameUpgradeHost::getItemIdByName(const char *name)
{
    // The id comes through the inventory host; -1 stands for no host.
    IUnitInventoryHost *items = game.getInventoryHost();
    return items != nullptr ? items->getItemIdByName(name) : -1;
}

int GameUpgradeHost::runUpgradeScript(const char *script, const char *sub, Unit *unit)
{
    GameScripting *scripting = game.getGameScripting();
    // The script gets a default position, as an upgrade happens at no place. 0 is also the answer
    // without scripting, so a script that returns 0 looks the same.
    return scripting != nullptr ? scripting->runOtherScript(script, sub, unit, Vector3()) : 0;
}

} // namespace game
