// One game tick of 15 ms. run() keeps the whole order in one place; each
// step is a function of its own, and the steps of subsystems that are not
// built yet keep their place as a numbered comment.
#include "game/Game.h"
#include "ani/AniRecorderWindow.h"
#include "game/PerformanceCounters.h"

#include "ani/Ani.h"
#include "control/CameraSystem.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/GameScene.h"
#include "game/GameStats.h"
#include "game/GameUnitThinning.h"
#include "items/Bullet.h"
#include "platform/engine/IVrell3D_Model.h"
#include "game/GameProjectileTracker.h"
#include "items/Flashlight.h"
#include <memory>
#include "items/ItemManager.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "control/GameCamera.h"
#include "particles/ParticleSpawner.h"
#include "physics/GamePhysics.h"
#include "physics/ObjectTracker.h"
#include "physics/VarnController.h"
#include "terrain/GameMap.h"
#include "terrain/HeatGrid.h"
#include "terrain/Pathfind.h"
#include "visual/models/VisualObject.h"
#include "control/CameraSystem.h"
#include "scripting/GameScripting.h"
#include "sound/AmbientSoundManager.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/GameUI.h"
#include "game/GameScene.h"
#include "game/GameStats.h"
#include "particles/ParticleEffect.h"
#include "visual/effects/Decoration.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/lights/LightEffect.h"
#include "units/AlienSpawner.h"
#include "units/UnitLevelAI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitPhysics.h"
#include "units/UnitType.h"
#include "units/UnitVisibility.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{

const char *getGameTickStepName(GameTickStep step)
{
    static const char *const names[] = {
#define VARN_GAME_TICK_STEP_NAME(name, meaning) #name,
        VARN_GAME_TICK_STEPS(VARN_GAME_TICK_STEP_NAME)
#undef VARN_GAME_TICK_STEP_NAME
    };
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(GameTickStep::Count));
    int index = int(step);
    return index >= 0 && index < int(GameTickStep::Count) ? names[index] : "";
}

void Game::record(GameTickStep step)
{
    if (testHook != nullptr)
        testHook->onTickStep(step);
}

void Game::run()
{
    // What a callback between ticks retired goes first.
    deleteRetiredObjects();
    // 1. Timed events that are due.
    runTimedEvents();
    // 2. Tick gate: a stopped tick changes nothing, not even the counter.
    if (!passTickGate())
        return;
    if (!inCombat)
    {
        // 3. Outside combat only the automatic mission start of phase 2.
        runMissionStartPhase2();
    }
    else
    {
        // 4. In combat.
        runLoadingWindowCountdown(); // 4.1
        if (!paused && !uiPaused)    // 4.2
        {
            if (getOptionBool(OPTION_PHYSICS_UPDATE)) // 4.3
                updateReplacedTerrainObstacles();
            bindVarnController();    // 4.4
            runPhysicsAndTracker();  // 4.5
            writeRouteSearchHints(); // 4.6
            if (tickCount % 32 == 3) // 4.7
                spreadFire();
            if (tickCount % 16 == 3) // 4.8
                handCameraHeightToPhysics();
            if (tickCount % 2 == 0) // 4.9
                runUnitVisibility();
            runUnits();                  // 4.10
            runProjectiles();            // 4.11
            runAmbientSoundAndEffects(); // 4.12
            runOverheadContactDamage();  // 4.13
            runAlienSpawner();           // 4.14
            if (tickCount % 166 == 0)    // 4.15
                runMissionCheckSub();
            runScriptProcesses();                            // 4.16
            runMissionEndCountdowns();                       // 4.17
            runDecorationsAndAnimation();                    // 4.18
            runParticleSpawners();                           // 4.19
            if (getOptionBool(OPTION_CAMERA_SYSTEM_ENABLED)) // 4.20
                runCameraSystem();
        }
        // 5. In combat, also when paused.
        runAnimationRecorderWindow();
        runGameStatistics();
        runMissionEndChecks();
    }
    // 6. Visual objects of the active units.
    runUnitVisualSteps();
    // 7. The counter advances.
    advanceTickCount();
    // Every step has returned: a safe point.
    deleteRetiredObjects();
}

