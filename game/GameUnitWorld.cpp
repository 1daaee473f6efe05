/*
 * Connects the unit actors and the visibility pass to the running game by forwarding their calls
 * to its map, unit list, options, interface and scene. Nothing is cached: each call looks up the
 * interface or scene again, because either may be absent, and then does nothing or returns a
 * neutral value. Effects and sounds go through the interface, obstacles, routes and sight rays
 * through the scene. Sounds are followed by handle, with -1 for none, and a unit's pointer effects
 * by two numbered slots that showPointer fills and clearPointer empties.
 */
#include "game/GameUnitWorld.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "visual/models/VisualObject.h"
#include "sound/SoundLooper.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"
#include "core/Logger.h"

#include <algorithm>

namespace game
{

GameMap *GameUnitWorld::getMap() const
{
    return game->getGameMap();
}

UnitList *GameUnitWorld::getUnits() const
{
    return game->getUnitList();
}

int GameUnitWorld::getTick() const
{
    return game->getTickCount();
}

int GameUnitWorld::nextRandom()
{
    return game->getGameRandom().nextInt();
}

int GameUnitWorld::getLocalPlayer() const
{
    return game->getLocalPlayer();
}

int GameUnitWorld::getIntOption(int id) const
{
    // The actors ask on/off options too: those answer 0 or 1, not the
    // unused int field of their entry.
    GameOption *option = GameOptionManager::getInstance()->getOptionById(id);
    // An unknown id reads as 0, which for an on/off option is the same as off.
    if (option == nullptr)
        return 0;
    return option->getVariableType() == 1 ? (option->getBooleanValue() ? 1 : 0) : option->getIntValue();
}

void GameUnitWorld::requestCombatWindowUpdate(int player)
{
    if (game->getGameUI() != nullptr)
        game->getGameUI()->requestCombatWindowUpdate(player);
}

void GameUnitWorld::requestUnitHealthUpdate(int player)
{
    if (game->getGameUI() != nullptr)
        game->getGameUI()->requestUnitHealthUpdate(player);
}

bool GameUnitWorld::hasVisualEffect(const char *effectName) const
{
    // Asked only while an interface holds the effect types.
    ui::GameUI *ui = game->getGameUI();
    return effectName != nullptr && ui != nullptr && ui->getVisualEffectManager() != nullptr &&
           VisualEffectManager::getVisualEffectIdByName(effectName) != -1;
}

::VisualEffect *GameUnitWorld::createUnitEffect(Unit &unit, const char *effectName, const Vector3 &position,
                                                const Vector3 &rotation, int barrel, int ticks)
{
    ui::GameUI *ui = game->getGameUI();
    VisualEffectManager *effects = ui != nullptr ? ui->getVisualEffectManager() : nullptr;
    // A missing manager, a null name and an unknown name all end as type -1. The single test below
    // therefore also guarantees that effects is not null when it is used.
    const int type = effects != nullptr && effectName != nullptr
                         ? VisualEffectManager::getVisualEffectIdByName(effectName)
                         : -1;
    if (type == -1)
        return nullptr;
    // The one position fills both point arguments, so the effect starts and ends at the same
    // place, and an empty vector stands where showPointer passes the unit's velocity. The manager
    // gets the lifetime in ticks, which extendUnitEffect can lengthen later.
    return effects->createNewManagedVisualEffect(type, ticks, &unit, &unit, position, position, rotation, Vector3(),
                                                 game->makeVisualEffectContext(), barrel, nullptr);
}

void GameUnitWorld::extendUnitEffect(::VisualEffect *effect, int ticks)
{
    ui::GameUI *ui = game->getGameUI();
    if (VisualEffectManager *effects = ui != nullptr ? ui->getVisualEffectManager() : nullptr)
        effects->extendManagedLifetime(effect, ticks);
}

// Keeps a beam and a hit effect per unit, in owned slots 0 and 1. The first call creates and
// attaches them; later calls find them in their slots and only move and stretch them, so repeated
// calls don't pile up new effects.
void GameUnitWorld::showPointer(Unit &unit, const char *beamEffect, const char *hitEffect, const char *helper,
                                const Vector3 &start, const Vector3 &end)
{
    ui::GameUI *ui = game->getGameUI();
    VisualEffectManager *effects = ui != nullptr ? ui->getVisualEffectManager() : nullptr;
    if (effects == nullptr)
        return;
    // The drawn length stops at 20. For a target 30 away the beam element is offset by 10, half
    // its length, and scaled to 20, so it spans 0 to 20, and the hit element sits at offset 20.
    // For a target 8 away the numbers are 4, 8 and 8.
    const float length = std::min((end - start).getLength(), 20.0f);
    const struct
    {
        const char *effect, *element;
        Vector3 at, offset, scale;
    } parts[2] = {{beamEffect, "pointer", start, Vector3(length / 2, 0, 0), Vector3(1, 1, length)},
                  {hitEffect, "pointer_hit", end, Vector3(length, 0, 0), Vector3(1, 1, 1)}};
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto &part = parts[slot];
        // A part without a name is passed over with its slot untouched, so an effect already held
        // there stays until clearPointer.
        if (part.effect == nullptr || part.effect[0] == 0)
            continue;
        VisualEffect *effect = effects->getOwnedEffect(&unit, slot);
        // An effect without a model has no element to move; it is moved whole.
        if (effect != nullptr && effect->getVisualObject() == nullptr)
        {
            // Here the unclamped point is used: the start for the beam, the true end for the hit.
            effect->setPosition(part.at);
            continue;
        }
        // An effect that no longer has its element attached counts as missing, and a new one takes
        // over its slot.
        if (effect == nullptr || !effect->hasAttachedObject(part.element))
        {
            const int type = VisualEffectManager::getVisualEffectIdByName(part.effect);
            if (type == -1)
            {
                Logger::getInstance()->debug("UnitActor::handlePointerWeapon - no such visual effect");
                Logger::getInstance()->debug(part.effect);
                // This leaves the whole method: an unknown beam name also keeps the hit effect
                // from being handled in this call.
                return;
            }
            effect = effects->createNewVisualEffect(type, &unit, &unit, part.at, end, unit.getRotation(),
                                                    unit.getVelocity(), game->makeVisualEffectContext(), 1, nullptr);
            if (effect == nullptr)
                return;
            // The element has to be attached before updateAttachedObject below can place it.
            // Storing the effect in its slot is what lets the next call find it instead of
            // creating another.
            effect->attachToObject(&unit, part.element, helper);
            effects->setOwnedEffect(&unit, slot, effect);
        }
        // New and reused effects both come through here, so a fresh beam has its right length in
        // the same call that made it.
        effect->updateAttachedObject(part.element, helper, part.offset, part.scale);
    }
}

