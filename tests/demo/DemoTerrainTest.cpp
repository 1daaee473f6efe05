// The demo's first mission as the terrain tool made it: it loads without an
// error line, its crates, rocks, barrels and walls stand on its ground, and
// drawn from above by the OpenGL renderer its ground and crates show.
#include "../core/LogCapture.h"
#include "../core/TestHelpers.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "core/ZipPackage.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/TerrainData.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Relative on purpose: SetUp checks it below the source tree's demo folder, and the tests hand it
// to createTerrain while the current directory is the temporary copy.
constexpr const char *mission = "Data/Missions/m01_crossing";

// Each test runs with a fresh temporary directory as its current one, holding a copy of the demo's
// Data. The file packages are added once for the whole process, while options, configs and the
// directory cache are reset around each test.
class DemoTerrain : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The fixture is built anew for each test but the package manager is one for the process,
        // so the flag is static; a plain member would add both packages again every time.
        static bool added = false;
        const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
        if (!added)
        {
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
            // The textures, packed as the game ships them.
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::ZipPackage>((demo / "data1.nqz").string()), 1);
        }
        // Set before the assertion below, which leaves SetUp when it fails; the next test then
        // still doesn't add the packages twice.
        added = true;
        ASSERT_TRUE(fs::exists(demo / mission / "scene.bin")) << "build the varn_demo_data target";
        old = fs::current_path();
        fs::current_path(dir.path());
        fs::copy(demo / "Data", dir.path() / "Data", fs::copy_options::recursive);
        // Cleared only after the directory has changed and the copy is complete, so that nothing
        // cached earlier stands for the new files.
        norquell::filesystem::DirectoryCache::getInstance().clear();
        game::GameOptionManager::getInstance()->load();
        // Last, so that lines logged by the set-up don't count in a test's check for errors.
        log.clear();
    }
    void TearDown() override
    {
        // The singletons outlive the fixture; dropping them makes the next test load its options
        // from its own copy. The old directory is restored here because dir is destroyed only
        // after TearDown.
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
        fs::current_path(old);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }

    TempDir dir;
    fs::path old;
    LogCapture log;
};

} // namespace

TEST_F(DemoTerrain, LoadsWithObjectsOnTheGround)
{
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(), nullptr);
    {
        // The inner block destroys the terrain, then the creator and the map, before the engine
        // they were made with is released.
        game::GameMap map;
        game::TerrainCreator creator(engine, engine->getScene());
        std::unique_ptr<game::Terrain> terrain = creator.createTerrain(&map, nullptr, nullptr, mission);
        ASSERT_TRUE(terrain->hasGround());
        EXPECT_EQ(log.count("", 1), 0) << "an ERROR line, see log.txt of the test";
        const game::TerrainData &data = terrain->getData();
        // Asserted, not expected, because the models are picked by index from here on.
        ASSERT_EQ(data.models.size(), 6u); // crates, rocks, barrels, walls, the fence, the tall crate
        EXPECT_TRUE(data.models[0].info.loaded);
        EXPECT_EQ(data.models[0].info.physicsType, 2);
        EXPECT_GE(data.models[0].instances.size(), 4u);
        EXPECT_EQ(terrain->getEngineTerrain()->getBlockCount(), 16);
        for (const game::TerrainObjectInstance &crate : data.models[0].instances)
            EXPECT_NEAR(crate.height - map.getScaledHeightAt(crate.x, crate.z), 0, 0.05f) << crate.x << " " << crate.z;
        // A ray down onto the first crate meets its top, then the ground; the
        // scene names the crate by model and instance.
        const game::TerrainObjectInstance &crate = data.models[0].instances[0];
        // The ray starts 5 above the crate's base, which rests on the ground, so the ground is met
        // at 5.0. The crate's top is met at 3.8, which makes the crate 1.2 high.
        const Vector3 above(crate.x, crate.height + 5, crate.z), down(0, -1, 0);
        Vrell3D_TerrainTrace trace;
        terrain->getEngineTerrain()->traceRay(above, down, 20, trace);
        ASSERT_EQ(trace.objectHits, 1);
        EXPECT_NEAR(trace.objects[0].distance, 3.8f, 0.05f);
        EXPECT_TRUE(trace.groundHit);
        EXPECT_NEAR(trace.groundDistance, 5.0f, 0.05f);
        Vrell3D_RayHit hit;
        ASSERT_TRUE(engine->getScene()->rayTest(above, down, 20, hit));
        EXPECT_EQ(hit.terrainModel, 0);
        EXPECT_EQ(hit.terrainInstance, 0);
    }
    engine->release();
}