// An event of a passed tick is dropped unrun, and the events behind it wait
// for the next tick.
void Game::runTimedEvents()
{
    record(GameTickStep::TimedEvents);
    while (!timedEvents.empty())
    {
        if (timedEvents.front()->getTick() > tickCount)
            break;
        std::unique_ptr<GameTimedEvent> event = std::move(timedEvents.front());
        timedEvents.pop_front();
        if (event->getTick() < tickCount)
            break;
        event->run(*this);
    }
}

bool Game::passTickGate()
{
    record(GameTickStep::TickGate);
    if (tickLimitMode && tickLimitStep > 0 && tickCount % tickLimitStep == 0)
        tickLimit = tickCount + tickLimitStep;
    return tickCount < tickLimit;
}

void Game::updateReplacedTerrainObstacles()
{
    record(GameTickStep::ReplacedTerrainObstacles);
    // The terrain objects that moved with their physics objects this tick
    // leave their footprints as loaded.
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain == nullptr || !gameScene)
        return;
    std::vector<TerrainObjectObstacleInfo> changes;
    terrain->updateMovedObjects(gamePhysics.get(), changes,
                                getOptionBool(OPTION_OCCLUSION_CULLING_ENABLED) ? gameUI->getOcclusionCuller() : nullptr);
    if (!changes.empty())
        gameScene->removeTerrainObstacles(changes);
}

void Game::bindVarnController()
{
    record(GameTickStep::BindVarnController);
    if (!varnController)
        return;
    Unit *unit = gameUI != nullptr ? gameUI->getFirstPersonUnit(0) : nullptr;
    VisualObject *visual = unit != nullptr ? unit->getVisualObject() : nullptr;
    // Without the unit's model the arm lets go of it, so that no model that
    // went with its unit stays bound.
    if (visual == nullptr || visual->getVisualObjectModel() == nullptr)
    {
        varnController->setModel(nullptr);
        return;
    }
    varnController->setModel(visual->getVisualObjectModel());
    varnController->setUnitPosition(unit->getPosition());
}

void Game::runPhysicsAndTracker()
{
    record(GameTickStep::PhysicsAndTracker);
    // The particles' bodies and fluids are made and fed inside the run.
    if (gamePhysics)
    {
        VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
        gamePhysics->run(gameScene ? gameScene->getEngineScene() : nullptr,
                         effects ? &effects->getParticleEffectManager() : nullptr);
    }
    if (objectTracker)
        objectTracker->run(15);
}

void Game::writeRouteSearchHints()
{
    record(GameTickStep::RouteSearchHints);
    // Routes keep clear of the arm's tail and of the player's unit: a centre
    // cell and the squared cell distance to the cell that far along both x
    // and z.
    if (!gameMap)
        return;
    const auto hint = [this](int index, const Vector3 &at, float radius)
    {
        const int x = gameMap->scaledToObstacleX(at.x);
        const int y = gameMap->scaledToObstacleY(at.z);
        const int dx = gameMap->scaledToObstacleX(at.x + radius) - x;
        const int dy = gameMap->scaledToObstacleY(at.z + radius) - y;
        Pathfind::setAvoidanceCircle(index, x, y, dx * dx + dy * dy);
    };
    if (varnController)
        hint(0, varnController->getTailEndPosition(), 7.0f);
    if (Unit *unit = gameUI != nullptr ? gameUI->getFirstPersonUnit(0) : nullptr)
        hint(1, unit->getPosition(), 5.0f);
}

void Game::spreadFire()
{
    record(GameTickStep::FireSpreading);
    // Routes keep away from what burns.
    if (HeatGrid *heat = HeatGrid::getInstance(); heat != nullptr && gameMap)
        heat->update(gameMap->getSizes(), objectTracker.get());
}

