#include "ui/GameUI.h"
#include "ui/DebugOverlays.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffectManager.h"

#include "control/CameraSystem.h"
#include "control/GameCamera.h"
#include "ui/CameraViewLimiters.h"
#include "ui/VarnControlAdapter.h"
#include "ui/MapWindow.h"
#include "scripting/MapScripting.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/OptionApplier.h"
#include "game/UnifiedHandleResolver.h"
#include "gui/Wexel.h"
#include "gui/WexelVrellDriver.h"
#include "items/ItemManager.h"
#include "items/Projectile.h"
#include "items/Weapon.h"
#include "platform/engine/IVrell3D.h"
#include "scripting/GameScripting.h"
#include "sound/AmbientAreaManager.h"
#include "sound/LipsyncManager.h"
#include "sound/MusicPlaylist.h"
#include "sound/SoundLooper.h"
#include "sound/SoundMixer.h"
#include "terrain/BuildingRoofManager.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/ScenePicker.h"
#include "terrain/Terrain.h"
#include "ui/GameConsole.h"
#include "ui/GameConsoleWindow.h"
#include "ui/CombatWindow.h"
#include "ui/UIEffects.h"
#include "ui/CinematicScreen.h"
#include "ui/LoadingMessageFrame.h"
#include "ui/LoadingWindow.h"
#include "ui/LogEntries.h"
#include "ui/StickAimCursor.h"
#include "ui/TabButtons.h"
#include "menus/MenuCollection.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsContactDamage.h"
#include "physics/PhysicsContactEffects.h"
#include "physics/Trackable.h"
#include "physics/VarnController.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/LightManager.h"
#include "visual/models/TextureCache.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ui
{

namespace
{
GameUI *activeGameUI = nullptr;
} // namespace

const int enabledOptions[GameUI::playerCount] = {
    game::OPTION_1ST_PLAYER_ENABLED, game::OPTION_2ND_PLAYER_ENABLED, game::OPTION_3RD_PLAYER_ENABLED,
    game::OPTION_4TH_PLAYER_ENABLED};
const int schemeOptions[GameUI::playerCount] = {
    game::OPTION_1ST_PLAYER_CONTROL_SCHEME, game::OPTION_2ND_PLAYER_CONTROL_SCHEME,
    game::OPTION_3RD_PLAYER_CONTROL_SCHEME, game::OPTION_4TH_PLAYER_CONTROL_SCHEME};

int controlId(const char *name)
{
    return GameController::getControlIdByName(name);
}

GameUI *getActiveGameUI()
{
    return activeGameUI;
}

void setActiveGameUI(GameUI *gameUI)
{
    activeGameUI = gameUI;
}

// [SECTION] Construction and destruction

GameUI::GameUI(Wexel *gui, game::Game *game, IVrell3D *engine, IVrell3D_Scene *scene,
               sfx::SoundMixer *soundMixer)
    // 1. Listener position, first-person motion and pitch are zeroed by
    //    their initialisers; the roof manager starts empty.
    // 2. The five arguments; the game's map (empty until a terrain fills
    //    it), no screen picker.
    : gui(gui), game(game), engine(engine), scene(scene),
      gameMap(game != nullptr ? game->getGameMap() : nullptr), soundMixer(soundMixer),
      roofs(std::make_unique<game::BuildingRoofManager>())
{
    // 3. Terrain creator on the engine and the scene.
    terrainCreator = std::make_unique<game::TerrainCreator>(engine, scene);
    // 4. The GUI driver comes with setGuiDriver.
    // 5. Sound helpers, built even without a mixer: the music playlist, the
    //    ambient area manager, the sound looper, then the ambient sound
    //    manager on this interface and the looper.
    musicPlaylist = new sfx::MusicPlaylist(soundMixer);
    ambientAreaManager = new sfx::AmbientAreaManager(soundMixer);
    soundLooper = new sfx::SoundLooper(soundMixer);
    ambientSoundManager = new sfx::AmbientSoundManager(this, soundLooper);
    // 6. The UI state stack.
    uiStates = new LinkedList();
    // 7. Screen effects.
    effects = new UIEffects(gui, engine);
    // 8. The camera area system.
    cameraSystem = std::make_unique<CameraSystemMixer>();
    // 9. Visual effect manager; the game's environmental effect manager.
    visualEffectManager = std::make_unique<VisualEffectManager>(engine, scene);
    createEnvironmentalEffects();
    // 10-11. Per-client windows and menus none, quit and save/load flags
    //    false: the members start so.
    // 12. Log entries and the terminal.
    logEntries = std::make_unique<LogEntryRegistry>();
    logTerminal = std::make_unique<LogTerminal>(gui, game);
    // 13. The owned-units view limiter of client 0 on the game's unit list.
    viewLimiter = std::make_unique<OwnedUnitsCameraViewLimiter>(game != nullptr ? game->getUnitList() : nullptr, 0);
    // 14. Four controllers: an enabled player with a profile binds its keys
    //     from the profile, every other player from the defaults.
    for (int i = 0; i < playerCount; ++i)
    {
        controllers[i] = new GameController(gui);
        game::GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
        const char *profile = profiles != nullptr ? profiles->getCurrentProfile(i) : nullptr;
        controllers[i]->loadProfileConfiguration(game::getOptionBool(enabledOptions[i]) ? profile : nullptr);
    }
    // 15. The cameras.
    createCameras();
    // 16-17. Cursor targets invalid; update requests, clocks, message box
    //     flag, previous now, message timers zero; no first-person units.
    // 18. Top-down shooter mode.
    topdownShooter = game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER);
    controlMode = topdownShooter;
    if (topdownShooter && cameras[0] != nullptr)
        cameras[0]->setTopdownShooterMode(true);
    // 19. Time factors; the particle effects of the visual effect types.
    visualEffectManager->loadParticleEffects();
    cameraTimeFactor = 0.0f;
    gameTimeFactor = 1.0f;
    // 20. Key reader id -1, no console, the per-player fields.
    for (int i = 0; i < playerCount; ++i)
    {
        for (bool &bound : screenBounds[i])
            bound = true;
        lastPrimaryWeapon[i] = -1;
        lastSecondaryWeapon[i] = -1;
        firstPersonScreenX[i] = 512.0f;
        firstPersonScreenY[i] = 384.0f;
    }
    // 21. No lightning; camera scrolling from its option.
    cameraScrollEnabled = game::getOptionBool(game::OPTION_CAMERA_SCROLLY_ENABLED);
    scrollSaved = false;
    // 22. Texture cache and switcher; the cache serves the visual objects.
    textureCache = new TextureCache(engine);
    textureSwitcher = new TextureSwitcher(*textureCache);
    VisualObject::setTextureCache(textureCache);
    // 23. No light, dynamic light or lip-sync manager; lighting floor on.
    // 24. The screen fades in.
    effects->startFadeIn(500);
    // 25. No occlusion grid.
    // 26. The contact listeners added to the game physics: the force
    //     collector, the damage, sound and effect managers.
    forceCollector = std::make_unique<physics::PhysicsContactForceCollector>(game);
    contactDamage = std::make_unique<physics::PhysicsContactDamageManager>(game);
    contactSounds = std::make_unique<physics::PhysicsContactSoundManager>(game);
    contactEffects = std::make_unique<physics::PhysicsContactEffectManager>(game);
    if (game != nullptr && game->getGamePhysics() != nullptr)
    {
        game->getGamePhysics()->addContactListener(forceCollector.get());
        game->getGamePhysics()->addContactListener(contactDamage.get());
        game->getGamePhysics()->addContactListener(contactSounds.get());
        game->getGamePhysics()->addContactListener(contactEffects.get());
    }
    if (game != nullptr && game->getVarnController() != nullptr)
        game->getVarnController()->setContactDamageListener(contactDamage.get());
    // 27. Each player's control scheme option from its controller's type.
    for (int i = 0; i < playerCount; ++i)
        game::GameOptionManager::getInstance()->setIntOptionValue(schemeOptions[i],
                                                                  controllers[i]->getControllerType());
    // 28. The cursors' devices.
    updateCursorControllers(true);
    cameraRange = static_cast<float>(game::getOptionInt(game::OPTION_CAMERA_RANGE));
}

