// The running game's side of unit shooting: projectiles made, launched and
// listed; the line-of-fire trace through the projectiles' ray test, the
// shooter and its friends left out.
#pragma once
#include "units/UnitCombat.h"

namespace game
{

class Game;
class IProjectileWorld;
class ProjectileActor;
class ProjectileList;

class GameCombatServices final : public IUnitCombatServices
{
  public:
    GameCombatServices(Game &game, ProjectileActor &actor, ProjectileList &list, IProjectileWorld &world)
        : game(game), actor(actor), list(list), world(world)
    {
    }
    int getUnitActCounter() const override;
    bool traceLineOfFire(Unit &shooter, Unit *target, const Vector3 &eye, const Vector3 &direction, float length,
                         Unit *&hitUnit, Vector3 &hitPoint) override;
    bool tracePointer(Unit &unit, const Vector3 &start, const Vector3 &direction, float range,
                      Vector3 &hitPoint) override;
    bool isHostile(int owner, int other) const override;
    bool isPointInFriendlySight(int player, const Vector3 &point) override;
    void launchShot(const ShotRequest &shot) override;
    void dropStoredShot(Unit &shooter, int slot) override;
    bool triggerRemoteProjectiles(Unit &shooter) override;
    void squashUnit(Unit &squasher, Unit &squashed, Bullet *bullet) override;
    void sendUnitProjectile(Unit &unit, Bullet *bullet, float distance) override;

  private:
    Game &game;
    ProjectileActor &actor;
    ProjectileList &list;
    IProjectileWorld &world;
};

} // namespace game
