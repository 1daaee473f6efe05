// The unit spawner: a unit's combat state, level AI, weapons, visual and a
// free place when it enters combat; the reverse when it leaves.
#include "units/UnitSpawner.h"
#include "units/ScriptableAIDirectControl.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "physics/ObjectDurabilityParser.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitPhysics.h"
#include "units/UnitType.h"
#include "terrain/Terrain.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/AnimationSet.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace game
{

namespace
{
// Read by retireUnit: while on, a permanent player unit is kept whoever owns it, not just the
// local player's.
bool deactivating = false;
bool retiringCompletely = false;

// A free place at the start point, tried up to 1000 times; move(k) picks
// the next try. Returns the last place tried.
template <typename Move> Vector3 findFreePlace(Game &game, const UnitTypeValues &, float x, float z, Move move)
{
    GameMap *map = game.getGameMap();
    IUnitWorld *world = game.getUnitWorld();
    for (int k = 0; k < 1000; k++)
    {
        // The clamp comes before the height and the blocking test, as a move may have put the
        // place outside the bounds.
        if (map != nullptr)
            map->clampToInnerBounds(x, z);
        const float y = map != nullptr ? map->getScaledHeightAt(x, z) : 0.0f;
        if (world == nullptr || !world->isBlockedAtHeight(x, z, y))
            return Vector3(x, y, z);
        move(k, x, z);
    }
    // Lack of room doesn't stop the spawn: the unit is put down anyway, after this warning.
    Logger::getInstance()->warning("UnitSpawner::spawnUnit - Failed to find unblocked spawn position.");
    return Vector3(x, map != nullptr ? map->getScaledHeightAt(x, z) : 0.0f, z);
}

// Only logs: the unit spawns with the owner it has. Types whose value is -1 or UNIT_NO_OWNER
// demand nobody, and ghosts are exempt.
void checkOwner(const Unit &unit, const UnitType &type)
{
    const int required = static_cast<int>(type.getValues().alwaysonplayerside);
    if (required == -1 || required == UNIT_NO_OWNER || unit.getOwner() == required || unit.isGhost())
        return;
    Logger &log = *Logger::getInstance();
    log.warning("UnitSpawner::spawnUnit - Unit owner is not correct, unit type requires specific owner for unit.");
    log.debug("Unit type follows:");
    log.debug(type.getName() != nullptr ? type.getName() : "");
    log.debug("Given unit owner follows:");
    log.debug(std::to_string(unit.getOwner()));
    log.debug("Required owner follows:");
    log.debug(std::to_string(required));
}

// Wipes what an earlier combat left in the unit, since a kept unit object can be spawned again.
// The maximum energy is calculated before the energy is filled from it, so those calls must stay
// in this order.
void resetCombatState(Game &game, Unit &unit, const UnitType &type)
{
    unit.setDestroyed(false);
    unit.setSelected(false);
    unit.calculateWeight();
    unit.calculateMaxEnergy();
    unit.calculateReconValue();
    unit.calculateRunningValue();
    unit.calculateStealthValue();
    unit.calculateMaxHeat();
    unit.setEnergy(unit.getMaxEnergy());
    unit.setSpawnEnergy(unit.getMaxEnergy());
    unit.setHeat(0);
    unit.resetRechargeAmount();
    unit.resetCoolAmount();
    unit.setGroup(0);
    unit.setSightBonus(false);
    unit.setHitByUnit(nullptr, nullptr);
    unit.setHitMissByUnit(nullptr);
    unit.setNoiseByUnit(nullptr);
    unit.setPointedBy(nullptr);
    unit.getTargeting().clearTarget();
    unit.getTargeting().clearLastTargetPosition();
    unit.createAnimationSet();
    unit.setOnGround(true);
    unit.setOnSideFloor(true);
    // The cast to unsigned keeps the remainder between 0 and 4999 even when the random number is
    // negative. Random times keep units from idling in step.
    unit.setIdleTime(static_cast<int>(static_cast<unsigned>(game.getGameRandom().nextInt()) % 5000));
    unit.setAnimation(0);
    unit.setBurstCount(0);
    unit.setSingleReloadActive(false);
    unit.setSelectedItem(-1);
    unit.setAreaId(-1);
    unit.setAliveMark(true);
    unit.setDiedByPoison(false);
    unit.setVisibility(1.0f);
    unit.setRushing(type.getValues().rusher);
    unit.setPeriodicDamage(nullptr, 0, 0);
    unit.setHitDamageValue(0);
    unit.setTurnDirection(0);
    unit.setAIAwake(true);
    // Spreads the units over 20 values by their id, so their AIs don't all start on the same tick:
    // id 47 gets 7, id 60 gets 0.
    unit.setAISleepTicks(unit.getIdNumber() % 20);
    unit.setCorpseTime(0);
    unit.setTimeFactor(1.0f);
    unit.setSlowdown(0.0f);
    // The lighting is recomputed at the next look.
    unit.setLastLightingPosition(Vector3(-999999.0f, -999999.0f, -999999.0f));
    unit.setPointerVisualEffect(nullptr);
    unit.setPointerHitVisualEffect(nullptr);
}
} // namespace

void UnitSpawner::setDeactivating(bool on) { deactivating = on; }

namespace
{
// The flashlight reads the game's clock, random table and map light for as
// long as the unit has it; retiring the unit deletes it.
void giveFlashlight(Game &game, Unit &unit, const UnitType &type)
{
    // The callbacks keep a reference to the game, so the game must outlive the flashlight.
    auto light = std::make_unique<Flashlight>(
        &unit,
        [&game](float x, float z)
        {
            const GameMap *map = game.getGameMap();
            return map != nullptr ? flashlightLightLevelAt(*map, x, z) : 0.0f;
        },
        [&game] { return game.getTickCount(); }, [&game] { return game.getGameRandom().nextInt(); });
    // Its light is a spot of type "flashlight". The spot keeps no model of
    // the unit: the unit's look is made anew when its parts change, and the
    // spot would keep the old one.
    light->setSpotMaker(
        [&game](Unit *) -> std::unique_ptr<Spotlight>
        {
            ui::GameUI *gameUI = game.getGameUI();
            if (gameUI == nullptr || gameUI->getTerrain() == nullptr)
                return nullptr;
            return std::make_unique<Spotlight>(gameUI->getEngine(), gameUI->getTerrain()->getEngineTerrain(),
                                               gameUI->getScene(), nullptr, "flashlight");
        });
    light->setLightOffset(float(type.getValues().flashlightoffset));
    // The three angles add up in degrees and are turned into radians together: 30 + 90 - 30 = 90
    // gives about 1.571.
    light->setRotation((unit.getLastBoneAimDirection() + unit.getRotation().y +
                        float(type.getValues().aimbonedirection)) *
                       0.017453292f);
    unit.setFlashlight(std::move(light));
}
} // namespace

// The order matters: weapons and combat state come first, then the visual, then the place, and the
// physics body last, since it is made at the unit's position. The result is true for a unit
// already active or when a body was made; with physics off it is false though the unit has
// spawned.
bool UnitSpawner::spawnUnit(Game &game, Unit &unit)
{
    if (unit.isActive())
        return true;
    UnitType *type = unit.getUnitType();
    if (type == nullptr)
        return false;
    const UnitTypeValues &v = type->getValues();
    checkOwner(unit, *type);

    int maxHp = static_cast<int>(v.hp);
    if (Character *character = unit.getCharacter())
    {
        // The skill amount works as a percentage of the type's hit points, in whole numbers: 80 at
        // 150 gives 120, 75 at 50 gives 37.
        maxHp = static_cast<int>(v.hp) * character->getSkillAmount(6) / 100;
        if (!character->getScript().empty())
            unit.setScript(character->getScript().c_str());
    }
    unit.setMaxHP(maxHp);
    unit.setHP(maxHp);

    unit.initWeapons();
    unit.setActive(true);
    // An AI left from before may be running at this moment, so it is stopped here and deleted
    // later, at the safe point.
    if (UnitLevelAI *old = unit.getUnitLevelAI())
    {
        old->retire();
        game.deleteAtSafePoint(old);
    }
    unit.setUnitLevelAI(new UnitLevelAI(&game, &unit));
    resetCombatState(game, unit, *type);

    if (v.directcontrol)
    {
        if (!unit.isDirectControl())
        {
            unit.setDirectControl(true);
            unit.setDirectControlType(1);
        }
        const char *kind = partTextOrNull(v.directcontroltype);
        if (kind != nullptr && std::strcmp(kind, "scriptable") == 0)
            unit.setScriptableDirectControl(new ScriptableAIDirectControl(&game, &unit));
        else if (kind == nullptr || std::strcmp(kind, "player") != 0)
        {
            Logger::getInstance()->warning(
                "UnitSpawner::spawnUnit - Unit type is \"directcontrol\", but has no or invalid \"directcontroltype\".");
            Logger::getInstance()->debug(type->getName() != nullptr ? type->getName() : "");
        }
    }

    unit.setSpawnBlocking(!v.ignorespawnblocking);
    unit.setSideways(v.sideways);
    unit.setSideGravityX(v.sidegravityx);
    unit.setSideGravityZ(v.sidegravityz);
    unit.setSideVelocityMax(v.sidevelocitymax);
    unit.setSpottable(v.spottable);
    unit.setImmortal(v.immortal, false);

    // This must precede the loop below, which activates slots by the selected weapon. A unit with
    // nothing selected gets slot 0 when that holds a pistol or when its type allows one active
    // weapon only.
    if (unit.getSelectedWeapon() < 0 && unit.getWeaponType(0) != nullptr &&
        (unit.getWeaponType(0)->getPartTypeIdString() == "W_Pistol" || v.onlyoneweaponselected))
        unit.setSelectedWeapon(0);
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        unit.reloadWeapon(i, true);
        // With onlyoneweaponselected and slot 2 selected, slot 2 alone is active; without it every
        // slot is.
        unit.setWeaponActive(i, i == unit.getSelectedWeapon() || !v.onlyoneweaponselected);
    }

    if (IUnitWorld *world = game.getUnitWorld())
        world->recreateVisualForParts(unit);

    bool placed = true;
    Vector3 at;
    if (unit.hasSpawnCoordinates())
    {
        const Vector3 spawn = unit.getSpawnCoordinates();
        if (unit.isSpawnBlocking())
            at = findFreePlace(game, v, spawn.x, spawn.z, [&game, spawn](int k, float &x, float &z) {
                // The square around the spawn point grows every 100 tries, and each try starts
                // from the spawn point again. Tries 0 to 99 have span 51 and half 25, so offsets
                // run from -0.5 to 0.5; tries 900 to 999 have span 510 and half 250, so they run
                // from -5.0 to 5.18.
                const int m = k / 100;
                const int span = 51 * (m + 1), half = 25 * (m + 1);
                const unsigned r1 = static_cast<unsigned>(game.getGameRandom().nextInt());
                const unsigned r2 = static_cast<unsigned>(game.getGameRandom().nextInt());
                x = spawn.x + static_cast<float>(static_cast<int>(r1 % span) - half) / 50.0f;
                z = spawn.z + static_cast<float>(static_cast<int>(r2 % span) - half) / 50.0f;
            });
        else
        {
            GameMap *map = game.getGameMap();
            at = Vector3(spawn.x, map != nullptr ? map->getScaledHeightAt(spawn.x, spawn.z) : 0.0f, spawn.z);
        }
    }
    else if (unit.getOwner() == UNIT_NO_OWNER)
    {
        Logger::getInstance()->warning("Game::startCombat - Non-owned unit has no spawn coordinates.");
        // The rest of the spawn goes on, but the unit stays at the position it had and no
        // footprint is painted here.
        placed = false;
    }
    else
    {
        GameMap *map = game.getGameMap();
        const int owner = unit.getOwner();
        const float x = map != nullptr ? map->cellToWorldX(game.getSpawnCellX(owner)) : 0.0f;
        const float z = map != nullptr ? map->cellToWorldZ(game.getSpawnCellY(owner)) : 0.0f;
        at = findFreePlace(game, v, x, z, [&game](int, float &px, float &pz) {
            // Steps of -0.2 to 0.2 add up from try to try, a random walk away from the start cell,
            // unlike the search above, which returns to its centre each time.
            px += static_cast<float>(static_cast<int>(static_cast<unsigned>(game.getGameRandom().nextInt()) % 5) - 2) /
                  10.0f;
            pz += static_cast<float>(static_cast<int>(static_cast<unsigned>(game.getGameRandom().nextInt()) % 5) - 2) /
                  10.0f;
        });
        // The place found is kept as the spawn point, so respawnMarkedHostileUnitsAlive can bring
        // the unit back to it.
        unit.setSpawnCoordinates(at);
    }
    if (placed)
    {
        unit.setPosition(at);
        const Vector3 rotation = unit.getRotation();
        unit.setRotation(rotation.x, rotation.y, rotation.z);
        if (UnitActor *actor = getUnitActorForUnit(&unit))
            actor->addUnitObstacle(unit);
    }
    unit.setPath(nullptr);
    // The unit wants to be where it stands; a destination left from before would set it walking.
    unit.setWantedPosition(unit.getPosition());
    unit.setDestination(unit.getPosition());
    // 6. The flashlight ("flashlight"), lit by the map's light; the halo
    //    ("halo"): the type's "halotype", else a "playerhalo".
    if (type != nullptr && type->getValues().flashlight)
        giveFlashlight(game, unit, *type);
    if (type != nullptr && type->getValues().halo)
    {
        // The pointer is cleared at once after the delete, because without an interface or terrain
        // no new halo takes its place.
        delete unit.getHalo();
        unit.setHalo(nullptr);
        ui::GameUI *gameUI = game.getGameUI();
        if (gameUI != nullptr && gameUI->getTerrain() != nullptr)
        {
            const char *haloType = partTextOrNull(type->getValues().halotype);
            unit.setHalo(new Spotlight(gameUI->getEngine(), gameUI->getTerrain()->getEngineTerrain(),
                                       gameUI->getScene(), nullptr, haloType != nullptr ? haloType : "playerhalo"));
        }
    }
    if (!getOptionBool(OPTION_PHYSICS_ENABLED))
        return false;
    UnitList *units = game.getUnitList();
    return UnitPhysics::createUnitPhysicsObject(
        unit, game.getGamePhysics(), units != nullptr ? static_cast<int>(units->getIdForUnit(&unit)) : 0,
        getOptionBool(OPTION_PHYSICS_FLUIDS_ENABLED),
        physics::ObjectDurabilityParser().getDurabilityTypeIndexByName("unit"));
}