GameUI::~GameUI()
{
    mapWindow.reset();
    // The screens first: the menus read keys through controller 0.
    for (int c = 0; c < playerCount; ++c)
    {
        delete menuCollections[c];
        menuCollections[c] = nullptr;
        delete overlayWindows[c];
        overlayWindows[c] = nullptr;
        delete messageBoxes12[c];
        messageBoxes12[c] = nullptr;
        delete messageBoxes34[c];
        messageBoxes34[c] = nullptr;
        delete combatWindows[c];
        combatWindows[c] = nullptr;
    }
    delete loadingWindow;
    loadingWindow = nullptr;
    cinematicScreen.reset();
    // 1. The contact listeners, out of the game physics first, which would
    //    otherwise call them after they went.
    if (game != nullptr && game->getGamePhysics() != nullptr)
    {
        game->getGamePhysics()->removeContactListener(forceCollector.get());
        game->getGamePhysics()->removeContactListener(contactDamage.get());
        game->getGamePhysics()->removeContactListener(contactSounds.get());
        game->getGamePhysics()->removeContactListener(contactEffects.get());
    }
    if (game != nullptr && game->getVarnController() != nullptr)
        game->getVarnController()->setContactDamageListener(nullptr);
    forceCollector.reset();
    contactDamage.reset();
    contactSounds.reset();
    contactEffects.reset();
    // 2. The game console, texture switcher and cache. The light managers
    //    wait until every effect has put out its lights (6).
    delete console;
    console = nullptr;
    delete textureSwitcher;
    textureSwitcher = nullptr;
    VisualObject::setTextureCache(nullptr);
    delete textureCache;
    textureCache = nullptr;
    // Models made after the interface is gone must not reach an engine its
    // owner may release next.
    if (VisualObjectModel::getEngine() == engine)
        VisualObjectModel::setEngine(nullptr, nullptr);
    // Nor a loading frame this interface's GUI and scene.
    if (gui != nullptr && getLoadingFrameGui() == gui)
        setLoadingFrameContext(nullptr, nullptr);
    // 3. States left on the stack.
    while (!uiStates->isEmpty())
    {
        auto *state = static_cast<UIState *>(uiStates->popLast());
        Logger::getInstance()->error("UIState with ID " + std::to_string(state->id) + " left unpopped");
        delete state;
    }
    delete uiStates;
    uiStates = nullptr;
    // 4. The lightning effect.
    releaseLightning();
    // 5. Screen effects, then the combat effects.
    delete effects;
    effects = nullptr;
    releaseCombatEffects();
    // 6. The environmental effect manager, the visual effect manager; then
    //    the dynamic light and light managers.
    deleteEnvironmentalEffects();
    visualEffectManager.reset();
    if (terrain)
        terrain->setLightManager(nullptr);
    dynamicLightManager.reset();
    lightManager.reset();
    // 7. Ambient sound manager, sound looper after stopping its sounds, music
    //    playlist, ambient area manager.
    delete ambientSoundManager;
    ambientSoundManager = nullptr;
    soundLooper->stopAll();
    delete soundLooper;
    soundLooper = nullptr;
    delete musicPlaylist;
    musicPlaylist = nullptr;
    delete ambientAreaManager;
    ambientAreaManager = nullptr;
    // 8. The terrain out of the trackable factory, then the terrain itself.
    setTerrainTrackable(false);
    terrain.reset();
    // 9. Cursor targets, cameras, camera area system, controllers, terrain
    //    creator, view limiter, screen picker, aim cursors.
    scenePicker.reset();
    occlusionCuller.reset();
    terrainCreator.reset();
    deleteCameras();
    for (GameController *&controller : controllers)
    {
        delete controller;
        controller = nullptr;
    }
    for (auto &cursor : aimCursors)
        cursor.reset();
    // 10-11. The screen windows, the terminal and the log entries (the
    //    per-client windows went first).
    closeAniRecorderWindow();
    deleteScreenWindows();
    logTerminal.reset();
    if (logEntries)
        logEntries->clear();
    logEntries.reset();
    // 12. The looping sound handles, the lip-sync manager; the roof
    //    manager goes with its member.
    delete lipsyncManager;
    lipsyncManager = nullptr;
    loopingSoundHandles.clear();
    loopingSoundHandles.shrink_to_fit();
    // New visual objects no longer reach an engine this interface set.
    if (VisualObjectModel::getEngine() == engine && engine != nullptr)
        VisualObjectModel::setEngine(nullptr, nullptr);
}

