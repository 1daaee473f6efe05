// The engine stand-in draws for real under SDL's offscreen driver.
#include "../../core/MemoryFileSource.h"
#include "SolidPicture.h"
#include "core/FileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "platform/engine/Renderer.h"
#include "platform/win/sdl/WindowSDL.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Stores each message in order of arrival, with a letter for its level and a space in front, so a
// test can compare whole lines such as "W Vrell3D::loadTexture - ...". Nothing empties the list,
// so a count covers everything logged since the logger was made.
struct RecordingLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *text) override { lines.push_back(std::string("D ") + text); }
    void info(const char *text) override { lines.push_back(std::string("I ") + text); }
    void warning(const char *text) override { lines.push_back(std::string("W ") + text); }
    void error(const char *text) override { lines.push_back(std::string("E ") + text); }
};


// The test parameter is the renderer's name, handed to the engine through the environment. Test
// bodies compare it with "gl" before they look at drawn pixels; checks outside such a branch must
// hold for both renderers. GoogleTest builds a new fixture for each test, so files and log lines
// do not carry over.
class EngineTest : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        // The final 1 overwrites a value already in the environment, so the parameter decides
        // which renderer a test gets, whatever the shell had set.
        setenv("VARN_RENDERER", GetParam(), 1);
        files.files["Data/red.png"] = solidPng(255, 0, 0);
        // Three bytes are too few for any image header, so this file can be read but not decoded.
        files.files["broken.png"] = {1, 2, 3};
        // The engine is given the addresses of both members. A test may therefore add files after
        // this point, and the engine still finds them when it loads.
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
        engine->setWindowClassName("VarnVovodTest");
        engine->setWindowTitle("VarnVovodTest");
    }
    // Runs before the fixture's members are destroyed, so the file source and the logger are still
    // there while the engine shuts down. The null check covers a set-up that stopped before the
    // engine was made.
    void TearDown() override
    {
        if (engine != nullptr)
            engine->release();
        // The environment belongs to the whole process; without this, the name would leak into
        // tests that do not use the fixture.
        unsetenv("VARN_RENDERER");
    }
    MemoryFiles files;
    RecordingLogger logger;
    IVrell3D *engine = nullptr;
};
} // namespace

// The four numbers of drawPicture are two corners, and the right and bottom edges are left out:
// 10, 8, 30, 24 covers columns 10 to 29 and rows 8 to 23, which is 20 by 16 pixels.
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
    // The count is kept for the "gl" branch below, where one rectangle is expected to be two
    // triangles.
    int polygons = scene->render(true);

    // The parameter and the process id are both in the name, so the "gl" and "null" runs of this
    // test can go on at the same time without overwriting each other's file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("varn_shot_" + std::string(GetParam()) + std::to_string(getpid()) + ".bmp"))
                           .string();
    ASSERT_TRUE(engine->saveScreenshot(path.c_str()));
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image deliver three bytes a pixel whatever the file holds;
    // channels receives the file's own count and is not used for the offsets below.
    unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
    // Removed before the checks, because a failed ASSERT leaves the function and would leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    // Rows lie top-down without padding, so pixel (20, 16) starts at byte (16 * 64 + 20) * 3 =
    // 3132. Nothing checks x and y, so callers must stay inside 64 by 48.
    auto pixel = [&](int x, int y)
    {
        unsigned char *p = shot + (y * w + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Checked for both renderers: the "null" one draws no picture but must still give a screenshot
    // of the window's size filled with the ambient colour.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 255})) << "ambient colour outside the picture";
    EXPECT_EQ(pixel(63, 47), (std::vector<int>{0, 0, 255}));
    if (std::string(GetParam()) == "gl")
    {
        EXPECT_EQ(polygons, 2);
        EXPECT_EQ(pixel(20, 16), (std::vector<int>{255, 0, 0})) << "inside the picture";
        // The corner checks catch a shift of a single pixel: (10, 8) and (29, 23) are the first
        // and last pixels inside, while column 30 and row 24 are the first outside.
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

// Covers an absent file, an undecodable one and a null path. Each must give null and add exactly
// one log line, hence three in all. No window is opened, so loading has to work before there is a
// renderer.
TEST_P(EngineTest, MissingOrBrokenTexturesAreLoggedAndNull)
{
    EXPECT_EQ(engine->loadTexture("nothing.png"), nullptr);
    EXPECT_EQ(engine->loadTexture("broken.png"), nullptr);
    EXPECT_EQ(engine->loadTexture(nullptr), nullptr);
    ASSERT_EQ(logger.lines.size(), 3u);
    EXPECT_EQ(logger.lines[0], "W Vrell3D::loadTexture - Cannot read file nothing.png");
}

TEST_P(EngineTest, APictureWhoseBodyIsDamagedShowsClearAndIsLoggedAtFirstDraw)
{
    // The header is whole, so the size is known at load; the pixels are not.
    std::vector<unsigned char> cut = solidPng(255, 0, 0);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. Cutting
    // at 40 keeps the width and height and breaks off what follows.
    cut.resize(40);
    files.files["Data/cut.png"] = cut;
    ASSERT_TRUE(engine->createWindowedRenderer(64, 48, false)) << engine->getErrorString();
    IVrell3D_Texture *texture = engine->loadTexture("Data/cut.png");
    // Unlike "broken.png", this file loads: the size comes from the header, and the damage is
    // found later, when the pixels are wanted.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 4);
    EXPECT_EQ(texture->getHeight(), 4);
    IVrell3D_Material *material = engine->createMaterial("Picture");
    material->setBaseTexture(texture);
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 1});
    scene->drawPicture(material, 0, 0, 64, 48);
    scene->render(true);
    // Decoding waits for the first real draw, so the warning is looked for only with the renderer
    // that draws pixels.
    if (std::string(GetParam()) == "gl")
    {
        EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(), "W Vrell3D - Damaged picture Data/cut.png"),
                  logger.lines.end());
        // Drawn again: decoded once, logged once.
        scene->drawPicture(material, 0, 0, 64, 48);
        scene->render(true);
        // The log still holds the line from the first draw, so a count of 1 shows that the second
        // draw added none.
        EXPECT_EQ(std::count(logger.lines.begin(), logger.lines.end(), "W Vrell3D - Damaged picture Data/cut.png"), 1);
    }
    material->release();
    texture->release();
}

