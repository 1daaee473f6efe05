// What the projectiles and items see of the running game: its clock, map,
// sides, item scripts and tips.
#pragma once
#include "items/ItemManager.h"
#include "items/ProjectileActor.h"
#include "items/UpgradeManager.h"
#include "units/IUnitRemovalListener.h"
#include "units/UnitInventory.h"

namespace game
{

class Game;
class GameMap;
struct GameCollisionInfo;

// The hit type of a ray hit that struck no unit: 2 the plain ground, 3 a
// building, 7 + the material (0..15) of a terrain object or 4 for another.
// An object without a material (-1) is judged by the map at the point:
// 4 outside its inner bounds, 3 on a building cell, else 7 + the ground's
// material (4 without an area map). 0 for no hit.
int surfaceHitType(const GameCollisionInfo &hit, int objectMaterial, const GameMap *map);

class GameProjectileWorld final : public IProjectileWorld
{
  public:
    explicit GameProjectileWorld(Game &game) : game(game) {}
    int getGameTick() const override;
    bool isInMap(float x, float z) const override;
    float getGroundHeight(float x, float z) const override;
    void clampToInnerBounds(float &x, float &z) const override;
    float getMapScaleX() const override;
    bool isHostile(int owner, int otherOwner) const override;
    int getPlayerSide() const override;
    // From the script's "damage_amount_level", as the game last read it.
    float getDifficultyDamageFactor() const override;
    void playSound(const char *file, const Vector3 &position, float range, int priority) override;
    void requestUnitHealthUpdate(int owner) override;
    void startHitFlash(int kind) override;
    // Through the "addUnitRootPart" command, on a single-command process of
    // its own nesting level.
    void addGorePart(Unit *unit, const char *partId) override;
    void recreateUnitVisual(Unit *unit) override;
    // The animation manager stops the unit's recorded animation.
    void unitBreaksApart(Unit *unit) override;
    void reportMissingCall(const char *callee, const char *where) override;
    void damageTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius, int damage,
                              bool nearestOnly) override;
    void pushTerrainObjects(const Vector3 &position, const Vector3 &direction, float radius, float factor) override;
    // The game scene's ordinary trace; no hit outside combat.
    RayHit rayTrace(const Vector3 &origin, const Vector3 &direction, float range) override;
    RayHit rayTraceTerrainFirst(const Vector3 &origin, const Vector3 &direction, float range) override;
    // With the buildings' collision off for the trace.
    RayHit rayTraceWithoutBuildings(const Vector3 &origin, const Vector3 &direction, float range) override;
    bool setUnitCollisionCheck(Unit *unit, bool check) override;
    // The terrain's crater, which the game map's heights follow.
    void deformGround(const Vector3 &position, float radius, float height) override;
    // Through the particle effects' physics.
    void pushParticles(const Vector3 &position, float force, float radius) override;
    void startFluidPush(const Vector3 &centre, float radius, int ticks) override;
    bool getObjectPosition(int handle, Vector3 &position) const override;
    // The interface's visual effect manager makes it.
    ::VisualEffect *createVisualEffect(int typeId, Unit *follow, Unit *origin, const Vector3 &start,
                                       const Vector3 &end, const Vector3 &rotation, const Vector3 &velocity) override;
    void runHitChainScript(const char *script, Projectile *projectile, Unit *followUnit, Unit *shooter,
                           Bullet *hitBullet, const Vector3 &position, int hitType, const Vector3 &direction,
                           const Vector3 &hitNormal) override;

  private:
    RayHit trace(const Vector3 &origin, const Vector3 &direction, float range, bool terrainFirst);

    Game &game;
};

// The item scripts and tips of the running game, for the items in the
// world and those the units carry.
class GameItemHost final : public IItemHost, public IUnitInventoryHost, public IUnitRemovalListener
{
  public:
    explicit GameItemHost(Game &game) : game(game) {}
    void runItemPickupScript(Unit *unit, Item *item) override;
    bool runItemExecuteScript(Unit *unit, Item *item) override;
    void showItemTip(const char *tipText, int priority) override;
    void itemDeleted(Item *item) override;
    // The controls of the unit's player feed the use; the progress subs run
    // on the item's script.
    void runItemProgress(Item *item, Unit *unit) override;
    VisualObject *createItemVisual(const char *model) override;
    Spotlight *createItemHalo(const char *spotType) override;
    int nextRandom() override;
    void clampToMap(float &x, float &z) const override;
    // An obstacle in the map's obstacle cell there.
    bool isPositionBlocked(float x, float z) const override;
    physics::GamePhysics *getItemPhysics() override;
    int getItemIdByName(const char *name) override;
    void runItemUseScript(Unit *unit, Item *item) override;
    // Timed uses forget a unit that leaves the game.
    void onUnitRemoved(Unit &unit) override;

  private:
    Game &game;
};

// Item ids and the upgrade scripts of the running game.
class GameUpgradeHost final : public IUpgradeHost
{
  public:
    explicit GameUpgradeHost(Game &game) : game(game) {}
    int getItemIdByName(const char *name) override;
    int runUpgradeScript(const char *script, const char *sub, Unit *unit) override;

  private:
    Game &game;
};

} // namespace game
