// Missions and combat: the automatic start of the next mission, the combat
// start and end in their fixed orders, the success and failure countdowns,
// the mission end, and the cinematic and custom script processes.
//
// Steps that find no interface or scripts to call (as in tests) report a
// missing call; the subsystems' own parts of the combat are grouped by the
// functions below:
//   startCombatScene          the game scene, its obstacles, map caches
//   startCombatPhysicsCache   "pcache.bin" read, or the settle run and write
//   startCombatPhysics        the combat's physics objects
//   endCombatPhysics          their deletion
#include "game/Game.h"

#include "ani/Ani.h"
#include "core/FileTime.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "control/GameCamera.h"
#include "game/Building.h"
#include "game/GameScene.h"
#include "game/GameStats.h"
#include "terrain/Pathfind.h"
#include "game/MissionParser.h"
#include "game/Shell.h"
#include "items/ItemManager.h"
#include "game/GameProjectileWorld.h"
#include "items/UpgradeManager.h"
#include "game/GameProjectileWorld.h"
#include "items/UpgradeManager.h"
#include "items/Projectile.h"
#include "physics/GamePhysics.h"
#include "physics/ObjectTracker.h"
#include "physics/ScriptableTracker.h"
#include "physics/Trackable.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/MapScripting.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "sound/AmbientAreaManager.h"
#include "sound/MusicPlaylist.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/GameConsole.h"
#include "ui/GameUI.h"
#include "ui/LoadingMessageFrame.h"
#include "particles/ParticleEffect.h"
#include "platform/win/Window.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffectManager.h"
#include "ui/LoadingWindow.h"
#include "ui/UIEffects.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/AlienSpawner.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitSpawner.h"
#include "units/UnitVisibility.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace game
{

namespace
{
bool startingCombatFlag = false;
bool missionCompletedFlag = false;

// Countdown values after the outcome message (shown at -1): the fade starts
// at -134, the end is requested below -268.
constexpr int fadeStartCountdown = -134;
constexpr int endRequestCountdown = -268;
constexpr int outcomeMessageMs = 6000;
constexpr int endFadeMs = 2000;
constexpr int outcomeMessageChannel = 3;
constexpr int stabilisingSteps = 12060;
// A settle that has not come to rest in this time never will (hundreds of
// crates on one another): the places reached are kept.
constexpr int stabilisingTimeLimitMs = 20000;

// Between the long steps of the combat start (the settle, the painting and
// the cover map of a large map, the ground's physics): a request to end the
// program skips what is left of them, so nothing is settled, painted or
// written for a start that ends at once.
bool startStepStopped(const char *step)
{
    if (!win::terminationRequested())
        return false;
    Logger::getInstance()->info(std::string("Game::startCombat - ") + step + " skipped: termination requested.");
    return true;
}

int elapsedSince(int start)
{
    Timer::update();
    return Timer::getTime() - start;
}
} // namespace

bool Game::isStartingCombat()
{
    return startingCombatFlag;
}

bool Game::isMissionCompleted()
{
    return missionCompletedFlag;
}

std::string Game::missionShortName(const char *mission)
{
    if (mission == nullptr)
        return {};
    const std::string name = mission;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    const size_t cut = name.find_last_of("/_", dot);
    const size_t begin = cut == std::string::npos ? 0 : cut + 1;
    return name.substr(begin, dot - begin);
}

void Game::setPendingLoad(const char *value)
{
    assign(pendingLoad, value);
}

bool Game::isMissionEnding() const
{
    return successCountdown < 0 || failureCountdown < 0;
}

// [SECTION] Automatic mission start

void Game::checkMissionStartRequest()
{
    if (endCombatRequested || !missionStartRequested)
        return;
    missionStartRequested = false;
    missionStartPhase2 = true;
    Logger::getInstance()->debug("Game::run - Automatically starting mission requested (phase 1).");
}

void Game::runMissionStartPhase2()
{
    record(GameTickStep::MissionStartPhase2);
    if (!missionStartPhase2)
        return;
    Logger::getInstance()->debug("Game::run - Automatically starting mission (phase 2).");
    if (gameUI != nullptr)
    {
        if (gameUI->isLoadingWindowOpen())
            gameUI->restartLoadingWindow(localPlayer);
        else
            gameUI->openLoadingWindow(localPlayer);
    }
    missionStartPhase2 = false;
    for (int player = 0; player < playerCount; ++player)
        spawnCellX[player] = spawnCellY[player] = 0;
    MissionParser::parseMission(*this, getMissionFile(), MissionParser::sectionCombat);
    startCombat();
    if (upgradeManager)
        upgradeManager->reapplyAll(nullptr);
    // The mission is under way: the message of the caches built on its way
    // is no longer to be shown.
    ui::clearLoadingMessage();
}

// [SECTION] Combat start

void Game::startCombat()
{
    // 1.
    startingCombatFlag = true;
    Timer::update();
    const int startTime = Timer::getTime();
    Logger *log = Logger::getInstance();
    // 2. Every client's menu windows.
    if (gameUI != nullptr)
        for (int client = 0; client < playerCount; ++client)
            gameUI->closeMenu(client);
    // 3. The terrain of the map configuration into the game map.
    if (gameUI != nullptr)
        gameUI->loadTerrain(gameMap.get(), getMapConfig());
    else
        missingCall("GameUI::loadTerrain", getMapConfig() ? getMapConfig() : "");
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    // 4-6. The scene with its obstacles, the water areas and the map
    //    layers; decorations anew and the two light effects.
    startCombatScene(terrain);
    if (unitList && gameMap)
        unitList->createSpatialTree(gameMap->getScaledSizeX(), gameMap->getScaledSizeY());
    createDecorationsAndLightEffects();
    // 7. The mission's scripts.
    if (!missionScript)
        log->warning("Game::startCombat - No mission script set.");
    runMissionScript(getMissionScript(), "begin");
    if (gameScene)
        gameScene->initTerrainMaterial();
    runMissionScript(getBuildingsScript(), "create");
    if (terrain != nullptr && gameScripting)
        runTerrainObjectScripts(*gameScripting, "added_pre");
    // 8. The physics state cache.
    const bool cacheLoaded = !startStepStopped("Physics state cache") && startCombatPhysicsCache();
    // 9.
    if (!startStepStopped("Obstacle painting"))
        paintCombatObstacles();
    // 10. The user's and the section's combat subs, the objects' last subs.
    loadUserAutoexec();
    runMissionScript("user_autoexec", "runcombat");
    if (sectionScript)
    {
        const std::string script = *sectionScript;
        runMissionScript(script.c_str(), "runcombat");
        sectionScript.reset();
    }
    if (terrain != nullptr && gameScripting)
        runTerrainObjectScripts(*gameScripting, "added_post");
    if (cacheLoaded)
    {
        log->debug("About to relight all physics objects loaded from cache...");
        const int relightStart = Timer::getTime();
        if (terrain != nullptr)
            terrain->relightDynamicObjects();
        log->debug("Physics object relighting done, time used follows:");
        log->debug(std::to_string(elapsedSince(relightStart)));
    }
    if (terrain != nullptr)
        terrain->relightAllObjects();
    // 11. Units with parts: their flagged parts detached, then spawned.
    if (unitList)
    {
        int spawned = 0;
        LinkedListSnapshotIterator it(unitList->getAllUnits());
        while (it.hasNext())
        {
            Unit *unit = static_cast<Unit *>(it.next());
            if (unit->getRootPart() != nullptr)
                detachFlaggedParts(unit, unit->getRootPart());
            if (unit->getRootPart() != nullptr)
            {
                UnitSpawner::spawnUnit(*this, *unit);
                ++spawned;
            }
        }
        log->debug("Game::startCombat - Units spawned: " + std::to_string(spawned));
    }
    // 12. The mission values.
    endImmediately = false;
    successCountdown = 0;
    failureCountdown = 0;
    combatStartTick = tickCount;
    pauseStartTick = 0;
    totalPausedTicks = 0;
    lastTickTime = Timer::getTime();
    endCombatRequested = false;
    inCombat = true;
    // 13. The interface: each building's roofs were handed over as it was
    //    made, and the terrain's occlusion follows the camera's area every
    //    frame. The selections count the mission's units afresh.
    for (int player = 0; player < playerCount; ++player)
        if (UnitSelection *selection = getUnitSelection(player))
            selection->updateSelectionCount();
    if (visibilityUpdater)
        visibilityUpdater->reset();
    if (gameUI != nullptr)
    {
        gameUI->startCombatUI();
        // The cursor's first image and the loading window's close button.
        gameUI->finishLoadingWindow();
    }
    // 14. Player selection, the level AIs' first run, the sight pass.
    runMissionScript("player_selection", "activation");
    if (unitList)
    {
        LinkedListSnapshotIterator it(unitList->getAllUnits());
        while (it.hasNext())
            if (UnitLevelAI *ai = static_cast<Unit *>(it.next())->getUnitLevelAI())
                ai->runMainScriptOnce();
        const int passes = 2 * unitList->getAllUnitAmount();
        for (int pass = 0; pass < passes && visibilityUpdater; ++pass)
            visibilityUpdater->run();
    }
    // 15. The combat window; every camera near the local player's spawn.
    if (gameUI != nullptr)
    {
        gameUI->openCombatWindow(localPlayer, true);
        // The combat view takes the pointer's clicks: the loading window
        // stays over it until the player leaves it.
        if (ui::LoadingWindow *loading = gameUI->getLoadingWindow())
            loading->raise();
        gameUI->requestUnitHealthUpdate(localPlayer);
        const float x = gameMap ? gameMap->cellToWorldX(spawnCellX[localPlayer]) : 0.0f;
        const float z = gameMap ? gameMap->cellToWorldZ(spawnCellY[localPlayer]) : 0.0f;
        for (int camera = 0; camera < playerCount; ++camera)
        {
            gameUI->selectCamera(camera);
            if (gameUI->getGameCamera() != nullptr)
                gameUI->getGameCamera()->setPositionNear(x, z);
        }
        gameUI->selectCamera(0);
    }
    // 16. Paused until the player leaves the loading window.
    uiPaused = false;
    setPaused(true);
    // 17.
    runMissionScript("player_selection", "control_selection");
    runMissionScript("user_autoexec", "runcombat2");
    // The interface's message timers started afresh with its combat
    // interface; the environmental effects' "random_lightning".
    if (environmentalEffects != nullptr)
        environmentalEffects->startRandomLightning();
    // 18.
    if (pendingLoad)
        applyPendingLoad();
    // 19.
    for (std::unique_ptr<GameStats> &stats : gameStats)
        if (stats)
            stats->startMission(getMissionId());
    // 20.
    if (getOptionBool(OPTION_PHYSICS_ENABLED) && !startStepStopped("Physics creation"))
    {
        log->debug("Game::startCombat - About to create physics simulation objects...");
        startCombatPhysics(true);
        log->debug("Game::startCombat - Physics created.");
    }
    else
        log->debug("Game::startCombat - Physics are not enabled, so skipping physics object creation.");
    // 21.
    if (terrain != nullptr)
        clearTerrainObjectScripts();
    log->debug("Game::startCombat - Start done, time used follows (msec):");
    log->debug(std::to_string(elapsedSince(startTime)));
    startingCombatFlag = false;
}

void Game::startCombatScene(Terrain *terrain)
{
    // The scene paints the terrain objects' obstacles and writes the map
    // caches here (the obstacles of step 9 with it). The visual effects'
    // particles meet the scene through their helpers, and group orders reach
    // it through the unit world.
    const std::string directory = getMapConfig() ? getMapConfig() : "";
    if (terrain == nullptr || !terrain->hasGround() || !createCombatScene(directory))
        createWaterAndMapLayers(directory);
    createParticleSpawners();
}

// The cache holds the places of the objects of "objects.bin": it is taken
// only when it is newer than that file and the scene.
bool Game::isPhysicsCacheRecreated(const std::string &cache, const std::string &scene)
{
    namespace fs = norquell::filesystem;
    const size_t slash = scene.find_last_of('/');
    const std::string objects = (slash == std::string::npos ? std::string() : scene.substr(0, slash + 1)) +
                                "objects.bin";
    const bool upToDate = fs::getFileTime(cache) >= 0 && fs::isFileNewer(cache, scene) && fs::isFileNewer(cache, objects);
    return getOptionBool(OPTION_FORCE_PHYSICS_CACHE_RECREATE) ||
           (getOptionBool(OPTION_AUTO_PHYSICS_CACHE_RECREATE) && !upToDate);
}

bool Game::startCombatPhysicsCache()
{
    Logger *log = Logger::getInstance();
    const std::string directory = getMapConfig() ? getMapConfig() : "";
    const std::string scenePath = directory + "/scene.bin";
    const std::string cachePath = directory + "/pcache.bin";
    // The physics start takes the scene's floor mask. Without a terrain
    // there is nothing to settle or place.
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain == nullptr)
        return false;
    if (!isPhysicsCacheRecreated(cachePath, scenePath))
    {
        log->debug("About to load physics state cache file.");
        // A refused cache is settled and written again, never kept.
        if (terrain->loadPhysicsCache(directory))
        {
            log->debug("Physics state cache file loaded.");
            return true;
        }
    }
    log->debug("About to simulate physics to stable state for cache file.");
    const int start = Timer::getTime();
    GameOptionManager *options = GameOptionManager::getInstance();
    const bool hardware = getOptionBool(OPTION_PHYSICS_USE_HARDWARE);
    if (hardware)
    {
        log->debug("Temporarily disabled hardware physics for cached physics state stabilization.");
        options->setBooleanOptionValue(OPTION_PHYSICS_USE_HARDWARE, false);
    }
    const bool painting = terrain->isObstaclePaintingEnabled();
    terrain->setObstaclePaintingEnabled(false);
    startCombatPhysics(false);
    // The time limit is the run's own: making the ground's physics of a
    // large map takes long before the first step.
    Timer::update();
    const int settleStart = Timer::getTime();
    // The objects follow their physics objects each step; the footprints
    // they leave are painted only after the run.
    // The run answers a termination request at once and stops at its time
    // limit; a run cut short by the request is not written, as its places
    // are no settled ones.
    std::vector<TerrainObjectObstacleInfo> moved;
    bool terminated = false;
    if (gamePhysics && gamePhysics->getPhysicsLib() != nullptr)
        for (int step = 0; step < stabilisingSteps; ++step)
        {
            if ((terminated = win::terminationRequested()))
            {
                log->info("Game::startCombat - Physics stabilization stopped after " + std::to_string(step) +
                          " steps: termination requested.");
                break;
            }
            if (elapsedSince(settleStart) > stabilisingTimeLimitMs)
            {
                log->warning("Game::startCombat - Physics stabilization stopped after " + std::to_string(step) +
                             " of " + std::to_string(stabilisingSteps) + " steps at its time limit of " +
                             std::to_string(stabilisingTimeLimitMs / 1000) + " s, places kept: " + cachePath);
                break;
            }
            gamePhysics->run(nullptr, nullptr);
            terrain->updateMovedObjects(gamePhysics.get(), moved, nullptr);
            moved.clear();
        }
    terrain->setObstaclePaintingEnabled(painting);
    for (Building *building : buildingList->getBuildings())
        building->deletePhysics();
    if (!terminated)
        terrain->savePhysicsCache(directory);
    terrain->releaseObjectPhysics();
    endCombatPhysics();
    if (hardware)
        options->setBooleanOptionValue(OPTION_PHYSICS_USE_HARDWARE, true);
    for (Building *building : buildingList->getBuildings())
        building->addPhysics(gamePhysics.get());
    log->debug("Stabilizing simulation done, time used follows:");
    log->debug(std::to_string(elapsedSince(start)));
    return false;
}