// A failed start must leave the engine in a state that can still be asked questions: a reason that
// is not empty, no window handle, and a screenshot call that returns false because there is no
// frame.
TEST_P(EngineTest, InvalidRendererSizeFailsWithAReason)
{
    EXPECT_FALSE(engine->createWindowedRenderer(0, 480, true));
    EXPECT_STRNE(engine->getErrorString(), "");
    EXPECT_EQ(engine->getWindowHandle(), nullptr);
    EXPECT_FALSE(engine->saveScreenshot("never.bmp"));
}

// Settings and the camera work without a window. Values come back as they were given, -1 included,
// with no clamping.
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
    // Left unset because getUpVector fills all three. The comparisons below can be exact, since 1
    // and 400 have exact float values.
    float x, y, z;
    camera->getUpVector(x, y, z);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(camera->getRange(), 400.0f);
}

// GoogleTest applies this to the whole suite, including the EngineTest cases further down,
// whatever their place in the file. Each of them runs once with "gl" and once with "null".
INSTANTIATE_TEST_SUITE_P(Renderers, EngineTest, ::testing::Values("gl", "null"));

namespace
{
// Reads the pixel at (x, y) of the last frame from a screenshot.
std::vector<int> framePixel(IVrell3D *engine, int x, int y)
{
    // The name depends on the process id alone. Calls in one process reuse it, which works because
    // each call removes the file before it returns.
    std::string path =
        (std::filesystem::temp_directory_path() / ("varn_px_" + std::to_string(getpid()) + ".png")).string();
    // An empty vector stands for failure. A caller that indexes the result must check for size 3
    // first; a caller that compares it with a colour simply fails the comparison.
    if (!engine->saveScreenshot(path.c_str()))
        return {};
    int w = 0, h = 0, channels = 0;
    unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 3);
    std::filesystem::remove(path);
    if (shot == nullptr)
        return {};
    // x and y are not checked against w and h, so a pixel outside the frame would read beyond the
    // image.
    unsigned char *p = shot + (y * w + x) * 3;
    std::vector<int> rgb{p[0], p[1], p[2]};
    stbi_image_free(shot);
    return rgb;
}

// Reads a real font from the disk, past the in-memory files of the fixture. The result of readFile
// is not looked at here; the caller asserts that the bytes are not empty.
std::vector<unsigned char> readDejaVu()
{
    std::vector<unsigned char> bytes;
    DiskFileSource disk;
    disk.readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", bytes);
    return bytes;
}
} // namespace

// Follows the three kinds of texture: loaded from a file, created empty and filled by upload, and
// render targets. The first two belong to the caller, who releases them; the targets stay with the
// engine.
TEST_P(EngineTest, TexturesKeepFlagsAndTakeUploadsAndRenderTargetsBelongToTheEngine)
{
    IVrell3D_Texture *loaded = engine->loadTexture("Data/red.png", 3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFlags(), 3);
    EXPECT_FALSE(loaded->isRenderTarget());

    IVrell3D_Texture *empty = engine->createTexture(8, 2, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getWidth(), 8);
    // A width of zero is refused with null, so nothing has to be released.
    EXPECT_EQ(engine->createTexture(0, 4, 0), nullptr);
    std::vector<unsigned char> green(2 * 2 * 4, 0);
    // Starts at the green byte of the first texel and steps by texel: i = 1 sets bytes 1 and 3,
    // green and alpha, and the last round, i = 13, sets bytes 13 and 15 of the 16.
    for (size_t i = 1; i < green.size(); i += 4)
        green[i] = green[i + 2] = 255;
    EXPECT_TRUE(empty->uploadRGBA(green.data(), 2, 2));
    // An upload replaces the size as well as the pixels: the texture was made 8 by 2 and is now 2
    // by 2. The null upload that follows must be refused.
    EXPECT_EQ(empty->getWidth(), 2);
    EXPECT_FALSE(empty->uploadRGBA(nullptr, 2, 2));

    IVrell3D_Texture *target = engine->getRenderTargetTexture(3);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    // Asking twice for the same index must give the same object, not a second target. The indices
    // 16 and -1 are out of range and give null.
    EXPECT_EQ(engine->getRenderTargetTexture(3), target);
    EXPECT_EQ(engine->getRenderTargetTexture(16), nullptr);
    EXPECT_EQ(engine->getRenderTargetTexture(-1), nullptr);
    target->release(); // does nothing: the engine keeps it

    // An uploaded texture is drawn with its new pixels, also after a first draw.
    ASSERT_TRUE(engine->createWindowedRenderer(32, 32, false));
    IVrell3D_Material *material = engine->createMaterial("uploaded");
    material->setBaseTexture(empty);
    IVrell3D_Scene *scene = engine->getScene();
    scene->drawImage(material, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    scene->render(true);
    // Turns green into red; the alpha of 255 from the first loop stays.
    for (size_t i = 0; i < green.size(); i += 4)
        green[i] = 255, green[i + 1] = 0;
    // Comes after a frame that already used the texture. A renderer that kept its copy from the
    // first draw would still show green in the check below.
    empty->uploadRGBA(green.data(), 2, 2);
    scene->drawImage(material, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    scene->render(true);
    if (std::string(GetParam()) == "gl")
    {
        EXPECT_EQ(framePixel(engine, 16, 16), (std::vector<int>{255, 0, 0}));
    }
    material->release();
    empty->release();
    loaded->release();
}

// Four quads, each 16 pixels wide, stand side by side in a 64-pixel window, so each way of drawing
// has its own columns and can be checked on its own.
TEST_P(EngineTest, ImagesAreDrawnWithAlphaTexCoordsColourAndBlendMode)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 32, false));
    // Left half red, right half green, 8 texels across.
    std::vector<unsigned char> halves;
    // Two rows of eight texels; i % 8 is the column, so columns 0 to 3 become red and 4 to 7 green
    // in both rows.
    for (int i = 0; i < 2 * 8; ++i)
        if (i % 8 < 4)
            halves.insert(halves.end(), {255, 0, 0, 255});
        else
            halves.insert(halves.end(), {0, 255, 0, 255});
    IVrell3D_Texture *texture = engine->createTexture(8, 2, 0);
    texture->uploadRGBA(halves.data(), 8, 2);
    IVrell3D_Material *image = engine->createMaterial("halves");
    image->setBaseTexture(texture);
    IVrell3D_Material *tinted = engine->createMaterial("tinted");
    tinted->setColor({0, 0, 1});
    // This comes from the material, while the draw call itself passes alpha 1. The blue of about
    // 128 expected below shows that the material's value takes part in the result.
    tinted->setTransparency(0.5f);
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0});
    // The right half of the texture only, over the left quarter.
    scene->drawImage(image, 0, 0, 16, 32, 1, 0, 0.5f, 0, 1, 1, false);
    // Half alpha over black.
    scene->drawImage(image, 16, 0, 16, 32, 0.5f, 0, 0, 0, 0.5f, 1, false);
    // No texture: the material's colour, at half its transparency.
    scene->drawImage(tinted, 32, 0, 16, 32, 1, 0, 0, 0, 1, 1, false);
    // Texture coordinates beyond 1 repeat with wrap.
    scene->drawImage(image, 48, 0, 16, 32, 1, 0, 0, 0, 2, 1, true);
    scene->render(true);

    // The record of the calls is kept in drawing order by both renderers, so the arguments are
    // checked even where no pixels are drawn.
    const auto &calls = scene->getLastFrameDrawCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "halves");
    EXPECT_EQ(calls[1].alpha, 0.5f);
    EXPECT_EQ(calls[0].u1, 0.5f);
    EXPECT_TRUE(calls[3].wrap);
    if (std::string(GetParam()) == "gl")
    {
        // Pixel 8 is at 8.5 / 16 of the first quad. With u running from 0.5 to 1 that gives about
        // 0.77, texel 6 of 8, which is green.
        EXPECT_EQ(framePixel(engine, 8, 16), (std::vector<int>{0, 255, 0}));
        // Pixel 20 is in the second quad, in the red half of the texture. Red 255 at alpha 0.5
        // over black gives about 128, and the tolerance of 2 allows for rounding.
        auto half = framePixel(engine, 20, 16);
        ASSERT_EQ(half.size(), 3u);
        EXPECT_NEAR(half[0], 128, 2);
        EXPECT_EQ(half[1], 0);
        auto blue = framePixel(engine, 40, 16);
        ASSERT_EQ(blue.size(), 3u);
        EXPECT_NEAR(blue[2], 128, 2);
        EXPECT_EQ(framePixel(engine, 49, 16), (std::vector<int>{255, 0, 0})) << "first repeat, left half";
        // Pixel 62 is at 14.5 / 16 of the last quad, so u is about 1.81. Wrapped, that is 0.81,
        // texel 6, which is green; clamping would also give green here, so the check on pixel 49
        // and this one go with the wrap flag tested above.
        EXPECT_EQ(framePixel(engine, 62, 16), (std::vector<int>{0, 255, 0})) << "second repeat, right half";
    }
    scene->render(true);
    EXPECT_TRUE(scene->getLastFrameDrawCalls().empty()) << "calls are for one frame";
    image->release();
    tinted->release();
    texture->release();
}