void Game::handCameraHeightToPhysics()
{
    record(GameTickStep::CameraHeightToPhysics);
    // The camera's position, the first-person unit's in first-person view;
    // inside the map's inner bounds the ground's height there. The roof goes
    // 1.8 above it.
    if (gameUI == nullptr || !gamePhysics)
        return;
    Vector3 position;
    gameUI->getCameraPosition(&position);
    if (Unit *unit = gameUI->isFirstPersonView(localPlayer) ? gameUI->getFirstPersonUnit(localPlayer) : nullptr)
        position = unit->getPosition();
    if (gameMap && gameMap->isInsideInnerBounds(position.x, position.z))
        position.y = gameMap->getScaledHeightAt(position.x, position.z);
    gamePhysics->setRoofPlayerHeight(position.y);
}

void Game::runUnitVisibility()
{
    record(GameTickStep::UnitVisibility);
    if (visibilityUpdater)
        visibilityUpdater->run();
}

void Game::runUnits()
{
    record(GameTickStep::Units);
    unitActCounter = 0;
    UnitPhysics::resetCounters();
    if (!unitList)
        return;
    // The reference point of the thinning: the current camera's position, or
    // player 0's first-person unit's when the game is not cooperative, that
    // unit exists, no cinematic runs and camera 0 is current.
    Vector3 reference;
    if (gameUI != nullptr)
    {
        gameUI->getCameraPosition(&reference);
        Unit *first = gameUI->getFirstPersonUnit(0);
        if (!cooperative && first != nullptr && !isCinematicScriptRunning() && gameUI->getCameraNumber() == 0)
            reference = first->getPosition();
    }
    // An actor may remove units: walk a copy and pass over those gone.
    UnitRemovalWatch removed(*unitList);
    LinkedListSnapshotIterator it(unitList->getAllUnits());
    int k = 0;
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (removed.wasRemoved(unit) || !unit->isActive())
            continue;
        ++k;
        // A unit its player steers never sleeps.
        UnitThinningInput input;
        if (unit->getUnitType() != nullptr && unit->isAIDisableRangeEnabled())
            input.aiDistance = float(unit->getUnitType()->getValues().aidisablerange);
        input.aiDriven = unit->getUnitLevelAI() != nullptr &&
                         !(unit->isDirectControl() && unit->getDirectControlType() == DIRECT_CONTROL_PLAYER);
        const Vector3 &at = unit->getPosition();
        input.squaredDistance =
            (at.x - reference.x) * (at.x - reference.x) + (at.z - reference.z) * (at.z - reference.z);
        UnitThinningState state{unit->getAISleepTicks(), unit->isAIAwake()};
        const UnitTickHandling handling = thinUnitForTick(tickCount, k, state, input);
        unit->setAISleepTicks(state.sleepCounter);
        unit->setAIAwake(state.awake);
        unit->setNear(handling == UnitTickHandling::Near);
        if (handling == UnitTickHandling::Skip)
        {
            ++PerformanceCounters::unitsSkipped;
            continue;
        }
        unit->advanceFades();
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
        {
            ai->runUnitAI();
            // Its own subs may have retired it.
            if (removed.wasRemoved(unit) || !unit->isActive())
                continue;
        }
        if (unit->getUnitType() == nullptr || !doesUnitActThisTick(handling, tickCount, k))
        {
            ++PerformanceCounters::unitsRested;
            continue;
        }
        ++PerformanceCounters::unitsUpdated;
        if (getOptionBool(OPTION_PHYSICS_UPDATE))
            UnitPhysics::updateUnitPhysicsObject(*unit, getUnitActorForUnit(unit),
                                                 handling == UnitTickHandling::Far ? tickCount / 2 : tickCount);
        if (UnitActor *actor = getUnitActorForUnit(unit))
        {
            ++unitActCounter;
            actor->act(*unit);
        }
        else
            Logger::getInstance()->debug("Game::run - Unit with no actor encountered.");
        unit->advanceMuzzleflash();
        unit->advanceEject();
        if (Flashlight *flashlight = unit->getFlashlight())
            updateFlashlight(*unit, *flashlight);
    }
}