void Game::startCombatPhysics(bool combat)
{
    if (!gamePhysics)
        return;
    gamePhysics->createPhysics(gameScripting ? gameScripting->getScriptRunner() : nullptr);
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain != nullptr)
    {
        std::vector<uint8_t> mask;
        if (gameScene)
            mask = gameScene->createFloorMask();
        terrain->createPhysics(gamePhysics.get(), mask.empty() ? nullptr : mask.data(), combat,
                               getMapConfig() ? getMapConfig() : "");
    }
    const std::string joints = std::string(getMissionId() ? getMissionId() : "") + "_joints";
    runMissionScript(joints.c_str(), "addjoints");
    if (terrain != nullptr && gameScripting)
        runTerrainObjectScripts(*gameScripting, "added_joint");
}

void Game::endCombatPhysics()
{
    // The physics objects of buildings go with the world.
    if (buildingList)
        for (Building *building : buildingList->getBuildings())
            building->deletePhysics();
    if (gameUI != nullptr && gameUI->getTerrain() != nullptr)
        gameUI->getTerrain()->deleteTerrainPhysics();
    // The particles let go of their bodies and fluids before the world goes.
    if (gameUI != nullptr && gameUI->getVisualEffectManager() != nullptr)
        gameUI->getVisualEffectManager()->getParticleEffectManager().releasePhysics();
    if (gamePhysics)
        gamePhysics->deletePhysics();
}

