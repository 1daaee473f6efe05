// World folds under both renderers: what lies beyond a fold is drawn through
// its transform, the frame records show the bent boxes, and the OpenGL
// picture shows the model where the fold put it.
#include "../../core/MemoryFileSource.h"
#include "SolidPicture.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Puts W or E before each line, so that a test checks the severity together with the text.
struct RecordingLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *text) override { lines.push_back(std::string("W ") + text); }
    void error(const char *text) override { lines.push_back(std::string("E ") + text); }
};

Matrix moved(float x, float y, float z)
{
    Matrix m;
    // Elements 12 to 14 hold the translation. The rest stays as the constructor left it, and the
    // tests count on that being the identity: a moved box keeps its size and direction.
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

constexpr int side = 64;

// A 2 x 2 x 2 box seen from straight above, on a black scene.
class WorldFoldsTest : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        setenv("VARN_RENDERER", GetParam(), 1);
        vrell::ModelFile box;
        vrell::ModelFileMaterial white;
        white.color[0] = white.color[1] = white.color[2] = 1.0f;
        box.materials.push_back(white);
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(2, 2, 2), 0));
        ASSERT_TRUE(vrell::writeModelFile(box, files.files["box.v3d"]));
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        unsetenv("VARN_RENDERER");
        // Skipping returns from SetUp at once and the test body does not run, but TearDown does;
        // the model is still null then, hence the checks there.
        if (!engine->createWindowedRenderer(side, side, false))
            GTEST_SKIP() << "no renderer here: " << engine->getErrorString();
        scene = engine->getScene();
        scene->setAmbientColor({0, 0, 0});
        IVrell3D_Camera *camera = scene->getCamera();
        camera->setPosition(0, 40, 0);
        camera->setTarget(0, 0, 0);
        // The view goes straight down the y axis, so an up vector along y would be parallel to it
        // and give no orientation. With z as up, a fold's move along z shows as a move up or down
        // the picture.
        camera->setUpVector(0, 0, 1);
        model = engine->createModel();
        ASSERT_TRUE(model->loadFile("box.v3d"));
        scene->addModel(model);
    }
    void TearDown() override
    {
        // The model is released before the engine that made it.
        if (model != nullptr)
            model->release();
        if (engine != nullptr)
            engine->release();
    }
    bool gl() const { return std::string(GetParam()) == "gl"; }

    // The brightness (sum of the channels) of the last frame at the world
    // point.
    int brightnessAt(float x, float y, float z)
    {
        // The point is projected as it stands, without any fold, so callers pass the place where
        // something should be seen, not where it stood before bending.
        float sx = 0, sy = 0;
        EXPECT_TRUE(scene->getCamera()->projectPoint(x, y, z, sx, sy));
        const std::string path =
            (std::filesystem::temp_directory_path() / ("varn_fold_" + std::to_string(getpid()) + ".png")).string();
        // The sum runs from 0 for black to 765 for white. A failure gives -1, which passes neither
        // the checks for more than 100 nor those for exactly 0.
        if (!engine->saveScreenshot(path.c_str()))
            return -1;
        int w = 0, h = 0, channels = 0;
        unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
        std::filesystem::remove(path);
        if (shot == nullptr)
            return -1;
        // A point on the far edge has the fraction 1, which would be column 64 of 64; the clamp
        // turns it into 63.
        const unsigned char *p = shot + (std::clamp(int(sy * float(h)), 0, h - 1) * w +
                                         std::clamp(int(sx * float(w)), 0, w - 1)) * 3;
        const int sum = p[0] + p[1] + p[2];
        stbi_image_free(shot);
        return sum;
    }

    MemoryFiles files;
    RecordingLogger logger;
    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene = nullptr;
    IVrell3D_Model *model = nullptr;
};
} // namespace