// Two endings share the first part, which strips the unit of body, effects, visuals and AI. A
// permanent player unit may then stay in the list with its parts, ready for another spawnUnit;
// otherwise the unit loses its parts, footprint and list entry and is deleted at the safe point.
void UnitSpawner::retireUnit(Game &game, Unit &unit)
{
    UnitPhysics::deleteUnitPhysicsObject(unit);
    // Its effects end while its model is still there to leave.
    unit.releaseVisualEffects();
    // 8. The halo, the flashlight and the visuals of the parts.
    if (unit.getRootPart() != nullptr)
        game.deleteVisualOfParts(&unit, unit.getRootPart(), false);
    delete unit.getHalo();
    unit.setHalo(nullptr);
    unit.setFlashlight(nullptr);
    unit.setActive(false);
    unit.setShielded(false);
    unit.returnAmmoToParts();
    unit.deleteCustomWeaponTypes();
    // The level AI (and its main process) may be the one running now: it
    // stops, and goes at the next safe point.
    if (UnitLevelAI *ai = unit.getUnitLevelAI())
    {
        unit.setUnitLevelAI(nullptr);
        ai->retire();
        game.deleteAtSafePoint(ai);
    }
    unit.setForcedAnimation(0);

    const UnitType *type = unit.getUnitType();
    const bool permanent = type != nullptr && type->getValues().permanentplayerunit;
    // Kept are permanent units of the local player, and of any owner while deactivating is on,
    // unless the call came through retireUnitCompletely.
    if (permanent && !retiringCompletely && (unit.getOwner() == game.getLocalPlayer() || deactivating))
    {
        unit.forgetSpawnCoordinatesAndTarget();
        return;
    }
    if (ui::GameUI *gameUI = game.getGameUI())
        for (int player = 0; player < 4; player++)
            if (gameUI->getFirstPersonUnit(player) == &unit)
                gameUI->setFirstPersonUnit(player, nullptr);
    // The player keeps the parts he owns; the rest go.
    game.detachParts(&unit, unit.getRootPart());
    unit.setRootPart(nullptr);
    if (UnitActor *actor = getUnitActorForUnit(&unit); actor != nullptr && unit.isFootprintPainted())
        actor->removeUnitObstacle(unit);
    // Every holder of the unit forgets it through the list's removal notice.
    if (UnitList *units = game.getUnitList())
        units->removeUnit(&unit);
    // The script or step that retired it may still hold it: it goes, with
    // its character, at the next safe point.
    game.deleteAtSafePoint(&unit);
}

