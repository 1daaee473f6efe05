// The misc commands of the mission's world: effects, spawners, projectiles,
// textures, the time factor, world folds, map blocking and the Varn.
#include "physics/VarnController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/GameWorldFold.h"
#include "items/PartType.h"
#include "items/Projectile.h"
#include "items/Weapon.h"
#include "particles/ParticleSpawner.h"
#include "game/GameScene.h"
#include "terrain/GameMap.h"
#include "terrain/Pathfind.h"
#include "game/UnifiedHandle.h"
#include "scripting/MiscScriptingFrame.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "units/AlienSpawner.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"
#include "visual/models/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace game::misc
{

namespace
{

// Being a std::string, this makes `prefix + "..."` and `prefix + f.name()` string concatenations;
// two plain character pointers could not be added. Some alien spawner and scrolling cases further
// down use a different lead, so a search through the messages needs both.
const std::string prefix = "MiscScripting::process - ";

// The null answer without a game is passed on to the spawner cases of processWorldAndVarn, which
// test it and then do nothing, without a message.
AlienSpawner *alienSpawner(const MiscFrame &f) { return f.game != nullptr ? f.game->getAlienSpawner() : nullptr; }

// The last added particle spawner; every attach clears it.
UnifiedHandle lastAddedSpawner = UNIFIED_HANDLE_NONE;

// Second half of a two-step command: addSpawner stores a handle, and a later call here ties that
// spawner to the object in the unified handle register. The checks run from the stored handle to
// the target object, so the message names the earliest step that failed.
void attachAddedSpawner(const MiscFrame &f)
{
    // Copied and cleared before the checks, so a failed attach uses the handle up as well. A
    // second attach without a new add ends at the "must first add" error.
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
    // A missing game gives no resolver and ends in the same error as a spawner that has gone. Past
    // this test f.game is known to be set, which the last call of the function relies on.
    const UnifiedHandleResolver *resolver = f.game ? f.game->getHandleResolverOrNull() : nullptr;
    if (resolver == nullptr || !resolver->doesObjectExist(spawner))
    {
        f.error(head + "particle spawner no-longer exists.");
        return;
    }
    // A particle spawner is refused as the target, which also rules out attaching the spawner to
    // itself.
    const UnifiedHandle object = f.gsd->unifiedHandle;
    if (!isValidUnifiedHandle(object) || isUnifiedHandleParticleSpawner(object))
    {
        f.error(head + "invalid unified handle or handle points to a particle spawner.");
        return;
    }
    if (!resolver->doesObjectExist(object))
    {
        f.error(head + "object with given unified handle does not exist.");
        return;
    }
    f.game->getParticleSpawnerManager()->attachSpawnerToObject(spawner, object);
}

// A part type by its text: five characters or more through the name hash,
// shorter ones as the id's own bytes.
PartType *partTypeOf(const char *text)
{
    int id = 0;
    // The text must not be null, because strlen reads it at once. The commands that end up here
    // test stringData beforehand.
    const size_t length = std::strlen(text);
    if (length >= 5)
        id = partTypeIdFromString(text);
    else
    {
        // At most four characters reach this branch, so they fit, and the zero fill pads shorter
        // texts. The shifts put the first character in the lowest byte whatever the machine's byte
        // order: "Weap" (hex 57 65 61 70) becomes 0x70616557 and "AB" becomes 0x00004241.
        unsigned char bytes[4] = {};
        std::memcpy(bytes, text, length);
        id = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }
    return getPartTypeById(id);
}

// A weapon type by its text; null after the command's error.
Weapon *weaponOf(const MiscFrame &f, const char *text, const std::string &head)
{
    PartType *type = partTypeOf(text);
    if (type == nullptr)
    {
        f.error(head + "reference to unloaded part type.");
        return nullptr;
    }
    // Descent from the part type "Weap" is tested by id, so a loaded type of another kind gets its
    // own message instead of just a null from the cast below.
    if (!type->isInheritedFrom(partTypeIdFromString("Weap")))
    {
        f.error(head + "attempt to use non-weapon part type.");
        return nullptr;
    }
    return dynamic_cast<Weapon *>(type);
}

// One instance of the type's model made and dropped: the model stays
// loaded in the game's model storage for the parts made later.
void preloadPartTypeModel(const MiscFrame &f)
{
    // Unknown types and types without a model are reported as script mistakes, while a missing
    // game is passed over silently. The model name is tested before it goes to the storage.
    const PartType *type = partTypeOf(f.stringData);
    if (type == nullptr)
        f.error(prefix + "preloadPartTypeModel reference to unloaded part type.");
    else if (type->getModelName() == nullptr)
        f.error(prefix + "preloadPartTypeModel part type has no model.");
    else if (f.game != nullptr)
        delete f.game->getModelStorage()->getVisualObjectModel(type->getModelName())->getNewObjectInstance();
}

// The position register held inside the map, and the value register as a
// heading in degrees (0 towards negative z, 90 towards negative x).
void launchOf(const MiscFrame &f, Vector3 &point, Vector3 &direction)
{
    // Works on the caller's copy, so the clamp leaves the position register as the script set it.
    // Only x and z are clamped; the height stays as given.
    point = f.gsd->position;
    if (f.game != nullptr && f.game->getGameMap() != nullptr)
        f.game->getGameMap()->clampToInnerBounds(point.x, point.z);
    // The factor is pi / 180. The direction has length one and no vertical part: apart from
    // rounding, 0 gives (0, 0, -1), 90 gives (-1, 0, 0) and 180 gives (0, 0, 1).
    const float r = float(f.valueRegister()) * 0.017453292f;
    direction = Vector3(-std::sin(r), 0.0f, -std::cos(r));
}

// The engine terrain's render features the scripts switch.
constexpr int skyModelFeature = 26;
constexpr int reflectionFeature = 29;

// The feature number goes to the engine unchanged, so the constants above must agree with the
// engine's own numbering. If the interface, its terrain or the engine terrain is absent, the
// switch is dropped without a message.
void setTerrainFeature(const MiscFrame &f, int feature, bool on)
{
    ui::GameUI *gameUI = f.ui();
    Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (terrain != nullptr && terrain->getEngineTerrain() != nullptr)
        terrain->getEngineTerrain()->setRenderOption(feature, on);
}

// Scrolling of every model object's material whose name holds the text.
void setMaterialScrolling(IVrell3D_Scene *scene, const char *text, bool on)
{
    // An absent model, object, mesh, material or name is skipped and the walk goes on. The name
    // test is a case-sensitive substring match: "water" finds "river_water_01" but not "Water".
    // The scene itself must not be null, which the caller checks.
    for (int m = 0; m < scene->getModelCount(); ++m)
    {
        IVrell3D_Model *model = scene->getModel(m);
        for (int o = 0; model != nullptr && o < model->getObjectCount(); ++o)
        {
            IVrell3D_Object *object = model->getObject(o);
            IVrell3D_Mesh *mesh = object != nullptr ? object->getMesh() : nullptr;
            IVrell3D_Material *material = mesh != nullptr ? mesh->getMaterial() : nullptr;
            if (material != nullptr && material->getName() != nullptr &&
                std::strstr(material->getName(), text) != nullptr)
                material->setScrolling(on);
        }
    }
}

GridOcclusionCuller *occlusionCuller(const MiscFrame &f)
{
    return f.ui() != nullptr ? f.ui()->getOcclusionCuller() : nullptr;
}

void occlusionFile(const MiscFrame &f)
{
    if (f.stringData == nullptr)
    {
        f.error(prefix + f.name() + ", grid occlusion filename parameter expected.");
        return;
    }
    // The culler hangs on the interface, so a missing interface and an interface without a culler
    // end in the same error.
    GridOcclusionCuller *culler = occlusionCuller(f);
    if (culler == nullptr)
    {
        f.error(prefix + f.name() + ", no grid occlusion culler available (called at menus?).");
        return;
    }
    // 1504 saves, and 1505, the other command routed here, loads. A failed transfer is only a
    // warning, whereas a missing file name or culler is an error.
    const bool done = f.command == 1504 ? culler->save(f.stringData) : culler->load(f.stringData);
    if (!done)
        f.warning(prefix + f.name() + ", could not " + (f.command == 1504 ? "write" : "read") + " \"" +
                  f.stringData + "\".");
}

// Makes one update per call, from where the camera stands at that moment.
void applyOcclusion(const MiscFrame &f)
{
    GridOcclusionCuller *culler = occlusionCuller(f);
    Terrain *terrain = f.ui() != nullptr ? f.ui()->getTerrain() : nullptr;
    if (culler == nullptr || terrain == nullptr)
    {
        f.error(prefix + "applyGridOcclusionCulling, no grid occlusion culler or terrain available (called at "
                         "menus?).");
        return;
    }
    Vector3 camera;
    f.ui()->getCameraPosition(&camera);
    bool outside = false;
    // Only the camera's ground position chooses the area, not its height. Outside the grid the
    // call still returns a mask, and that mask is applied after the warning, so the terrain is
    // updated either way.
    const int mask = culler->getCameraAreaAt(camera.x, camera.z, outside);
    if (outside)
        f.warning(prefix + "applyGridOcclusionCulling, camera outside occlusion culling area (using default area).");
    terrain->updateOcclusionCulling(culler, mask);
}

// Applies the culling of one area chosen by number, wherever the camera is, by building the mask
// that applyOcclusion would otherwise get from the culler.
void previewOcclusion(const MiscFrame &f)
{
    GridOcclusionCuller *culler = occlusionCuller(f);
    if (culler == nullptr)
    {
        f.error(prefix + "previewGridOcclusionCullingByValue, no grid occlusion culler available (called at menus?).");
        return;
    }
    // The area becomes one bit of an int mask, and the range 0 to 29 keeps the shift clear of the
    // sign bit: area 0 gives 1, area 3 gives 8 and area 29 gives 536870912. An uninitialized
    // register is refused whatever number it reads as.
    const int area = f.valueRegister();
    if (!f.value->isInitialized() || area < 0 || area > 29)
    {
        f.error(prefix + "previewGridOcclusionCullingByValue, value out of range.");
        return;
    }
    // Having found a culler, f.ui() cannot be null here, but its terrain still can.
    if (Terrain *terrain = f.ui()->getTerrain())
        terrain->updateOcclusionCulling(culler, 1 << area);
}

// The position register's cell: in the obstacle height grid (four cells per
// height map cell) for the height area, in the obstacle grid otherwise.
void blockArea(const MiscFrame &f)
{
    GameMap *map = f.game != nullptr ? f.game->getGameMap() : nullptr;
    if (map == nullptr)
        return;
    const Vector3 &at = f.gsd->position;
    // The map's second grid axis is the world's z, hence at.z in the Y conversions. Each command
    // must use the conversion of its own grid, since an index of the finer height grid names a
    // different place in the other one.
    if (f.command == 1436)
        map->makeHeightAreaBlocked(map->scaledToObstacleHeightX(at.x), map->scaledToObstacleHeightY(at.z));
    else
        map->makeUnreachableAreaBlocked(map->scaledToObstacleX(at.x), map->scaledToObstacleY(at.z));
}

// Creates a running spawner from the registers: the position, the value as heading and the string
// value as an optional name. Its handle is left for attachAddedSpawner.
void addSpawner(const MiscFrame &f)
{
    if (f.stringData == nullptr)
    {
        f.error(prefix + "AddParticleSpawner parameter missing, weapon name expected.");
        return;
    }
    // Resolved before anything is created, so a bad weapon name leaves no half-built spawner
    // behind and does not touch the stored handle.
    Weapon *weapon = weaponOf(f, f.stringData, prefix + "addParticleSpawner, ");
    if (weapon == nullptr)
        return;
    particle::ParticleSpawnerManager *spawners = f.game ? f.game->getParticleSpawnerManager() : nullptr;
    if (spawners == nullptr)
    {
        f.warning(prefix + "addParticleSpawner, no particle spawners outside a mission (call ignored).");
        return;
    }
    Vector3 point, direction;
    launchOf(f, point, direction);
    // The lookup has to come before setName, or the new spawner could be found as its own
    // duplicate. A duplicate is still created, and spawnerByName then acts on just the one that
    // findSpawnerByName returns. With a null name the spawner stays unnamed.
    const char *name = f.gsd->getStringValue();
    if (name != nullptr && spawners->findSpawnerByName(name) != nullptr)
        f.warning(prefix + "addParticleSpawner, created particle spawner with duplicate name.");
    particle::ParticleSpawner *spawner = spawners->createSpawner();
    if (name != nullptr)
        spawner->setName(name);
    spawner->setPosition(point);
    spawner->setDirection(direction);
    spawner->setWeapon(weapon);
    // Switched on last, once position, direction and weapon are in place.
    spawner->enable();
    // Only the newest handle is kept: after two adds in a row, an attach reaches the second
    // spawner and not the first.
    lastAddedSpawner = spawners->getHandleOfSpawner(spawner);
}

void spawnerByName(const MiscFrame &f)
{
    if (f.stringData == nullptr)
    {
        f.error(prefix + f.name() + " parameter missing.");
        return;
    }
    // Without a game or a manager the lookup gives null, so a call outside a mission reports the
    // same error as an unknown name.
    particle::ParticleSpawnerManager *spawners = f.game ? f.game->getParticleSpawnerManager() : nullptr;
    particle::ParticleSpawner *spawner = spawners ? spawners->findSpawnerByName(f.stringData) : nullptr;
    if (spawner == nullptr)
    {
        f.error(prefix + f.name() + ", no particle spawner with given name found.");
        return;
    }
    if (f.command == 1446)
        spawner->disable();
    else
        spawner->enable();
}

// Fires one shot without creating a lasting spawner. 1448 is the plain form, 1566 also records a
// shooter, and 1592 ties the shot to the object in the unified handle register.
void spawnSingleProjectile(const MiscFrame &f)
{
    const bool attaching = f.command == 1592;
    const std::string head = prefix + f.name() + ", ";
    if (f.stringData == nullptr)
    {
        f.error(attaching ? prefix + "spawnProjectileAttachingToUnifiedHandle, parameter missing."
                          : prefix + f.name() + " parameter missing, weapon name expected.");
        return;
    }
    // The attaching command uses the raw parameter. The other two go through f.text(), and a
    // result of "$" is refused as a null string value before it can be looked up as a part type.
    const char *text = attaching ? f.stringData : f.text();
    if (!attaching && std::strcmp(text, "$") == 0)
    {
        f.error(head + "null string value.");
        return;
    }
    // Stays at none for 1448 and 1566, so run gets no object to attach to. For 1592 the handle
    // must be valid and its object must exist before the weapon is looked at.
    UnifiedHandle attach = UNIFIED_HANDLE_NONE;
    if (attaching)
    {
        attach = f.gsd->unifiedHandle;
        if (!isValidUnifiedHandle(attach))
        {
            f.error(head + "invalid unified handle.");
            return;
        }
        const UnifiedHandleResolver *resolver = f.game ? f.game->getHandleResolverOrNull() : nullptr;
        if (resolver == nullptr || !resolver->doesObjectExist(attach))
        {
            f.error(head + "object with given unified handle does not exist.");
            return;
        }
    }
    // The weapon is looked up before the game test, so a wrong name is reported even when there is
    // no game to fire in.
    Weapon *weapon = weaponOf(f, text, head);
    if (weapon == nullptr || f.game == nullptr)
        return;
    // The launch point and heading come from the registers even when attaching; the object's own
    // position is not read here.
    Vector3 point, direction;
    launchOf(f, point, direction);
    std::unique_ptr<particle::IParticleSpawnerWorld> world = particle::makeGameSpawnerWorld(*f.game);
    Projectile *shot = particle::ParticleSpawner::run(*world, weapon, point, direction, 0.0f, attach);
    // The result can be null, so the shooter is set only on an actual shot.
    if (shot != nullptr && f.command == 1566)
        shot->setShooter(f.gsd->unit);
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
        // intData carries the bit pattern of a float, not a whole number: 0x3F800000 means an
        // angle of 1.0, where a plain conversion would give 1065353216. Copying the bytes reads it
        // without breaking the aliasing rules.
        std::memcpy(&angle, &f.intData, sizeof angle);
        *f.value = GameWorldFold::getInstance()->addFold(f.gsd->position, angle);
        return;
    }
    case 1573:
        *f.value = 0;
        f.warning(prefix + "getWorldFoldNumberAtPosition, no fold exists at given position.");
        return;
    case 1574:
        // Valid numbers start at 1, because 0 is what 1573 answers for no fold. A script that
        // passes that 0 on to a move or an angle change gets the warning; from 1 upwards the call
        // is silent.
        if (f.valueRegister() < 1)
            f.warning(prefix + "moveWorldFoldToPosition, invalid world fold number.");
        return;
    default:
        if (f.valueRegister() < 1)
            f.warning(prefix + "setWorldFoldAngle, invalid world fold number.");
        return;
    }
}