void GameUI::createEnvironmentalEffects()
{
    if (game == nullptr)
        return;
    environmentalEffects = std::make_unique<game::EnvironmentalEffectManager>(game->getEnvironmentHost());
    game->setEnvironmentalEffectManager(environmentalEffects.get());
}

void GameUI::deleteEnvironmentalEffects()
{
    if (game != nullptr && game->getEnvironmentalEffectManager() == environmentalEffects.get())
        game->setEnvironmentalEffectManager(nullptr);
    environmentalEffects.reset();
}

void GameUI::loadTerrain(game::GameMap *newGameMap, const char *missionPath)
{
    // 1. The lightning effect.
    releaseLightning();
    // 2. The last mission's terrain and what was built on it: out of the
    //    trackable factory; the weather and every running effect end while
    //    the lights, decals and scene they use are still there (a kept
    //    effect would put out its light in a freed manager, and its
    //    particles would go on into the next mission); then the visual
    //    effect manager's decals and terrain and the dynamic light and light
    //    managers go.
    setTerrainTrackable(false);
    if (environmentalEffects)
        environmentalEffects->removeAllEffects();
    if (visualEffectManager)
    {
        visualEffectManager->setTerrain(nullptr);
        // The decals live in the old terrain's decal system.
        visualEffectManager->deleteDecalManager();
    }
    if (terrain)
        terrain->setLightManager(nullptr);
    dynamicLightManager.reset();
    lightManager.reset();
    if (terrain)
    {
        delete lipsyncManager;
        lipsyncManager = nullptr;
        // The old map outlives its ground (combat ended, a save loads): its
        // height look-ups must not reach the engine terrain going here.
        if (gameMap != nullptr)
            gameMap->setEngineTerrain(nullptr);
        terrain.reset();
    }
    // 3.
    occlusionCuller.reset();
    gameMap = newGameMap;
    // 4. The new terrain.
    if (gameMap != nullptr && terrainCreator)
    {
        terrainCreator->setViewRange(cameraRange);
        terrain = terrainCreator->createTerrain(gameMap, nullptr, ambientSoundManager,
                                                missionPath != nullptr ? missionPath : "");
        if (!terrain->hasGround())
        {
            // Nothing to stand on: the program ends through its ordinary
            // shut-down (options and log written) with a failure status.
            terrain.reset();
            fatalStop = true;
            requestQuit();
        }
        else
        {
            // Into the trackable factory; the scene holds the engine
            // terrain from its creation. The light managers (the light
            // manager takes render_max_pointlights).
            setTerrainTrackable(true);
            IVrell3D_Terrain *engineTerrain = terrain->getEngineTerrain();
            lightManager = std::make_unique<game::LightManager>(
                engine, scene, engineTerrain, gameMap->getBrightnessMap(), terrain.get());
            terrain->setLightManager(lightManager.get());
            dynamicLightManager = std::make_unique<game::DynamicLightManager>(lightManager.get());
            // The visual effect manager's terrain and decals.
            if (visualEffectManager)
            {
                visualEffectManager->setTerrain(engineTerrain);
                visualEffectManager->loadDecalEffects();
            }
            // The conversation faces, lit on this terrain.
            delete lipsyncManager;
            lipsyncManager = new sfx::LipsyncManager(engine, engineTerrain);
            // The render options (the light levels among them) and the
            // camera's up.
            OptionApplier::applyRenderOptions(engine, scene, engineTerrain, lightManager.get());
            OptionApplier::applyCameraUpVector(scene);
            // The interface's range, capped by the terrain's own when it
            // has a smaller one; the last mission's cap goes.
            const float range = terrain->getCameraRange();
            if (scene != nullptr)
                scene->getCamera()->setRange(range > 0 && range < cameraRange ? range : cameraRange);
        }
    }
    // 5-6. The screen picker and the occlusion grid.
    scenePicker.reset();
    if (terrain)
        createMapServices(terrain->getEngineTerrain());
}