void UnitSpawner::retireUnitCompletely(Game &game, Unit &unit)
{
    retiringCompletely = true;
    retireUnit(game, unit);
    retiringCompletely = false;
}

// Retires a unit so that its object can be spawned again. True means it was kept, false that it
// left the list and waits for deletion, so the caller must drop it.
bool UnitSpawner::recycleUnit(Game &game, Unit &unit)
{
    unit.getStoredPaths().reset();
    unit.getVariables().reset();
    UnitList *units = game.getUnitList();
    // Set up before the retiring, because it has to see the removal happen.
    std::unique_ptr<UnitRemovalWatch> watch = units != nullptr ? std::make_unique<UnitRemovalWatch>(*units) : nullptr;
    // Lets a permanent unit of any owner survive. The flag is off afterwards, even if
    // setDeactivating had turned it on.
    deactivating = true;
    retireUnit(game, unit);
    deactivating = false;
    if (watch != nullptr && watch->wasRemoved(&unit))
        return false;
    unit.setIdString(nullptr);
    return true;
}

// Finds the first of the owner's units that is destroyed, fully faded out and of exactly this
// type, or null. It only looks: the unit stays as it is.
Unit *UnitSpawner::findReusableUnit(Game &game, const UnitType *type, int owner)
{
    UnitList *units = game.getUnitList();
    LinkedList *owned = units != nullptr ? units->getOwnedUnits(owner) : nullptr;
    if (owned == nullptr)
        return nullptr;
    LinkedListIterator it(owned);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (unit->isDestroyed() && unit->getCurrentVisibilityFade() <= 0.0f && unit->getUnitType() == type)
            return unit;
    }
    return nullptr;
}