void Game::updateFlashlight(Unit &unit, Flashlight &flashlight)
{
    // The lamp sits on the model's shoulder; a model without that helper
    // carries it at the unit's position.
    Vector3 lamp = unit.getPosition();
    if (VisualObject *visual = unit.getVisualObject())
        getModelHelperPosition(visual->getVisualObjectModel(), "HELPER_BONE_ShoulderLamp", lamp);
    flashlight.update(lamp);
    const float sway = getOptionFloat(OPTION_FLASHLIGHT_SWAY_FACTOR);
    const int period = getOptionInt(OPTION_FLASHLIGHT_SWAY_TIME);
    const Vector3 &velocity = unit.getVelocity();
    const bool walking = std::fabs(velocity.x) > 0.0074626864f || std::fabs(velocity.z) > 0.0074626864f;
    flashlight.setSwayFactor(walking ? sway : sway * 0.5f);
    flashlight.setSwayTime(walking ? period : period * 10);
}

void Game::runProjectiles()
{
    record(GameTickStep::Projectiles);
    // A snapshot: shots made or removed by hit chains wait for the next tick.
    if (projectileActor && projectileList)
    {
        const std::vector<Projectile *> snapshot = projectileList->getProjectiles();
        for (Projectile *projectile : snapshot)
        {
            const auto &live = projectileList->getProjectiles();
            if (std::find(live.begin(), live.end(), projectile) != live.end())
                projectileActor->act(projectile);
        }
        if (projectileTrackerType && objectTracker)
        {
            projectileTrackerType->releaseFinished(*objectTracker);
        }
    }
    if (itemManager)
        itemManager->run(tickCount);
}

void Game::runAmbientSoundAndEffects()
{
    record(GameTickStep::AmbientSoundAndEffects);
    if (gameUI != nullptr && gameUI->getAmbientSoundManager() != nullptr)
    {
        const Vector3 &listener = gameUI->getListenerPosition();
        gameUI->getAmbientSoundManager()->setListenerPosition(listener.x, listener.y, listener.z);
        gameUI->getAmbientSoundManager()->run();
    }
    if (gameUI != nullptr && gameUI->getVisualEffectManager() != nullptr)
        gameUI->getVisualEffectManager()->runEffects();
    if (gameUI != nullptr && gameUI->getTerrain() != nullptr)
        gameUI->getTerrain()->update(10);
}