// Full-window layers as the menus draw them: an opaque picture first (the
// frame's clear is then needless), a clear layer over it (left out), a
// half-transparent one (blended); a first picture that is not opaque, or a
// texture whose new image is not, lets the ambient colour through.
// (The pixels are the OpenGL renderer's.)
class GLEngineTest : public EngineTest
{
};
// The derived class is a suite of its own, so the "gl" and "null" values given to EngineTest do
// not reach it, and its tests run once.
INSTANTIATE_TEST_SUITE_P(OpenGL, GLEngineTest, ::testing::Values("gl"));

TEST_P(GLEngineTest, LayersOverAnOpaquePictureDrawAsBlended)
{
    ASSERT_TRUE(engine->createWindowedRenderer(32, 32, false));
    // Makes a 2 by 2 texture of a single colour and alpha. The caller owns it and must release it.
    auto texture = [&](unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        std::vector<unsigned char> texels;
        for (int i = 0; i < 4; ++i)
            texels.insert(texels.end(), {r, g, b, a});
        IVrell3D_Texture *made = engine->createTexture(2, 2, 0);
        made->uploadRGBA(texels.data(), 2, 2);
        return made;
    };
    // The clear texture is white under its zero alpha, so if the layer were drawn as opaque the
    // red below it would turn white and the check would fail.
    IVrell3D_Texture *red = texture(255, 0, 0, 255), *clear = texture(255, 255, 255, 0),
                     *green = texture(0, 255, 0, 128);
    auto material = [&](const char *name, IVrell3D_Texture *base)
    {
        IVrell3D_Material *made = engine->createMaterial(name);
        made->setBaseTexture(base);
        return made;
    };
    IVrell3D_Material *back = material("back", red), *glass = material("glass", clear),
                      *tint = material("tint", green);
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 1});
    scene->drawImage(back, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    scene->drawImage(glass, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    // Covers the right half only, so pixel (4, 16) shows the first two layers and pixel (24, 16)
    // all three.
    scene->drawImage(tint, 16, 0, 16, 32, 1, 0, 0, 0, 1, 1, false);
    scene->render(true);
    EXPECT_EQ(framePixel(engine, 4, 16), (std::vector<int>{255, 0, 0}));
    std::vector<int> mixed = framePixel(engine, 24, 16);
    ASSERT_EQ(mixed.size(), 3u);
    // Green with alpha 128 over red: red keeps 255 * 127 / 255 = 127 and green gains 255 * 128 /
    // 255 = 128.
    EXPECT_NEAR(mixed[0], 127, 2);
    EXPECT_NEAR(mixed[1], 128, 2);

    // The back picture at half alpha: the ambient blue shows through.
    scene->drawImage(back, 0, 0, 32, 32, 0.5f, 0, 0, 0, 1, 1, false);
    scene->render(true);
    std::vector<int> through = framePixel(engine, 4, 16);
    ASSERT_EQ(through.size(), 3u);
    EXPECT_NEAR(through[0], 128, 2);
    EXPECT_NEAR(through[2], 127, 2);
    // Its texture made see-through: the same.
    std::vector<unsigned char> faint(16, 0);
    // The same red, now with alpha 128 in each of the four texels.
    for (int i = 0; i < 4; ++i)
        faint[size_t(i) * 4] = 255, faint[size_t(i) * 4 + 3] = 128;
    // The texture object stays and only its image changes, so whatever was remembered about it
    // being opaque must be worked out again. Otherwise the clear would be left out and no blue
    // would show.
    red->uploadRGBA(faint.data(), 2, 2);
    scene->drawImage(back, 0, 0, 32, 32, 1, 0, 0, 0, 1, 1, false);
    scene->render(true);
    through = framePixel(engine, 4, 16);
    ASSERT_EQ(through.size(), 3u);
    EXPECT_NEAR(through[2], 127, 2);
    for (IVrell3D_Material *m : {back, glass, tint})
        m->release();
    for (IVrell3D_Texture *t : {red, clear, green})
        t->release();
}

// A frame of pictures drawn as the last one was is shown again without
// drawing; any change to the pictures, their textures or the ambient colour
// draws it anew.
TEST_P(GLEngineTest, AnUnchangedFrameShowsAgainAndAnyChangeRedraws)
{
    // The picture is half as wide as the window, so one pixel in each half, at x = 4 and x = 24,
    // tells both where the picture is and what the ambient colour is.
    ASSERT_TRUE(engine->createWindowedRenderer(32, 32, false));
    auto solid = [&](unsigned char r, unsigned char g, unsigned char b)
    {
        std::vector<unsigned char> texels;
        for (int i = 0; i < 4; ++i)
            texels.insert(texels.end(), {r, g, b, 255});
        IVrell3D_Texture *made = engine->createTexture(2, 2, 0);
        made->uploadRGBA(texels.data(), 2, 2);
        return made;
    };
    IVrell3D_Texture *red = solid(255, 0, 0);
    IVrell3D_Material *picture = engine->createMaterial("picture");
    picture->setBaseTexture(red);
    IVrell3D_Scene *scene = engine->getScene();
    // Queues and renders one complete frame. The picture has to be queued each time because a draw
    // call lasts for one frame.
    auto frame = [&](float x, Vrell3D_Color ambient)
    {
        scene->setAmbientColor(ambient);
        scene->drawImage(picture, x, 0, 16, 32, 1, 0, 0, 0, 1, 1, false);
        scene->render(true);
    };
    frame(0, {0, 0, 1});
    // Repeats the frame exactly, which is the case that may be shown again without drawing. The
    // screenshots after it must still find the full picture.
    frame(0, {0, 0, 1});
    EXPECT_EQ(framePixel(engine, 4, 16), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(framePixel(engine, 24, 16), (std::vector<int>{0, 0, 255}));
    // From here on each frame differs from the one before in a single thing, so a failing check
    // names the change that was overlooked.
    frame(0, {0, 1, 0});
    EXPECT_EQ(framePixel(engine, 24, 16), (std::vector<int>{0, 255, 0})) << "another ambient colour";
    frame(16, {0, 1, 0});
    EXPECT_EQ(framePixel(engine, 4, 16), (std::vector<int>{0, 255, 0})) << "the picture moved";
    EXPECT_EQ(framePixel(engine, 24, 16), (std::vector<int>{255, 0, 0}));
    // A texture gone and another in its place, drawn at the same spot.
    red->release();
    IVrell3D_Texture *white = solid(255, 255, 255);
    picture->setBaseTexture(white);
    // Same material, place, size and ambient colour as the last frame; the texture alone tells the
    // two apart.
    frame(16, {0, 1, 0});
    EXPECT_EQ(framePixel(engine, 24, 16), (std::vector<int>{255, 255, 255})) << "a new texture";
    picture->release();
    white->release();
}

// Lights over the ground and a model: a fake light quad adds its picture to
// its half of the ground; a red point light in the model's first slot
// reddens it.
TEST_P(GLEngineTest, FakeLightsAndPointLightsLightTheScene)
{
    vrell::ModelFile file;
    vrell::ModelFileMaterial grey;
    // Equal channels make the box neutral, so a difference between its red and green must come
    // from a coloured light. The low value leaves room for a light to raise it.
    grey.color[0] = grey.color[1] = grey.color[2] = 0.3f;
    file.materials.push_back(grey);
    file.objects.push_back(vrell::makeBoxObject("Box", Vector3(4, 0.5f, 4), 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(file, bytes));
    files.files["Data/box.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    ASSERT_TRUE(engine->createWindowedRenderer(64, 64, false));
    IVrell3D_Scene *scene = engine->getScene();
    IVrell3D_Camera *camera = scene->getCamera();
    camera->setPosition(0, 20, 0);
    camera->setTarget(0, 0, 0);
    // The camera looks straight down the y axis, so the up vector must point another way; one
    // parallel to the view would leave the picture's rotation undefined.
    camera->setUpVector(0, 0, 1);
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    // Sixteen zeros are the 4 by 4 heights of level ground.
    const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    scene->addTerrain(terrain);

    // The queued quad keeps its picture when the texture is released before
    // the frame is drawn (a unit's halo freed between the interface step and
    // the render).
    IVrell3D_Texture *gone = engine->loadTexture("Data/red.png");
    ASSERT_NE(gone, nullptr);
    // Covers x from -20 to 0 and z from -20 to 20, one side of the middle, so the other side stays
    // as the unlit reference.
    terrain->getRenderer()->drawFakeLight(gone, -20, -20, 0, 20, 1, 1, 1);
    gone->release();
    IVrell3D_Texture *red = engine->loadTexture("Data/red.png");
    ASSERT_NE(red, nullptr);
    scene->render(true);
    const std::vector<int> left = framePixel(engine, 4, 32), right = framePixel(engine, 60, 32);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 3u);
    // The absolute difference is taken, so the check does not depend on which side of the screen
    // negative x falls.
    EXPECT_GT(std::abs(left[0] - right[0]), 100);
    // Fake lights are queued for one frame, and rendering must empty the queue.
    EXPECT_TRUE(terrain->getRenderer()->getFakeLightDraws().empty());

    IVrell3D_Model *box = engine->createModel();
    ASSERT_TRUE(box->loadFile("Data/box.v3d"));
    scene->addModel(box);
    // The terrain owns the light and gives back an index. Models and objects refer to it by that
    // index in their slots, and -1 clears a slot.
    const int redLight = terrain->addLight(Vector3(0, 2, 0), 10, Vrell3D_Color{1, 0, 0});
    box->setLight(0, redLight);
    scene->render(true);
    std::vector<int> centre = framePixel(engine, 32, 32);
    ASSERT_EQ(centre.size(), 3u);
    EXPECT_GT(centre[0] - centre[1], 40);
    // The light itself stays in the terrain; with the slot cleared, the box must be grey again,
    // its red and green within 3 of each other.
    box->setLight(0, -1);
    scene->render(true);
    centre = framePixel(engine, 32, 32);
    EXPECT_NEAR(centre[0], centre[1], 3);
    // An object's own slots light it too (the walls of buildings).
    box->getObject(0)->setLight(2, redLight);
    scene->render(true);
    centre = framePixel(engine, 32, 32);
    EXPECT_GT(centre[0] - centre[1], 40);
    // Cleared before the spot is made, so the red seen next can come from the spot's picture
    // alone.
    box->getObject(0)->setLight(2, -1);
    // A spot projects its picture down onto the box.
    std::shared_ptr<IVrell3D_Spot> spot = terrain->getRenderer()->createSpot();
    spot->setEnabled(true);
    spot->setPosition(Vector3(0, 5, 0));
    spot->setDirection(Vector3(0, -1, 0));
    spot->setFov(90);
    spot->setRange(20);
    spot->setTexture(red);
    scene->render(true);
    centre = framePixel(engine, 32, 32);
    EXPECT_GT(centre[0] - centre[1], 40);
    // Gives up the test's share of the spot before the terrain it came from is released.
    spot.reset();
    scene->removeModel(box);
    box->release();
    terrain->release();
    red->release();
}

TEST_P(EngineTest, BitmapAndSystemFontsDrawAndMeasureText)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 32, false));
    // A 2 x 1 grid: "A" a white cell, "B" a white cell; "B" is half wide.
    std::vector<unsigned char> white(8 * 4 * 4, 255);
    // Eight by four pixels in one row and two columns make two cells of 4 by 4.
    IVrell3D_Texture *glyphs = engine->createTexture(8, 4, 3);
    glyphs->uploadRGBA(white.data(), 8, 4);
    IVrell3D_Font *bitmap = engine->createFont();
    bitmap->setTexture(glyphs);
    bitmap->setTextureRowsAndColumns(1, 2);
    // One width per character, in the order of "AB": 64 fills the 4-pixel cell and 32 takes half
    // of it, 2 pixels.
    const unsigned char widths[2] = {64, 32};
    bitmap->setCharacters("AB", widths, 2);
    EXPECT_FALSE(bitmap->isWide());
    // The sum is "A" 4, "B" 2 and "?" 2, which is not in the font and so counts as half a cell.
    EXPECT_EQ(bitmap->getTextPixelWidth(u"AB?", 3), 4 + 2 + 2) << "unknown characters are half a cell";

    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0});
    // "A" 0..8, "?" skips 4, "B" 12..16.
    scene->drawText(bitmap, 0, 0, 8, 8, "A?B", 1, {1, 0, 0});
    scene->render(true);
    if (std::string(GetParam()) == "gl")
    {
        // The text is drawn in cells of 8 pixels, twice the size of the texture's. Pixels 4 and 13
        // are inside "A" and "B", 10 is in the gap that "?" leaves, and 17 is past the end. White
        // glyphs take the red of the call.
        EXPECT_EQ(framePixel(engine, 4, 4), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(framePixel(engine, 10, 4), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(framePixel(engine, 13, 4), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(framePixel(engine, 17, 4), (std::vector<int>{0, 0, 0}));
    }
    // One call is recorded for the whole text, not one per character, and the narrow string is
    // kept there as UTF-16.
    ASSERT_EQ(scene->getLastFrameDrawCalls().size(), 1u);
    EXPECT_EQ(scene->getLastFrameDrawCalls()[0].text, u"A?B");

    // A registered face is found by its family name; an unknown one falls
    // back to the default face.
    files.files["Data/Fonts/face.ttf"] = readDejaVu();
    ASSERT_FALSE(files.files["Data/Fonts/face.ttf"].empty());
    EXPECT_TRUE(engine->registerFontFile("Data/Fonts/face.ttf"));
    // A file that exists but is not a font must be refused.
    EXPECT_FALSE(engine->registerFontFile("Data/red.png"));
    IVrell3D_Font *system = engine->createFont();
    ASSERT_TRUE(system->setSystemFont("DejaVu Sans", 0, 20, false, false));
    EXPECT_TRUE(system->isWide());
    EXPECT_EQ(system->getPixelHeight(), 20);
    int narrow = system->getTextPixelWidth(u"ii", 2);
    int wide = system->getTextPixelWidth(u"WW", 2);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    // The shared font has the same face and measures alike, but it is a separate handle that needs
    // its own release.
    IVrell3D_Font *shared = system->share();
    EXPECT_EQ(shared->getTextPixelWidth(u"WW", 2), wide);
    EXPECT_STREQ(shared->getFace(), "DejaVu Sans");
    IVrell3D_Font *fallback = engine->createFont();
    // An unknown face is not an error: the call returns true and the font measures text with the
    // default face.
    EXPECT_TRUE(fallback->setSystemFont("No Such Face", 0, 20, true, true));
    EXPECT_GT(fallback->getTextPixelWidth(u"W", 1), 0);

    scene->drawWideText(system, 2, 4, 0, 0, u"WW", 1, {1, 1, 1});
    scene->render(true);
    if (std::string(GetParam()) == "gl")
    {
        int lit = 0;
        // Scans the text's box: its measured width from x = 2, and 20 rows from y = 4. Every
        // framePixel call saves and reads a whole screenshot, so this loop is slow, and the box
        // must stay inside the 64 by 32 window.
        for (int x = 2; x < 2 + wide; ++x)
            for (int y = 4; y < 24; ++y)
                lit += framePixel(engine, x, y) == std::vector<int>{255, 255, 255};
        // A loose lower bound, because the number of fully covered pixels depends on how the font
        // is rasterised.
        EXPECT_GT(lit, 10) << "the glyphs' full-coverage pixels are white";
    }
    system->release();
    shared->release();
    fallback->release();
    bitmap->release();
    glyphs->release();
}

TEST_P(EngineTest, VideosShowAStillAndMissingOnesAreNull)
{
    EXPECT_EQ(engine->loadVideo("Data/none.wmv", nullptr, 1), nullptr);
    // A still picture is accepted as a video; its width of 4 is then seen through the material
    // that getImage returns. The test releases the video and not that material.
    IVrell3D_Video *video = engine->loadVideo("Data/red.png", nullptr, 1);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->getImage(), nullptr);
    EXPECT_EQ(video->getImage()->getBaseTexture()->getWidth(), 4);
    video->update();
    video->release();
}

// A recreated device draws the same picture again: the renderer rebuilds its
// copy of the texture from the engine's object, which stays valid.
TEST_P(EngineTest, RecreatedDeviceDrawsTheSameTextures)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 48, false)) << engine->getErrorString();
    IVrell3D_Texture *texture = engine->loadTexture("Data/red.png");
    ASSERT_NE(texture, nullptr);
    IVrell3D_Material *material = engine->createMaterial("Picture");
    material->setBaseTexture(texture);
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 1});
    const bool drawn = std::string(GetParam()) == "gl";
    for (int generation = 0; generation < 2; ++generation)
    {
        // The count starts at 0 and goes up with each recreated device, so it matches the loop
        // variable at the start of both rounds.
        EXPECT_EQ(engine->getDeviceGeneration(), generation);
        // Uses the material and texture made before the loop. In the second round nothing is
        // loaded again, so the pixels have to come from the engine's own object.
        scene->drawPicture(material, 10, 8, 30, 24);
        scene->render(true);
        if (drawn)
        {
            EXPECT_EQ(framePixel(engine, 20, 16), (std::vector<int>{255, 0, 0})) << generation;
        }
        engine->recreateDevice();
    }
    EXPECT_EQ(texture->getWidth(), 4);
    material->release();
    texture->release();
}

