// The projectiles' view of the game.
#include "game/GameProjectileWorld.h"

#include "game/GameScene.h"
#include "game/Game.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "ui/TargetDisplayWindow.h"

namespace game
{

::VisualEffect *GameProjectileWorld::createVisualEffect(int typeId, Unit *follow, Unit *origin, const Vector3 &start,
                                                       const Vector3 &end, const Vector3 &rotation,
                                                       const Vector3 &velocity)
{
    return game.createVisualEffect(typeId, follow, origin, start, end, rotation, velocity);
}

IProjectileWorld::RayHit GameProjectileWorld::rayTrace(const Vector3 &origin, const Vector3 &direction, float range)
{
    RayHit hit;
    GameScene *scene = game.getGameScene();
    if (scene == nullptr)
        return hit;
    GameCollisionInfo result;
    scene->rayTrace(origin, direction, range, result, true, false, false, false);
    hit.hit = result.hit;
    hit.distance = result.distance;
    hit.point = result.position;
    hit.normal = result.normal;
    hit.unit = result.unit;
    hit.part = result.part;
    hit.terrain = result.hitTerrain;
    return hit;
}

void GameProjectileWorld::runHitChainScript(const char *script, Projectile *projectile, Unit *followUnit, Unit *shooter,
                                            Bullet *hitBullet, const Vector3 &position, int hitType,
                                            const Vector3 &direction, const Vector3 &hitNormal)
{
    if (GameScripting *scripting = game.getGameScripting())
        scripting->runHitChainScript(script, projectile, followUnit, shooter, hitBullet, position, hitType, direction,
                                     hitNormal);
}

int GameProjectileWorld::getGameTick() const
{
    return game.getTickCount();
}

bool GameProjectileWorld::isInMap(float x, float z) const
{
    return game.getGameMap() != nullptr && game.getGameMap()->isInsideScaledBounds(x, z);
}

float GameProjectileWorld::getGroundHeight(float x, float z) const
{
    return game.getGameMap() != nullptr ? game.getGameMap()->getScaledHeightAt(x, z) : 0.0f;
}

float GameProjectileWorld::getMapScaleX() const
{
    return game.getGameMap() != nullptr ? game.getGameMap()->getScaleX() : 1.0f;
}

bool GameProjectileWorld::isHostile(int owner, int otherOwner) const
{
    if (owner < 0 || owner >= 4 || otherOwner < 0 || otherOwner >= 4)
        return false;
    return game.isHostile(owner, otherOwner);
}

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
    ui::TargetDisplayWindowUpdator::itemDeletedEverywhere(item);
    if (GameScripting *scripting = game.getGameScripting())
        scripting->forgetItem(item);
}

int GameItemHost::getItemIdByName(const char *name)
{
    return game.getItemManager() != nullptr ? game.getItemManager()->getItemIdByName(name) : -1;
}

void GameItemHost::runItemUseScript(Unit *unit, Item *item)
{
    if (GameScripting *scripting = game.getGameScripting())
        scripting->runItemUseScript(unit, item);
}

void GameItemHost::showItemTip(const char *tipText, int priority)
{
    (void)priority;
    // place 2: GameUI::showMessage on the execute-tip channel.
    game.reportMissingCall("GameUI::showMessage", tipText);
}

int GameUpgradeHost::getItemIdByName(const char *name)
{
    IUnitInventoryHost *items = game.getInventoryHost();
    return items != nullptr ? items->getItemIdByName(name) : -1;
}

int GameUpgradeHost::runUpgradeScript(const char *script, const char *sub, Unit *unit)
{
    GameScripting *scripting = game.getGameScripting();
    return scripting != nullptr ? scripting->runOtherScript(script, sub, unit, Vector3()) : 0;
}

} // namespace game
