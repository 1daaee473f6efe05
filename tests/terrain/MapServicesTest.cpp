// The small map services: occlusion grid, water areas, map layers, fog and
// scene picking.
#include "TerrainTestSupport.h"

#include "terrain/FogManager.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/MapLayerManager.h"
#include "terrain/ScenePicker.h"
#include "terrain/WaterArea.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace game;

// [SECTION] Occlusion grid

TEST(GridOcclusion, AreasVisibilityAndTheCameraOutsideTheGrid)
{
    GridOcclusionCuller culler(64, 32, 8, 4);
    // Nothing loaded: area 0 everywhere, visible from it.
    EXPECT_EQ(culler.getCameraArea(7, 3), 1);
    EXPECT_TRUE(culler.isVisible(7, 3, 1));
    EXPECT_FALSE(culler.isVisible(7, 3, 2));
    culler.setCameraArea(2, 1, 1 << 5);
    culler.addVisibility(2, 1, 1 << 5);
    culler.removeVisibility(2, 1, 1);
    EXPECT_TRUE(culler.isVisible(2, 1, 1 << 5));
    EXPECT_FALSE(culler.isVisible(2, 1, 1));
    // Cell (2, 1) spans x -16..-8, z -8..0.
    bool outside = true;
    EXPECT_EQ(culler.getCameraAreaAt(-12, -4, outside), 1 << 5);
    EXPECT_FALSE(outside);
    // The inner rectangle is one grid cell in from the edge.
    EXPECT_EQ(culler.getCameraAreaAt(-25, -4, outside), 1);
    EXPECT_TRUE(outside);
    EXPECT_FALSE(culler.isInsideInnerBounds(24, 0));
    EXPECT_TRUE(culler.isInsideInnerBounds(23.9f, 7.9f));
    // Cells off the grid read nothing and keep nothing.
    culler.setCameraArea(8, 0, 4);
    EXPECT_EQ(culler.getCameraArea(8, 0), 0);
    EXPECT_FALSE(culler.isVisible(-1, 0, ~0));
}

// The refusal of names outside the game folder, and its line, are ours.
TEST(GridOcclusion, FilesRoundTripAndBadOnesLeaveTheGrid)
{
    LoggedWorkingDir dir;
    GridOcclusionCuller culler(64, 64, 4, 4);
    culler.setCameraArea(1, 2, 8);
    culler.addVisibility(3, 3, 0x40000000);
    ASSERT_TRUE(culler.save("grid.bin"));
    EXPECT_EQ(readWholeFile("grid.bin").size(), 2u * 16 * 4);
    GridOcclusionCuller loaded(64, 64, 4, 4);
    ASSERT_TRUE(loaded.load("grid.bin"));
    EXPECT_EQ(loaded.getCameraArea(1, 2), 8);
    EXPECT_TRUE(loaded.isVisible(3, 3, 0x40000000));

    LogCapture log;
    // A file for a smaller grid fails and changes nothing.
    GridOcclusionCuller bigger(64, 64, 8, 8);
    EXPECT_FALSE(bigger.load("grid.bin"));
    EXPECT_TRUE(log.contains("GridOcclusionCuller::load - Error reading from file: grid.bin", 1));
    EXPECT_EQ(bigger.getCameraArea(1, 2), 1);
    // One for a larger grid loads (the cells are then wrong).
    GridOcclusionCuller smaller(64, 64, 2, 2);
    EXPECT_TRUE(smaller.load("grid.bin"));
    EXPECT_FALSE(loaded.load("missing.bin"));
    EXPECT_TRUE(log.contains("GridOcclusionCuller::load - Could not open file for reading: ", 1));
    // A pipe where the grid should be is refused at once; opening it would wait for a writer.
    ASSERT_EQ(mkfifo("pipe.bin", 0600), 0);
    EXPECT_FALSE(loaded.load("pipe.bin"));
    EXPECT_TRUE(log.contains("GridOcclusionCuller::load - pipe.bin is not a regular file, not read.", 1));
    EXPECT_EQ(loaded.getCameraArea(1, 2), 8);
    // Script names may not leave the game's directory.
    const char *refused[] = {"/tmp/grid.bin", "../grid.bin", "a/../../grid.bin", "a\\..\\grid.bin", "C:grid.bin", ""};
    for (const char *name : refused)
    {
        EXPECT_FALSE(isSafeRelativePath(name)) << name;
        EXPECT_FALSE(culler.save(name)) << name;
        EXPECT_FALSE(loaded.load(name)) << name;
    }
    EXPECT_TRUE(isSafeRelativePath("Missions/a/..grid.bin"));
    EXPECT_EQ(log.count("Refused file name", 1), 12);
}

