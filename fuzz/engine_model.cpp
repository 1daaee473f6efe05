// Fuzzes the ".v3d" and ".v3a" readers: the input as a model, loaded, cloned,
// posed and queried; and as an animation played on the rigged figure at a
// speed factor the input gives.
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "tests/core/MemoryFileSource.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct Quiet : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFiles files;
    static Quiet quiet;
    static IVrell3D *engine = []
    {
        setenv("VARN_RENDERER", "null", 1);
        vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]);
        return IVrell3D::Create_Vrell3D_Interface(true, &files, &quiet);
    }();
    std::vector<uint8_t> bytes(data, data + size);
    vrell::ModelFile model;
    vrell::AnimationFile animation;
    std::string error;
    if (vrell::readModelFile(bytes, model, error))
    {
        // Whatever reads must write and read back.
        std::vector<uint8_t> again;
        if (!vrell::writeModelFile(model, again) || !vrell::readModelFile(again, model, error))
            __builtin_trap();
    }
    vrell::readAnimationFile(bytes, animation, error);

    files.files["input"] = bytes;
    IVrell3D_Model *loaded = engine->createModel();
    loaded->loadFile("input");
    loaded->loadFile("figure.v3d");
    IVrell3D_Model *copy = loaded->clone();
    copy->setScale(Vector3(2, 0.5f, 1));
    Vrell3D_RayHit hit;
    copy->rayTest(Vector3(0, 5, -5), Vector3(0, -1, 1), 100, hit);
    copy->sphereTest(Vector3(0, 1, 0), 2, hit);
    Vector3 low, high;
    copy->getBoundingBox(low, high);
    // A new name each time: the engine keeps animations by name.
    static int run = 0;
    std::string name = "animation" + std::to_string(run++ % 4);
    files.files[name] = bytes;
    if (IVrell3D_Animation *played = engine->loadBoneAnimation(name.c_str()))
    {
        // The speed factor from the input's last four bytes, any float at all.
        float factor = 1.0f;
        if (size >= 4)
            memcpy(&factor, data + size - 4, sizeof(factor));
        copy->setAnimationSpeedFactor(played, factor);
        copy->playAnimation(nullptr, played, true);
        copy->blendInAnimation(played, played, 50, false, 0.5f);
        copy->advanceAnimation(33);
        if (IVrell3D_Bone *bone = copy->getBone(0))
            bone->getWorldTransform();
        copy->advanceAnimation(1000);
        copy->rayTest(Vector3(0, 5, -5), Vector3(0, -1, 1), 100, hit);
    }
    copy->release();
    loaded->release();
    return 0;
}
