// What a broken joint leaves in the game: a street lamp snapped off its
// post leaves the stump standing, and every break throws concrete dust and
// sparks.
#pragma once
#include "physics/GamePhysics.h"

namespace game
{
class Game;
}

namespace physics
{

class GameJointBreaks final : public IJointBreakHandler
{
  public:
    static constexpr int dustTicks = 33;
    static constexpr int sparkTicks = 134;

    explicit GameJointBreaks(game::Game *game) : game(game) {}
    void jointBroken(IPhysicsObject *object, const Vector3 &at) override;

  private:
    game::Game *game;
};

} // namespace physics