// The fence west of the start lets a shot at gun height through to the tall
// crate behind it, which two shots' worth of pellets break into nothing.
TEST_F(DemoTerrain, ShotsPassTheFenceToTheCrateThatBreaks)
{
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(), nullptr);
    {
        game::GameMap map;
        game::TerrainCreator creator(engine, engine->getScene());
        std::unique_ptr<game::Terrain> terrain = creator.createTerrain(&map, nullptr, nullptr, mission);
        ASSERT_TRUE(terrain->hasGround());
        const game::TerrainData &data = terrain->getData();
        ASSERT_EQ(data.models.size(), 6u);
        ASSERT_EQ(data.models[5].instances.size(), 1u);
        const game::TerrainObjectInstance &fence = data.models[4].instances[0];
        const game::TerrainObjectInstance &crate = data.models[5].instances[0];
        // The ray starts 4 before the fence in z, at the fence's x, and runs towards +z with a
        // reach of 10, so it has to cross the fence to meet the crate.
        const Vector3 gun(fence.x, crate.groundHeight + 1.7f, fence.z - 4), north(0, 0, 1);
        Vrell3D_TerrainTrace trace;
        terrain->getEngineTerrain()->traceRay(gun, north, 10, trace);
        ASSERT_EQ(trace.objectHits, 1) << "the fence stops the shot";
        const Vector3 hit = gun + north * trace.objects[0].distance;
        // One hit alone could be the fence. The hit lying half a unit before the crate's centre,
        // on its near face, shows that it is the crate.
        EXPECT_NEAR(hit.z, crate.z - 0.5f, 0.05f);
        std::vector<game::TerrainObjectObstacleInfo> obstacles;
        std::vector<game::TerrainObjectExplosionEvent> events;
        // Stops at the first pellet that reports an obstacle, so the counts below belong to a
        // single break; eight pellets without one fail the test.
        for (int pellet = 0; pellet < 8 && obstacles.empty(); ++pellet)
            terrain->breakObjects(hit, north, 0.4f, obstacles, events, 4, true, false);
        ASSERT_EQ(obstacles.size(), 1u) << "the crate did not break";
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].explosionEffect, "smoke_puff");
        // The same ray again: with the crate broken nothing is left to hit, the fence included.
        terrain->getEngineTerrain()->traceRay(gun, north, 10, trace);
        EXPECT_EQ(trace.objectHits, 0);
    }
    engine->release();
}

// Drawn from above the crossing: the middle of the picture is grass, and
// the pixel over each crate is the crate's grey, not the ground.
TEST_F(DemoTerrain, GroundAndCratesShow)
{
    // Set before the engine is created and removed at the end, as the environment is shared by all
    // tests of the process.
    setenv("VARN_RENDERER", "gl", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(), nullptr);
    ASSERT_TRUE(engine->createWindowedRenderer(320, 240, false)) << engine->getErrorString();
    {
        game::GameMap map;
        game::TerrainCreator creator(engine, engine->getScene());
        std::unique_ptr<game::Terrain> terrain = creator.createTerrain(&map, nullptr, nullptr, mission);
        ASSERT_TRUE(terrain->hasGround());
        IVrell3D_Camera *camera = engine->getScene()->getCamera();
        camera->setRange(400);
        camera->setPosition(2, 28, -14);
        // From 28 up and 14 back the view slopes down at about 63 degrees, so crates show a side
        // as well as their top.
        camera->setTarget(2, 0, 0);
        engine->getScene()->render(true);
        ASSERT_TRUE(engine->saveScreenshot("view.png"));
        int w = 0, h = 0, channels = 0;
        // The last argument forces three bytes a pixel whatever the file holds, which the offsets
        // in the lambda below rely on.
        unsigned char *pixels = stbi_load("view.png", &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr);
        const auto pixel = [&](float fx, float fy) -> const unsigned char *
        {
            // The coordinates are fractions of the picture. A value of exactly 1 would give column
            // 320 of a picture 320 wide, so it is clamped to 319.
            const int x = std::clamp(int(fx * float(w)), 0, w - 1), y = std::clamp(int(fy * float(h)), 0, h - 1);
            return pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
        };
        // Grass under the camera's target.
        float sx = 0, sy = 0;
        ASSERT_TRUE(camera->projectPoint(-3, map.getScaledHeightAt(-3, 8), 8, sx, sy));
        const unsigned char *grass = pixel(sx, sy);
        EXPECT_GT(grass[1], grass[0]) << "ground at " << sx << " " << sy;
        EXPECT_GT(grass[1], grass[2]);
        int shown = 0, inView = 0;
        for (const game::TerrainObjectInstance &crate : terrain->getData().models[0].instances)
        {
            // 0.6 is half the crate's height of 1.2, so the point projected is the crate's middle.
            // Crates outside the picture are skipped, since the clamp would otherwise read an edge
            // pixel for them.
            if (!camera->projectPoint(crate.x, crate.height + 0.6f, crate.z, sx, sy) || sx < 0 || sx > 1 || sy < 0 ||
                sy > 1)
                continue;
            ++inView;
            const unsigned char *p = pixel(sx, sy);
            // Grey means neighbouring channels less than 30 apart and red above 90: 120, 110, 100
            // passes, while a green 60, 100, 40 fails on its first difference of 40.
            const bool grey = std::abs(p[0] - p[1]) < 30 && std::abs(p[1] - p[2]) < 30 && p[0] > 90;
            shown += grey;
        }
        // Without this minimum the comparison below would also hold with no crate in view, as 0
        // equals 0.
        EXPECT_GE(inView, 3);
        EXPECT_EQ(shown, inView);
        stbi_image_free(pixels);
    }
    engine->release();
    unsetenv("VARN_RENDERER");
}
