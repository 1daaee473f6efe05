/*
 * Builds a building from a model file and ties it into the game's scene grids, roofs, lights and
 * physics, then undoes the roof, light and physics ties when it is destroyed. createBuilding
 * drives the sequence: list entry, visual, position, obstacle, roofs, physics, map notice. Each
 * step relies on the model instance that createVisual leaves in the visual object; without one,
 * the building stays in the list as a bare name and position. The roof and light managers are
 * looked up through the game's UI each time and may be absent. The terrain cut flag is shared by
 * the whole program and read when a building is made.
 */
#include "game/Building.h"

#include "core/Logger.h"
#include "core/Quaternion.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D_Model.h"
#include "sound/SoundMaterialParser.h"
#include "terrain/BuildingRoofManager.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/EngineCookableModel.h"
#include "ui/GameUI.h"
#include "visual/lights/LightColorModifierSet.h"
#include "visual/lights/LightManager.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <cstring>

namespace game
{

namespace
{
bool terrainCut = false;

IVrell3D_Model *engineModelOf(VisualObject *visual)
{
    // The instance's model serves as the key by which roofs and lights know a building, so null
    // here means that there is nothing to register or remove.
    return visual != nullptr ? visual->getVisualObjectModel() : nullptr;
}

BuildingRoofManager *roofsOf(Game *game)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    return gameUI != nullptr ? gameUI->getBuildingRoofManager() : nullptr;
}

LightManager *lightsOf(Game *game)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    return gameUI != nullptr ? gameUI->getLightManager() : nullptr;
}
} // namespace

void setTerrainCut(bool on)
{
    terrainCut = on;
}

bool isTerrainCutEnabled()
{
    return terrainCut;
}

Building::Building(const char *fileName) : fileName(fileName != nullptr ? fileName : "") {}

Building::~Building()
{
    // The roof and light managers were handed this model pointer, so both must drop it before the
    // visual that supplies it is deleted below.
    if (IVrell3D_Model *model = engineModelOf(visual))
    {
        if (BuildingRoofManager *roofs = roofsOf(game))
            roofs->removeBuildingModel(model);
        if (LightManager *lights = lightsOf(game))
            lights->forgetBuildingModel(model);
    }
    deletePhysics();
    delete visual;
}

void Building::createVisual(Game *owner)
{
    // Kept because the destructor needs the game to find the managers again; it stays null if this
    // method was never called, and the lookups then give null.
    game = owner;
    VisualObjectModelStorage *storage = owner != nullptr ? owner->getModelStorage() : nullptr;
    VisualObjectModel *source = storage != nullptr ? storage->getVisualObjectModel(fileName.c_str()) : nullptr;
    visual = source != nullptr ? source->getNewObjectInstance() : nullptr;
    // A model that could not be read (an instance without objects) leaves
    // the building without looks, footprint, physics or roofs.
    if (visual != nullptr && visual->getVisualObjectModel()->getObjectCount() == 0)
    {
        delete visual;
        visual = nullptr;
    }
    if (visual == nullptr)
    {
        Logger::getInstance()->warning("Building::createVisual - Could not load building model: " + fileName);
        return;
    }
    // From here on the visual has a model with at least one object, which the rest of the class
    // takes for granted whenever visual is set.
    visual->setInScene(true);
    visual->setOwner(getBuildingTypeTag(), this);
    IVrell3D_Model *model = visual->getVisualObjectModel();
    // Fire passes through these parts, so rays and probes ignore them.
    for (int i = 0; model != nullptr && i < model->getObjectCount(); ++i)
        if (IVrell3D_Object *object = model->getObject(i); std::strstr(object->getName(), "FireThrough") != nullptr)
            object->setNoCollision(true);
    // The terrain's sun lights the building as it lights the ground.
    ui::GameUI *gameUI = owner != nullptr ? owner->getGameUI() : nullptr;
    // Sunlight is set only when a terrain exists at this moment; a building made before the
    // terrain keeps the model's own lighting.
    if (const Terrain *terrain = gameUI != nullptr ? gameUI->getTerrain() : nullptr; terrain != nullptr && model)
    {
        const float *sun = terrain->getSunlightDirection();
        model->setSunlight(Vector3(sun[0], sun[1], sun[2]), 1.0f);
        model->setSunlightFactor(1.0f);
    }
    if (LightManager *lights = lightsOf(owner))
        lights->getLightColorModifiers().collectLightsFromModel(model);
}

void Building::setPosition(const Vector3 &value)
{
    // Stored even without a visual. addPhysics passes this value on when it creates the physics
    // object, so the position has to be set first.
    position = value;
    if (visual != nullptr)
        visual->setPosition(value);
}

void Building::addPhysics(physics::GamePhysics *physics)
{
    if (visual == nullptr || physics == nullptr)
        return;
    // A second call replaces the earlier physics instead of adding another object.
    deletePhysics();
    cookable = std::make_unique<EngineCookableModel>(visual->getVisualObjectModel());
    // The physics object gets a bare pointer to the cookable, which this class goes on owning and
    // must keep alive as long as the object.
    physicsObject = std::make_shared<physics::StaticPhysicsObject>(physics, fileName, cookable.get(), position,
                                                                   Quaternion(0, 0, 0, 1), 0);
    const sfx::SoundMaterialParser materials;
    const int material = materials.getMaterialIndexByName("Building");
    // Index 0 counts as not found. The object still receives it, so a missing material costs a
    // warning and not the physics.
    if (material == 0)
        Logger::getInstance()->warning("Building::addPhysics - Failed to solve sound material index for \"Building\" "
                                       "sound material name (material definition missing).");
    physicsObject->setSoundMaterial(material);
}

void Building::deletePhysics()
{
    // Reverse order of creation: the object goes before the cookable it was given. Calling this
    // with no physics present does nothing.
    physicsObject.reset();
    cookable.reset();
}

void BuildingList::remove(Building *building)
{
    // Drops every entry equal to the pointer and keeps the others in order. The building itself is
    // not deleted, and an unknown pointer changes nothing.
    buildings.erase(std::remove(buildings.begin(), buildings.end(), building), buildings.end());
}

Building *createBuilding(Game *game, const Vector3 &position, const char *fileName, physics::GamePhysics *physics)
{
    // Checked before the allocation, so a null result means that no building was made.
    if (game == nullptr || game->getBuildingList() == nullptr)
        return nullptr;
    auto *building = new Building(fileName);
    // Listed before the model is loaded, so a building whose model fails is still in the list and
    // is still returned to the caller.
    game->getBuildingList()->add(building);
    building->createVisual(game);
    building->setPosition(position);
    IVrell3D_Model *model = engineModelOf(building->getVisualObject());
    // The model stands where the building does before its map is probed.
    if (model != nullptr)
        building->getVisualObject()->prepareForRender(1.0f);
    // The flag's value at this call decides the marking; switching it later does not alter
    // buildings already added.
    if (GameScene *scene = game->getGameScene(); scene != nullptr && model != nullptr)
        scene->addBuildingObstacle({building->getFileName(), model, position}, terrainCut);
    if (model != nullptr)
    {
        if (BuildingRoofManager *roofs = roofsOf(game))
            roofs->addBuildingModel(model);
        building->addPhysics(physics);
    }
    // Comes after the obstacle and roofs are in place, and is sent even when the model could not
    // be loaded.
    if (GameMap *map = game->getGameMap())
        map->notifyEngineTerrain();
    return building;
}

} // namespace game