// [SECTION] Combat end

void Game::endCombat()
{
    Logger *log = Logger::getInstance();
    // 1.
    log->debug("Game::endCombat - About to delete physics simulation objects...");
    // The items' bodies go with the world; the items themselves later.
    if (itemManager)
        itemManager->deleteAllItemPhysics();
    endCombatPhysics();
    log->debug("Game::endCombat - Physics deleted.");
    // 2. Statistics; trackers and their pool; the alien spawner; the
    //    animation manager starts over.
    for (std::unique_ptr<GameStats> &stats : gameStats)
        if (stats)
            stats->writeMissionStats();
    if (objectTracker)
        objectTracker->deleteAllTrackers();
    physics::TrackableUnifiedHandleObject::deletePool();
    physics::TrackableUnifiedHandleObject::createPool(this);
    if (alienSpawner)
        alienSpawner->reset();
    if (AniManager *anis = AniManager::getInstance())
        anis->stopAllAniPlay();
    // 3.
    deleteCinematicProcess();
    stopAllCustomScriptProcesses();
    // 4. Forced roofs end (the menus hold no mission windows here);
    //    projectiles; items and upgrades start anew with their
    //    types read again; spawners; the roofs show and the buildings go;
    //    decorations and light effects go.
    if (gameUI != nullptr)
        gameUI->endForcedBuildingRoof();
    if (projectileList)
        projectileList->deleteAllProjectiles();
    if (itemManager)
        itemManager->deleteAllItems();
    if (itemList && itemHost)
        itemManager = std::make_unique<ItemManager>(*itemList, unitList.get(), itemHost.get());
    if (upgradeHost)
    {
        upgradeManager.reset();
        UpgradeManager::deleteUpgradeTypes();
        upgradeManager = std::make_unique<UpgradeManager>(*upgradeHost);
    }
    if (gameUI != nullptr && gameUI->getAmbientSoundManager() != nullptr)
        gameUI->getAmbientSoundManager()->clearAllAmbientSounds();
    if (gameUI != nullptr)
        gameUI->resetBuildingRoofs();
    deleteAllBuildings();
    deleteDecorationsAndLightEffects();
    deleteWaterAndMapLayers();
    // What the map commands hold for the layers (a layer id, waiting portals,
    // an objective) was this mission's.
    MapScripting::reset();
    deleteParticleSpawners();
    // 5.
    if (unitList)
    {
        LinkedListSnapshotIterator it(unitList->getAllUnits());
        while (it.hasNext())
            UnitSpawner::retireUnit(*this, *static_cast<Unit *>(it.next()));
    }
    // Combat end runs from the main loop and the tick's end checks, never
    // inside a script: the retired units go before the scene does.
    deleteRetiredObjects();
    // 6. The combat window, the menu music; the combat's effects let go of
    //    what they followed and of their holders, then end with the terrain
    //    (their lights before the light managers, their particles before
    //    the game scene and its colliders); no game scene.
    if (gameUI != nullptr)
    {
        gameUI->closeCombatWindow(localPlayer);
        if (sfx::MusicPlaylist *music = gameUI->getMusicPlaylist())
        {
            music->setPlaylist(0);
            music->play();
        }
        gameUI->releaseCombatEffects();
        gameUI->loadTerrain(nullptr, nullptr);
    }
    deleteGameScene();
    // 7.
    inCombat = false;
    if (pendingLoad && pendingLoadMission)
        missionFile = pendingLoadMission;
    pendingLoadMission.reset();
    if (gameUI != nullptr)
    {
        if (!pendingLoad)
        {
            if (!missionCompletedFlag)
            {
                gameUI->openMenu(localPlayer);
                gameUI->startMenuBackground(localPlayer);
            }
            else
            {
                missionCompletedFlag = false;
                openLoadingWindowForSuccessMission();
            }
        }
        else if (missionCompletedFlag)
        {
            missionCompletedFlag = false;
            openLoadingWindowForSuccessMission();
        }
        else
            gameUI->openLoadingWindow(localPlayer);
    }
    else
        missionCompletedFlag = false;
    // 8.
    endCombatRequested = false;
    shell::interfaceGenerationRequested = true;
    if (gameUI != nullptr)
        gameUI->endCombatUI();
    cinematicSkipped = false;
    if (gameUI != nullptr && gameUI->isQuitRequested() && savedAimUpward &&
        GameOptionManager::getInstance()->getOptionById(OPTION_GAME_MODE_AIM_UPWARD) != nullptr)
        GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_GAME_MODE_AIM_UPWARD, true);
}

