// The game's side of visual effects: what an effect needs of the running
// game when it starts (physics, lights, the camera, the decal placement of
// the combat's scene), and effects letting go of units that leave.
#include "game/Game.h"

#include "core/LinkedList.h"
#include "game/GameLightEffectHost.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "visual/lights/LightColorModifierSet.h"
#include "terrain/ColorMap.h"
#include "terrain/Terrain.h"
#include "visual/effects/Decoration.h"
#include "visual/lights/LightEffect.h"
#include "visual/lights/LightManager.h"
#include "physics/GamePhysics.h"
#include "terrain/GameMap.h"
#include "script/ScriptManager.h"
#include "scripting/GameScripting.h"
#include "ui/GameUI.h"
#include "ui/GeometryHelpers.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/models/VisualObject.h"
#include "control/GameCamera.h"

namespace game
{

// Gives effects, lights and weather their access to the running game. A context gathers the
// subsystems that a new effect may need, and two host classes pass the requests of light and
// environmental effects on to the terrain, the lights, the scripts and the camera. Many of the
// pointers on the way are tested first, so a missing subsystem drops its own part of the work and
// leaves the rest. The context's callbacks hold plain pointers to the map, the scene, the unit
// list and the interface, so they may be called only while those exist.
VisualEffectContext Game::makeVisualEffectContext()
{
    VisualEffectContext context;
    if (gamePhysics)
        context.physicsLibrary = gamePhysics->getPhysicsLib();
    context.gameMap = gameMap.get();
    if (gameUI != nullptr)
    {
        context.dynamicLights = gameUI->getDynamicLightManager();
        context.lightManager = gameUI->getLightManager();
        // The callback gets this pointer back as an untyped owner and casts it to GameUI, so the
        // two fields must be changed together.
        context.shakeOwner = gameUI;
        context.shakeCamera = [](void *owner, int amount, int milliseconds, const Vector3 &position)
        {
            // The camera is looked up at each shake, so an effect that outlives a camera change
            // shakes the current one, and none if there is none.
            if (ui::GameCamera *camera = static_cast<ui::GameUI *>(owner)->getGameCamera())
                camera->shakeNearPosition(amount, milliseconds, position);
        };
    }
    if (gameScene)
    {
        GameMap *map = gameMap.get();
        IVrell3D_Scene *scene = gameScene->getEngineScene();
        // Map and scene are captured as they are now; a context made before a new combat scene
        // keeps pointing at the old one.
        context.placeDecal = [map, scene](const Vector3 &position, const Vector3 &velocity, int positioning,
                                          int positionRandom, Vector3 &at, Quaternion &rotation)
        { return ui::placeDecal(map, scene, position, velocity, positioning, positionRandom, at, rotation); };
        UnitList *units = unitList.get();
        // Walks the whole list, inactive units included, and passes over units without a visual
        // object. The switch sets one value for all and does not restore what each had before.
        context.setUnitCollision = [units](bool on)
        {
            LinkedListIterator it(units->getAllUnits());
            while (it.hasNext())
                if (VisualObject *visual = static_cast<Unit *>(it.next())->getVisualObject())
                    visual->setCollisionCheck(on);
        };
    }
    return context;
}

::VisualEffect *Game::createVisualEffect(int typeId, FollowableObject *followObject, FollowableObject *originObject,
                                       const Vector3 &position, const Vector3 &endPosition, const Vector3 &rotation,
                                       const Vector3 &velocity, int barrel, IVrell3D_Model *spawnModel)
{
    // Without an interface or its effect manager no effect can exist, so callers must be ready for
    // null.
    VisualEffectManager *effects = gameUI != nullptr ? gameUI->getVisualEffectManager() : nullptr;
    if (effects == nullptr)
        return nullptr;
    // The context is built anew for each effect, so it holds the subsystems that exist at this
    // moment.
    return effects->createNewVisualEffect(typeId, followObject, originObject, position, endPosition, rotation,
                                          velocity, makeVisualEffectContext(), barrel, spawnModel);
}

void Game::createDecorationsAndLightEffects()
{
    // These decorations are tied to the water areas, unlike the manager that
    // deleteDecorationsAndLightEffects leaves behind.
    decorationManager = std::make_unique<DecorationManager>(waterAreaManager.get());
    // Slot 0 is the indoor light and slot 1 the outdoor one; the script step of the tick runs them
    // in this order. The host is dereferenced here, so it must be made before.
    for (int outdoor = 0; outdoor < 2; ++outdoor)
        lightEffects[outdoor] = std::make_unique<LightEffect>(*lightEffectHost, outdoor == 1);
}

void Game::deleteDecorationsAndLightEffects()
{
    // Water areas forget the decorations as they go; the manager stays for
    // the scripts between missions.
    decorationManager = std::make_unique<DecorationManager>();
    // The slots stay empty until the next creation, and the tick step passes over empty ones.
    for (std::unique_ptr<LightEffect> &effect : lightEffects)
        effect.reset();
}

int GameLightEffectHost::getGameTick() const
{
    return game.getTickCount();
}

// Draws from the game's own generator, so each call also advances the sequence that its other
// users see.
int GameLightEffectHost::nextRandom()
{
    return game.getGameRandom().nextInt();
}

// Spreads one colour over everything that is lit by it. Indoor colour also reaches the light
// modifiers, the lights' colour map brightness and the decorations; outdoor colour reaches only
// the terrain, the colour map and the units.
void GameLightEffectHost::applyColour(const Vector3 &c, bool outdoor)
{
    ui::GameUI *ui = game.getGameUI();
    Terrain *terrain = ui != nullptr ? ui->getTerrain() : nullptr;
    IVrell3D_Terrain *engineTerrain = terrain != nullptr ? terrain->getEngineTerrain() : nullptr;
    LightManager *lights = ui != nullptr ? ui->getLightManager() : nullptr;
    const Vrell3D_Color colour{c.x, c.y, c.z};
    if (outdoor)
    {
        if (engineTerrain != nullptr)
            engineTerrain->setOutdoorLightmapColor(colour);
        // The outdoor lightmap takes one colour as a whole.
        if (terrain != nullptr)
            terrain->setOutdoorLightmapBrightness(c);
    }
    else
    {
        if (engineTerrain != nullptr)
            engineTerrain->setLightmapColor(colour);
        if (terrain != nullptr)
            terrain->setLightmapBrightness(c);
        if (lights != nullptr)
            lights->getLightColorModifiers().apply(LightColor(c.x, c.y, c.z));
    }
    ColorMap *colorMap = game.getGameMap() != nullptr ? game.getGameMap()->getColorMap() : nullptr;
    // The multiplier is set before the decorations are handed the map further down, so they do not
    // work from the former colour.
    if (colorMap != nullptr)
        colorMap->setMultiplier(outdoor ? ColorMap::Outdoor : ColorMap::Indoor, c);
    if (!outdoor)
    {
        if (lights != nullptr)
            lights->setColormapBrightness(LightColor(c.x, c.y, c.z));
        // The map may be null here when the game has no map; the decorations are called all the
        // same.
        if (game.getDecorationManager() != nullptr)
            game.getDecorationManager()->applyColorMap(colorMap);
    }
    // Units are lit by both kinds of light, so this follows either branch.
    if (ui != nullptr)
        ui->invalidateUnitLighting(true);
}

EnvironmentalEffectHost &Game::getEnvironmentHost()
{
    return *environmentHost;
}

// The first-person unit counts as the viewer only while camera 0 is current and no cinematic runs.
// If there is no such unit the current camera takes over, and without a camera the result is the
// origin.
Vector3 GameEnvironmentHost::getViewerPosition()
{
    ui::GameUI *ui = game.getGameUI();
    if (ui == nullptr)
        return Vector3();
    if (!game.isCinematicScriptRunning() && ui->getCameraNumber() == 0)
        if (Unit *unit = ui->getFirstPersonUnit(0))
            return unit->getPosition();
    ui::GameCamera *camera = ui->getGameCamera();
    return camera != nullptr ? camera->getPosition() : Vector3();
}

::VisualEffect *GameEnvironmentHost::createEffect(int typeId)
{
    // The effect starts at the origin, unmoving and following nothing, so the caller has to place
    // it. It may be null, as createVisualEffect returns it.
    const Vector3 zero;
    return game.createVisualEffect(typeId, nullptr, nullptr, zero, zero, zero, zero);
}

void GameEnvironmentHost::setGlobalInt(const char *name, int value)
{
    // Without scripting the value is dropped, not kept for later.
    if (game.getGameScripting() != nullptr)
        game.getGameScripting()->setGlobalIntVariableValue(name, value);
}

void GameEnvironmentHost::startScript(const char *name)
{
    // A mission without weather has no lightning script: nothing to say.
    if (ScriptManager::getInstance()->getScript(name) != nullptr)
        game.startCustomScriptProcess(name, 0, nullptr);
}

void GameEnvironmentHost::setSunlight(bool enabled, const Vector3 &direction, const Vector3 &colour)
{
    ui::GameUI *ui = game.getGameUI();
    Terrain *terrain = ui != nullptr ? ui->getTerrain() : nullptr;
    IVrell3D_Terrain *engineTerrain = terrain != nullptr ? terrain->getEngineTerrain() : nullptr;
    // The renderer can be missing even when the engine terrain exists, so it has its own test.
    if (engineTerrain != nullptr && engineTerrain->getRenderer() != nullptr)
        engineTerrain->getRenderer()->setSunlight(enabled, direction, colour.x, colour.y, colour.z);
}

void Game::EffectUnitForgetter::onUnitRemoved(Unit &unit)
{
    // Effects follow a unit by pointer, so they must let go of it as it leaves the list, before
    // the pointer goes stale.
    if (game.gameUI != nullptr && game.gameUI->getVisualEffectManager() != nullptr)
        game.gameUI->getVisualEffectManager()->forgetFollowed(&unit);
}

} // namespace game
