// The models' texture filtering in OpenGL: with an anisotropy the far end of
// a floor of fine checks seen at a slant is smoothed to their mean, plainly
// filtered it flickers between the checks' colours.
#include "../../core/MemoryFileSource.h"
#include "platform/engine/IVrell3D.h"
#include "tests/support/EngineTestSupport.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Checks of one texel, black and white.
std::vector<unsigned char> checkerPng(int side)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // The parity of x + y alternates along rows and columns: (0, 0) is black, (1, 0) and
            // (0, 1) are white, (1, 1) is black again.
            const unsigned char c = (x + y) % 2 ? 255 : 0;
            pixels.insert(pixels.end(), {c, c, c, 255});
        }
    std::vector<unsigned char> png;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // vector as its context. It appends, which keeps the bytes whole however many calls deliver
    // them.
    stbi_write_png_to_func(
        [](void *context, void *data, int size)
        {
            auto *out = static_cast<std::vector<unsigned char> *>(context);
            out->insert(out->end(), static_cast<unsigned char *>(data), static_cast<unsigned char *>(data) + size);
        },
        &png, side, side, 4, pixels.data(), side * 4);
    return png;
}
} // namespace

TEST(TextureFiltering, AnAnisotropySmoothsTheFarEndOfASlantedFloor)
{
    MemoryFiles files;
    QuietEngineLogger logger;
    files.files["checks.png"] = checkerPng(256);
    vrell::ModelFile floor;
    vrell::ModelFileMaterial checks;
    checks.texture = "checks.png";
    checks.color[0] = checks.color[1] = checks.color[2] = 1.0f;
    floor.materials.push_back(checks);
    floor.objects.push_back(vrell::makeBoxObject("Floor", Vector3(40, 0.02f, 200), 0));
    ASSERT_TRUE(vrell::writeModelFile(floor, files.files["floor.v3d"]));
    setenv("VARN_RENDERER", "gl", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    unsetenv("VARN_RENDERER");
    if (!engine->createWindowedRenderer(96, 96, false))
    {
        engine->release();
        GTEST_SKIP() << "no OpenGL here";
    }
    IVrell3D_Scene *scene = engine->getScene();
    IVrell3D_Camera *camera = scene->getCamera();
    // From 2 units up the camera looks 80 ahead and 2 down, a slope of 1 in 40, so texels are
    // squeezed far more along z than across x.
    camera->setPosition(0, 2, -20);
    camera->setTarget(0, 0, 60);
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("floor.v3d"));
    // The floor is centred on its position and so runs from z -10 to 190, past the stretch sampled
    // below. Being 0.02 thick, its top lies at y 0.01.
    model->setPosition(Vector3(0, 0, 90));
    scene->addModel(model);

    // How far the far floor's brightness strays from its mean.
    const auto spread = [&](int anisotropy)
    {
        scene->setTextureAnisotropy(anisotropy);
        scene->render(true);
        const std::string path =
            (std::filesystem::temp_directory_path() / ("varn_filter_" + std::to_string(getpid()) + ".png")).string();
        EXPECT_TRUE(engine->saveScreenshot(path.c_str()));
        int w = 0, h = 0, channels = 0;
        unsigned char *shot = stbi_load(path.c_str(), &w, &h, &channels, 1);
        std::filesystem::remove(path);
        // A standard deviation is never negative, so -1 can only mean a screenshot that could not
        // be read.
        if (shot == nullptr)
            return -1.0;
        std::vector<double> seen;
        for (float z = 20; z < 70; z += 1.3f)
            for (float x = -6; x < 6; x += 0.37f)
            {
                float sx = 0, sy = 0;
                // projectPoint gives fractions of the screen, and the strict bounds keep the pixel
                // index inside the image.
                if (camera->projectPoint(x, 0.01f, z, sx, sy) && sx > 0 && sx < 1 && sy > 0 && sy < 1)
                    seen.push_back(shot[int(sy * float(h)) * w + int(sx * float(w))]);
            }
        stbi_image_free(shot);
        // The population standard deviation: black and white in equal parts have a mean of 127.5
        // and a spread of 127.5, an even grey has a spread of 0.
        double mean = 0, squares = 0;
        for (double v : seen)
            mean += v / double(seen.size());
        for (double v : seen)
            squares += (v - mean) * (v - mean) / double(seen.size());
        // With no samples the loops above would give 0, which looks like perfect smoothing, so a
        // minimum of points is demanded.
        EXPECT_GT(seen.size(), 50u);
        return std::sqrt(squares);
    };
    const double plain = spread(0);
    const double filtered = spread(16);
    EXPECT_GT(plain, 20.0);
    EXPECT_LT(filtered, plain * 0.5) << "plain " << plain;
    EXPECT_GT(spread(0), 20.0) << "back to plain filtering";
    model->release();
    engine->release();
}