// The loading window names the next mission by its short name meanwhile;
// without a next mission it names this one (an empty name has no texts).
void Game::openLoadingWindowForSuccessMission()
{
    if (gameUI == nullptr)
        return;
    std::optional<std::string> kept = missionId;
    const std::string shortName = missionShortName(getSuccessMission());
    if (!shortName.empty())
        assign(missionId, shortName.c_str());
    gameUI->openLoadingWindow(localPlayer);
    missionId = kept;
}

// [SECTION] Countdowns and the mission end

void Game::runLoadingWindowCountdown()
{
    record(GameTickStep::LoadingWindowCountdown);
    if (gameUI == nullptr || gameUI->getLoadingWindow() == nullptr || !paused || successCountdown == 0)
        return;
    if (--successCountdown == 0)
    {
        gameUI->finishLoadingWindow();
        setPaused(false);
        successCountdown = 1;
    }
}

// Shows the outcome at 0, fades from -134; true below -268.
bool Game::stepOutcomeCountdown(int &countdown, const char *messageKey)
{
    if (countdown == 0)
        return false;
    // A script's countdown at the int range's end stays there.
    if (countdown != std::numeric_limits<int>::min())
        --countdown;
    if (countdown == 0)
    {
        if (gameUI != nullptr)
            gameUI->showMessage(getLocaleGuiString(messageKey), nullptr, 0, outcomeMessageMs, outcomeMessageChannel);
        else
            missingCall("GameUI::showMessage", messageKey);
        countdown = -1;
    }
    if (countdown == fadeStartCountdown && gameUI != nullptr)
    {
        if (gameUI->getEffects() != nullptr)
            gameUI->getEffects()->startFadeOut(endFadeMs);
        if (gameUI->getAmbientAreaManager() != nullptr)
            gameUI->getAmbientAreaManager()->fadeOutAreaSounds(endFadeMs);
    }
    return countdown < endRequestCountdown;
}