void GameUI::setTerrainTrackable(bool tracked)
{
    physics::UnifiedHandleTrackableFactory *factory = game != nullptr ? game->getTrackableFactory() : nullptr;
    if (factory == nullptr || !terrain)
        return;
    if (tracked)
        factory->addSource(terrain.get());
    else
        factory->removeSource(terrain.get());
}

void GameUI::createMapServices(IVrell3D_Terrain *engineTerrain)
{
    if (gameMap == nullptr)
        return;
    occlusionCuller = std::make_unique<game::GridOcclusionCuller>(
        gameMap->getScaledSizeX(), gameMap->getScaledSizeY(), gameMap->getObstacleSizeX() / 32,
        gameMap->getObstacleSizeY() / 32);
    appliedOcclusionArea = -1;
    scenePicker = std::make_unique<game::ScenePicker>(engine, scene, engineTerrain, 1024, 768);
}

void GameUI::updateOcclusionArea()
{
    if (!game::getOptionBool(game::OPTION_OCCLUSION_CULLING_ENABLED) || game == nullptr || !game->isInCombat() ||
        occlusionCuller == nullptr || currentCamera == nullptr)
        return;
    const Vector3 position = currentCamera->getPosition();
    bool outside = false;
    const int area = occlusionCuller->getCameraAreaAt(position.x, position.z, outside);
    if (outside && game->getTickCount() % 64 == 0)
        Logger::getInstance()->debug(
            "GameUI::runUI - Camera outside occlusion culling area (using default area).");
    if (area == appliedOcclusionArea)
        return;
    appliedOcclusionArea = area;
    if (terrain)
        terrain->updateOcclusionCulling(occlusionCuller.get(), area);
}

void GameUI::updateCursorControllers(bool apply)
{
    static const int cursorOptions[playerCount] = {
        game::OPTION_1ST_PLAYER_HAS_CURSOR, game::OPTION_2ND_PLAYER_HAS_CURSOR,
        game::OPTION_3RD_PLAYER_HAS_CURSOR, game::OPTION_4TH_PLAYER_HAS_CURSOR};
    if (gui == nullptr)
        return;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    bool joystickCursor = false;
    for (int i = 0; i < playerCount; ++i)
    {
        if (!game::getOptionBool(enabledOptions[i]))
        {
            gui->SetCursorController(i, 0);
            continue;
        }
        const int scheme = game::getOptionInt(schemeOptions[i]);
        const int flags = cursorControllerFlags(
            scheme, game::getOptionBool(game::OPTION_MULTIPLE_INPUT_DEVICES_ENABLED), apply);
        if (scheme >= 101 && scheme <= 104)
        {
            options->setBooleanOptionValue(cursorOptions[i], true);
            gui->SetCursorController(i, flags);
            joystickCursor = true;
        }
        else if (apply)
        {
            options->setBooleanOptionValue(cursorOptions[i], false);
            gui->SetCursorController(i, flags);
            if (scheme == 100 && controllers[i] != nullptr)
            {
                const char *names[6] = {
                    "camera_move_left", "camera_move_right", "camera_move_forward", "camera_move_backward",
                    "attack",           "attack_secondary"};
                int keys[6];
                for (int k = 0; k < 6; ++k)
                    keys[k] = controllers[i]->getBoundKey(controlId(names[k]), 0);
                gui->SetCursorControllerKeys(i, keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]);
            }
        }
    }
    if (!joystickCursor)
        gui->SetCursorController(0, gui->GetCursorController(0) | 1);
}

int cursorControllerFlags(int scheme, bool multipleInputDevices, bool apply)
{
    if (scheme >= 101 && scheme <= 104)
    {
        int flags = multipleInputDevices ? 256 << (scheme - 101) : 1;
        if (!apply)
            flags |= 128;
        return flags;
    }
    switch (scheme)
    {
    case 100:
        return 2;
    case 105:
        return 8;
    case 106:
        return 16;
    case 107:
        return 32;
    case 108:
        return 64;
    default:
        return 0;
    }
}

// [SECTION] Combat start and end

