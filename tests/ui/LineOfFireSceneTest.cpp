// The line of fire over a combat scene: a crate on the line answers before a
// unit standing in front of it, while a shot still meets the unit first.
#include "tests/ui/CombatTestSupport.h"

#include "game/GameCombatServices.h"
#include "game/GameProjectileWorld.h"
#include "platform/engine/ModelFile.h"
#include "terrain/GameMap.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <gtest/gtest.h>

namespace
{

std::string bytesOf(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

TEST_F(CombatTest, TheLineOfFireMeetsTheCrateBehindAUnitFirst)
{
    vrell::ModelFile box;
    box.materials.push_back(vrell::ModelFileMaterial());
    box.objects.push_back(vrell::makeBoxObject("Box", Vector3(1, 1, 1), 0));
    std::vector<uint8_t> model;
    ASSERT_TRUE(vrell::writeModelFile(box, model));
    engine->files.put("crate.v3d", bytesOf(model));
    engine->files.put("Data/Models/body.v3d", bytesOf(model));
    game::SceneFile ground = flatGround();
    ground.cameraRange = 30;
    engine->files.put("lof/scene.bin", bytesOf(game::writeSceneFile(ground, 8)));
    // The crate's near face at x 5.5 on the line along x.
    game::ObjectFile objects;
    objects.models.resize(1);
    objects.models[0].fileName = "crate.v3d";
    objects.models[0].instances.resize(1);
    objects.models[0].instances[0].x = 6;
    engine->files.put("lof/objects.bin", bytesOf(game::writeObjectFile(objects, 22)));
    gameUI->loadTerrain(game->getGameMap(), "lof");
    ASSERT_TRUE(game->createCombatScene("lof"));

    VisualObjectModel::setEngine(engine->engine, engine->engine->getScene());
    {
        VisualObjectModel body("Data/Models/body.v3d");
        game::ArmorUnitType type;
        game::ArmorUnit shooter(0), standing(1);
        shooter.setUnitType(&type);
        standing.setUnitType(&type);
        // The unit's near face at x 3.5, two before the crate.
        standing.setVisualObject(body.getNewObjectInstance());
        standing.getVisualObject()->setInScene(true);
        standing.getVisualObject()->setPosition(Vector3(4, 0.5f, 0));
        standing.getVisualObject()->prepareForRender(1);

        game::GameProjectileWorld world(*game);
        game::GameCombatServices services(*game, *game->getProjectileActor(), *game->getProjectileList(), world);
        const float y = game->getGameMap()->getScaledHeightAt(0, 0) + 0.5f;
        const Vector3 eye(0, y, 0), along(1, 0, 0);
        game::Unit *hitUnit = &shooter;
        Vector3 hitPoint;
        ASSERT_TRUE(services.traceLineOfFire(shooter, nullptr, eye, along, 10, hitUnit, hitPoint));
        EXPECT_EQ(hitUnit, nullptr) << "the crate answers, not the unit before it";
        EXPECT_NEAR(hitPoint.x, 5.5f, 0.05f);

        // A shot's own trace keeps meeting the unit.
        const game::IProjectileWorld::RayHit shot = world.rayTrace(eye, along, 10);
        EXPECT_EQ(shot.unit, &standing);
        EXPECT_NEAR(shot.distance, 3.5f, 0.05f);

        delete standing.getVisualObject();
        standing.setVisualObject(nullptr);
    }
    VisualObjectModel::setEngine(nullptr, nullptr);
    game->deleteGameScene();
}