void Game::runMissionEndCountdowns()
{
    record(GameTickStep::MissionEndCountdowns);
    if (stepOutcomeCountdown(failureCountdown, "gui_mission_MISSION_FAILED"))
        endCombatRequested = true;
    if (stepOutcomeCountdown(successCountdown, "gui_mission_MISSION_COMPLETE"))
    {
        // The mission end window holds the success until it reports done;
        // it closes before the loading window opens and the save is asked.
        if (gameUI != nullptr && gameUI->usesMissionEndWindow() && !gameUI->isMissionEndWindowDone())
            return;
        if (gameUI != nullptr && gameUI->hasMissionEndWindow())
            gameUI->closeMissionEndWindow(localPlayer);
        endCombatRequested = true;
        openLoadingWindowForSuccessMission();
        if (gameScripting)
            gameScripting->setGlobalIntVariableValue("save_requested", 1);
    }
}

void Game::runMissionEndChecks()
{
    record(GameTickStep::MissionEndChecks);
    // A done end-wait window closes, which confirms the end.
    if (gameUI != nullptr && gameUI->hasEndWaitWindow() && gameUI->isMissionEndWindowDone())
        gameUI->closeMissionEndWindow(localPlayer);
    const bool confirmed = gameUI != nullptr && gameUI->isSaveLoadBlocked();
    const bool waits = gameUI != nullptr && gameUI->hasEndWaitWindow();
    if (!(endCombatRequested && (endImmediately || !waits)) && !confirmed)
        return;
    // 1.
    if (endCombatRequested)
        endCombatRequested = false;
    else
        failureCountdown = -1;
    // Cleared on every end: a confirmation left standing would end the next
    // mission at once and refuse its saves.
    if (gameUI != nullptr)
        gameUI->setSaveLoadBlocked(false);
    endImmediately = false;
    // 2.
    const bool success = successCountdown < 0;
    if (success)
        missionCompletedFlag = true;
    else if (upgradeManager)
        upgradeManager->unapplyAll(nullptr);
    // 3.
    endCombat();
    // 4.
    MissionParser::parseMission(*this, getMissionFile(), MissionParser::sectionAfter);
    runUserAndSectionSub("runafter");
    // 5.
    if (success)
    {
        runMissionScript(getMissionScript(), "success");
        missionStartRequested = true;
        missionStartPhase2 = false;
    }
    else if (failureCountdown >= 0)
    {
        Logger::getInstance()->warning("Game::run - Combat ended, but with neither failure nor success.");
        Logger::getInstance()->warning("Game::run - Thus current state is undefined.");
    }
    else
        runMissionScript(getMissionScript(), "failure");
    // 6. The scripts start over.
    resetScripting();
    // 7.
    MissionParser::parseMission(*this, getMissionFile(), MissionParser::sectionBefore);
    runUserAndSectionSub("runbefore");
    // 8.
    if (gameUI != nullptr && gameUI->getEffects() != nullptr)
        gameUI->getEffects()->clearFade();
}