// A model given a sunlight is lit by it alone, its strength scaled by the
// factor; clones keep the sunlight and the static mark.
TEST_P(GLEngineTest, AModelsSunlightLightsItsFacesFromItsDirection)
{
    // Indexing the map creates the entry, and the model is written straight into it.
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]));
    ASSERT_TRUE(engine->createWindowedRenderer(80, 60, false)) << engine->getErrorString();
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0});
    // The camera looks along positive z, so a sun direction of (0, 0, 1) runs with the view and
    // strikes the faces turned to the camera.
    scene->getCamera()->setPosition(0, 1, -6);
    scene->getCamera()->setTarget(0, 1, 0);
    IVrell3D_Model *figure = engine->createModel();
    ASSERT_TRUE(figure->loadFile("figure.v3d"));
    scene->addModel(figure);
    struct Case
    {
        Vector3 direction;
        float strength, factor;
        // Full sun gives 0.8 * 255 = 204. Without sun 92 is left, so the sun's share is 112, and a
        // factor of 0.5 gives 92 + 56 = 148.
        int red; // of the body's 0.8
    } cases[] = {
        {Vector3(0, 0, 1), 1, 1, 204},   // straight onto the face that looks at the camera
        {Vector3(0, 0, 1), 0, 1, 92},    // no sun: the base light alone
        {Vector3(0, 0, 1), 1, 0.5f, 148}, // half its share
        {Vector3(0, 0, -1), 1, 1, 92},   // from behind
        {Vector3(0, 0, 0), 1, 1, 92},    // no direction is no sun
    };
    for (const Case &c : cases)
    {
        // Every case sets direction, strength and factor anew on the same model, so no case
        // depends on the one before it.
        figure->setSunlight(c.direction, c.strength);
        figure->setSunlightFactor(c.factor);
        scene->render(true);
        const std::vector<int> body = framePixel(engine, 40, 30);
        ASSERT_EQ(body.size(), 3u);
        EXPECT_NEAR(body[0], c.red, 3) << c.strength << " " << c.factor << " " << c.direction.z;
    }
    figure->setStatic(true);
    IVrell3D_Model *copy = figure->clone();
    Vector3 direction;
    float strength = 0;
    // The clone was taken after the last case, whose direction is all zero. It must still report a
    // sunlight: one that was given but shines nowhere differs from none given, as the fresh model
    // shows.
    EXPECT_TRUE(copy->getSunlight(direction, strength));
    EXPECT_EQ(direction.z, 0.0f);
    EXPECT_TRUE(copy->isStatic());
    IVrell3D_Model *fresh = engine->createModel();
    EXPECT_FALSE(fresh->getSunlight(direction, strength)) << "the scene's light until one is given";
    EXPECT_FALSE(fresh->isStatic());
    EXPECT_EQ(fresh->getSunlightFactor(), 1.0f);
    fresh->release();
    copy->release();
    scene->removeModel(figure);
    figure->release();
}