TEST_P(WorldFoldsTest, WhatLiesBeyondAFoldIsDrawnThroughItsTransform)
{
    struct Case
    {
        const char *name;
        float boxX;
        // Each pair is the x of a fold and the transform for what lies beyond it, in the order in
        // which they are added.
        std::vector<std::pair<float, Matrix>> folds;
        Vector3 low, high; // the box as drawn
    };
    // A fold acts on what lies farther from x 0 on its own side. Transforms do not add up: at x 4,
    // past the folds at 2 and 2.5, only the one at 2.5 applies, and its -6 gives z -7 to -5. A box
    // across the fold is recorded with both halves: z -1 to 1 and 5 to 7 make -1 to 7.
    const Case cases[] = {
        {"no fold", 4, {}, {3, -1, -1}, {5, 1, 1}},
        {"beyond a fold", 4, {{2, moved(0, 0, 6)}}, {3, -1, 5}, {5, 1, 7}},
        {"the nearest fold passed decides", 4, {{2.5f, moved(0, 0, -6)}, {2, moved(0, 0, 6)}}, {3, -1, -7}, {5, 1, -5}},
        {"before the fold", 4, {{6, moved(0, 0, 6)}}, {3, -1, -1}, {5, 1, 1}},
        {"a fold on the other side", 4, {{-2, moved(0, 0, 6)}}, {3, -1, -1}, {5, 1, 1}},
        {"beyond a negative fold", -4, {{-2, moved(0, 0, 6)}}, {-5, -1, 5}, {-3, 1, 7}},
        {"across the fold", 2, {{2, moved(0, 0, 6)}}, {1, -1, -1}, {3, 1, 7}},
    };
    for (const Case &c : cases)
    {
        // Folds stay in the scene until they are reset, so those of the previous case must go
        // first.
        scene->resetWorldFolds();
        for (const auto &[x, transform] : c.folds)
            scene->addWorldFold(Vector3(x, 0, 0), transform);
        EXPECT_EQ(scene->getWorldFoldCount(), int(c.folds.size())) << c.name;
        model->setPosition(Vector3(c.boxX, 0, 0));
        scene->render(true);
        ASSERT_EQ(scene->getLastFrameModelDraws().size(), 1u);
        const Vrell3D_ModelDraw &drawn = scene->getLastFrameModelDraws()[0];
        for (const auto &[got, wanted] : {std::pair{drawn.boundsMin, c.low}, std::pair{drawn.boundsMax, c.high}})
        {
            EXPECT_NEAR(got.x, wanted.x, 1e-4f) << c.name;
            EXPECT_NEAR(got.y, wanted.y, 1e-4f) << c.name;
            EXPECT_NEAR(got.z, wanted.z, 1e-4f) << c.name;
        }
        // The null renderer has no picture to read. Across the fold, the middle of the recorded
        // box is z 3, in the gap between the halves at -1 to 1 and 5 to 7, so no box would be seen
        // there.
        if (!gl() || std::string(c.name) == "across the fold")
            continue;
        // The top of the box where it was bent to shows it; where it stood
        // unbent, the scene is black.
        const Vector3 shown((c.low.x + c.high.x) / 2, 1, (c.low.z + c.high.z) / 2);
        EXPECT_GT(brightnessAt(shown.x, shown.y, shown.z), 100) << c.name;
        // When the box was not bent, the place shown is also the place where it stands, and asking
        // for black there would contradict the check above.
        if (shown.z != 0)
        {
            EXPECT_EQ(brightnessAt(c.boxX, 1, 0), 0) << c.name;
        }
    }
    // The view tester looks where a point is shown.
    scene->resetWorldFolds();
    scene->addWorldFold(Vector3(2, 0, 0), moved(0, 0, 100));
    // The fold at 2 moves things 100 along z. The sphere at x 1 lies before it and stays in view,
    // the one at x 4 is carried out of view, and the one at x 4, z -100 is carried to z 0 and into
    // it.
    EXPECT_TRUE(scene->isSphereVisible(Vector3(1, 0, 0), 0.5f));
    EXPECT_FALSE(scene->isSphereVisible(Vector3(4, 0, 0), 0.5f));
    EXPECT_TRUE(scene->isSphereVisible(Vector3(4, 0, -100), 0.5f));
    scene->resetWorldFolds();
    EXPECT_EQ(scene->getWorldFoldCount(), 0);
    // The sign of x tells which side a fold is for, and 0 has none, so the call leaves the count
    // at 0 and only warns.
    scene->addWorldFold(Vector3(0, 0, 0), moved(0, 0, 6));
    EXPECT_EQ(scene->getWorldFoldCount(), 0);
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back(), "W Vrell3D::addWorldFold - A fold at x 0 or not a number is ignored.");
}

// The ground the renderer keeps between frames that stand still is drawn
// anew once the folds change.
class WorldFoldsGroundTest : public WorldFoldsTest
{
};

TEST_P(WorldFoldsGroundTest, TheKeptGroundBendsWhenTheFoldsChange)
{
    // The box would otherwise stand in the picture of the ground. TearDown still releases it.
    scene->removeModel(model);
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    static const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    terrain->build();
    scene->addTerrain(terrain);
    files.files["grey.png"] = solidPng(160, 160, 160);
    files.files["full.png"] = solidPng(255, 255, 255);
    IVrell3D_Texture *ground = engine->loadTexture("grey.png");
    IVrell3D_Texture *weights = engine->loadTexture("full.png");
    terrain->setLightmapColor({1, 1, 1});
    const int layer = terrain->addTexture(ground);
    // Every block gets the grey layer with full weights, so each point of the ground is bright
    // unless it was moved away.
    for (int block = 0; block < terrain->getBlockCount(); ++block)
        terrain->addBlendTexture(block, weights, layer, -1);
    // Three frames without a change let the renderer reach the state in which it reuses its kept
    // ground.
    for (int frame = 0; frame < 3; ++frame)
        scene->render(true);
    EXPECT_GT(brightnessAt(10, 0, 0), 100);
    scene->addWorldFold(Vector3(2, 0, 0), moved(0, 0, 100));
    scene->render(true);
    // Past x 2 the ground has moved 100 along z, farther than its size of 40, so nothing covers x
    // 10 any more. A reused old ground would still be bright here, while x -10 must be untouched.
    EXPECT_EQ(brightnessAt(10, 0, 0), 0);
    EXPECT_GT(brightnessAt(-10, 0, 0), 100);
    terrain->release();
    ground->release();
    weights->release();
}

INSTANTIATE_TEST_SUITE_P(Renderers, WorldFoldsTest, ::testing::Values("gl", "null"));
// The ground test judges by pixels alone, so it runs with OpenGL only; being a suite of its own
// makes that possible. The fold cases above run under both, as they also check the frame records.
INSTANTIATE_TEST_SUITE_P(OpenGL, WorldFoldsGroundTest, ::testing::Values("gl"));
