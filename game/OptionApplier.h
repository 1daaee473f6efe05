// Pushes option values into the running services.
#pragma once

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class Wexel;

namespace sfx
{
class SoundMixer;
}

namespace game
{
class Game;
class GameOptionManager;
class LightManager;
} // namespace game

class OptionApplier
{
  public:
    // The logger's file and console thresholds from "loglevel" and
    // "console_loglevel", each clamped to 0..4; then the lines kept from
    // before (Logger::releaseEarlyLines) that they accept.
    static void applyLoggerOptions();
    // Gamma, brightness, contrast, the three colour corrections and
    // "calibrate_gamma", in one engine call. Null does nothing.
    static void applyDisplayOptions(IVrell3D *engine);
    // The five volumes and the mutes of effects, speech and music from their
    // enable options. Null does nothing.
    static void applySoundOptions(sfx::SoundMixer *mixer);
    // The display options, then the light manager's shadows and lighting
    // levels and lights per query. Any of them may be null.
    static void applyRenderOptions(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *terrain,
                                   game::LightManager *lightManager);
    // The scene camera's up vector: z with "_reserved_game_sideways", else y.
    static void applyCameraUpVector(IVrell3D_Scene *scene);
    // The whole set, when the main loop is asked to apply options. The
    // engine is passed here until the game interface carries it; game, GUI
    // and engine may be null.
    static void applyOptions(game::Game *game, game::GameOptionManager *options, Wexel *gui,
                             IVrell3D *engine);
};