// A decal lies on the ground where it was added, in its material's picture,
// fading with its alpha; a removed one leaves the ground as it was.
TEST_P(GLEngineTest, DecalsLieOnTheGroundAndFade)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 64, false));
    IVrell3D_Scene *scene = engine->getScene();
    IVrell3D_Camera *camera = scene->getCamera();
    camera->setPosition(0, 20, 0);
    camera->setTarget(0, 0, 0);
    camera->setUpVector(0, 0, 1);
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    scene->addTerrain(terrain);
    scene->render(true);
    // The ground's colour is measured, not assumed, so the checks below do not depend on how the
    // terrain is lit.
    const std::vector<int> ground = framePixel(engine, 32, 32);

    IVrell3D_Material *material = engine->createMaterial("scorch");
    IVrell3D_Texture *red = engine->loadTexture("Data/red.png");
    material->setBaseTexture(red);
    IVrell3D_DecalSystem *decals = terrain->getDecalSystem();
    const int id = decals->registerMaterial(material);
    ASSERT_EQ(id, 0);
    const Vrell3D_DecalHandle decal = decals->addDecal(id, true, Vector3(0, 0, 0), false);
    decals->setRotation(decal, Quaternion(-1.5707964f, 0, 0)); // flat, facing up
    decals->setSize(decal, 8, 8);
    // A colour of 0.5 leaves the picture at full brightness: the check below expects red 255, not
    // 128.
    decals->setColor(decal, Vrell3D_Color{0.5f, 0.5f, 0.5f});
    decals->setAlpha(decal, 1);
    scene->render(true);
    EXPECT_EQ(framePixel(engine, 32, 32), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(framePixel(engine, 2, 2), ground) << "outside the decal";
    decals->setAlpha(decal, 0.5f);
    scene->render(true);
    const std::vector<int> half = framePixel(engine, 32, 32);
    // At half alpha the red must lie strictly between the bare ground's and the full decal's; the
    // exact mix is left open.
    EXPECT_GT(half[0], ground[0]);
    EXPECT_LT(half[0], 255);
    decals->remove(decal);
    decals->setAlpha(decal, 1); // a stale handle changes nothing
    scene->render(true);
    // An exact comparison with the ground measured before the decal was added, so a removed decal
    // may leave no trace at all.
    EXPECT_EQ(framePixel(engine, 32, 32), ground);
    EXPECT_EQ(decals->getDecalCount(), 0);
    red->release();
    terrain->release();
}