void Game::runUserAndSectionSub(const char *sub)
{
    loadUserAutoexec();
    runMissionScript("user_autoexec", sub);
    if (sectionScript)
    {
        const std::string script = *sectionScript;
        runMissionScript(script.c_str(), sub);
        sectionScript.reset();
    }
}

// The file is the user's own and optional: without it nothing is loaded and
// the subs find no script.
void Game::loadUserAutoexec()
{
    if (norquell::filesystem::FilePackageManager::getInstance().getFile(userAutoexecFile).getSize() > 0)
        loadScripts(userAutoexecFile, userAutoexecFile);
}

void Game::resetScripting()
{
    Timer::update();
    const int start = Timer::getTime();
    if (AniManager::getInstance())
        AniManager::cleanInstance();
    if (physics::ScriptableTrackerObject::getGameScripting() == gameScripting.get())
        physics::ScriptableTrackerObject::setGameScripting(nullptr);
    gameScripting.reset();
    ScriptManager::cleanInstance();
    gameScripting = std::make_unique<GameScripting>(this);
    physics::ScriptableTrackerObject::setGameScripting(gameScripting.get());
    // The console runs its lines through the new interpreter.
    if (gameUI != nullptr && gameUI->getConsole() != nullptr)
        gameUI->getConsole()->setScripting(gameScripting.get());
    Logger::getInstance()->debug("Game::run - Script cleanup done, time used (msec) follows:");
    Logger::getInstance()->debug(std::to_string(elapsedSince(start)));
    AniManager::createInstance(gameScripting.get());
}