// [SECTION] Water

namespace
{
struct Decoration final : WaterDecoration
{
    Decoration(float x, float z) : sizeX(x), sizeZ(z) {}
    float getWaterSizeX() const override { return sizeX; }
    float getWaterSizeZ() const override { return sizeZ; }
    void setWaterPosition(const Vector3 &p) override { position = p; }
    void setWaterHeight(float h) override { height = h; }
    float sizeX, sizeZ;
    Vector3 position;
    float height = -1;
};
} // namespace

TEST(WaterAreas, DepthUnderTheFirstAreaThatHoldsThePosition)
{
    WaterAreaManager manager;
    Decoration wide(20, 10), small(4, 4);
    WaterArea *lake = manager.createWater();
    lake->setName("lake");
    lake->setDecoration(&wide);
    lake->setPosition(Vector3(0, 99, 0));
    lake->setHeight(2);
    EXPECT_FLOAT_EQ(wide.height, 2);
    EXPECT_FLOAT_EQ(wide.position.y, 0); // only x and z are taken
    WaterArea *pool = manager.createWater();
    pool->setDecoration(&small);
    pool->setHeight(5);
    WaterArea *bare = manager.createWater();
    bare->setHeight(50);
    manager.updateMaxHeight();
    EXPECT_FLOAT_EQ(manager.getMaxHeight(), 50);

    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(1, 0, 1)), 2);   // the first of two overlapping
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(10, 0, 0)), 0);  // on the edge
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(9, 3, 0)), 0);   // above the water
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(9, -1, 4)), 3);
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(0, 0, 30)), 0); // the bare area holds nothing
    EXPECT_EQ(manager.getWaterByName("lake"), lake);
    EXPECT_EQ(manager.getWaterByName("Lake"), nullptr);

    // Raised without the max height refreshed: not seen above the old one.
    lake->setHeight(80);
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(1, 60, 1)), 0);
    manager.updateMaxHeight();
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(1, 60, 1)), 20);

    // A deleted decoration is forgotten; the area keeps its bounds.
    manager.decorationDeleted(&wide);
    EXPECT_EQ(lake->getDecoration(), nullptr);
    lake->setHeight(3);
    EXPECT_FLOAT_EQ(wide.height, 80);
    EXPECT_FLOAT_EQ(manager.getWaterDepthAt(Vector3(1, 0, 1)), 3);
}

// [SECTION] Map layers

namespace
{
std::string picture(uint8_t red, uint8_t green, uint8_t blue, int redRows = 1024)
{
    std::string bytes(MapLayerImage::bytes, '\0');
    for (size_t i = 0; i < size_t(redRows) * 1024; ++i)
        bytes[3 * i] = char(red), bytes[3 * i + 1] = char(green), bytes[3 * i + 2] = char(blue);
    return bytes;
}
} // namespace

TEST(MapLayers, LayersBecomeSquaresWithAVisitGrid)
{
    MapLayerManager layers(nullptr);
    layers.setMissionPath("Missions/m");
    layers.setLayerStart("yard", 300, 150);
    layers.setLayerEnd("yard", 0, 0);
    layers.update(Vector3(1e9f, 0, 0), 10); // initialises, no visit yet
    const MapLayer *yard = layers.getLayer("yard");
    ASSERT_NE(yard, nullptr);
    EXPECT_FLOAT_EQ(yard->minX, 0);
    EXPECT_FLOAT_EQ(yard->minZ, -75);
    EXPECT_FLOAT_EQ(yard->sideZ, 300);
    EXPECT_FLOAT_EQ(yard->maxZ, 225);
    EXPECT_EQ(yard->visitWidth, 100);
    EXPECT_EQ(yard->visitHeight, 100);
    EXPECT_EQ(yard->beforePath, "Missions/m/map_yard_before.raw");
    const MapLayer *fallback = layers.getLayer("default");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->visitWidth, 0);

    auto count = [&] { return int(std::count(yard->visited.begin(), yard->visited.end(), 1)); };
    // 100 ms gather before a visit; one visit marks a 5 x 5 block without
    // its corners.
    layers.update(Vector3(150, 0, 75), 80);
    EXPECT_EQ(count(), 0);
    layers.update(Vector3(150, 0, 75), 30);
    EXPECT_EQ(count(), 21);
    EXPECT_TRUE(yard->isVisited(50, 50 + 2));
    EXPECT_FALSE(yard->isVisited(52, 52));
    // On the last column only the cells inside the grid.
    layers.update(Vector3(299.5f, 0, 75), 100);
    EXPECT_EQ(count(), 21 + 13);
    // The padded side (z beyond the given end) is not visited.
    layers.update(Vector3(150, 0, 200), 100);
    EXPECT_EQ(count(), 34);

    // Picture positions on the active layer; off it nothing changes.
    LogCapture log;
    layers.setActiveLayer("nowhere");
    EXPECT_TRUE(log.contains("Unable to find map layer nowhere", 1));
    layers.setActiveLayer("yard");
    float u = -1, v = -1, angle = -1;
    layers.getMapPosition(Vector3(75, 0, 0), 1, u, v, angle);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_NEAR(angle, 1 + 3.14159265f, 1e-5f);
    layers.getMapPosition(Vector3(75, 0, 200), 0, u, v, angle);
    EXPECT_FLOAT_EQ(u, 0.25f);
    Vector3 min, max;
    layers.getActiveLayerBounds(min, max);
    EXPECT_FLOAT_EQ(min.z, -75);
    EXPECT_FLOAT_EQ(max.x, 300);
}