void GameUI::startCombatUI()
{
    // 1. Message channel timers.
    std::fill(std::begin(messageTimers), std::end(messageTimers), 0);
    // 2. The cursors' devices.
    updateCursorControllers(true);
    // 3. The map window on the game's map layers, with the portals the
    //    mission's scripts added before it existed.
    mapWindow = std::make_unique<MapWindow>(game, gui, game != nullptr ? game->getMapLayerManager() : nullptr);
    game::MapScripting::flushPendingPortals(
        [this](const game::MapPortal &p)
        { mapWindow->addPortal(p.fromLayer, p.toLayer, p.origin.x, p.origin.z, p.destination.x, p.destination.z); });
    // 4. The tab strip, hidden at once.
    delete tabButtons;
    tabButtons = new TabButtons(gui, game);
    tabButtons->hide();
    // 5. The script commands' start-of-combat hook is the hand-over of the
    //    queued portals at 3.
    // 6. No forced ambient light left over from the last mission.
    if (IVrell3D_Terrain *engineTerrain = terrain ? terrain->getEngineTerrain() : nullptr)
        engineTerrain->setLightingParameter(2, 0.0f);
    // 7. The building models take their nearest building lights.
    if (lightManager != nullptr && roofs)
        for (IVrell3D_Model *model : roofs->getBuildingModels())
            lightManager->assignBuildingLights(model);
}

void GameUI::releaseCombatEffects()
{
    // 1. The lightning effect.
    releaseLightning();
    // 2. The projectiles' effects; no unit keeps a muzzle flash, pointer or
    //    pointer hit effect, and the pointer beams the manager keeps for
    //    units go.
    if (game != nullptr && game->getProjectileList() != nullptr)
        game->getProjectileList()->releaseVisualEffects();
    if (game != nullptr && game->getUnitList() != nullptr)
    {
        LinkedListIterator it(game->getUnitList()->getAllUnits());
        while (it.hasNext())
        {
            auto *unit = static_cast<game::Unit *>(it.next());
            unit->setMuzzleflashVisualEffect(nullptr, 0);
            unit->setPointerVisualEffect(nullptr);
            unit->setPointerHitVisualEffect(nullptr);
        }
    }
    if (visualEffectManager)
    {
        visualEffectManager->releaseOwnedEffects();
        // 3. What runs on follows nothing: the followed objects go.
        visualEffectManager->detachAll();
    }
}

void GameUI::endCombatUI()
{
    // 1. States left on the stack, reported and freed.
    while (!uiStates->isEmpty())
    {
        auto *state = static_cast<UIState *>(uiStates->popLast());
        Logger::getInstance()->error("UIState with ID " + std::to_string(state->id) + " left unpopped");
        delete state;
    }
    // 2. Fades, masks and filters end.
    effects->clearFade();
    effects->clearAllMaskPictures();
    effects->clearFilterEffects();
    // 3. The recorder panel.
    closeAniRecorderWindow();
    // 4. The upgrade window; 5. the map window and the tab strip. The log
    //    and score screens do not outlive the combat either.
    deleteUpgradeWindow(nullptr);
    mapWindow.reset();
    deleteScreenWindows();
    // 6. The looping sound handles are forgotten; the sounds are the
    //    mixer's.
    loopingSoundHandles.clear();
}

// [SECTION] Interface generations

void GameUI::nextInterfaceGeneration()
{
    // 1.
    Timer::update();
    const int start = Timer::getTime();
    // 2-5. The lightning, the environmental effect manager, the visual
    //    effect manager and the terrain creator go.
    releaseLightning();
    deleteEnvironmentalEffects();
    visualEffectManager.reset();
    terrainCreator.reset();
    // 4. The cameras.
    deleteCameras();
    // 5. The visual object models and the part types' models.
    if (game != nullptr)
        game->clearModelStorage();
    //    Part types hold only their models' names: nothing more to free.
    // 6.
    delete textureSwitcher;
    textureSwitcher = nullptr;
    VisualObject::setTextureCache(nullptr);
    delete textureCache;
    textureCache = nullptr;
    // 7. The GUI driver's images of the old scene and its texture cache.
    if (guiDriver != nullptr)
    {
        guiDriver->ReleaseImages();
        guiDriver->ReleaseTextureCache();
    }
    // 8. The lip-sync manager; the next loadTerrain makes it anew.
    delete lipsyncManager;
    lipsyncManager = nullptr;
    // 9. The engine recreates its device.
    if (engine != nullptr)
        engine->recreateDevice();
    // 10. A new texture cache and switcher; the cache serves the visual
    //    objects.
    textureCache = new TextureCache(engine);
    textureSwitcher = new TextureSwitcher(*textureCache);
    VisualObject::setTextureCache(textureCache);
    // 11. The engine's scene for the models.
    if (engine != nullptr)
        scene = engine->getScene();
    VisualObjectModel::setEngine(engine, scene);
    // 12. The GUI driver takes the new scene and reloads; the GUI restores.
    if (guiDriver != nullptr)
    {
        try
        {
            guiDriver->nextVrellGeneration(scene);
        }
        catch (WexelException *exception)
        {
            Logger::getInstance()->error(std::string("GameUI::nextInterfaceGeneration - ") +
                                         exception->GetMessage());
            delete exception;
        }
    }
    if (gui != nullptr)
        gui->RestoreAfterDeviceReset();
    // 13. The loading frame draws on the new scene; the main loop's scene
    //    pointer follows getScene.
    setLoadingFrameContext(scene, gui);
    // 14. Cursor 0's image state 1.
    if (gui != nullptr)
        gui->SetCursorImageState(0, 1);
    // 15. A terrain creator on the new scene; the visual effect manager with
    //    its particle effects, and the environmental effects on it.
    visualEffectManager = std::make_unique<VisualEffectManager>(engine, scene);
    visualEffectManager->loadParticleEffects();
    if (terrain)
    {
        visualEffectManager->setTerrain(terrain->getEngineTerrain());
        visualEffectManager->loadDecalEffects();
    }
    createEnvironmentalEffects();
    terrainCreator = std::make_unique<game::TerrainCreator>(engine, scene);
    // 16. The cameras.
    createCameras();
    // 17.
    Timer::update();
    Logger::getInstance()->debug(
        "GameUI::nextInterfaceGeneration - Interface recreate done, time used (msec) follows:");
    Logger::getInstance()->debug(std::to_string(Timer::getTime() - start));
}