// [SECTION] The cinematic process

void Game::setCinematicScriptProcess(const char *scriptName)
{
    if (cinematicProcess != nullptr)
    {
        Logger::getInstance()->warning("Game::setCinematicScriptProcess - Another script already running.");
        return;
    }
    if (gameScripting && scriptName != nullptr)
        cinematicProcess = gameScripting->startNonUnitScript(scriptName, "play_cinematic");
}

int Game::getCinematicScriptProcessId() const
{
    return cinematicProcess != nullptr ? cinematicProcess->getId() : 0;
}

void Game::skipCinematic()
{
    cinematicSkipped = true;
    if (cinematicProcess == nullptr || cinematicProcess->isFinished())
        return;
    if (auto *data = static_cast<GameScriptData *>(cinematicProcess->getData()))
    {
        data->waitCounter = 0;
        data->waitForDestination = false;
        data->waitForCinematicScreen = false;
    }
}

void Game::deleteCinematicProcess()
{
    if (cinematicProcess != nullptr)
        GameScripting::deleteProcess(cinematicProcess);
    cinematicProcess = nullptr;
}

void Game::runCinematicProcess()
{
    if (cinematicProcess == nullptr)
    {
        cinematicSkipped = false;
        return;
    }
    if (cinematicProcess->isFinished())
    {
        cinematicSkipped = false;
        deleteCinematicProcess();
        return;
    }
    if (gameScripting)
        gameScripting->runScriptProcess(cinematicProcess, !cinematicSkipped);
}

