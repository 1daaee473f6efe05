/*
 * Builds and tears down the engine around each test: SetUp empties the shared package before
 * creating the engine, and TearDown detaches the visual library before releasing it.
 */
#include "VisualTestSupport.h"

#include "visual/models/Animator.h"
#include "visual/models/VisualObjectModel.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <memory>

std::string animationBytes(const vrell::AnimationFile &animation)
{
    std::vector<uint8_t> bytes;
    // A failed write marks the test failed but doesn't stop it.
    EXPECT_TRUE(vrell::writeAnimationFile(animation, bytes));
    return std::string(bytes.begin(), bytes.end());
}

std::string tinyPng(int size)
{
    // Four channels of 200 per pixel: size 2 gives 16 bytes of translucent grey.
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4, 200);
    std::string png;
    // stb takes a plain function pointer, so the string travels through context.
    stbi_write_png_to_func([](void *context, void *data, int size)
                           { static_cast<std::string *>(context)->append(static_cast<char *>(data), size); },
                           &png, size, size, 4, pixels.data(), size * 4);
    return png;
}

void VisualTest::SetUp()
{
    setenv("VARN_RENDERER", "null", 1);
    enginePackage().files.clear();
    engine = IVrell3D::Create_Vrell3D_Interface(
        true, &norquell::filesystem::FilePackageManager::getInstance(), &engineLog);
    VisualObjectModel::setEngine(engine, engine->getScene());
}

void VisualTest::TearDown()
{
    if (Animator::isInitialized())
        Animator::uninit();
    // Cleared before the release, so no pointer to a released engine stays behind.
    VisualObjectModel::setEngine(nullptr, nullptr);
    engine->release();
    enginePackage().files.clear();
}