TEST(MapLayers, RenderBlendsThePicturesFlippedWithAlphaAA)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    // Before: black. After: red in the picture's top rows only.
    writeWholeFile("m/map_a_before.raw", picture(0, 0, 0));
    writeWholeFile("m/map_a_after.raw", picture(255, 0, 0, 256));
    MapLayerManager layers(nullptr);
    layers.setMissionPath("m/");
    layers.setLayerEnd("a", 30, 30);
    layers.update(Vector3(), 0);
    layers.setActiveLayer("a");
    // Nothing visited: the before picture.
    std::vector<uint32_t> argb = layers.renderPicture(4, 4);
    for (uint32_t texel : argb)
        EXPECT_EQ(texel, 0xAA000000u);
    // All revealed: the after picture, blurred at the edges, upside down.
    layers.revealAll();
    argb = layers.renderPicture(4, 4);
    EXPECT_GT(argb[12] & 0xFF0000, 0u);       // row 3 shows picture row 0
    EXPECT_EQ(argb[0] & 0xFFFFFF, 0u);        // row 0 shows picture row 768
    EXPECT_EQ(argb[12] >> 24, 0xAAu);
    // A picture file that grows and shrinks again between draws: black
    // beyond its end each time.
    writeWholeFile("m/map_a_after.raw", picture(255, 0, 0));
    EXPECT_GT(layers.renderPicture(4, 4)[0] & 0xFF0000, 0u);
    writeWholeFile("m/map_a_after.raw", picture(255, 0, 0, 256).substr(0, 256 * 1024 * 3));
    argb = layers.renderPicture(4, 4);
    EXPECT_GT(argb[12] & 0xFF0000, 0u);
    EXPECT_EQ(argb[0] & 0xFFFFFF, 0u);

    // Without a layer: "default", empty, transparent black.
    MapLayerManager empty(nullptr);
    LogCapture log;
    argb = empty.renderPicture(2, 2);
    EXPECT_TRUE(log.contains("No map layer defined. Trying to use default.", 1));
    EXPECT_EQ(empty.getActiveLayerName(), "default");
    for (uint32_t texel : argb)
        EXPECT_EQ(texel, 0u);
}

// A mission's script makes its layer active at its start, before the
// layers' first update: the map still shows the layer's pictures.
TEST(MapLayers, ALayerMadeActiveBeforeTheFirstUpdateShowsItsPictures)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    writeWholeFile("m/map_a_before.raw", picture(0, 0, 255));
    writeWholeFile("m/map_a_after.raw", picture(255, 0, 0));
    MapLayerManager layers(nullptr);
    layers.setMissionPath("m/");
    layers.setLayerEnd("a", 30, 30);
    layers.setActiveLayer("a");
    for (uint32_t texel : layers.renderPicture(4, 4))
        EXPECT_EQ(texel, 0xAA0000FFu);
}

// [SECTION] Fog

