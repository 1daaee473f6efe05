// Shadows on the ground drawn by the OpenGL renderer: a plate hung between
// a shadow light and the ground darkens the ground where it hides the light,
// inside the light's rectangle and by the light's fade; a blob shadow
// darkens it round its point; the ground kept between frames follows what
// changes.
#include "../../core/MemoryFileSource.h"
#include "SolidPicture.h"
#include "platform/engine/IVrell3D.h"
#include "tests/support/EngineTestSupport.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int side = 128;

// A grey ground seen from straight above, a 2 x 2 plate hung 2 over it at
// the origin (not yet in the scene), and a shadow light 6 over the ground
// at x 4, so that the plate's shadow falls between x -3.5 and -0.5.
class GroundShadows : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("VARN_RENDERER", "gl", 1);
        vrell::ModelFile file;
        vrell::ModelFileMaterial grey;
        grey.color[0] = grey.color[1] = grey.color[2] = 0.6f;
        file.materials.push_back(grey);
        file.objects.push_back(vrell::makeBoxObject("Plate", Vector3(2, 0.2f, 2), 0));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(vrell::writeModelFile(file, bytes));
        files.files["Data/plate.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        unsetenv("VARN_RENDERER");
        engine->setWindowClassName("VarnVovodTest");
        if (!engine->createWindowedRenderer(side, side, false))
            GTEST_SKIP() << "no OpenGL here: " << engine->getErrorString();
        scene = engine->getScene();
        IVrell3D_Camera *camera = scene->getCamera();
        camera->setPosition(0, 20, 0);
        camera->setTarget(0, 0, 0);
        camera->setUpVector(0, 0, 1);
        terrain = engine->createTerrain(4);
        static const uint16_t flat[16] = {};
        terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
        terrain->build();
        scene->addTerrain(terrain);
        files.files["Data/grey.png"] = solidPng(160, 160, 160);
        files.files["Data/full.png"] = solidPng(255, 255, 255);
        ground = engine->loadTexture("Data/grey.png");
        weights = engine->loadTexture("Data/full.png");
        terrain->setLightmapColor({1, 1, 1});
        const int layer = terrain->addTexture(ground);
        for (int block = 0; block < terrain->getBlockCount(); ++block)
            terrain->addBlendTexture(block, weights, layer, -1);
        plate = engine->createModel();
        ASSERT_TRUE(plate->loadFile("Data/plate.v3d"));
        plate->setPosition(Vector3(0, 2, 0));
        light = terrain->getRenderer()->createShadowLight();
        light->setPosition(Vector3(4, 6, 0));
        light->setDirection(Vector3(0, -1, 0));
        light->setFov(90);
        light->setRange(10);
        light->setShadowRectangle(-10, -10, 10, 10, 6);
        light->setFade(0.2f, 0.2f, 0.2f, 0.8f);
        light->setEnabled(true);
    }
    void TearDown() override
    {
        light.reset();
        if (plate != nullptr)
        {
            scene->removeModel(plate);
            plate->release();
        }
        if (terrain != nullptr)
            terrain->release();
        for (IVrell3D_Texture *texture : {ground, weights})
            if (texture != nullptr)
                texture->release();
        if (engine != nullptr)
            engine->release();
    }

    // The ground's brightness (the sum of its channels) at the world point
    // in the frame rendered now.
    int groundAt(float x, float z)
    {
        scene->render(true);
        float sx = 0, sy = 0;
        EXPECT_TRUE(scene->getCamera()->projectPoint(x, 0, z, sx, sy));
        const std::string path =
            (std::filesystem::temp_directory_path() / ("varn_shadow_" + std::to_string(getpid()) + ".png")).string();
        if (!engine->saveScreenshot(path.c_str()))
            return -1;
        int w = 0, h = 0, channels = 0;
        unsigned char *pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
        std::filesystem::remove(path);
        if (pixels == nullptr)
            return -1;
        const int px = std::clamp(int(sx * float(w)), 0, w - 1), py = std::clamp(int(sy * float(h)), 0, h - 1);
        const unsigned char *p = pixels + (size_t(py) * size_t(w) + size_t(px)) * 3;
        const int sum = p[0] + p[1] + p[2];
        stbi_image_free(pixels);
        return sum;
    }

    MemoryFiles files;
    QuietEngineLogger logger;
    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    IVrell3D_Model *plate = nullptr;
    IVrell3D_Texture *ground = nullptr, *weights = nullptr;
    std::shared_ptr<IVrell3D_Spot> light;
};
} // namespace