// The two slots must match those showPointer uses; a further part there needs a further slot here,
// or its effect would stay behind.
void GameUnitWorld::clearPointer(Unit &unit)
{
    ui::GameUI *ui = game->getGameUI();
    if (VisualEffectManager *effects = ui != nullptr ? ui->getVisualEffectManager() : nullptr)
        for (int slot = 0; slot < 2; ++slot)
            effects->setOwnedEffect(&unit, slot, nullptr);
}

void GameUnitWorld::playSound(const char *file, const Vector3 &at, int volume, float range, int priority)
{
    // The handle is dropped, so a sound begun this way can't be steered or stopped later;
    // startSound passes the same arguments and returns it.
    if (game->getGameUI() != nullptr)
        game->getGameUI()->playSoundEffect(file, at.x, at.y, at.z, false, volume, range, priority, false);
}

int GameUnitWorld::startSound(const char *file, const Vector3 &at, int volume, float range, int priority)
{
    ui::GameUI *ui = game->getGameUI();
    return ui != nullptr ? ui->playSoundEffect(file, at.x, at.y, at.z, false, volume, range, priority, false) : -1;
}

bool GameUnitWorld::isSoundPlaying(int handle) const
{
    ui::GameUI *ui = game->getGameUI();
    // The handle is tested first, so callers may keep -1 for "no sound" and ask without a check of
    // their own.
    return handle != -1 && ui != nullptr && ui->getSoundMixer() != nullptr && ui->getSoundMixer()->isSoundPlaying(handle);
}

