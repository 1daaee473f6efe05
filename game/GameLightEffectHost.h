// What the blinking ambient lights reach in the running game: its clock and
// random numbers, and the lightmaps, colour map, light colour modifiers,
// decorations and unit lighting a changed colour goes into.
#pragma once
#include "visual/lights/LightEffect.h"

namespace game
{

class Game;

class GameLightEffectHost final : public LightEffectHost
{
  public:
    explicit GameLightEffectHost(Game &game) : game(game) {}
    int getGameTick() const override;
    int nextRandom() override;
    void applyColour(const Vector3 &colour, bool outdoor) override;

  private:
    Game &game;
};

} // namespace game
