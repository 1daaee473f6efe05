// The environment's lightning: a bolt struck beside the local player's unit,
// clear of buildings, with the screen's flash.
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "ui/UIEffects.h"
#include "units/Unit.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"

#include <cmath>
#include <random>

namespace ui
{

namespace
{

constexpr int lightningFlashKind = 5;
constexpr int lightningLifeMs = 150;
constexpr float strikeDistance = 25.0f;
constexpr int buildingMargin = 3;

// Where a bolt falls is only for the eye: it draws from a source of its
// own and leaves the game's random sequence to the game.
int nextStrikeRandom()
{
    static std::minstd_rand random(0x5eed);
    return int(random() % 100u);
}

// The cell of the point and the cells a few steps off it on both axes lie
// outside every building (a map without a scene has none).
bool isClearOfBuildings(const game::GameScene *scene, const game::GameMap *map, const Vector3 &at)
{
    if (scene == nullptr || map == nullptr)
        return true;
    const int col = map->scaledToObstacleX(at.x), row = map->scaledToObstacleY(at.z);
    const int cells[][2] = {{col, row},
                            {col + buildingMargin, row},
                            {col - buildingMargin, row},
                            {col, row + buildingMargin},
                            {col, row - buildingMargin}};
    for (const auto &cell : cells)
        if (map->isInsideObstacleMap(cell[0], cell[1]) && scene->isInsideBuilding(cell[0], cell[1]) != nullptr)
            return false;
    return true;
}

} // namespace

void GameUI::setEnvironmentLightning(const Vector3 &towards)
{
    if (!game::getOptionBool(game::OPTION_WEATHER_EFFECTS) || lightningEffect != nullptr || game == nullptr)
        return;
    const game::Unit *unit = getFirstPersonUnit(0);
    if (unit == nullptr)
        return;
    const Vector3 from = unit->getPosition();
    float dx = towards.x - from.x, dz = towards.z - from.z;
    // Towards the point along its main axis first, then the other way, then
    // along the other axis both ways.
    bool found = false;
    Vector3 strike;
    for (int attempt = 1; attempt <= 4 && !found; ++attempt)
    {
        const float spread = float(nextStrikeRandom() - 50) / 10.0f;
        const Vector3 offset = std::fabs(dx) > std::fabs(dz)
                                   ? Vector3(dx < 0 ? -strikeDistance : strikeDistance, 0, spread)
                                   : Vector3(spread, 0, dz < 0 ? -strikeDistance : strikeDistance);
        const Vector3 at = from + offset;
        if (isClearOfBuildings(game->getGameScene(), gameMap, at))
        {
            strike = at;
            found = true;
        }
        else if (attempt == 2)
            dx = dz;
        else
        {
            dx = -dx;
            dz = -dz;
        }
    }
    if (found)
    {
        const int type = VisualEffectManager::getVisualEffectIdByName("envlightning");
        if (type < 0)
            Logger::getInstance()->error("GameUI::setEnvironmentLightning - No envlightning visual effect found.");
        else if (VisualEffect *effect =
                     game->createVisualEffect(type, nullptr, nullptr, strike, strike,
                                              Vector3(0, calculateYawBetweenPositions(from, strike), 0),
                                              Vector3(0, 0, 0), 0, nullptr))
        {
            effect->addReference();
            lightningEffect = effect;
            lightningTimeLeft = lightningLifeMs;
        }
    }
    // The sky flashes whether or not a bolt found its place.
    if (effects != nullptr)
        effects->startHitEffect(lightningFlashKind);
}

void GameUI::releaseLightning()
{
    if (lightningEffect != nullptr)
    {
        lightningEffect->setDestroyed();
        lightningEffect->freeReference();
        lightningEffect = nullptr;
    }
    lightningTimeLeft = 0;
}

void GameUI::runLightning(int elapsed)
{
    if (lightningEffect == nullptr || lightningTimeLeft <= 0)
        return;
    lightningTimeLeft -= elapsed;
    if (lightningTimeLeft <= 0)
        releaseLightning();
}

} // namespace ui
