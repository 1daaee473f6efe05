// Fuzzes the decal effect file: the input as "decals.txt" over an engine
// whose every ".png" is a small picture; each effect then spawns decals
// that tick through their life, and some are removed by handle.
#include "core/FileSource.h"
#include "core/Logger.h"
#include "core/Vector.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "visual/effects/DecalManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Creates the engine, its logger and its picture source once and reuses them, while the terrain
// and the decal manager are made new for each input. The input serves twice: whole as the effect
// file's text, and through its first two bytes as the decal limit and the fade time. Valid handles
// from the spawns are collected, the tick loop removes decals through them, and their number
// bounds the final decal count.
struct QuietLogger : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// A 2 x 1 uncompressed TGA for every name ending in ".png" or ".tga".
class Pictures final : public IFileSource
{
  public:
    bool readFile(const std::string &name, std::vector<unsigned char> &data) override
    {
        data.clear();
        // The length test must come first: for a shorter name size() - 4 would wrap round and
        // compare would throw.
        if (name.size() < 4 || (name.compare(name.size() - 4, 4, ".png") != 0 &&
                                name.compare(name.size() - 4, 4, ".tga") != 0))
            return false;
        data = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 8, 10, 20, 30, 255, 40, 50, 60, 128};
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QuietLogger engineLog;
    static Pictures files;
    static IVrell3D *engine = []
    {
        Logger::getInstance()->setLogLevel(0);
        setenv("VARN_RENDERER", "null", 1);
        return IVrell3D::Create_Vrell3D_Interface(true, &files, &engineLog);
    }();
    std::srand(1);
    IVrell3D_Terrain *terrain = engine->createTerrain(1);
    engine->getScene()->addTerrain(terrain);
    {
        // The manager is given the terrain's decal system, so the block destroys it before the
        // terrain is released.
        DecalManager manager(engine, terrain->getDecalSystem(),
                             std::string_view(reinterpret_cast<const char *>(data), size), "decals.txt");
        // A first byte of 13 gives a limit of 5; a limit of 0 is possible too.
        DecalManager::setMaxAmount(size > 0 ? data[0] % 8 : 3);
        DecalManager::setFadeTime(size > 1 ? data[1] * 4 : 100);
        std::vector<Vrell3D_DecalHandle> handles;
        for (int id = -1; id < manager.getDecalEffectCount() && id < 64; ++id)
            for (int k = 0; k < 3; ++k)
            {
                const Vrell3D_DecalHandle handle = manager.spawnDecal(
                    id, Vector3(float(k), 0, float(id)), Quaternion(), Vector3(0.5f, 0.5f, 0.5f), k == 1);
                if (handle.isValid())
                    handles.push_back(handle);
            }
        for (int tick = 0; tick < 40; ++tick)
        {
            manager.tick(tick % 2 == 0 ? 15 : 400);
            // Removal falls on ticks 0, 7, 14, 21, 28 and 35. With 3 handles the indices are 0, 1,
            // 2, 0, 1, 2, so handles already used for a removal are passed again.
            if (tick % 7 == 0 && !handles.empty())
                manager.removeDecal(handles[size_t(tick) % handles.size()]);
        }
        if (terrain->getDecalSystem()->getDecalCount() > int(handles.size()))
            __builtin_trap();
        engine->getScene()->render(false);
    }
    terrain->release();
    return 0;
}