TEST(Fog, SwitchesAtOnceOrMoveTowardsTheNewSetting)
{
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
    IVrell3D_Scene *scene = engine->getScene();
    FogManager fogs;
    FogParameters near;
    near.start = 10, near.end = 100, near.enabled = true, near.red = 1;
    FogParameters far = near;
    far.start = 50, far.blue = 1;
    fogs.addFog("near", near);
    fogs.addFog("far", far);
    fogs.setEngineScene(scene);
    fogs.setInterpolate(true);
    fogs.setFogId("near");
    fogs.update(0, 0.25f);
    bool enabled = false;
    Vrell3D_Color color;
    float start = 0, end = 0;
    scene->getFog(enabled, color, start, end);
    EXPECT_TRUE(enabled);
    EXPECT_FLOAT_EQ(start, 10);
    // 10 -> 50 a quarter of the rest at each 0.25 s: 20, 27.5, ...
    fogs.setFogId("far");
    const float steps[] = {20, 27.5f, 33.125f};
    for (float expected : steps)
    {
        fogs.update(0, 0.25f);
        EXPECT_FLOAT_EQ(fogs.getCurrentStart(), expected);
    }
    EXPECT_FLOAT_EQ(fogs.getCurrentColor(2), 1 - 0.75f * 0.75f * 0.75f);
    fogs.update(0, 1.5f); // a second or more jumps
    EXPECT_FLOAT_EQ(fogs.getCurrentStart(), 50);
    scene->render(false);
    scene->getLastFrameFog(enabled, color, start, end);
    EXPECT_FLOAT_EQ(start, 50);
    EXPECT_FLOAT_EQ(color.b, 1);

    // A camera-relative fog follows the camera height less 40.
    FogParameters relative = near;
    relative.cameraRelative = true;
    fogs.addFog("rel", relative);
    fogs.setInterpolate(false);
    fogs.setFogId("rel");
    fogs.update(100, 0.015f);
    EXPECT_FLOAT_EQ(fogs.getCurrentStart(), 70);
    EXPECT_FLOAT_EQ(fogs.getCurrentEnd(), 160);

    // An unknown id is a disabled fog: the next update turns it off.
    fogs.setFogId("unknown");
    fogs.update(100, 0.015f);
    scene->getFog(enabled, color, start, end);
    EXPECT_FALSE(enabled);
    EXPECT_FLOAT_EQ(end, 1);
    engine->release();
}

// [SECTION] Picking

TEST(Picking, CentreRayTerrainHitsAndTheBias)
{
    // Flat ground at height 0 over 64 x 64 units; the camera 10 up.
    TestTerrain t(8, 8, 64, 64, 10);
    IVrell3D_Camera *camera = t.engine->getScene()->getCamera();
    camera->setPosition(0, 10, -10);
    camera->setTarget(0, 0, 0);
    camera->setUpVector(0, 1, 0);
    ScenePicker picker(t.engine, t.engine->getScene(), t.terrain, 1024, 768);
    Vector3 direction, start;
    picker.getRay(512, 384, direction, start);
    const Vector3 view = Vector3(0, -10, 10).getNormalized();
    EXPECT_NEAR(direction.x, view.x, 1e-4f);
    EXPECT_NEAR(direction.y, view.y, 1e-4f);
    EXPECT_NEAR(direction.z, view.z, 1e-4f);
    EXPECT_NEAR(start.y, 10 + view.y, 1e-4f);
    // Off centre to the right: x grows.
    picker.getRay(900, 384, direction, start);
    EXPECT_GT(direction.x, 0.1f);

    ScenePickResult result;
    picker.pick(512, 384, result, 0, false, 0);
    EXPECT_TRUE(result.hit);
    EXPECT_NEAR(result.position.x, 0, 1e-3f);
    EXPECT_NEAR(result.position.z, 0, 1e-3f);
    EXPECT_NEAR(result.distance, std::sqrt(200.0f) - 1, 1e-3f);
    // Looking up at the sky: nothing within 200 units.
    camera->setTarget(0, 20, -5);
    picker.pick(512, 384, result, 0, true, 0);
    EXPECT_FALSE(result.hit);
    EXPECT_FLOAT_EQ(result.distance, 999999);

    ScenePickResult model, ground;
    model.hit = ground.hit = true;
    const struct
    {
        float model, ground;
        bool modelWins;
    } cases[] = {{10, 8, true}, {10, 7.5f, true}, {10, 6.9f, false}, {10, 20, true}};
    for (const auto &c : cases)
    {
        model.distance = c.model;
        ground.distance = c.ground;
        EXPECT_EQ(&ScenePicker::choose(model, ground) == &model, c.modelWins) << c.ground;
    }
    ScenePickResult miss;
    EXPECT_EQ(&ScenePicker::choose(miss, ground), &ground);
    EXPECT_FLOAT_EQ(ScenePicker::choose(miss, miss).distance, 999999);
}
