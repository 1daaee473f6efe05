// Fuzzes "pcache.bin" as a combat start applies it to a mission's terrain
// objects: a cache taken holds exactly one record an instance, and a record
// whose has-physics byte is set places its instance exactly; a cache refused
// moves nothing. The mission (5 instances) is made once.
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace game;

namespace
{

// Builds a small mission in the directory "m" on the first call and keeps it for the whole
// process. Each input then resets the terrain's instances to their saved state, replaces the cache
// file and asks the terrain to load it. The instances are afterwards compared bit by bit with
// either the input's bytes or the saved state, and a mismatch aborts.
void write(const std::string &path, const void *data, size_t size)
{
    // Truncation drops the previous input's bytes, and the stream closes on return, so a load that
    // follows sees the finished file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), std::streamsize(size));
}

struct Mission
{
    // The scene and object files must be on disk before the terrain is constructed from "m".
    Mission()
    {
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        GameOptionManager::getInstance()->load();
        std::filesystem::create_directories("m");
        SceneFile scene;
        scene.width = scene.height = 9;
        scene.realSizeX = scene.realSizeZ = 16;
        scene.realHeight = 4;
        scene.heightmap.assign(81, 0);
        scene.fogs = {{"Default", FogParameters()}};
        const std::vector<uint8_t> sceneBytes = writeSceneFile(scene, 8);
        write("m/scene.bin", sceneBytes.data(), sceneBytes.size());
        ObjectFile objects;
        for (int m = 0; m < 2; ++m)
        {
            ObjectFileModel model;
            model.fileName = m == 0 ? "a.v3d" : "b.v3d";
            // Gives 2 + 3 = 5 instances over two models, so the record index has to carry on
            // across a model boundary.
            for (int i = 0; i < 2 + m; ++i)
            {
                ObjectFileInstance o;
                o.x = float(i), o.z = float(m);
                model.instances.push_back(o);
            }
            objects.models.push_back(model);
        }
        const std::vector<uint8_t> objectBytes = writeObjectFile(objects, 22);
        write("m/objects.bin", objectBytes.data(), objectBytes.size());
        // There before the package layer first looks into the directory.
        write("m/pcache.bin", "", 0);
        engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    nullptr);
        terrain = std::make_unique<Terrain>(engine, engine->getScene(), "m", &map, nullptr, nullptr);
        // Flattened model by model; the fuzz function walks the models in the same order, so one
        // running index matches both.
        for (const TerrainObjectModel &model : terrain->getData().models)
            original.insert(original.end(), model.instances.begin(), model.instances.end());
    }
    IVrell3D *engine = nullptr;
    GameMap map;
    // Declared after the map whose address it is given, so it is destroyed first.
    std::unique_ptr<Terrain> terrain;
    std::vector<TerrainObjectInstance> original;
};

// Compares bits, not values: a NaN from the input equals itself, while 0.0 and -0.0 differ.
bool same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Mission mission;
    TerrainData &d = mission.terrain->getData();
    size_t k = 0;
    // The mission outlives each input, so without this reset positions set by an earlier cache
    // would look like changes made by a refused one.
    for (TerrainObjectModel &model : d.models)
        for (TerrainObjectInstance &instance : model.instances)
            instance = mission.original[k++];
    write("m/pcache.bin", data, size);
    const bool taken = mission.terrain->loadPhysicsCache("m");
    // Five records of 29 bytes make 145. This check also keeps the reads below inside the input.
    if (taken && size != mission.original.size() * 29)
        abort();
    k = 0;
    for (const TerrainObjectModel &model : d.models)
        for (const TerrainObjectInstance &instance : model.instances)
        {
            const TerrainObjectInstance &before = mission.original[k];
            // For k = 3 the record starts at byte 87 and its floats at 88, 92 and 96; memcpy copes
            // with such unaligned offsets.
            const size_t at = k * 29;
            ++k;
            if (taken && data[at] != 0)
            {
                float x = 0, y = 0, z = 0;
                std::memcpy(&x, data + at + 1, 4);
                std::memcpy(&y, data + at + 5, 4);
                std::memcpy(&z, data + at + 9, 4);
                if (!same(instance.x, x) || !same(instance.height, y) || !same(instance.z, z))
                    abort();
            }
            else if (!same(instance.x, before.x) || !same(instance.height, before.height) ||
                     !same(instance.z, before.z) || !same(instance.rotation.w, before.rotation.w))
                abort();
        }
    return 0;
}