namespace
{
template <typename F> void forEachActiveHostile(Game &game, int player, F f)
{
    UnitList *units = game.getUnitList();
    if (units == nullptr)
        return;
    for (int owner = 0; owner < 4; owner++)
    {
        if (!game.isHostile(player, owner))
            continue;
        LinkedList *owned = units->getOwnedUnits(owner);
        if (owned == nullptr)
            continue;
        // The walk goes over a snapshot, so f may change the list of units.
        LinkedListSnapshotIterator it(owned);
        while (it.hasNext())
        {
            Unit *unit = static_cast<Unit *>(it.next());
            if (unit->isActive())
                f(*unit);
        }
    }
}
} // namespace

// Notes which active hostile units are alive now, so that respawnMarkedHostileUnitsAlive revives
// those that die later and leaves the earlier dead. resetCombatState sets the mark too, so a unit
// spawned after this call counts as alive.
void UnitSpawner::markAliveHostileUnits(Game &game, int player)
{
    forEachActiveHostile(game, player, [](Unit &unit) { unit.setAliveMark(!unit.isDestroyed()); });
}

// Puts the active hostile units back to their start. Living ones are included: they too get full
// hit points, return to their spawn point and lose their target.
void UnitSpawner::respawnMarkedHostileUnitsAlive(Game &game, int player)
{
    forEachActiveHostile(game, player, [&game](Unit &unit) {
        if (unit.isDestroyed())
        {
            // This return skips one unit and the walk goes on. A dead unit stays dead without the
            // mark, without a type, or when its type forbids respawning.
            if (!unit.isAliveMark() || unit.getUnitType() == nullptr || !unit.getUnitType()->getValues().allowrespawn)
                return;
            unit.setDestroyed(false);
            unit.setDestroyedTime(0);
            // Raises the delay to at least 2: 0 becomes 2, while 5 stays 5.
            if (unit.getStopDelay() < 2)
                unit.setStopDelay(2);
            if (AnimationSet *set = unit.getAnimationSet(); set != nullptr && set->isAnimationInSet(1))
                set->animate(&unit, 1);
        }
        unit.setHP(unit.getMaxHP());
        UnitActor *actor = getUnitActorForUnit(&unit);
        if (actor != nullptr)
            actor->placeUnitOnFreePosition(unit, unit.getSpawnCoordinates());
        unit.getTargeting().clearTarget();
        if (actor != nullptr)
            actor->stopUnit(unit);
        (void)game;
    });
}

} // namespace game