void Game::runOverheadContactDamage()
{
    record(GameTickStep::OverheadContactDamage);
    if (gameUI == nullptr || !unitList || !projectileList)
        return;
    // Units of owner 2 standing over a player's unit hurt it by their touch
    // bullet; each is tested every fourth tick.
    for (int player = 0; player < playerCount; ++player)
    {
        Unit *below = gameUI->getFirstPersonUnit(player);
        if (below == nullptr)
            continue;
        std::unique_ptr<IUnitListIterator> near(unitList->getNearbyAllUnits(below->getPosition(), 1.0f));
        while (near && near->iterateAvailable())
        {
            Unit *unit = near->iterateNext();
            if (unit == nullptr || unit->getOwner() != 2 || unit->getUnitType() == nullptr ||
                !unit->isTouchBulletEnabled() || unit->getIdNumber() % 4 != tickCount % 4)
                continue;
            auto *bullet = dynamic_cast<Bullet *>(unit->getUnitType()->getValues().touchbullet);
            VisualObject *visual = unit->getVisualObject();
            if (bullet == nullptr || visual == nullptr || visual->getVisualObjectModel() == nullptr)
                continue;
            // Tested with its collision on, and left as it was.
            const bool check = visual->getCollisionCheck();
            visual->setCollisionCheck(true);
            Vrell3D_RayHit hit;
            const bool overhead = visual->getVisualObjectModel()->rayTest(
                below->getPosition() + Vector3(0.0f, 20.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 300.0f, hit);
            visual->setCollisionCheck(check);
            if (!overhead)
                continue;
            auto *projectile = new Projectile(unit, bullet);
            projectileList->addProjectile(projectile);
            projectile->setPath(below->getPosition(), below->getPosition(), bullet->getVelocity());
            projectile->setHitUnit(below, nullptr);
            if (projectileActor)
                projectileActor->createVisualEffect(projectile, false, nullptr);
        }
    }
}

void Game::runAlienSpawner()
{
    record(GameTickStep::AlienSpawner);
    if (!alienSpawner)
        return;
    Vector3 sum;
    if (gameUI != nullptr)
        for (int player = 0; player < playerCount; ++player)
            if (Unit *unit = gameUI->getFirstPersonUnit(player); unit != nullptr && unit->isActive())
                sum += unit->getPosition();
    alienSpawner->run(sum);
}

void Game::runMissionCheckSub()
{
    record(GameTickStep::MissionCheckSub);
    if (missionScript)
        runMissionScript(missionScript->c_str(), "check");
}

void Game::runScriptProcesses()
{
    record(GameTickStep::ScriptProcesses);
    runCinematicProcess();
    runCustomScriptProcesses();
    if (gameScripting)
        gameScripting->runTick();
    unitList->updateSpatialTree();
    // The blinking ambient lights, indoor first.
    for (const std::unique_ptr<LightEffect> &effect : lightEffects)
        if (effect)
            effect->run();
}

void Game::runDecorationsAndAnimation()
{
    record(GameTickStep::DecorationsAndAnimation);
    // The decorations, then the animation manager.
    if (decorationManager)
        decorationManager->runAll();
    if (AniManager *anis = AniManager::getInstance())
        anis->run();
    // The damage level refreshes on the first tick and every 101st.
    damageLevel.update();
    if (environmentalEffects != nullptr)
        environmentalEffects->run();
}

int Game::readDamageAmountLevel()
{
    if (gameScripting)
        return gameScripting->getGlobalIntVariableValue("damage_amount_level");
    missingCall("GameScripting::getGlobalIntVariableValue", "damage_amount_level");
    return 0;
}

void Game::runParticleSpawners()
{
    record(GameTickStep::ParticleSpawners);
    if (!particleSpawnerManager)
        return;
    // The player 0 first-person unit while the first camera shows it and no
    // cinematic runs; otherwise the current camera.
    if (gameUI != nullptr)
    {
        Unit *unit = gameUI->getFirstPersonUnit(0);
        if (unit != nullptr && !isCinematicScriptRunning() && gameUI->getCameraNumber() == 0)
            particleSpawnerManager->setViewerPosition(unit->getPosition());
        else if (gameUI->getGameCamera() != nullptr)
            particleSpawnerManager->setViewerPosition(gameUI->getGameCamera()->getActualPosition());
    }
    particleSpawnerManager->run();
}

void Game::runCameraSystem()
{
    record(GameTickStep::CameraSystem);
    // The camera system follows player 0's unit and, while it aims or
    // throws, the grab arm.
    if (gameUI == nullptr || gameUI->getCameraSystem() == nullptr)
        return;
    ui::CameraSystemArmState arm;
    if (varnController)
    {
        arm.present = true;
        arm.predictedPosition = varnController->getPredictedPosition(0);
        arm.active = varnController->isActive();
        arm.state = varnController->getFloatState();
    }
    Unit *unit = gameUI->getFirstPersonUnit(0);
    ui::feedCameraSystem(*gameUI->getCameraSystem(), unit != nullptr ? unit->getPosition() : Vector3(), arm);
}

void Game::runAnimationRecorderWindow()
{
    record(GameTickStep::AnimationRecorderWindow);
    if (gameUI != nullptr && gameUI->getAniRecorderWindow() != nullptr)
        gameUI->getAniRecorderWindow()->update();
}

void Game::runGameStatistics()
{
    record(GameTickStep::GameStatistics);
    for (std::unique_ptr<GameStats> &stats : gameStats)
        if (stats)
            stats->update();
}

void Game::runUnitVisualSteps()
{
    record(GameTickStep::UnitVisualSteps);
    if (!unitList)
        return;
    LinkedListIterator it(unitList->getAllUnits());
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (unit->isActive() && unit->getVisualObject() != nullptr)
            unit->getVisualObject()->advanceInterpolation();
    }
}

void Game::advanceTickCount()
{
    record(GameTickStep::AdvanceTickCount);
    ++tickCount;
    lastTickTime = Timer::getTime();
}

} // namespace game