namespace
{
// The whole last frame, rows top-down, RGB.
std::vector<unsigned char> wholeFrame(IVrell3D *engine, int &width, int &height)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varn_frame_" + std::to_string(getpid()) + ".png")).string();
    std::vector<unsigned char> rgb;
    // On failure the result is empty and width and height keep the caller's values, so callers
    // check the size of the result first.
    if (!engine->saveScreenshot(path.c_str()))
        return rgb;
    int channels = 0;
    unsigned char *shot = stbi_load(path.c_str(), &width, &height, &channels, 3);
    std::filesystem::remove(path);
    // Copies the pixels before stb_image's buffer is freed. Reading the whole frame costs one
    // screenshot, where framePixel needs one for each pixel.
    if (shot != nullptr)
        rgb.assign(shot, shot + size_t(width) * size_t(height) * 3);
    stbi_image_free(shot);
    return rgb;
}
} // namespace

// Four tiles of a picture the window's size, drawn off the screen and put
// side by side, are the frame the window shows; the window's frame stays.
TEST_P(GLEngineTest, TilesOffTheScreenMakeUpTheWholeFrame)
{
    ASSERT_TRUE(engine->createWindowedRenderer(64, 64, false));
    IVrell3D_Scene *scene = engine->getScene();
    IVrell3D_Camera *camera = scene->getCamera();
    // Slightly off the vertical, so the top and bottom of the perspective picture differ.
    camera->setPosition(0, 20, -4);
    camera->setTarget(0, 0, 0);
    camera->setUpVector(0, 0, 1);
    scene->setAmbientColor({0, 0, 0.5f});
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    scene->addTerrain(terrain);
    // A red square off the centre, so that a tile in the wrong place shows.
    IVrell3D_Material *material = engine->createMaterial("scorch");
    IVrell3D_Texture *red = engine->loadTexture("Data/red.png");
    material->setBaseTexture(red);
    IVrell3D_DecalSystem *decals = terrain->getDecalSystem();
    const Vrell3D_DecalHandle decal = decals->addDecal(decals->registerMaterial(material), true, Vector3(6, 0, 5), false);
    decals->setRotation(decal, Quaternion(-1.5707964f, 0, 0));
    decals->setSize(decal, 6, 6);
    decals->setAlpha(decal, 1);

    // The perspective round must come first: setOrthographic is called in the second round and
    // nothing switches the camera back.
    for (bool orthographic : {false, true})
    {
        if (orthographic)
            camera->setOrthographic(-20, 20, -20, 20);
        scene->render(true);
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = wholeFrame(engine, width, height);
        ASSERT_EQ(frame.size(), size_t(64 * 64 * 3));
        std::vector<unsigned char> tile;
        int differing = 0, reds = 0;
        for (int top = 0; top < 64; top += 32)
            for (int left = 0; left < 64; left += 32)
            {
                // The arguments are the size of the whole picture, then the tile's left, top,
                // width and height in it. The loops visit (0, 0), (32, 0), (0, 32) and (32, 32),
                // which cover the 64 by 64 frame once.
                ASSERT_TRUE(scene->renderTile(64, 64, left, top, 32, 32, tile));
                ASSERT_EQ(tile.size(), size_t(32 * 32 * 4));
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                    {
                        const unsigned char *t = &tile[size_t(y * 32 + x) * 4];
                        // The tile has four bytes a pixel and the frame three. In the tile at (32,
                        // 32), pixel x = 1, y = 2 is at byte (2 * 32 + 1) * 4 = 260, and in the
                        // frame at (34 * 64 + 33) * 3 = 6627.
                        const unsigned char *f = &frame[size_t((top + y) * 64 + left + x) * 3];
                        // A tile must be opaque everywhere; a pixel with lower alpha counts as
                        // differing even if its colour matches.
                        bool same = t[3] == 255;
                        for (int c = 0; c < 3; ++c)
                            same = same && std::abs(int(t[c]) - int(f[c])) <= 8;
                        differing += same ? 0 : 1;
                        reds += t[0] > 200 && t[1] < 50 ? 1 : 0;
                    }
            }
        // Each channel may be off by 8, and 8 of the 4096 pixels by more, which leaves room for
        // small differences in rasterising along edges.
        EXPECT_LE(differing, 8) << "orthographic " << orthographic;
        // Without this, tiles and a frame that both lacked the square would agree and pass.
        EXPECT_GT(reds, 20) << "the square is in a tile";
        int w2 = 0, h2 = 0;
        EXPECT_EQ(wholeFrame(engine, w2, h2), frame) << "the window's frame is as it was";
    }
    // Filled beforehand, so the check that it is empty shows that a refused tile clears the
    // buffer.
    std::vector<unsigned char> none(4, 1);
    EXPECT_FALSE(scene->renderTile(64, 64, 0, 0, 0, 32, none));
    EXPECT_TRUE(none.empty());
    // The tile would fit in a picture of 8192 pixels, so it is its own width of 4097 that is
    // refused.
    EXPECT_FALSE(scene->renderTile(8192, 8192, 0, 0, 4097, 32, none));
    red->release();
    terrain->release();
}