// The game's grab arm: settings, switch, placement and state.
void varnCommand(const MiscFrame &f)
{
    physics::VarnController *varn = f.game != nullptr ? f.game->getVarnController() : nullptr;
    if (varn == nullptr)
    {
        // The query must still write its 0 without a controller, or the script would go on to test
        // whatever the value register held before. The other commands do nothing, and 1590 leaves
        // the position register as it was.
        if (f.command == 1591)
            *f.value = 0;
        return;
    }
    switch (f.command)
    {
    case 1503:
        varn->reloadSettings();
        break;
    case 1508:
    case 1509:
        varn->setEnabled(f.command == 1508);
        break;
    case 1510:
        varn->setToPosition(f.gsd->position);
        break;
    case 1590:
        f.gsd->position = varn->getPosition();
        break;
    // Through processWorldAndVarn only 1591 arrives here. Another number routed to this function
    // without its own case would overwrite the value register with this answer.
    default:
        *f.value = varn->hasObject() ? 1 : 0;
        break;
    }
}

} // namespace

float MiscTimeFactor(const char *text)
{
    // Text without a number parses as 0 and ends at 0.1. The self-comparison is true only for NaN,
    // which would slip past both limits, and sends it to 0.1 too. So "0.05" gives 0.1, "2.5" stays
    // 2.5 and "25" gives 10.
    const float factor = std::strtof(text, nullptr);
    return factor < 0.1f || factor != factor ? 0.1f : factor > 10.0f ? 10.0f : factor;
}

