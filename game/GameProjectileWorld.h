// What the projectiles see of the running game: its clock, map and sides.
#pragma once
#include "items/ProjectileActor.h"

namespace game
{

class Game;

class GameProjectileWorld final : public IProjectileWorld
{
  public:
    explicit GameProjectileWorld(Game &game) : game(game) {}
    int getGameTick() const override;
    bool isInMap(float x, float z) const override;
    float getGroundHeight(float x, float z) const override;
    float getMapScaleX() const override;
    bool isHostile(int owner, int otherOwner) const override;
    int getPlayerSide() const override;
    // place 21: the game scene's ray test joins here (rayTrace).

  private:
    Game &game;
};

} // namespace game