// A solid model's clear texels are cut out while the terrain's alpha test
// pass is on, and drawn in their colour while it is off.
TEST_P(GLEngineTest, TheAlphaTestPassCutsOutClearTexelsOfSolidModels)
{
    // The last argument is the alpha: the texels are green but fully clear, so it shows at once
    // whether their alpha is obeyed.
    files.files["Data/clear.png"] = solidPng(0, 255, 0, 0);
    vrell::ModelFile file;
    vrell::ModelFileMaterial cutout;
    cutout.texture = "Data/clear.png";
    cutout.alphaType = 1;
    file.materials.push_back(cutout);
    file.objects.push_back(vrell::makeBoxObject("Box", Vector3(4, 0.5f, 4), 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(file, bytes));
    files.files["Data/cutout.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
    ASSERT_TRUE(engine->createWindowedRenderer(64, 64, false));
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 1});
    IVrell3D_Camera *camera = scene->getCamera();
    camera->setPosition(0, 20, 0);
    camera->setTarget(0, 0, 0);
    camera->setUpVector(0, 0, 1);
    IVrell3D_Terrain *terrain = engine->createTerrain(4);
    const uint16_t flat[16] = {};
    terrain->initialize(flat, 4, 4, Vector3(40, 100, 40), 4, nullptr, 4, 8);
    scene->addTerrain(terrain);
    scene->render(true);
    const std::vector<int> ground = framePixel(engine, 32, 32);
    IVrell3D_Model *box = engine->createModel();
    ASSERT_TRUE(box->loadFile("Data/cutout.v3d"));
    scene->addModel(box);

    // Option 35 is the switch for the alpha test pass, and a new terrain starts with it on.
    EXPECT_TRUE(terrain->getRenderOption(35)) << "on at first";
    scene->render(true);
    // Every texel of the box is clear, so with the pass on nothing of it may remain and the pixel
    // must equal the bare ground.
    EXPECT_EQ(framePixel(engine, 32, 32), ground);
    terrain->setRenderOption(35, false);
    scene->render(true);
    const std::vector<int> solid = framePixel(engine, 32, 32);
    ASSERT_EQ(solid.size(), 3u);
    EXPECT_GT(solid[1], 100) << "the texels' green";
    // Low blue shows that the box hides the ground, which the ambient colour tints blue, and is
    // not merely blended over it.
    EXPECT_LT(solid[2], 50);
    scene->removeModel(box);
    box->release();
    terrain->release();
}

