// Items in the scene: the type's model shown at the item (a weapon scaled
// and offset on its side), hidden while a "disappear" item is disabled,
// swapped by changeItemModel, lit from the map with a floor, and a physics
// body the size of the model.
#include "../core/TestFiles.h"
#include "../support/EngineTestSupport.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Game.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "terrain/GameMap.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string boxFile(float half)
{
    vrell::ModelFile box;
    box.materials.push_back(vrell::ModelFileMaterial());
    box.objects.push_back(vrell::makeBoxObject("Box", Vector3(half, half, half), 0));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(vrell::writeModelFile(box, bytes));
    return std::string(bytes.begin(), bytes.end());
}

class ItemVisuals : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("VARN_RENDERER", "null", 1);
        game::GameOptionManager::getInstance()->load();
        testFiles().files["Data/Missions/missiondefs.txt"] = "firstmission = Data/Missions/none.txt\n";
        testFiles().files["Data/Models/crate.v3d"] = boxFile(0.5f);
        testFiles().files["Data/Models/gun.v3d"] = boxFile(0.2f);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    &engineLog);
        VisualObjectModel::setEngine(engine, engine->getScene());
        game = std::make_unique<game::Game>();
        const std::string types = "item\n{\nname = crate\nmodel = Data/Models/crate.v3d\ndisable_effect = disappear\n"
                                  "physics_enabled = 1\n}\n"
                                  "item\n{\nname = gun\nmodel = Data/Models/gun.v3d\nweapon = 1\nblinking = 1\n}\n"
                                  "item\n{\nname = note\n}\n";
        items()->getItemTypes().loadFromMemory("itemtypes.txt", types.data(), int(types.size()));
    }
    void TearDown() override
    {
        game->cleanup();
        game.reset();
        VisualObjectModel::setEngine(nullptr, nullptr);
        engine->release();
        game::GameOptionManager::cleanInstance();
        unsetenv("VARN_RENDERER");
    }
    game::ItemManager *items() { return game->getItemManager(); }

    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
    std::unique_ptr<game::Game> game;
};
} // namespace

TEST_F(ItemVisuals, ModelsFollowTheItemAndItsState)
{
    game::Item *crate = items()->createNewItem(1, Vector3(2, 0, 3));
    game::Item *gun = items()->createNewItem(2, Vector3(5, 1, 5));
    game::Item *note = items()->createNewItem(3, Vector3());
    ASSERT_NE(crate->getVisual(), nullptr);
    ASSERT_NE(gun->getVisual(), nullptr);
    EXPECT_EQ(note->getVisual(), nullptr);
    EXPECT_TRUE(crate->getVisual()->isInScene());
    EXPECT_TRUE(crate->getVisual()->isVisible());

    crate->setPosition(Vector3(4, 0, 6));
    EXPECT_FLOAT_EQ(crate->getVisual()->getPosition().x, 4.0f);
    // A weapon lies on its side, shifted, and a fifth larger.
    EXPECT_FLOAT_EQ(gun->getVisual()->getPosition().x, 4.7f);
    EXPECT_FLOAT_EQ(gun->getVisual()->getPosition().y, 1.1f);
    EXPECT_FLOAT_EQ(gun->getVisual()->getRotation().z, 90.0f);
    EXPECT_FLOAT_EQ(gun->getVisual()->getVisualObjectModel()->getScale().x, 1.2f);

    // "disappear": hidden while disabled, back when the timer runs out.
    items()->disableItem(crate, 2);
    EXPECT_FALSE(crate->getVisual()->isVisible());
    for (int tick = 1; tick <= 2; ++tick)
        items()->run(tick);
    EXPECT_TRUE(crate->getVisual()->isVisible());

    // A new model in place of the old, at the item; none for an empty name.
    items()->changeItemModel(crate, "Data/Models/gun.v3d");
    ASSERT_NE(crate->getVisual(), nullptr);
    EXPECT_STREQ(crate->getVisual()->getOwnerModel()->getFileName(), "Data/Models/gun.v3d");
    EXPECT_FLOAT_EQ(crate->getVisual()->getPosition().z, 6.0f);
    items()->changeItemModel(crate, "");
    EXPECT_EQ(crate->getVisual(), nullptr);
}

TEST_F(ItemVisuals, LightingHasAFloorAndBlinkingPulses)
{
    // A map without colour data is black everywhere.
    std::vector<uint16_t> heights(64 * 64, 0), floors(256 * 256, 0);
    game->getGameMap()->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
    game::Item *gun = items()->createNewItem(2, Vector3());
    game::Item *crate = items()->createNewItem(1, Vector3());
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_ITEM_MIN_LIGHTING, 40);
    struct Case
    {
        int timeMs;
        float crate, gun;
    } cases[] = {{0, 0.4f, 0.7f}, {550, 0.4f, 0.9f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.timeMs);
        items()->updateItemLighting(game->getGameMap(), c.timeMs);
        float r = 0, g = 0, b = 0;
        crate->getVisual()->getVisualObjectModel()->getSelfIllumination(r, g, b);
        EXPECT_NEAR(r, c.crate, 1e-3f);
        EXPECT_NEAR(b, c.crate, 1e-3f);
        gun->getVisual()->getVisualObjectModel()->getSelfIllumination(r, g, b);
        EXPECT_NEAR(g, c.gun, 1e-3f);
    }
}

// At combat end the items' bodies leave the world before it goes; the items
// stay where they lay until the items go.
TEST_F(ItemVisuals, ItemBodiesGoBeforeThePhysicsWorld)
{
    game::Item *crate = items()->createNewItem(1, Vector3(3, 2, 1));
    items()->createItemPhysics(crate, 1, game->getGamePhysics());
    ASSERT_NE(crate->getPhysicsObject(), nullptr);
    const int pending = game->getGamePhysics()->getPendingCreateCount();
    items()->deleteAllItemPhysics();
    EXPECT_EQ(crate->getPhysicsObject(), nullptr);
    EXPECT_EQ(game->getGamePhysics()->getPendingCreateCount(), pending - 1) << "the body left the physics";
    EXPECT_FLOAT_EQ(crate->getPosition().x, 3.0f);
}

TEST_F(ItemVisuals, PhysicsBodyTakesHalfTheModelsBox)
{
    game::Item *crate = items()->createNewItem(1, Vector3(0, 2, 0));
    items()->createItemPhysics(crate, 1, game->getGamePhysics());
    auto *body = dynamic_cast<physics::BoxPhysicsObject *>(crate->getPhysicsObject());
    ASSERT_NE(body, nullptr);
    // The crate's box is 0.5 across.
    EXPECT_NEAR(body->getSize().x, 0.25f, 1e-4f);
    EXPECT_NEAR(body->getSize().y, 0.25f, 1e-4f);
}