// Where the plate hides the light the ground darkens by the fade; beside the
// shadow, and with the plate casting none, the light gone or the shadow
// outside the rectangle, the ground is as it was.
TEST_F(GroundShadows, APlateShadowsTheGroundWhereItHidesTheLight)
{
    const float shadowX = -2.5f, litX = 2.0f;
    const int bare = groundAt(shadowX, 0);
    ASSERT_GT(bare, 60) << "the ground shows";
    ASSERT_EQ(groundAt(litX, 0), bare) << "the ground is even";

    scene->addModel(plate);
    const int shadowed = groundAt(shadowX, 0);
    EXPECT_LT(shadowed, bare * 6 / 10) << "fade 0.2 at factor 0.8 leaves 0.36 of the light";
    EXPECT_GT(shadowed, bare / 5);
    EXPECT_EQ(groundAt(litX, 0), bare) << "beside the shadow";
    EXPECT_EQ(groundAt(shadowX, 3.5f), bare) << "past the plate's far side";

    plate->setNoShadow(true);
    EXPECT_EQ(groundAt(shadowX, 0), bare) << "a model casting no shadow";
    plate->setNoShadow(false);

    light->setShadowRectangle(-1, -10, 10, 10, 6);
    EXPECT_EQ(groundAt(shadowX, 0), bare) << "outside the rectangle (x from 3)";
    light->setShadowRectangle(-10, -10, 10, 10, 6);

    light->setFade(1, 1, 1, 0.8f);
    EXPECT_EQ(groundAt(shadowX, 0), bare) << "a caster faded out entirely";
    light->setFade(0.2f, 0.2f, 0.2f, 0.8f);

    light->setEnabled(false);
    EXPECT_EQ(groundAt(shadowX, 0), bare) << "the light off";
    light->setEnabled(true);
    EXPECT_EQ(groundAt(shadowX, 0), shadowed) << "and on again";

    // A second light on the other side throws the plate's second shadow
    // the other way, each from its own map.
    std::shared_ptr<IVrell3D_Spot> second = terrain->getRenderer()->createShadowLight();
    second->setPosition(Vector3(-4, 6, 0));
    second->setShadowRectangle(-10, -10, 10, 10, 6);
    second->setFade(0.2f, 0.2f, 0.2f, 0.8f);
    second->setEnabled(true);
    EXPECT_EQ(groundAt(shadowX, 0), shadowed);
    EXPECT_EQ(groundAt(-shadowX, 0), shadowed) << "the second light's shadow";
    EXPECT_EQ(groundAt(litX + 3, 0), bare);
}

// Terrain objects throw shadows unless the light leaves objects out; the
// shadow shows in an off-screen tile too.
TEST_F(GroundShadows, TerrainObjectsCastUnlessTheLightLeavesThemOut)
{
    const float shadowX = -2.5f;
    const int bare = groundAt(shadowX, 0);
    const int model = terrain->addModel(plate, nullptr, "", "");
    terrain->addInstance(model, Vector3(0, 2, 0), Quaternion(), {1, 1, 1});
    const int shadowed = groundAt(shadowX, 0);
    EXPECT_LT(shadowed, bare * 6 / 10);
    light->setRenderObjects(false);
    EXPECT_EQ(groundAt(shadowX, 0), bare);
    light->setRenderObjects(true);

    float sx = 0, sy = 0;
    ASSERT_TRUE(scene->getCamera()->projectPoint(shadowX, 0, 0, sx, sy));
    std::vector<unsigned char> tile;
    ASSERT_TRUE(scene->renderTile(side, side, 0, 0, side, side, tile));
    const size_t at = (size_t(sy * side) * side + size_t(sx * side)) * 4;
    ASSERT_LT(at + 2, tile.size());
    EXPECT_LT(tile[at] + tile[at + 1] + tile[at + 2], bare * 6 / 10);
}