// [SECTION] UI state stack

int GameUI::getUIStateCount() const
{
    int count = 0;
    LinkedListIterator it(uiStates);
    while (it.hasNext())
    {
        it.next();
        ++count;
    }
    return count;
}

bool GameUI::pushUIState()
{
    bool result = true;
    int id = 0;
    if (!uiStates->isEmpty())
    {
        id = static_cast<UIState *>(uiStates->peekLast())->id + 1;
        Logger::getInstance()->error(
            "GameUI::pushUIState - State stack is not empty (multiple states stored), "
            "storing as ID " +
            std::to_string(id));
        result = false;
    }
    auto *state = new UIState();
    state->id = id;
    // The current camera's number among the four (0 when none), its field
    // of view and the look distance scripts set.
    state->cameraNumber = std::max(0, getCameraNumber());
    state->fov = currentCamera != nullptr ? currentCamera->getFOV() : 0.0f;
    if (currentCamera != nullptr)
        state->lookDistance = currentCamera->getLookDistance();
    state->cameraTimeFactor = cameraTimeFactor;
    // The local client's combat window visibility (visible without one).
    CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr;
    state->combatWindowVisible = window == nullptr || window->isVisible();
    uiStates->append(state);
    return result;
}

bool GameUI::popUIState()
{
    if (uiStates->isEmpty())
    {
        Logger::getInstance()->error("GameUI::popUIState - State stack is empty.");
        return false;
    }
    auto *state = static_cast<UIState *>(uiStates->popLast());
    bool result = true;
    if (state->id != 0)
    {
        Logger::getInstance()->error(
            "GameUI::popUIState - State stack has multiple states stored, popped state ID " +
            std::to_string(state->id));
        result = false;
    }
    // 3.
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        window->setVisible(state->combatWindowVisible);
    // 4.
    for (GameController *controller : controllers)
        if (controller != nullptr)
            controller->setControlsEnabled(state->combatWindowVisible);
    // 5. The camera, the time factor, the field of view and the look
    //    distance.
    if (cameras[state->cameraNumber] != nullptr)
        currentCamera = cameras[state->cameraNumber];
    cameraTimeFactor = state->cameraTimeFactor;
    if (currentCamera != nullptr)
    {
        currentCamera->setFOV(state->fov);
        currentCamera->setLookDistance(state->lookDistance);
    }
    delete state;
    if (gui != nullptr)
    {
        gui->SetCursorScreenX(0, 512);
        gui->SetCursorScreenY(0, 307);
    }
    return result;
}

// [SECTION] Smaller services

int GameUI::getCursorScreenX(int cursor) const
{
    return gui != nullptr ? gui->GetCursorScreenX(cursor) : 0;
}

int GameUI::getCursorScreenY(int cursor) const
{
    return gui != nullptr ? gui->GetCursorScreenY(cursor) : 0;
}

// [SECTION] Direct control

bool GameUI::isDirectControl(int action, game::Unit *unit)
{
    int p = 0;
    while (p < playerCount && (unit == nullptr || firstPersonUnits[p] != unit))
        ++p;
    if (p == playerCount)
        return false;
    GameController *c = controllers[p];
    auto down = [c](const char *name) { return c->isDown(controlId(name)); };
    if (down("weapon_select_mode"))
        return false;
    switch (action)
    {
    case 1:
        return screenBounds[p][2] && down("camera_move_forward");
    case 2:
        return screenBounds[p][3] && !down("camera_move_forward") && down("camera_move_backward");
    case 3:
        return screenBounds[p][0] && down("camera_move_left");
    case 4:
        return screenBounds[p][1] && !down("camera_move_left") && down("camera_move_right");
    case 5:
    case 8:
    {
        const bool primary = action == 5;
        const char *control = primary ? "attack" : "attack_secondary";
        int slot = unit->getSelectedWeapon();
        if (!primary)
        {
            game::Weapon *selected = slot >= 0 ? unit->getWeaponType(slot) : nullptr;
            game::Weapon *attached = selected != nullptr ? selected->getAttachedWeaponType() : nullptr;
            slot = attached != nullptr ? unit->getWeaponByWeaponType(attached->getPartTypeId()) : -1;
        }
        int &last = primary ? lastPrimaryWeapon[p] : lastSecondaryWeapon[p];
        // After a weapon change the key must be released first.
        if (slot != last && down(control))
            return false;
        last = slot;
        if (!down(control) || messageBoxShown)
            return false;
        // Fire-by-click weapons need a new press; so does a requested reload.
        game::Weapon *weapon = nullptr;
        if (primary)
            weapon = slot >= 0 ? unit->getWeaponType(slot) : nullptr;
        else if (game::Weapon *selected =
                     unit->getSelectedWeapon() >= 0 ? unit->getWeaponType(unit->getSelectedWeapon()) : nullptr)
            weapon = selected->getAttachedWeaponType();
        const bool wasDown = primary ? previousPrimaryFire[p] : previousSecondaryFire[p];
        if (slot != -1 && weapon != nullptr && weapon->isFireByClick() && wasDown)
            return false;
        if (unit->isReloadRequested())
            return c->wasPressed(controlId(control));
        return true;
    }
    case 6:
        return down("camera_move_rotate_left");
    case 7:
        return down("camera_move_rotate_right");
    case 9:
        return down("special_move") && !messageBoxShown;
    case 10:
        // A spent throw holds the grenade back until the key is let go.
        if (unit->getThrowCharge() < 0)
        {
            if (!down("grenade"))
                unit->setThrowCharge(0);
            return false;
        }
        return down("grenade") && !messageBoxShown;
    default:
        Logger::getInstance()->warning("GameUI::isDirectControl - Unknown control.");
        return false;
    }
}