// The result says whether the command number belongs here, not whether the command worked: a
// missing parameter or interface still gives true. A new number needs a case here and, where a
// helper tells its commands apart, a branch there too.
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
        else if (TextureCache *cache = f.ui() != nullptr ? f.ui()->getTextureCache() : nullptr)
            cache->preloadTexture(f.stringData, f.command == 1429);
        return true;
    case 1430:
        if (TextureCache *cache = f.ui() != nullptr ? f.ui()->getTextureCache() : nullptr)
            cache->clearTemporary();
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
        varnCommand(f);
        return true;
    case 1435:
        addSpawner(f);
        return true;
    case 1446:
    case 1447:
        spawnerByName(f);
        return true;
    case 1550:
    case 1551:
        if (particle::ParticleSpawnerManager *spawners = f.game ? f.game->getParticleSpawnerManager() : nullptr)
        {
            // Neither call clears lastAddedSpawner. A handle left over from a deleted spawner is
            // caught later by the existence test in attachAddedSpawner.
            if (f.command == 1550)
                spawners->disableAllSpawners();
            else
                spawners->deleteAllSpawners();
        }
        return true;
    case 1448:
    case 1566:
    case 1592:
        spawnSingleProjectile(f);
        return true;
    case 1479:
    case 1483:
    case 1484:
    case 1511:
        if (f.stringData == nullptr)
            f.warning(std::string("GameScripting::process - ") + f.name() + " parameter missing.");
        else if (AlienSpawner *spawner = alienSpawner(f))
        {
            // Adding a spawn point needs the position register as well as the text; the other
            // three work from the text alone.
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
        // 15 is the lowest accepted value: 14 warns and changes nothing, 15 is passed on. The
        // range is tested before the spawner, so a bad value warns even without a game.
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
        occlusionFile(f);
        return true;
    case 1506:
        applyOcclusion(f);
        return true;
    case 1507:
        previewOcclusion(f);
        return true;
    case 1477:
    case 1478:
        if (f.stringData == nullptr)
            f.warning(std::string("GameScripting::process - ") + f.name() + " parameter missing.");
        else if (ui::GameUI *gameUI = f.ui(); gameUI != nullptr && gameUI->getScene() != nullptr)
            setMaterialScrolling(gameUI->getScene(), f.stringData, f.command == 1477);
        return true;
    case 1593:
    case 1594:
        // One null test serves both commands, and preloadPartTypeModel depends on it because it
        // hands the text straight to partTypeOf.
        if (f.stringData == nullptr)
            f.error(prefix + f.name() + " parameter missing.");
        else if (f.command == 1594)
            Animator::preloadAnimation(f.stringData);
        else
            preloadPartTypeModel(f);
        return true;
    case 1423:
        if (ui::GameUI *gameUI = f.ui(); gameUI != nullptr && f.game->isInCombat())
            gameUI->setEnvironmentLightning(f.gsd->position);
        return true;
    case 1436:
    case 1586:
        blockArea(f);
        return true;
    case 1445:
        restorePartTypeOriginals();
        return true;
    case 1453:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->forceBuildingRoofHide();
        return true;
    case 1454:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->forceBuildingRoofShow();
        return true;
    case 1455:
        if (ui::GameUI *gameUI = f.ui())
            gameUI->endForcedBuildingRoof();
        return true;
    case 1456:
    case 1457:
        setTerrainFeature(f, skyModelFeature, f.command == 1457);
        return true;
    case 1595:
        // With the reflection option off the command is ignored in both directions, so a script
        // cannot turn reflections on against the setting. Otherwise any nonzero parameter switches
        // them on and 0 switches them off.
        if (getOptionBool(OPTION_RENDER_REFLECTION))
            setTerrainFeature(f, reflectionFeature, f.intData != 0);
        return true;
    case 1492:
        if (ProjectileList *projectiles = f.game != nullptr ? f.game->getProjectileList() : nullptr)
            projectiles->deleteAllProjectiles();
        return true;
    case 1493:
    case 1494:
        // Without a combat scene there is no route search to switch.
        if (GameScene *scene = f.game != nullptr ? f.game->getGameScene() : nullptr)
            scene->getPathfind()->setDirectRoutesOnly(f.command == 1493);
        return true;
    case 1502:
        // Needs a scene as well as an engine; if either is absent the command is accepted and
        // nothing happens.
        if (ui::GameUI *gameUI = f.ui(); gameUI != nullptr && gameUI->getScene() != nullptr &&
                                         gameUI->getEngine() != nullptr)
            gameUI->getEngine()->recreateDevice();
        return true;
    default:
        return false;
    }
}

} // namespace game::misc
