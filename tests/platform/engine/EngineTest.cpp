// The engine stand-in draws for real under SDL's offscreen driver.
#include "core/FileSource.h"
#include "platform/engine/IVrell3D.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
struct MemoryFiles : IFileSource
{
    std::map<std::string, std::vector<unsigned char>> files;
    bool readFile(const std::string &name, std::vector<unsigned char> &data) override
    {
        auto found = files.find(name);
        if (found == files.end())
            return false;
        data = found->second;
        return true;
    }
};

struct RecordingLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *text) override { lines.push_back(std::string("D ") + text); }
    void info(const char *text) override { lines.push_back(std::string("I ") + text); }
    void warning(const char *text) override { lines.push_back(std::string("W ") + text); }
    void error(const char *text) override { lines.push_back(std::string("E ") + text); }
};

// A 4 x 4 PNG of one colour.
std::vector<unsigned char> solidPng(unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    std::vector<unsigned char> png;
    stbi_write_png_to_func(
        [](void *context, void *data, int size)
        {
            auto *out = static_cast<std::vector<unsigned char> *>(context);
            out->insert(out->end(), static_cast<unsigned char *>(data),
                        static_cast<unsigned char *>(data) + size);
        },
        &png, 4, 4, 4, pixels.data(), 16);
    return png;
}

class EngineTest : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        setenv("VARN_RENDERER", GetParam(), 1);
        files.files["Data/red.png"] = solidPng(255, 0, 0);
        files.files["broken.png"] = {1, 2, 3};
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        engine->setWindowClassName("VarnVovodTest");
        engine->setWindowTitle("VarnVovodTest");
    }
    void TearDown() override
    {
        if (engine != nullptr)
            engine->release();
        unsetenv("VARN_RENDERER");
    }
    MemoryFiles files;
    RecordingLogger logger;
    IVrell3D *engine = nullptr;
};
} // namespace

TEST_P(EngineTest, PictureLandsWhereItWasDrawnInTheScreenshot)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 48, false)) << engine->getErrorString();
    int width = 0, height = 0;
    engine->getRenderSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);

    IVrell3D_Texture *texture = engine->loadTexture("Data/red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 4);
    IVrell3D_Material *material = engine->createMaterial("Picture");
    material->setBaseTexture(texture);
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 1});
    scene->drawPicture(material, 10, 8, 30, 24);
    int polygons = scene->render(true);

    std::string path = (std::filesystem::temp_directory_path() /
                        ("varn_shot_" + std::string(GetParam()) + std::to_string(getpid()) + ".bmp"))
                           .string();
    ASSERT_TRUE(engine->saveScreenshot(path.c_str()));
    int w = 0, h = 0, channels = 0;
    unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
    std::filesystem::remove(path);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    auto pixel = [&](int x, int y)
    {
        unsigned char *p = shot + (y * w + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 255})) << "ambient colour outside the picture";
    EXPECT_EQ(pixel(63, 47), (std::vector<int>{0, 0, 255}));
    if (std::string(GetParam()) == "gl")
    {
        EXPECT_EQ(polygons, 2);
        EXPECT_EQ(pixel(20, 16), (std::vector<int>{255, 0, 0})) << "inside the picture";
        EXPECT_EQ(pixel(10, 8), (std::vector<int>{255, 0, 0})) << "its top-left pixel";
        EXPECT_EQ(pixel(29, 23), (std::vector<int>{255, 0, 0})) << "its bottom-right pixel";
        EXPECT_EQ(pixel(30, 16), (std::vector<int>{0, 0, 255})) << "right of it";
        EXPECT_EQ(pixel(20, 24), (std::vector<int>{0, 0, 255})) << "below it";
    }
    stbi_image_free(shot);

    // The picture was for that frame only.
    scene->render(true);
    material->release();
    texture->release();
}

TEST_P(EngineTest, MissingOrBrokenTexturesAreLoggedAndNull)
{
    EXPECT_EQ(engine->loadTexture("nothing.png"), nullptr);
    EXPECT_EQ(engine->loadTexture("broken.png"), nullptr);
    EXPECT_EQ(engine->loadTexture(nullptr), nullptr);
    ASSERT_EQ(logger.lines.size(), 3u);
    EXPECT_EQ(logger.lines[0], "W Vrell3D::loadTexture - Cannot read file nothing.png");
}

TEST_P(EngineTest, InvalidRendererSizeFailsWithAReason)
{
    EXPECT_FALSE(engine->createWindowedRenderer(0, 480, true));
    EXPECT_STRNE(engine->getErrorString(), "");
    EXPECT_EQ(engine->getWindowHandle(), nullptr);
    EXPECT_FALSE(engine->saveScreenshot("never.bmp"));
}

TEST_P(EngineTest, SettingsAndCameraAreKept)
{
    engine->setFakeShadowTextureQuality(-1);
    engine->setReflectionQuality(50);
    engine->setTextureDetail(2);
    EXPECT_EQ(engine->getSettings().fakeShadowTextureQuality, -1);
    EXPECT_EQ(engine->getSettings().reflectionQuality, 50);
    EXPECT_EQ(engine->getSettings().textureDetail, 2);
    IVrell3D_Camera *camera = engine->getScene()->getCamera();
    camera->setRange(400);
    camera->setUpVector(0, 0, 1);
    float x, y, z;
    camera->getUpVector(x, y, z);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(camera->getRange(), 400.0f);
}

INSTANTIATE_TEST_SUITE_P(Renderers, EngineTest, ::testing::Values("gl", "null"));