void GameUI::setFiresPreviously(game::Unit *unit)
{
    for (int p = 0; p < playerCount; ++p)
    {
        if (unit == nullptr || firstPersonUnits[p] != unit)
            continue;
        previousPrimaryFire[p] = controllers[p]->isDown(controlId("attack"));
        previousSecondaryFire[p] = controllers[p]->isDown(controlId("attack_secondary"));
        return;
    }
    Logger::getInstance()->error("GameUI::setFiresPreviously - Unit has no client number.");
}

void GameUI::setTimeFactor(float factor)
{
    gameTimeFactor = factor;
    if (engine != nullptr)
        engine->setTimeFactor(factor);
    if (soundMixer != nullptr)
        soundMixer->setFrequencyFactor(factor);
    Timer::setTimeFactor(factor);
}

// [SECTION] The frame

void GameUI::runUI(int now)
{
    const int elapsed = now - previousNow;
    const bool combat = game != nullptr && game->isInCombat();
    // 1. A pending mission load opens the loading window and closes the menu.
    if (game != nullptr)
    {
        const int local = game->getLocalPlayer();
        const char *pending = game->getPendingLoad();
        if (pending != nullptr && *pending != '\0' && getMenuCollection(local) != nullptr)
        {
            openLoadingWindow(local);
            closeMenu(local);
        }
    }
    // 2.
    if (loadingWindow != nullptr)
        loadingWindow->update();
    // 3.
    musicPlaylist->run();
    // 4.
    textureCache->update(elapsed);
    // 5.
    if (lipsyncManager != nullptr)
        lipsyncManager->run();
    // 6. The physics debug view is drawn in the next physics run.
    if (game != nullptr && game->getGamePhysics() != nullptr)
        game->getGamePhysics()->requestDebugVisualization();
    // 7. In combat, the debug views chosen by options.
    if (combat && currentCamera != nullptr)
        runDebugViews(game, engine, scene, currentCamera->getActualPosition(), now);
    // 8. The listener position: the current camera's actual position, or the
    //    top-down player's unit.
    if (currentCamera != nullptr)
        listenerPosition = currentCamera->getActualPosition();
    if (game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER) && currentCamera == cameras[0] &&
        topdownShooter && firstPersonUnits[0] != nullptr && game != nullptr && !game->isCooperative())
        listenerPosition = firstPersonUnits[0]->getPosition();
    // 9. Occlusion culling by the camera's cell.
    updateOcclusionArea();
    // 10. Sound, only with a mixer.
    if (soundMixer != nullptr)
    {
        soundLooper->run();
        soundMixer->update(now);
        soundMixer->setListenerPosition(listenerPosition.x, listenerPosition.y, listenerPosition.z);
        if (currentCamera != nullptr)
        {
            const Vector3 position = currentCamera->getPosition();
            Vector3 forward = currentCamera->getTarget() - position;
            const float length = forward.getLength();
            if (length > 0.0f)
                forward = Vector3(forward.x / length, forward.y / length, forward.z / length);
            soundMixer->setListener(position.x, position.y, position.z, 0, 0, 0, forward.x, forward.y,
                                    forward.z, 0, 1, 0);
        }
    }
    // 11. Player keys (each controller runs first).
    runPlayerKeys();
    // 12. Console keys; the toggle is read once from all four controllers.
    bool toggled = false;
    for (GameController *controller : controllers)
        toggled |= controller->wasPressed(GameController::CONTROL_CONSOLE_TOGGLE);
    runConsoleKeys(toggled);
    // 13. Quit and escape.
    runQuitAndEscape();
    // 14. Radar and units toggles of the local client's combat window.
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
    {
        bool radarToggle = false, unitsToggle = false;
        for (GameController *controller : controllers)
        {
            radarToggle |= controller->wasPressed(controlId("gui_radar_toggle"));
            unitsToggle |= controller->wasPressed(controlId("gui_units_toggle"));
        }
        if (radarToggle)
            window->toggleRadarMode();
        if (unitsToggle)
            window->toggleUnitsPosition();
    }
    // 15-24. In combat, the play-screen block.
    if (combat)
    {
        // 16. The cursor passes through buildings.
        roofs->setModelsInCollision(false);
        runCursorTargets(now, elapsed);
        roofs->setModelsInCollision(true);
        // 17.
        runUnitAppearance(elapsed);
        runUnitSunlight(elapsed);
        // 18. Item visuals: the map's light on each item, blinking ones pulsing.
        if (game::ItemManager *items = game->getItemManager())
            items->updateItemLighting(game->getGameMap(), Timer::getTime());
        // 19. The lights, with the camera brought onto the ground; the
        //    visual effects move and draw.
        if (lightManager != nullptr)
        {
            Vector3 view;
            getCameraPosition(&view);
            if (terrain && terrain->getEngineTerrain() != nullptr)
                view.y = terrain->getEngineTerrain()->getHeight(view.x, view.z);
            const game::UnifiedHandleResolver resolver(game);
            lightManager->update(view, elapsed, &resolver);
        }
        if (visualEffectManager)
            visualEffectManager->updateEffects(game->getGameMap(), true, lightManager.get());
        // 20.
        if (CombatWindow *window = getCombatWindow(game->getLocalPlayer()))
            window->prepareGamePointers();
        // 21.
        runPauseKeys();
        // 22.
        runPlayerControl(now, elapsed);
        // 23.
        updateTargetDisplay();
    }
    // 25. The loading window's continue request on "close_loading_window".
    if (loadingWindow != nullptr)
    {
        bool closeLoading = false;
        for (GameController *controller : controllers)
            closeLoading |= controller->wasPressed(GameController::CONTROL_CLOSE_LOADING_WINDOW);
        if (closeLoading)
            continueLoadingWindow();
    }
    // 26. Joystick navigation of the GUI: on outside combat, under a message
    //     box or with a loading window.
    if (gui != nullptr)
        gui->SetJoystickNavigation(!combat || messageBoxShown || loadingWindow != nullptr);
    // 27.
    runScreenshotKeys();
    // 28. Message channel timers, also while paused.
    runMessageTimers(elapsed);
    // 29. Roofs, every 100 ms in combat.
    if (combat && now - lastRoofCheck > 100)
    {
        lastRoofCheck = now;
        runRoofRound();
    }
    // 30. The ambient area type at player 0's first-person unit: indoor where
    //     the area map flags the cell inside (value 16 of mask 16). The map
    //     is the game's own, which lives as long as its mission.
    if (combat && firstPersonUnits[0] != nullptr)
    {
        const game::GameMap *map = game->getGameMap();
        int type = sfx::AmbientAreaTypeOutdoor;
        if (map != nullptr && map->getAreaMap() != nullptr)
        {
            const Vector3 &at = firstPersonUnits[0]->getPosition();
            float x = at.x, z = at.z;
            map->clampToInnerBounds(x, z);
            if (map->getAreaMap()->isValue(map->scaledToObstacleX(x), map->scaledToObstacleY(z), 16, 16))
                type = sfx::AmbientAreaTypeIndoor;
        }
        ambientAreaManager->setAreaType(type);
    }
    // 31. The lightning effect's time.
    runLightning(elapsed);
    // 32. Screen effects, unless paused in combat without a score window.
    const bool frozen = combat && game->isPaused();
    if (!frozen && effects != nullptr)
        effects->run(elapsed, terrain != nullptr ? terrain->getEngineTerrain() : nullptr, scene);
    // 33.
    ambientAreaManager->update(elapsed);
    // 34. The combat window raises its message windows unless a menu, the
    //     map, upgrade or log window is up.
    if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
        if (getMenuCollection(0) == nullptr && (mapWindow == nullptr || !mapWindow->isActive()) &&
            upgradeWindow == nullptr && logWindow == nullptr)
            window->raiseMessageWindows();
    // 35. The map window's effects; raised while open.
    if (mapWindow != nullptr)
    {
        mapWindow->updateEffects(elapsed);
        if (mapWindow->isActive())
            mapWindow->raise();
    }
    // 36-37, 40. Upgrade and log windows; the tab strip raised when shown
    //    (after the terminal here: its own step raises nothing).
    runScreenWindows(elapsed);
    // 38. The cinematic screen runs and closes when finished.
    if (cinematicScreen)
    {
        cinematicScreen->run();
        if (cinematicScreen->isFinished())
            closeCinematicScreen();
    }
    // 39. The terminal window, unless a cinematic script runs.
    if (logTerminal && !(game != nullptr && game->isCinematicScriptRunning()))
        logTerminal->update();
    // 41. The loading window stays on top, a cinematic screen above it.
    if (loadingWindow != nullptr)
    {
        loadingWindow->raise();
        if (cinematicScreen)
            cinematicScreen->getWindow()->Raise();
    }
    // 42. The map window follows player 0's first-person unit.
    if (mapWindow != nullptr)
    {
        if (game::Unit *unit = firstPersonUnits[0])
            mapWindow->setPlayerPosition(
                0, unit->getPosition().x, unit->getPosition().z,
                (unit->getLastBoneAimDirection() + unit->getRotation().y) * 0.017453292f);
        else
            mapWindow->setPlayerPosition(0, 0, 0, 0);
        mapWindow->updateLayers(elapsed);
    }
    // 43. In combat, every 20 ms, the health window animation.
    if (combat && now - lastHealthStep > 20)
    {
        lastHealthStep = now;
        if (CombatWindow *window = getCombatWindow(game->getLocalPlayer()))
            window->updateHealthWindowAnimation();
    }
    // 44. In combat, the grabbing arm.
    runVarnGrabControl(now);
    // 45. The Game's per-frame interface hook does nothing.
    // 46.
    if (previousNow != now)
        previousNow = now;
}

} // namespace ui