// [SECTION] A renderer that cannot start

namespace
{
// A backend that attaches to its window and then fails, as one that made a
// context but missed a GL entry point does; it notes at its end whether
// its window was still there.
struct FailingBackend : vrell::Renderer
{
    // Static, because the engine destroys the backend before the test can look at it. They are
    // shared by all instances, so the test sets them to zero first.
    static inline int made = 0, gone = 0, goneWithWindow = 0;
    uint32_t windowId = 0;
    FailingBackend() { ++made; }
    ~FailingBackend() override
    {
        ++gone;
        // Looks the window up by its id, since SDL returns null for an id whose window is gone,
        // where a kept pointer would dangle. An id of 0 means create was not reached.
        if (windowId != 0 && SDL_GetWindowFromID(windowId) != nullptr)
            ++goneWithWindow;
    }
    const char *getName() const override { return "failing"; }
    unsigned int windowFlags() const override { return 0; }
    bool create(win::HWND window, const Vrell3D_Settings &, std::string &error) override
    {
        // Noted before the failure is reported, because the destructor needs it to look for the
        // window.
        windowId = SDL_GetWindowID(win::sdlWindowOf(window));
        error = "No device for the test.";
        return false;
    }
    // From here on the overrides just complete the interface: they draw nothing and report no
    // frame, tile or texture.
    int render(vrell::SceneData &, bool) override { return 0; }
    bool readFrame(vrell::Image &) override { return false; }
    bool renderTile(vrell::SceneData &, const vrell::TileView &, vrell::Image &) override { return false; }
    int renderToTexture(vrell::SceneData &, vrell::TextureData &, bool) override { return 0; }
    bool readTexture(vrell::TextureData &, vrell::Image &) override { return false; }
    void releaseTexture(vrell::TextureData &) override {}
    void resetDevice() override {}
};
} // namespace

// The failed backend lets go of its window while the window is still there;
// the engine keeps no window, gives the backend's reason and can start again.
TEST(RendererStart, AFailedBackendGoesBeforeItsWindow)
{
    // The counters outlive the test, so they are reset for the case that it is run again in the
    // same process.
    FailingBackend::made = FailingBackend::gone = FailingBackend::goneWithWindow = 0;
    // The return type is spelled out so that the lambda gives a pointer to the base class; it
    // would otherwise be deduced as one to FailingBackend.
    vrell::setRendererMaker([]() -> std::unique_ptr<vrell::Renderer>
                            { return std::make_unique<FailingBackend>(); });
    MemoryFiles files;
    RecordingLogger logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    engine->setWindowClassName("VarnVovodTest");
    // A title other than the fixture's, so the search for the window below can match this test's
    // window only.
    engine->setWindowTitle("VarnVovodFailingRenderer");
    EXPECT_FALSE(engine->createWindowedRenderer(64, 48, false));
    // Takes the failing maker out before any check, so the second start below and later tests get
    // the normal choice of renderer.
    vrell::setRendererMaker(nullptr);
    EXPECT_STREQ(engine->getErrorString(), "No device for the test.");
    EXPECT_EQ(FailingBackend::made, 1);
    EXPECT_EQ(FailingBackend::gone, 1);
    EXPECT_EQ(FailingBackend::goneWithWindow, 1) << "its window went first";
    EXPECT_EQ(engine->getWindowHandle(), nullptr);
    // The handle above is the engine's own view; this asks the window layer whether the window can
    // still be found by class and title.
    EXPECT_FALSE(win::FindWindow("VarnVovodTest", "VarnVovodFailingRenderer"))
        << "the window's lock is let go";
    setenv("VARN_RENDERER", "null", 1);
    // The same engine object starts again, which shows that the failed attempt left nothing behind
    // that blocks a new window.
    EXPECT_TRUE(engine->createWindowedRenderer(64, 48, false)) << engine->getErrorString();
    unsetenv("VARN_RENDERER");
    // Released while the files and the logger, which the engine was given by address, are still in
    // scope.
    engine->release();
}