// The ground a frame copies from the frame before, as the camera and the
// ground stood, follows what changes: a model that moved off it, a new
// lightmap colour, a camera that moved away.
TEST_F(GroundShadows, TheGroundKeptBetweenFramesFollowsWhatChanges)
{
    light->setEnabled(false);
    const int bare = groundAt(0, 0);
    ASSERT_GT(bare, 60);
    EXPECT_EQ(groundAt(0, 0), bare) << "kept";
    EXPECT_EQ(groundAt(0, 0), bare) << "copied";
    scene->addModel(plate);
    const int covered = groundAt(0, 0);
    EXPECT_NE(covered, bare) << "the plate over the kept ground";
    EXPECT_EQ(groundAt(0, 0), covered);
    scene->removeModel(plate);
    EXPECT_EQ(groundAt(0, 0), bare) << "the plate gone";
    EXPECT_EQ(groundAt(0, 0), bare);
    terrain->setLightmapColor({0.5f, 0.5f, 0.5f});
    EXPECT_LT(groundAt(0, 0), bare * 6 / 10) << "a darker lightmap";
    terrain->setLightmapColor({1, 1, 1});
    EXPECT_EQ(groundAt(0, 0), bare);
    EXPECT_EQ(groundAt(0, 0), bare);
    // From far above the ground is small and the clear colour round it.
    scene->getCamera()->setPosition(0, 300, 0);
    EXPECT_EQ(groundAt(60, 60), 0) << "beyond the ground";
    EXPECT_EQ(groundAt(0, 0), bare);
}

// A blob shadow darkens the ground round its point for the frame it was
// asked for: most at its middle, out to half its width along its own x and
// half its depth along its z, turned with its yaw.
TEST_F(GroundShadows, ABlobShadowDarkensTheGroundForItsFrame)
{
    light->setEnabled(false);
    IVrell3D_TerrainRenderer *renderer = terrain->getRenderer();
    const int bare = groundAt(0, 0);
    const auto blobAt = [&](float yaw, float x, float z)
    {
        renderer->drawTerrainShadow(Vector3(0, 0, 0), yaw, 4, 2, 0.8f);
        EXPECT_EQ(renderer->getTerrainShadowDraws().size(), 1u);
        return groundAt(x, z);
    };
    EXPECT_LT(blobAt(0, 0, 0), bare * 3 / 10) << "0.8 at its middle";
    EXPECT_LT(blobAt(0, 1.2f, 0), bare) << "along its width";
    EXPECT_EQ(blobAt(0, 0, 1.2f), bare) << "past half its depth";
    EXPECT_EQ(blobAt(1.5707964f, 1.2f, 0), bare) << "turned a quarter";
    EXPECT_LT(blobAt(1.5707964f, 0, 1.2f), bare);
    EXPECT_TRUE(renderer->getTerrainShadowDraws().empty()) << "taken by the frame";
    EXPECT_EQ(groundAt(0, 0), bare) << "a frame that asked for none";
    renderer->drawTerrainShadow(Vector3(0, 0, 0), 0, 4, 2, 0);
    renderer->drawTerrainShadow(Vector3(0, 0, 0), 0, 0, 2, 1);
    EXPECT_TRUE(renderer->getTerrainShadowDraws().empty()) << "no strength, no size";
}

