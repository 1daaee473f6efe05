// Buildings in the interface: a building made by createBuilding shows its
// model, hides its window markers, joins the roofs the interface hides and
// gets static physics; the roof commands force the roofs; a building that
// goes leaves the roofs.
#include "tests/ui/CombatTestSupport.h"

#include "game/Building.h"
#include "game/GameScene.h"
#include "physics/GamePhysics.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/ModelFile.h"
#include "terrain/BuildingRoofManager.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Checks what creating and deleting a building does to its model, its physics and the interface's
// roof list. The fixture builds a small hut from four boxes, serialises it and stores the bytes
// under the path that the tests pass to createBuilding. The box names matter: the tests expect the
// door without collision, the window marker unrendered and the roof box hidden on command.
// VisualObjectModel gets the test engine as shared state in SetUp and loses it in TearDown, after
// the buildings are gone.
class BuildingsTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        vrell::ModelFile hut;
        hut.materials.push_back({});
        hut.objects.push_back(vrell::makeBoxObject("Walls", Vector3(2, 2, 2), 0));
        hut.objects.push_back(vrell::makeBoxObject("Door_FireThrough", Vector3(1, 2, 0.1f), 0));
        hut.objects.push_back(vrell::makeBoxObject("Front_WindowShootThrough", Vector3(0.5f, 0.5f, 0.1f), 0));
        hut.objects.push_back(vrell::makeBoxObject("BuildingRoof", Vector3(2, 0.1f, 2), 0));
        std::vector<uint8_t> bytes;
        // A fatal failure in SetUp makes googletest skip the test body, while TearDown still runs.
        ASSERT_TRUE(vrell::writeModelFile(hut, bytes));
        engine->files.files["Data/Buildings/hut.v3d"].assign(bytes.begin(), bytes.end());
        VisualObjectModel::setEngine(engine->engine, engine->engine->getScene());
    }
    void TearDown() override
    {
        // The buildings go while the model engine is still set, since their looks were made
        // through it.
        game->deleteAllBuildings();
        VisualObjectModel::setEngine(nullptr, nullptr);
        CombatTest::TearDown();
    }
    // Walks the model's objects and returns the first whose name matches exactly, case included,
    // or nullptr. The tests use the result unchecked, so the name has to be one of the boxes from
    // SetUp.
    static IVrell3D_Object *object(IVrell3D_Model *model, const char *name)
    {
        for (int i = 0; i < model->getObjectCount(); ++i)
            if (std::strcmp(model->getObject(i)->getName(), name) == 0)
                return model->getObject(i);
        return nullptr;
    }
};
} // namespace

TEST_F(BuildingsTest, ShowsJoinsTheRoofsAndLeavesThem)
{
    game::Building *hut =
        game::createBuilding(game.get(), Vector3(3, 0, 4), "Data/Buildings/hut.v3d", game->getGamePhysics());
    ASSERT_NE(hut, nullptr);
    ASSERT_NE(hut->getVisualObject(), nullptr);
    IVrell3D_Model *model = hut->getVisualObject()->getVisualObjectModel();
    EXPECT_EQ(model->getPosition().x, 3.0f);
    EXPECT_EQ(hut->getVisualObject()->getOwnerToken(), game::getBuildingTypeTag());
    EXPECT_TRUE(object(model, "Door_FireThrough")->isNoCollision());
    EXPECT_TRUE(object(model, "Front_WindowShootThrough")->isNoRender());
    EXPECT_TRUE(hut->hasPhysics());
    // The demo-less test data has no "Building" sound material.
    EXPECT_TRUE(log.contains("Building::addPhysics - Failed to solve sound material index for \"Building\" sound "
                             "material name (material definition missing)."));

    game::BuildingRoofManager *roofs = gameUI->getBuildingRoofManager();
    // Compares the whole list, so a second entry for the same model would fail as well.
    ASSERT_EQ(roofs->getBuildingModels(), std::vector<IVrell3D_Model *>{model});
    IVrell3D_Object *roof = object(model, "BuildingRoof");
    gameUI->forceBuildingRoofHide();
    EXPECT_TRUE(roof->isNoRender());
    gameUI->runRoofRound(); // forced: the rounds leave it
    EXPECT_TRUE(roof->isNoRender());
    gameUI->forceBuildingRoofShow();
    EXPECT_FALSE(roof->isNoRender());
    gameUI->endForcedBuildingRoof();
    EXPECT_TRUE(roofs->isRoofHidingEnabled());

    // A missing model: listed, without looks, physics or roofs.
    game::Building *ghost = game::createBuilding(game.get(), Vector3(), "Data/Buildings/none.v3d", nullptr);
    EXPECT_FALSE(ghost->hasPhysics());
    // The ghost counts in the building list, which grows to 2, but not among the roof models,
    // which stay at 1.
    EXPECT_EQ(roofs->getBuildingModels().size(), 1u);
    EXPECT_EQ(game->getBuildingList()->getBuildings().size(), 2u);

    // The pointers hut, model, roof and ghost must not be used past this call. TearDown deletes
    // again, by then on an empty list.
    game->deleteAllBuildings();
    EXPECT_TRUE(roofs->getBuildingModels().empty());
    EXPECT_TRUE(game->getBuildingList()->getBuildings().empty());
}

TEST_F(BuildingsTest, TheTerrainsSunLightsThemWhole)
{
    game::SceneFile ground = flatGround();
    // 0.36 + 0.64 = 1, so the direction has unit length and reads back the same whether or not it
    // is normalised on the way.
    ground.sunDirection[0] = 0.6f, ground.sunDirection[1] = -0.8f, ground.sunDirection[2] = 0;
    const std::vector<uint8_t> scene = game::writeSceneFile(ground, 8);
    engine->files.put("m/scene.bin", std::string(scene.begin(), scene.end()));
    const std::vector<uint8_t> objects = game::writeObjectFile(game::ObjectFile(), 22);
    engine->files.put("m/objects.bin", std::string(objects.begin(), objects.end()));
    // The terrain is loaded before the building is made, so the sun is already in place when the
    // building is created.
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_NE(gameUI->getTerrain(), nullptr);
    game::Building *hut = game::createBuilding(game.get(), Vector3(3, 0, 4), "Data/Buildings/hut.v3d", nullptr);
    ASSERT_NE(hut->getVisualObject(), nullptr);
    IVrell3D_Model *model = hut->getVisualObject()->getVisualObjectModel();
    Vector3 direction;
    float strength = 0;
    ASSERT_TRUE(model->getSunlight(direction, strength));
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    EXPECT_FLOAT_EQ(direction.y, -0.8f);
    EXPECT_EQ(strength, 1.0f);
    EXPECT_EQ(model->getSunlightFactor(), 1.0f);
}
