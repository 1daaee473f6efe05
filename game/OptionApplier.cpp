/*
 * Reads option values and hands them to the logger, engine, lights, sound, camera, physics,
 * particles and GUI. It keeps no option values of its own: each call reads them afresh, so a later
 * call passes on whatever changed. applyOptions runs the whole set with the logger first, while
 * the other methods each cover one area and can be called alone. A service that is null is
 * skipped, and the steps after it still run.
 */
#include "game/OptionApplier.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "gui/Wexel.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"
#include "platform/engine/IVrell3D.h"
#include "sound/SoundMixer.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "particles/ParticleEffect.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/lights/LightManager.h"

#include <algorithm>

void OptionApplier::applyLoggerOptions()
{
    // Values out of range move to the nearest end: 7 becomes 4 and -2 becomes 0.
    int level = std::clamp(game::getOptionInt(game::OPTION_LOGLEVEL), 0, 4);
    int consoleLevel = std::clamp(game::getOptionInt(game::OPTION_CONSOLE_LOGLEVEL), 0, 4);
    // Both thresholds have to stand before the early lines are released, because the release
    // filters by them.
    Logger::getInstance()->setLogLevel(level);
    Logger::getInstance()->setListenerLogLevel(consoleLevel);
    // What start-up reported before the thresholds existed now reaches the
    // log, as far as they accept it.
    Logger::getInstance()->releaseEarlyLines();
    // Tests the clamped level, so an option value of 9 logs this line too. It is sent after the
    // release and so follows the early lines.
    if (level == 4)
        Logger::getInstance()->debug("Logger on debug level.");
}

void OptionApplier::applyDisplayOptions(IVrell3D *engine)
{
    if (engine == nullptr)
        return;
    using namespace game;
    // The first six arguments are all floats matched by position, so a swapped pair would still
    // compile and only show on the screen.
    engine->setDisplayGamma(getOptionFloat(OPTION_GAMMA), getOptionFloat(OPTION_BRIGHTNESS),
                            getOptionFloat(OPTION_CONTRAST), getOptionFloat(OPTION_RED_CORRECTION),
                            getOptionFloat(OPTION_GREEN_CORRECTION), getOptionFloat(OPTION_BLUE_CORRECTION),
                            getOptionBool(OPTION_CALIBRATE_GAMMA));
}

void OptionApplier::applyRenderOptions(IVrell3D *engine, IVrell3D_Scene *scene, IVrell3D_Terrain *terrain,
                                      game::LightManager *lightManager)
{
    using namespace game;
    // The engine is tested for null inside this call, so without an engine the scene, terrain and
    // lights still get their options.
    applyDisplayOptions(engine);
    if (scene != nullptr)
        scene->setTextureAnisotropy(getOptionInt(OPTION_ANISOTROPHY));
    if (terrain != nullptr)
    {
        const int renderMode = getOptionInt(OPTION_RENDER_MODE);
        // A mode outside 0 to 2 is not passed on, and the terrain keeps the mode it has.
        if (renderMode >= 0 && renderMode <= 2)
            terrain->setRenderMode(renderMode);
        // The terrain's render flags from their options, in this order.
        static const int flags[][2] = {
            {7, OPTION_RENDER_SPOT_SHADOWS},        {1, OPTION_RENDER_GLOW},
            {2, OPTION_BETTER_GLOW_SAMPLING},       {3, OPTION_RENDER_DISTORTION},
            {6, OPTION_RENDER_FAKELIGHTS},          {12, OPTION_RENDER_MODELS},
            {13, OPTION_RENDER_TERRAINOBJECTS},     {14, OPTION_RENDER_HEIGHTMAP},
            {19, OPTION_FREEZE_CAMERA_CULLING},     {20, OPTION_FREEZE_SPOT_CULLING},
            {8, OPTION_RENDER_WIREFRAME},           {11, OPTION_RENDER_COLLISION},
            {9, OPTION_LIGHTMAP_FILTERING},         {10, OPTION_RENDER_BLACK_AND_WHITE},
            {21, OPTION_RENDER_DECALS},             {22, OPTION_RENDER_SPOT_DEBUG},
            {23, OPTION_RENDER_FAKESHADOW_DEBUG},   {24, OPTION_RENDER_GLOW_DEBUG},
            {25, OPTION_RENDER_BONED},              {5, OPTION_RENDER_CONE},
            {16, OPTION_RENDER_PARTICLES},          {32, OPTION_RENDER_PARTICLE_REFLECTION},
            {15, OPTION_RENDER_TERRAIN_TEXTURES},   {4, OPTION_RENDER_SMOOTHED_SHADOWS},
            {28, OPTION_PROCEDURAL_FALLBACK},       {30, OPTION_RENDER_HALF_RESOLUTION},
            {29, OPTION_RENDER_REFLECTION},         {34, OPTION_RENDER_SKY_BLOOM},
            {35, OPTION_RENDER_SKY_BLOOM}};
        // Each row pairs a terrain flag number with the option that drives it, read as a bool.
        // Flags 34 and 35 share one option, so this loop switches them together. A further flag
        // needs only one more row.
        for (const auto &flag : flags)
            terrain->setRenderOption(flag[0], getOptionBool(flag[1]));
    }
    // Independent of the terrain: the light levels are set even when the terrain is null.
    if (lightManager != nullptr)
    {
        lightManager->setShadowsLevel(getOptionInt(OPTION_SHADOWS_LEVEL));
        lightManager->setLightingLevel(getOptionInt(OPTION_LIGHTING_LEVEL));
        lightManager->setMaxPointLights(getOptionInt(OPTION_RENDER_MAX_POINTLIGHTS));
    }
}

