// What the blinking ambient lights reach in the running game: its clock and
// random numbers, and the lightmaps, colour map, light colour modifiers,
// decorations and unit lighting a changed colour goes into.
#pragma once
#include "visual/effects/EnvironmentalEffectManager.h"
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

// What the environmental effects reach: the viewer, new effects, the
// lightning's script and globals, the terrain's sunlight.
class GameEnvironmentHost final : public EnvironmentalEffectHost
{
  public:
    explicit GameEnvironmentHost(Game &game) : game(game) {}
    Vector3 getViewerPosition() override;
    ::VisualEffect *createEffect(int typeId) override;
    void setGlobalInt(const char *name, int value) override;
    void startScript(const char *name) override;
    void setSunlight(bool enabled, const Vector3 &direction, const Vector3 &colour) override;

  private:
    Game &game;
};

} // namespace game
