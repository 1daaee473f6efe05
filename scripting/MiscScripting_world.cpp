// The misc commands of the mission's world: effects, spawners, projectiles,
// textures, the time factor, world folds, map blocking and the Varn.
#include "core/Logger.h"
#include "game/GameWorldFold.h"
#include "game/UnifiedHandle.h"
#include "scripting/MiscScriptingFrame.h"
#include "ui/GameUI.h"
#include "units/AlienSpawner.h"

#include <cstdlib>
#include <cstring>

namespace game::misc
{

namespace
{

const std::string prefix = "MiscScripting::process - ";

AlienSpawner *alienSpawner(const MiscFrame &f) { return f.game != nullptr ? f.game->getAlienSpawner() : nullptr; }

// The last added particle spawner; every attach clears it.
UnifiedHandle lastAddedSpawner = UNIFIED_HANDLE_NONE;

void attachAddedSpawner(const MiscFrame &f)
{
    const UnifiedHandle spawner = lastAddedSpawner;
    lastAddedSpawner = UNIFIED_HANDLE_NONE;
    const std::string head = prefix + "attachAddedParticleSpawnerToUnifiedHandleObject, ";
    if (spawner == UNIFIED_HANDLE_NONE)
    {
        f.error(head + "must first add a particle spawner.");
        return;
    }
    if (!isValidUnifiedHandle(spawner))
    {
        f.error(head + "invalid particlespawner unified handle (internal error).");
        return;
    }
    if (!isUnifiedHandleParticleSpawner(spawner))
    {
        f.error(head + "unexpected particlespawner handle type (internal error).");
        return;
    }
    f.missing("ParticleSpawnerManager::attachToObject");
}

// The world fold service answers no fold at any position and moves none.
void worldFold(const MiscFrame &f)
{
    switch (f.command)
    {
    case 1571:
        GameWorldFold::getInstance()->reset();
        return;
    case 1572:
    {
        float angle;
        std::memcpy(&angle, &f.intData, sizeof angle);
        *f.value = GameWorldFold::getInstance()->addFold(f.gsd->position, angle);
        return;
    }
    case 1573:
        *f.value = 0;
        f.warning(prefix + "getWorldFoldNumberAtPosition, no fold exists at given position.");
        return;
    case 1574:
        if (f.valueRegister() < 1)
            f.warning(prefix + "moveWorldFoldToPosition, invalid world fold number.");
        return;
    default:
        if (f.valueRegister() < 1)
            f.warning(prefix + "setWorldFoldAngle, invalid world fold number.");
        return;
    }
}

const char *varnCallee(int command)
{
    switch (command)
    {
    case 1503:
        return "VarnController::reloadSettings";
    case 1508:
    case 1509:
        return "VarnController::setEnabled";
    case 1510:
        return "VarnController::setToPosition";
    case 1590:
        return "VarnController::getPosition";
    default:
        return "VarnController::hasObject";
    }
}

} // namespace

float MiscTimeFactor(const char *text)
{
    const float factor = std::strtof(text, nullptr);
    return factor < 0.1f || factor != factor ? 0.1f : factor > 10.0f ? 10.0f : factor;
}

bool processWorldAndVarn(const MiscFrame &f)
{
    switch (f.command)
    {
    case 1431:
        if (f.stringData == nullptr)
            f.error(prefix + "setGlobalTimeFactor, parameter missing.");
        else if (ui::GameUI *gameUI = f.ui())
            gameUI->setTimeFactor(MiscTimeFactor(f.stringData));
        return true;
    case 1428:
    case 1429:
        if (f.stringData == nullptr)
            f.error(prefix + f.name() + ", parameter missing, texture filename expected.");
        else
            f.missing("TextureCache::preloadTexture");
        return true;
    case 1430:
        f.missing("TextureCache::clearTemporaryTextures");
        return true;
    case 1589:
        attachAddedSpawner(f);
        return true;
    case 1571:
    case 1572:
    case 1573:
    case 1574:
    case 1575:
        worldFold(f);
        return true;
    case 1503:
    case 1508:
    case 1509:
    case 1510:
    case 1590:
    case 1591:
        f.missing(varnCallee(f.command), f.command == 1591);
        return true;
    case 1435:
        if (f.stringData == nullptr)
            f.error(prefix + "AddParticleSpawner parameter missing, weapon name expected.");
        else
            f.missing("ParticleSpawnerManager");
        return true;
    case 1446:
    case 1447:
        if (f.stringData == nullptr)
            f.error(prefix + f.name() + " parameter missing.");
        else
            f.missing("ParticleSpawnerManager");
        return true;
    case 1550:
    case 1551:
        f.missing("ParticleSpawnerManager");
        return true;
    case 1448:
    case 1566:
    case 1592:
        if (f.stringData == nullptr)
            f.error(f.command == 1592 ? prefix + "spawnProjectileAttachingToUnifiedHandle, parameter missing."
                                      : prefix + f.name() + " parameter missing, weapon name expected.");
        else
            f.missing("ParticleSpawner::run");
        return true;
    case 1479:
    case 1483:
    case 1484:
    case 1511:
        if (f.stringData == nullptr)
            f.warning(std::string("GameScripting::process - ") + f.name() + " parameter missing.");
        else if (AlienSpawner *spawner = alienSpawner(f))
        {
            if (f.command == 1479)
                spawner->addSpawnPoint(f.gsd->position, f.stringData);
            else if (f.command == 1483)
                spawner->disableSpawnerScript(f.stringData);
            else if (f.command == 1484)
                spawner->enableSpawnerScript(f.stringData);
            else
                spawner->spawnRandomAt(f.stringData);
        }
        return true;
    case 1485:
    case 1486:
        if (f.intData < 15)
            f.warning(f.command == 1485 ? "GameScripting::process - setAlienSpawnerSpawnRate parameter out of range."
                                        : "GameScripting::process - setNextAlienSpawnerNextSpawnDelay parameter out "
                                          "of range.");
        else if (AlienSpawner *spawner = alienSpawner(f))
        {
            if (f.command == 1485)
                spawner->setSpawnRate(f.intData);
            else
                spawner->setNextSpawnDelay(f.intData);
        }
        return true;
    case 1480:
    case 1481:
    case 1482:
        if (AlienSpawner *spawner = alienSpawner(f))
        {
            if (f.command == 1480)
                spawner->reset();
            else if (f.command == 1481)
                spawner->enable();
            else
                spawner->disable();
        }
        return true;
    case 1504:
    case 1505:
        if (f.stringData == nullptr)
            f.error(prefix + f.name() + ", grid occlusion filename parameter expected.");
        else
            f.missing("GridOcclusionCuller");
        return true;
    case 1506:
    case 1507:
        f.missing("GridOcclusionCuller");
        return true;
    case 1477:
    case 1478:
        if (f.stringData == nullptr)
            f.warning(std::string("GameScripting::process - ") + f.name() + " parameter missing.");
        else
            f.missing("the engine's material scrolling");
        return true;
    case 1593:
    case 1594:
        if (f.stringData == nullptr)
            f.error(prefix + f.name() + " parameter missing.");
        else
            f.missing(f.command == 1593 ? "the part type model preload" : "Animator::preloadAnimation");
        return true;
    case 1423:
        f.missing("GameUI::setEnvironmentLightning");
        return true;
    case 1436:
    case 1586:
        f.missing("the map's area blocking");
        return true;
    case 1445:
        f.missing("restorePartTypeOriginals");
        return true;
    case 1453:
    case 1454:
    case 1455:
        f.missing("the building roofs");
        return true;
    case 1456:
    case 1457:
    case 1595:
        f.missing("the engine terrain's render features");
        return true;
    case 1492:
        f.missing("ProjectileList");
        return true;
    case 1493:
    case 1494:
        f.missing("Pathfind::setDirectRoutesOnly");
        return true;
    case 1502:
        f.missing("the engine scene's renderer reset");
        return true;
    default:
        return false;
    }
}

} // namespace game::misc