// The picture of both kinds of shadow on a wider stage, kept as
// "ground_shadows.png" for the documentation: three figures and three
// crates under a shadow light at the middle, each figure on its blob shadow.
TEST(GroundShadowsPicture, AStageOfFiguresAndCratesUnderAShadowLight)
{
    MemoryFiles files;
    QuietEngineLogger logger;
    files.files["Data/full.png"] = solidPng(255, 255, 255);
    setenv("VARN_RENDERER", "gl", 1);
    std::vector<uint8_t> bytes;
    vrell::ModelFile crate;
    vrell::ModelFileMaterial wood;
    wood.color[0] = 0.75f, wood.color[1] = 0.55f, wood.color[2] = 0.3f;
    crate.materials.push_back(wood);
    crate.objects.push_back(vrell::makeBoxObject("Crate", Vector3(1.2f, 1.2f, 1.2f), 0));
    ASSERT_TRUE(vrell::writeModelFile(crate, bytes));
    files.files["Data/crate.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), bytes));
    files.files["Data/figure.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    // A checked ground, so that the shadows read against it.
    std::vector<unsigned char> checks;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const unsigned char v = (x + y) % 2 ? 150 : 120;
            checks.insert(checks.end(), {static_cast<unsigned char>(v * 0.8f), v, static_cast<unsigned char>(v * 0.6f), 255});
        }
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    unsetenv("VARN_RENDERER");
    engine->setWindowClassName("VarnVovodTest");
    if (!engine->createWindowedRenderer(640, 360, false))
    {
        engine->release();
        GTEST_SKIP() << "no OpenGL here";
    }
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0.3f, 0.35f, 0.45f});
    IVrell3D_Camera *camera = scene->getCamera();
    camera->setPosition(0, 6.5f, -9);
    camera->setTarget(0, 0.5f, 0.5f);
    camera->setUpVector(0, 1, 0);
    camera->setRange(100);
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    static const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    terrain->build();
    terrain->setLightmapColor({1, 1, 1});
    IVrell3D_Texture *weights = engine->loadTexture("Data/full.png");
    IVrell3D_Texture *checked = engine->createTexture(8, 8, 0);
    ASSERT_TRUE(checked->uploadRGBA(checks.data(), 8, 8));
    const int layer = terrain->addTexture(checked);
    for (int block = 0; block < terrain->getBlockCount(); ++block)
        terrain->addBlendTexture(block, weights, layer, -1);
    scene->addTerrain(terrain);
    std::vector<IVrell3D_Model *> models;
    const float crates[3][2] = {{-3, 2}, {2.5f, 3}, {3.5f, -1.5f}};
    const float figures[3][2] = {{-1.5f, -1}, {0.5f, 1}, {-4, -2.5f}};
    for (const auto &at : crates)
    {
        IVrell3D_Model *model = engine->createModel();
        ASSERT_TRUE(model->loadFile("Data/crate.v3d"));
        model->setPosition(Vector3(at[0], 0.6f, at[1]));
        scene->addModel(model);
        models.push_back(model);
    }
    for (const auto &at : figures)
    {
        IVrell3D_Model *model = engine->createModel();
        ASSERT_TRUE(model->loadFile("Data/figure.v3d"));
        model->setPosition(Vector3(at[0], 0, at[1]));
        scene->addModel(model);
        models.push_back(model);
    }
    std::shared_ptr<IVrell3D_Spot> lamp = terrain->getRenderer()->createShadowLight();
    lamp->setPosition(Vector3(0.5f, 6, 0.5f));
    lamp->setDirection(Vector3(0, -1, 0));
    lamp->setShadowRectangle(-8, -8, 8, 8, 6);
    lamp->setFade(0.25f, 0.25f, 0.25f, 0.8f);
    lamp->setEnabled(true);
    for (const auto &at : figures)
        terrain->getRenderer()->drawTerrainShadow(Vector3(at[0], 0, at[1]), 0, 1.6f, 1.2f, 0.6f);
    scene->render(true);
    EXPECT_TRUE(engine->saveScreenshot("ground_shadows.png"));
    lamp.reset();
    for (IVrell3D_Model *model : models)
    {
        scene->removeModel(model);
        model->release();
    }
    terrain->release();
    checked->release();
    weights->release();
    engine->release();
}