// [SECTION] Custom script processes

int Game::startCustomScriptProcessForUnit(const char *scriptName, Unit *unit, const std::vector<int> *parameters)
{
    if (!gameScripting || scriptName == nullptr)
        return 0;
    ScriptProcess *process = unit != nullptr ? gameScripting->startUnitScript(unit, scriptName, "main", parameters)
                                             : gameScripting->startNonUnitScript(scriptName, "main", parameters);
    if (process == nullptr)
        return 0;
    customScriptProcesses.push_back({process, scriptName});
    return process->getId();
}

int Game::startCustomScriptProcess(const char *scriptName, UnifiedHandle handle, const std::vector<int> *parameters)
{
    const int id = startCustomScriptProcessForUnit(scriptName, nullptr, parameters);
    if (id != 0)
        if (auto *data = static_cast<GameScriptData *>(customScriptProcesses.back().process->getData()))
            data->unifiedHandle = handle;
    return id;
}

bool Game::isCustomScriptProcessRunning(const char *scriptName, const Unit *unit) const
{
    if (scriptName == nullptr)
        return false;
    for (const CustomScriptProcess &entry : customScriptProcesses)
    {
        const auto *data = static_cast<const GameScriptData *>(entry.process->getData());
        if (!entry.process->isFinished() && entry.script == scriptName && data != nullptr && data->unit == unit)
            return true;
    }
    return false;
}

void Game::stopCustomScriptProcessById(int id)
{
    int found = 0;
    for (auto it = customScriptProcesses.begin(); it != customScriptProcesses.end();)
        if (it->process->getId() == id)
        {
            // A process stopping itself goes once its slice has returned.
            if (it->process == runningCustomProcess)
                runningCustomProcessStopped = true;
            else
                GameScripting::deleteProcess(it->process);
            it = customScriptProcesses.erase(it);
            ++found;
        }
        else
            ++it;
    if (found == 0)
        Logger::getInstance()->warning("Game::stopCustomScriptProcessById - No script process found with given id.");
    else if (found > 1)
        Logger::getInstance()->error(
            "Game::stopCustomScriptProcessById - Internal error, multiple script process found with given id.");
}

void Game::stopAllCustomScriptProcesses()
{
    // The process whose slice runs now (a script stopping them all) goes
    // once its slice has returned.
    for (CustomScriptProcess &entry : customScriptProcesses)
        if (entry.process == runningCustomProcess)
            runningCustomProcessStopped = true;
        else
            GameScripting::deleteProcess(entry.process);
    customScriptProcesses.clear();
}

void Game::runCustomScriptProcesses()
{
    // A process may start or stop others (itself too): each runs from a
    // snapshot while it is still listed; new ones wait for the next tick.
    std::vector<ScriptProcess *> snapshot;
    for (const CustomScriptProcess &entry : customScriptProcesses)
        snapshot.push_back(entry.process);
    for (ScriptProcess *process : snapshot)
    {
        auto listed = std::find_if(customScriptProcesses.begin(), customScriptProcesses.end(),
                                   [process](const CustomScriptProcess &entry) { return entry.process == process; });
        if (listed == customScriptProcesses.end())
            continue;
        if (process->isFinished())
        {
            GameScripting::deleteProcess(process);
            customScriptProcesses.erase(listed);
            continue;
        }
        if (!gameScripting)
            continue;
        runningCustomProcess = process;
        runningCustomProcessStopped = false;
        gameScripting->runScriptProcess(process, true);
        runningCustomProcess = nullptr;
        if (runningCustomProcessStopped)
            GameScripting::deleteProcess(process);
        runningCustomProcessStopped = false;
    }
}

} // namespace game
