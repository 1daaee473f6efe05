// Scenes of their own drawn into render targets, under both renderers: the
// scene's frame records, the target's pixels read back, and the target
// shown as a picture's texture.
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
// Warnings and errors are kept with a "W " or "E " before their text, so one list shows both kind
// and order. Debug and info lines are dropped, which lets a test count lines.size() as the number
// of complaints.
struct RecordingLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *text) override { lines.push_back(std::string("W ") + text); }
    void error(const char *text) override { lines.push_back(std::string("E ") + text); }
};

using Rgb = std::vector<int>;

// The parameter is the renderer's name. Googletest builds a new fixture for each test and
// parameter, so files, log and engine start fresh every time.
class RenderTargetTest : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        // Must come before the engine is created, so that the engine starts with the renderer this
        // run is about.
        setenv("VARN_RENDERER", GetParam(), 1);
        files.files["red.png"] = solidPng(255, 0, 0);
        vrell::ModelFile box;
        box.materials.push_back(vrell::ModelFileMaterial());
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(2, 2, 2), 0));
        ASSERT_TRUE(vrell::writeModelFile(box, files.files["box.v3d"]));
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        ASSERT_TRUE(engine->createWindowedRenderer(32, 32, false)) << engine->getErrorString();
        red = engine->createMaterial("red");
        redTexture = engine->loadTexture("red.png");
        red->setBaseTexture(redTexture);
    }
    void TearDown() override
    {
        // The engine goes last, because the material and the texture were made by it.
        red->release();
        redTexture->release();
        engine->release();
        // The environment belongs to the whole process; left set, the name would carry over into
        // later tests.
        unsetenv("VARN_RENDERER");
    }
    // Compared as a std::string, since == on two const char pointers would compare addresses and
    // not letters.
    bool gl() const { return std::string(GetParam()) == "gl"; }

    // The pixel (x, y) of the texture as read back.
    Rgb texel(IVrell3D_Texture *texture, int x, int y)
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;
        // A failed read, or a point past the right or bottom edge, gives an empty Rgb. That equals
        // no three-part colour, so the caller's comparison fails instead of reading outside the
        // buffer. Negative coordinates are not checked; callers must not pass them.
        if (!engine->readTexturePixels(texture, width, height, rgba) || x >= width || y >= height)
            return {};
        // Rows lie one after another, four bytes a pixel: in a 16 wide texture, (8, 4) starts at
        // byte (4 * 16 + 8) * 4 = 288. Alpha is left out of the result.
        const unsigned char *p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb windowPixel(int x, int y)
    {
        // The process id keeps test processes that run side by side from overwriting each other's
        // screenshot.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("varn_target_" + std::to_string(getpid()) + ".png"))
                .string();
        if (!engine->saveScreenshot(path.c_str()))
            return {};
        int w = 0, h = 0, channels = 0;
        // The last argument makes stb_image deliver three channels whatever the file holds, so the
        // step of 3 below is right; channels only receives the file's own count.
        unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
        // Done before the null check, so the file also goes away when it could not be decoded.
        std::filesystem::remove(path);
        if (shot == nullptr)
            return {};
        const unsigned char *p = shot + (y * w + x) * 3;
        // Copied out before the picture's memory is freed.
        Rgb rgb{p[0], p[1], p[2]};
        stbi_image_free(shot);
        return rgb;
    }
    // Rows of the texture holding anything but the colour.
    std::vector<int> rowsOtherThan(IVrell3D_Texture *texture, const Rgb &colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < texture->getHeight(); ++y)
            for (int x = 0; x < texture->getWidth(); ++x)
                if (texel(texture, x, y) != colour)
                {
                    // One differing pixel is enough, so a row is listed once and the list rises
                    // from top to bottom; its back() is the lowest such row. Each texel() call
                    // reads the whole texture back, which is bearable only for targets as small as
                    // these.
                    rows.push_back(y);
                    break;
                }
        return rows;
    }

    MemoryFiles files;
    RecordingLogger logger;
    IVrell3D *engine = nullptr;
    IVrell3D_Material *red = nullptr;
    IVrell3D_Texture *redTexture = nullptr;
};
} // namespace

