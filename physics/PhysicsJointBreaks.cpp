/*
 * Shows a broken joint in the running game by placing a stump where a lamp stood and starting two
 * visual effects. Everything is reached through the game at the moment of the break, and without a
 * scene, interface or terrain nothing is made. The stump depends on who owns the object, while the
 * effects need only the position and so also appear for a null object.
 */
#include "physics/PhysicsJointBreaks.h"

#include "core/Quaternion.h"
#include "game/Game.h"
#include "physics/PhysicsContact.h"
#include "terrain/Terrain.h"
#include "ui/GameUI.h"
#include "visual/effects/VisualEffectManager.h"

namespace physics
{

namespace
{
const char *const lampModel = "Data\\Models\\Terrain_objects\\Lamps\\StreetLamp_01\\StreetLamp_01Physic.v3d";
const char *const stumpModel = "Data\\Models\\Terrain_objects\\Lamps\\StreetLamp_01\\Streetlamp_01stump.v3d";
} // namespace

void GameJointBreaks::jointBroken(IPhysicsObject *object, const Vector3 &at)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    game::Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr;
    if (game == nullptr || game->getGameScene() == nullptr || terrain == nullptr)
        return;
    // The model numbers are the loaded terrain's, so they are looked up
    // for each break (breaks are rare).
    if (object != nullptr)
    {
        const ContactOwner owner = resolveContactOwner(game, object);
        const int stump = terrain->getModelIdForFilename(stumpModel);
        // The owner's model is tested against 0 first, since a negative number there could
        // otherwise equal a failed lookup.
        if (owner.terrainModel >= 0 && owner.terrainModel == terrain->getModelIdForFilename(lampModel) && stump >= 0)
            terrain->createTerrainObject(stump, 0, at + Vector3(0, 0.125f, 0), Quaternion(), Vector3());
    }
    VisualEffectManager *effects = gameUI->getVisualEffectManager();
    if (effects == nullptr)
        return;
    const Vector3 place = at + Vector3(0, 0.4f, 0);
    const struct
    {
        const char *name;
        int ticks;
    } made[] = {{"mat_concrete", dustTicks}, {"electric_spark", sparkTicks}};
    for (const auto &effect : made)
    {
        const int id = VisualEffectManager::getVisualEffectIdByName(effect.name);
        // An unknown name skips just its own effect.
        if (id < 0)
            continue;
        effects->createNewManagedVisualEffect(id, effect.ticks, nullptr, nullptr, place, place, Vector3(), Vector3(),
                                              game->makeVisualEffectContext(), 0, nullptr);
    }
}

} // namespace physics