int GameUnitWorld::getSoundFrequency(int handle) const
{
    ui::GameUI *ui = game->getGameUI();
    // 0 stands for an unknown frequency. Handed back to steerSound it changes nothing, as that
    // method sets only frequencies above 0.
    return handle != -1 && ui != nullptr && ui->getSoundMixer() != nullptr ? ui->getSoundMixer()->getSoundFrequency(handle)
                                                                           : 0;
}

void GameUnitWorld::steerSound(int handle, const Vector3 &at, int volume, int frequency)
{
    ui::GameUI *ui = game->getGameUI();
    sfx::SoundMixer *mixer = ui != nullptr ? ui->getSoundMixer() : nullptr;
    if (handle == -1 || mixer == nullptr)
        return;
    mixer->setSoundPosition(handle, at.x, at.y, at.z, 0, 0, 0, volume);
    if (frequency > 0)
        mixer->setSoundFrequency(handle, frequency);
}

int GameUnitWorld::playSoundDefinition(const char *definition, const Vector3 &at, float range, int priority,
                                       bool continueExisting, bool &looping, int &slot, int &key)
{
    // Cleared before the early return, so a failed call never leaves an old true behind. slot and
    // key are not reset; after that return they still hold the caller's values.
    looping = false;
    ui::GameUI *ui = game->getGameUI();
    if (ui == nullptr || definition == nullptr)
        return -1;
    return ui->parseSoundFromDefinitionString(definition, at.x, at.y, at.z, &looping, &slot, &key, continueExisting,
                                              range, priority, 0, false);
}

void GameUnitWorld::stopSound(int handle)
{
    if (handle != -1 && game->getGameUI() != nullptr)
        game->getGameUI()->stopSound(handle);
}

void GameUnitWorld::stopLoopedSound(int slot, int key, bool immediately)
{
    // Looped sounds are named by slot and key, the pair playSoundDefinition hands out, and are
    // stopped through the looper instead of by handle.
    ui::GameUI *ui = game->getGameUI();
    if (ui != nullptr && ui->getSoundLooper() != nullptr)
        ui->getSoundLooper()->stopLoopedSound(slot, key, immediately);
}

Vector3 GameUnitWorld::getCameraPosition() const
{
    ui::GameUI *gameUI = game->getGameUI();
    // Without a camera the answer is a default vector, with no sign to the caller that it is not a
    // real position.
    if (gameUI == nullptr || gameUI->getGameCamera() == nullptr)
        return Vector3();
    return gameUI->getGameCamera()->getPosition();
}

void GameUnitWorld::recreateVisualForParts(Unit &unit)
{
    // A unit without parts has no look to make (as retiring one leaves its
    // visuals alone); it stays in play.
    if (unit.getRootPart() != nullptr)
        game->rebuildVisualForParts(&unit, unit.getRootPart(), false);
}

// Outside combat there is no scene: nothing blocks, nothing is painted and
// no route is found, so units stand where they are put.
bool GameUnitWorld::isBlockedAtHeight(float x, float z, float height) const
{
    GameScene *scene = game->getGameScene();
    return scene != nullptr && scene->isBlockedAtHeight(x, z, height);
}

int GameUnitWorld::countObstaclesAboveHeight(int col, int row, float height) const
{
    GameScene *scene = game->getGameScene();
    return scene != nullptr ? scene->countObstaclesAboveHeight(col, row, height) : 0;
}

const void *GameUnitWorld::getBuildingAt(int col, int row) const
{
    GameScene *scene = game->getGameScene();
    // Despite its name the scene's call yields a pointer, passed on untyped: callers can test it
    // for null or compare two cells, but not look inside.
    return scene != nullptr ? scene->isInsideBuilding(col, row) : nullptr;
}

int GameUnitWorld::getObstacleAboveHeight(int col, int row, float height) const
{
    GameScene *scene = game->getGameScene();
    return scene != nullptr ? scene->getObstacleAboveHeight(col, row, height) : 0;
}