TEST_P(RenderTargetTest, TargetsAreMadeAtTheSizeAskedAndKeepTheirTexture)
{
    // Number 2 has not been created yet: asking for its texture already gives a usable target, 256
    // wide.
    IVrell3D_Texture *first = engine->getRenderTargetTexture(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 256);
    // The same pointer comes back with a new size, so whoever holds the texture need not fetch it
    // again.
    EXPECT_EQ(engine->createRenderTarget(2, 16, 8), first);
    EXPECT_EQ(first->getWidth(), 16);
    EXPECT_EQ(first->getHeight(), 8);
    struct Case
    {
        // Sides of zero, below zero and too large, then target numbers past either end of the
        // range.
        int number, width, height;
    } refused[] = {{2, 0, 8}, {2, 8, -1}, {2, 4097, 8}, {16, 8, 8}, {-1, 8, 8}};
    for (const Case &c : refused)
        EXPECT_EQ(engine->createRenderTarget(c.number, c.width, c.height), nullptr)
            << c.number << " " << c.width << "x" << c.height;
    EXPECT_EQ(first->getWidth(), 16) << "a refused size leaves the target as it was";
}

TEST_P(RenderTargetTest, ASceneOfItsOwnFillsTheTargetAndLeavesTheWindowAlone)
{
    IVrell3D_Texture *target = engine->createRenderTarget(1, 16, 8);
    ASSERT_NE(target, nullptr);
    IVrell3D_Scene *portrait = engine->createScene();
    portrait->setAmbientColor({0, 0, 1});
    IVrell3D_Model *box = engine->createModel();
    ASSERT_TRUE(box->loadFile("box.v3d"));
    box->setPosition(Vector3(0, 1.5f, 0));
    portrait->addModel(box);
    portrait->getCamera()->setPosition(0, 0, -5);

    // The window's own frame first: the target's drawing must not reach it.
    IVrell3D_Scene *window = engine->getScene();
    window->setAmbientColor({0, 1, 0});
    window->render(true);

    portrait->renderToTarget(target, 0);
    ASSERT_EQ(portrait->getLastFrameModelDraws().size(), 1u);
    EXPECT_EQ(portrait->getLastFrameModelDraws()[0].model, box);
    EXPECT_GT(portrait->getLastFrameModelDraws()[0].triangles, 0);
    EXPECT_EQ(windowPixel(16, 16), (Rgb{0, 255, 0}));
    if (gl())
    {
        // The box stands above the view's centre: the picture's top rows,
        // the texture's first.
        const std::vector<int> rows = rowsOtherThan(target, {0, 0, 255});
        // Checked with ASSERT because back() on an empty vector is undefined. The list rises, so a
        // last row below 4 puts every drawn row in the upper half of the 8.
        ASSERT_FALSE(rows.empty());
        EXPECT_LT(rows.back(), 4) << "the box is drawn in the upper half";
    }
    else
        EXPECT_TRUE(rowsOtherThan(target, {0, 0, 255}).empty())
            << "the null renderer fills the ambient colour";

    // A solid picture over the top half, the box gone.
    portrait->removeModel(box);
    // Covers rows 0 to 3 of 8, so below (15, 3) is the picture's last corner and (8, 4) lies in
    // the first row of bare ambient blue.
    portrait->drawImage(red, 0, 0, 16, 4, 1, 0, 0, 0, 1, 1, false);
    portrait->renderToTarget(target, 0);
    ASSERT_EQ(portrait->getLastFrameDrawCalls().size(), 1u);
    EXPECT_EQ(portrait->getLastFrameDrawCalls()[0].name, "red");
    EXPECT_EQ(portrait->getLastFrameDrawCalls()[0].width, 16.0f);
    // The records describe the last frame alone; the box drawn in the frame before is gone from
    // them.
    EXPECT_TRUE(portrait->getLastFrameModelDraws().empty());
    if (gl())
    {
        EXPECT_EQ(texel(target, 0, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(texel(target, 15, 3), (Rgb{255, 0, 0}));
        EXPECT_EQ(texel(target, 8, 4), (Rgb{0, 0, 255}));
        EXPECT_EQ(texel(target, 15, 7), (Rgb{0, 0, 255}));
    }

    // The target as a picture's texture in the window, the right way up.
    IVrell3D_Material *shown = engine->createMaterial("portrait");
    // Set once only: the later redraw of the target shows in the window through this same
    // material.
    shown->setBaseTexture(target);
    shown->setBlendMode(0);
    window->drawImage(shown, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    window->render(true);
    if (gl())
    {
        // The 16 x 8 target is stretched over 32 x 32, so window row 4 shows target row 1 (red)
        // and row 28 shows row 7 (blue). Were the picture upside down, the two colours would
        // change places.
        EXPECT_EQ(windowPixel(16, 4), (Rgb{255, 0, 0}));
        EXPECT_EQ(windowPixel(16, 28), (Rgb{0, 0, 255}));
    }
    else
        EXPECT_EQ(windowPixel(16, 16), (Rgb{0, 255, 0}));

    // Drawn again with a new picture, the window shows the new one.
    portrait->drawImage(red, 0, 0, 16, 8, 1, 0, 0, 0, 1, 1, false);
    portrait->renderToTarget(target, 0);
    window->drawImage(shown, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    window->render(true);
    if (gl()) {
        // This pixel was blue before the target was redrawn.
        EXPECT_EQ(windowPixel(16, 28), (Rgb{255, 0, 0}));
    }

    // Flag 1 draws over what the target holds; the target's own picture is
    // left out of its frame.
    portrait->drawImage(shown, 0, 0, 16, 8, 1, 0, 0, 0, 1, 1, false);
    portrait->renderToTarget(target, 1);
    if (gl()) {
        // The red comes from the render before, kept by flag 1. Sampling a texture while drawing
        // into it has no defined result in OpenGL, hence the rule that the target's own picture is
        // skipped.
        EXPECT_EQ(texel(target, 8, 6), (Rgb{255, 0, 0}));
    }
    portrait->renderToTarget(target, 0);
    // Pictures last for one frame: nothing was queued since, so flag 0 leaves the plain ambient
    // colour, under both renderers.
    EXPECT_EQ(texel(target, 8, 6), (Rgb{0, 0, 255}));

    shown->release();
    box->release();
    engine->releaseScene(portrait);
}

// A scene of its own has no terrain: its models' light slots name the
// lights of the window scene's terrain.
TEST_P(RenderTargetTest, ModelsOfASceneOfItsOwnAreLitByTheLevelsLights)
{
    IVrell3D_Texture *target = engine->createRenderTarget(0, 16, 16);
    IVrell3D_Terrain *level = engine->createTerrain(4);
    // The number returned here is what the model's light slot is given below. The light stands
    // between the camera at z -5 and the box at the origin, so it falls on the face the camera
    // sees.
    const int light = level->addLight(Vector3(0, 0, -3), 10, Vrell3D_Color{1, 0, 0});
    engine->getScene()->addTerrain(level);
    IVrell3D_Scene *portrait = engine->createScene();
    portrait->getCamera()->setPosition(0, 0, -5);
    IVrell3D_Model *box = engine->createModel();
    ASSERT_TRUE(box->loadFile("box.v3d"));
    // With no glow of its own the box starts dark, which leaves its red room to rise.
    box->setSelfIllumination(0, 0, 0);
    portrait->addModel(box);
    portrait->renderToTarget(target, 0);
    const Rgb unlit = texel(target, 8, 8);
    box->setLight(0, light);
    portrait->renderToTarget(target, 0);
    const Rgb lit = texel(target, 8, 8);
    if (gl())
    {
        // texel() gives an empty result when the read fails, so the size is checked before
        // indexing.
        ASSERT_EQ(unlit.size(), 3u);
        EXPECT_GT(lit[0], unlit[0] + 20) << "the level's red light on the box";
        // The light is pure red and must leave blue exactly as it was.
        EXPECT_EQ(lit[2], unlit[2]);
    }
    box->release();
    engine->releaseScene(portrait);
    level->release();
}

TEST_P(RenderTargetTest, OnlyRenderTargetsAreDrawnInto)
{
    IVrell3D_Scene *scene = engine->createScene();
    scene->drawImage(red, 0, 0, 4, 4, 1, 0, 0, 0, 1, 1, false);
    EXPECT_EQ(scene->renderToTarget(redTexture, 0), 0);
    EXPECT_EQ(scene->renderToTarget(nullptr, 0), 0);
    // One warning for each refused call, the loaded picture and the null texture.
    EXPECT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines.at(0), "W Vrell3D::renderToTarget - The texture is no render target.");
    EXPECT_EQ(texel(redTexture, 1, 1), (Rgb{255, 0, 0})) << "a loaded picture reads back its own pixels";
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    EXPECT_FALSE(engine->readTexturePixels(nullptr, width, height, rgba));
    engine->releaseScene(scene);
}

// Runs every test above twice; the strings reach SetUp() and gl() through GetParam().
INSTANTIATE_TEST_SUITE_P(Renderers, RenderTargetTest, ::testing::Values("gl", "null"));
