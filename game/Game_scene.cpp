// The combat's game scene: made over the interface's terrain at combat
// start, with the obstacle grids painted or read from their cache.
#include "game/Game.h"
#include "scripting/GameScripting.h"

#include "core/Logger.h"
#include "game/GameScene.h"
#include "terrain/GameMap.h"
#include "terrain/ParticleColliders.h"
#include "terrain/Pathfind.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffectManager.h"

#include <vector>

namespace game
{

// Makes the combat's scene over the loaded terrain, completes the obstacle grids and takes the
// scene down again. createCombatScene comes first and tries the saved obstacle maps;
// paintCombatObstacles follows once the buildings stand, and paints only if those maps were not
// loaded. Both work on the same map and on the scene's pathfinding. deleteGameScene ends the
// cycle.
bool Game::createCombatScene(const std::string &missionDirectory)
{
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain == nullptr || !terrain->hasGround() || !gameMap)
    {
        Logger::getInstance()->error("Game::createCombatScene - No terrain loaded, combat has no game scene.");
        return false;
    }
    // Destroys the old scene before the new one is built; the assignment alone would have both
    // alive during construction.
    gameScene.reset();
    gameScene = std::make_unique<GameScene>(gameUI->getEngine(), gameUI->getScene(), terrain, gameMap.get());
    gameMap->loadObstacleAndAreaMap(gameScene->getPathfind());
    gameScripting->setUnitAreaExtent(gameMap->getSizes().halfSizeX, gameMap->getSizes().halfSizeY);
    createWaterAndMapLayers(missionDirectory);
    // The particles' ground, walls and building insides.
    if (VisualEffectManager *effects = gameUI->getVisualEffectManager())
        effects->setParticleHelpers(std::make_shared<GroundParticleCollider>(*gameMap, gameScene.get()),
                                    std::make_shared<OpenParticleCollider>(*gameMap, gameScene.get()),
                                    std::make_shared<MapParticleAreaTester>(*gameMap, gameScene.get()));
    return true;
}

void Game::paintCombatObstacles()
{
    // After the buildings script, so the saved maps hold the buildings too.
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (!gameScene || terrain == nullptr || !gameMap)
        return;
    // Loaded maps already hold the terrain objects' footprints, so painting is only for a map
    // without them.
    if (!gameMap->isObstacleMapLoaded())
    {
        std::vector<TerrainObjectObstacleInfo> infos;
        terrain->getAllObstacleInfos(infos);
        gameScene->addTerrainObstacles(infos);
    }
    // Made after the obstacles are in place, and on both ways, loaded or painted.
    gameMap->createCoverMap();
    gameMap->saveObstacleAndAreaMap(gameScene->getPathfind());
}

// The particle helpers hold a plain pointer to the scene, so the effects must drop them before it
// is destroyed.
void Game::deleteGameScene()
{
    if (gameUI != nullptr && gameUI->getVisualEffectManager() != nullptr)
        gameUI->getVisualEffectManager()->setParticleHelpers(nullptr, nullptr, nullptr);
    gameScene.reset();
}

} // namespace game