void OptionApplier::applySoundOptions(sfx::SoundMixer *mixer)
{
    if (mixer == nullptr)
        return;
    using namespace game;
    mixer->setVolume(getOptionInt(OPTION_MASTER_VOLUME), getOptionInt(OPTION_FX_VOLUME),
                     getOptionInt(OPTION_SPEECH_VOLUME), getOptionInt(OPTION_MUSIC_VOLUME),
                     getOptionInt(OPTION_AMBIENT_VOLUME));
    // The options say "enabled" while the mixer asks for mutes, hence the negations. Master and
    // ambient get a volume above but no mute here.
    mixer->setMute(!getOptionBool(OPTION_FX_ENABLED), !getOptionBool(OPTION_SPEECH_ENABLED),
                   !getOptionBool(OPTION_MUSIC_ENABLED));
}

void OptionApplier::applyCameraUpVector(IVrell3D_Scene *scene)
{
    // The order of the two tests matters: the camera may be asked for only once the scene is known
    // to exist.
    if (scene == nullptr || scene->getCamera() == nullptr)
        return;
    if (game::getOptionBool(game::OPTION__RESERVED_GAME_SIDEWAYS))
        scene->getCamera()->setUpVector(0, 0, 1);
    else
        scene->getCamera()->setUpVector(0, 1, 0);
}

void OptionApplier::applyOptions(game::Game *game, game::GameOptionManager *options, Wexel *gui,
                                 IVrell3D *engine)
{
    (void)options;
    // 1. Logger, then the interface's sound mixer.
    applyLoggerOptions();
    // Comes after the logger step, so whatever this and the later steps log meets the new
    // thresholds.
    if (game != nullptr && game->getGameUI() != nullptr)
        applySoundOptions(game->getGameUI()->getSoundMixer());
    // 2. With the interface's terrain the render options, otherwise the
    //    display options.
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // Both branches apply the display options exactly once, since applyRenderOptions begins with
    // them. Without a terrain the scene's anisotropy and the light levels stay untouched, even if
    // the interface has a scene and a light manager.
    if (gameUI != nullptr && gameUI->getTerrain() != nullptr)
        applyRenderOptions(engine, gameUI->getScene(), gameUI->getTerrain()->getEngineTerrain(),
                           gameUI->getLightManager());
    else
        applyDisplayOptions(engine);
    // 3.
    if (game != nullptr && game->getGameScene() != nullptr)
        applyCameraUpVector(game->getGameScene()->getEngineScene());
    // 4. The physics library's debug features.
    if (game != nullptr && game->getGamePhysics() != nullptr)
        if (physics::PhysicsLib *lib = game->getGamePhysics()->getPhysicsLib())
        {
            using namespace game;
            // Rows pair a feature number of the physics library with its option. Number 5 has no
            // row, so the loop leaves that feature as it is.
            static const int features[][2] = {
                {0, OPTION_PHYSICS_VISUALIZE_COLLISION_SHAPES}, {1, OPTION_PHYSICS_VISUALIZE_DYNAMIC},
                {2, OPTION_PHYSICS_VISUALIZE_STATIC},           {3, OPTION_PHYSICS_VISUALIZE_COLLISION_CONTACTS},
                {4, OPTION_PHYSICS_VISUALIZE_FLUIDS},           {6, OPTION_PHYSICS_VISUALIZE_CCD}};
            for (const auto &feature : features)
                lib->enableFeature(feature[0], getOptionBool(feature[1]));
        }
    // 5. The particle system's model particle limits.
    if (gameUI != nullptr && gameUI->getVisualEffectManager() != nullptr)
        gameUI->getVisualEffectManager()->getParticleEffectManager().setPhysicsLimits(
            game::getOptionInt(game::OPTION_PHYSICS_MAX_MODEL_PARTICLES),
            game::getOptionInt(game::OPTION_PHYSICS_MAX_MODEL_PARTICLES_SPAWN_PER_TICK));
    // 6. The GUI draws the outlines of its windows and buttons on request.
    if (gui != nullptr)
        gui->SetDebugDraw(game::getOptionBool(game::OPTION_GUI_VISUALIZE_WINDOWS));
}