bool GameUnitWorld::findPath(Path &path, float startX, float startZ, float goalX, float goalZ, float maxClimb,
                             float climbCost, int coverAvoid, int coverBlock, int depthPercent, int lightAvoid)
{
    GameScene *scene = game->getGameScene();
    // Outside combat this is false before path is touched, so the caller's path keeps its old
    // content.
    return scene != nullptr && scene->findPath(path, startX, startZ, goalX, goalZ, maxClimb, climbCost, coverAvoid,
                                               coverBlock, depthPercent, lightAvoid);
}

void GameUnitWorld::addUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                    int halfWidth)
{
    if (GameScene *scene = game->getGameScene())
        scene->addUnitObstacle(unit, size, height, directional, front, back, halfWidth);
}

void GameUnitWorld::removeUnitObstacle(Unit &unit, int size, int height, bool directional, bool front, bool back,
                                       int halfWidth)
{
    if (GameScene *scene = game->getGameScene())
        scene->removeUnitObstacle(unit, size, height, directional, front, back, halfWidth);
}

void GameUnitWorld::moveUnitObstacle(Unit &unit, int col, int row, int size, int height, bool directional,
                                     bool front, bool back, int halfWidth)
{
    if (GameScene *scene = game->getGameScene())
        scene->moveUnitObstacle(unit, col, row, size, height, directional, front, back, halfWidth);
}

bool GameUnitWorld::isHostile(int player, int other) const
{
    return game->isHostile(player, other);
}

// The sight ray meets only the terrain and its objects (all four flags).
bool GameUnitWorld::isSightBlocked(const Vector3 &origin, const Vector3 &direction, float range)
{
    GameScene *scene = game->getGameScene();
    if (scene == nullptr)
        return false;
    // The range serves twice, as the length of the ray and as the limit for a hit. With a range of
    // 40 a hit at 39.5 blocks the view, while one at exactly 40 does not, so something standing
    // right at the target's distance doesn't hide it.
    GameCollisionInfo result;
    scene->rayTrace(origin, direction, range, result, true, true, true, true);
    return result.hit && result.distance < range;
}

bool GameUnitWorld::isInsideMap(const Vector3 &point) const
{
    // Only x and z are tested; a point at any height above or below the map's area counts as
    // inside.
    return game->getGameMap()->isInsideScaledBounds(point.x, point.z);
}

bool GameUnitWorld::isInBuilding(const Vector3 &point) const
{
    const GameMap *map = game->getGameMap();
    // The point is turned from scaled world coordinates into obstacle-map cells before the flag is
    // tested, with world z giving the map's second coordinate. The point's height plays no part.
    return map->isAreaAnySet(map->scaledToObstacleX(point.x), map->scaledToObstacleY(point.z), 0x10);
}

bool GameUnitWorld::isShowAllUnits() const
{
    // Going through getIntOption makes this work for on/off and for integer options alike, with
    // any value but 0 meaning yes.
    return getIntOption(OPTION_SHOW_ALL_UNITS) != 0;
}

bool GameUnitWorld::isTopdownShooter() const
{
    return getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0;
}

Unit *GameUnitWorld::getFirstPersonUnit(int player) const
{
    // Players 0 to 3 are valid. Another number, such as -1 for nobody, gets null here and never
    // reaches the interface; the view test and the two notices below keep the same range.
    if (game->getGameUI() == nullptr || player < 0 || player >= 4)
        return nullptr;
    return game->getGameUI()->getFirstPersonUnit(player);
}

bool GameUnitWorld::isFirstPersonView(int player) const
{
    return game->getGameUI() != nullptr && player >= 0 && player < 4 && game->getGameUI()->isFirstPersonView(player);
}

void GameUnitWorld::notifyUnitSpotted(int player, Unit *unit)
{
    if (game->getGameUI() != nullptr && player >= 0 && player < 4)
        game->getGameUI()->notifyUnitSpotted(player, unit);
}

void GameUnitWorld::notifyUnitLost(int player, Unit *unit)
{
    if (game->getGameUI() != nullptr && player >= 0 && player < 4)
        game->getGameUI()->notifyUnitLost(player, unit);
}

void GameUnitWorld::hideVisualObject(Unit *unit)
{
    // A unit may have no visual object, but the unit itself must not be null. The object is only
    // made invisible, not removed.
    if (unit->getVisualObject() != nullptr)
        unit->getVisualObject()->setVisible(false);
}

} // namespace game
