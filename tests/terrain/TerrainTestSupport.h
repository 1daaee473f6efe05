// A game map over a generated heightmap with its engine terrain, as the
// terrain loading sets them up, for the map tests.
#pragma once
#include "terrain/GameMap.h"

#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "sound/AmbientSoundManager.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <gtest/gtest.h>

#include "core/DirectoryCache.h"
#include "tests/core/TestHelpers.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Builds game maps with an engine terrain behind them in two ways. TestTerrain works in memory: it
// fills a heightmap from a callback, hands the same buffers to the engine terrain and the game
// map, then links the two. Mission writes scene.bin and objects.bin into a scratch directory and
// lets TerrainCreator build from them, so the file formats take part too. In both, the terrain
// goes before the engine that made it. A Mission test sets flat, editScene and sounds first and
// then calls load, which uses them.
struct TestTerrain
{
    // width x height samples over realSize x realSize (x, z) world units.
    TestTerrain(int width, int height, float realSizeX, float realSizeZ, float realHeight,
                const char *scenePath = nullptr,
                const std::function<uint16_t(int, int)> &sample = [](int, int) { return uint16_t(0); })
        : heights(size_t(width) * size_t(height)), floors(size_t(16) * size_t(width) * size_t(height), 0)
    {
        // Samples lie row by row: column i of row r is at i + r * width, so with width 33 the
        // sample (2, 1) lands at index 35.
        for (int r = 0; r < height; ++r)
            for (int i = 0; i < width; ++i)
                heights[size_t(i) + size_t(r) * size_t(width)] = sample(i, r);
        engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
        terrain = engine->createTerrain(16);
        terrain->initialize(heights.data(), width, height, Vector3(realSizeX, realHeight, realSizeZ), 5,
                            floors.data(), 4, 8);
        map.setData(heights.data(), floors.data(), width, height, realSizeX, realSizeZ, realHeight, scenePath);
        // The obstacle and area maps come from the game map, so setData has to run first; build
        // follows once the terrain has its inputs.
        terrain->setObstacleAndAreaMap(map.getObstacleMap(), map.getAreaMap()->getData());
        terrain->build();
        map.setEngineTerrain(terrain);
    }
    ~TestTerrain()
    {
        terrain->release();
        engine->release();
    }
    // Sized once in the constructor and not resized after, so the data pointers given to the
    // terrain and the map stay valid while the struct lives.
    std::vector<uint16_t> heights, floors;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    game::GameMap map;
};

namespace game
{

// A mission in a scratch directory: a 33 x 17 heightmap (two blocks) rising
// along x, and objects.bin of the given models.
class Mission : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        usePlainFilePackage();
        GameOptionManager::getInstance()->load();
        engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    nullptr);
    }
    void TearDown() override
    {
        terrain.reset();
        engine->release();
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
    }
    void writeScene()
    {
        SceneFile s;
        s.width = 33;
        s.height = 17;
        s.realSizeX = 64;
        s.realSizeZ = 32;
        s.realHeight = 16;
        // Each column adds 1024, which at a real height of 16 is a quarter of a unit; flat uses
        // 8192, the level of column 8.
        for (int r = 0; r < s.height; ++r)
            for (int i = 0; i < s.width; ++i)
                s.heightmap.push_back(flat ? uint16_t(8192) : uint16_t(i * 1024));
        s.sunColor[0] = 255;
        s.fogs = {{"Default", FogParameters()}};
        s.textures = {"nosuch.dds"};
        s.blockCount = 2;
        s.lightmaps[0] = std::vector<uint8_t>(12, 200);
        s.lightmapSize = 2;
        // Runs after the defaults are in place and before the bytes are made, so it can override
        // the fields set above.
        if (editScene)
            editScene(s);
        const std::vector<uint8_t> bytes = writeSceneFile(s, 8);
        writeWholeFile("m/scene.bin", std::string(bytes.begin(), bytes.end()));
    }
    static ObjectFileModel model(const char *file, const char *material, int instances)
    {
        ObjectFileModel m;
        m.fileName = file;
        m.materialName = material;
        for (int k = 0; k < instances; ++k)
        {
            ObjectFileInstance o;
            // Instances 0, 1 and 2 stand at x = -10, -8 and -6 with ids 100, 101 and 102. The ids
            // start at 100 on each call, so two models made here share ids.
            o.x = float(k) * 2 - 10;
            o.z = 1;
            o.heightOffset = 0.5f;
            o.uniqueId = 100 + uint64_t(k);
            m.instances.push_back(o);
        }
        return m;
    }
    void load(const std::vector<ObjectFileModel> &models, int version = 22)
    {
        writeScene();
        ObjectFile file;
        file.models = models;
        const std::vector<uint8_t> bytes = writeObjectFile(file, version);
        writeWholeFile("m/objects.bin", std::string(bytes.begin(), bytes.end()));
        clearTerrainObjectScripts();
        TerrainCreator creator(engine, engine->getScene());
        // On a second load the new terrain is created before the old one is destroyed, as the
        // assignment comes last.
        terrain = creator.createTerrain(&map, nullptr, sounds, "m");
    }
    int id(int m, int i) const { return game::packTerrainObjectId(m, i); }

    LoggedWorkingDir here;
    // Ground at height 2 everywhere instead of the rise along x.
    bool flat = false;
    // Changes the scene written by load, when set.
    std::function<void(SceneFile &)> editScene;
    // Handed to the terrain when set before load.
    sfx::AmbientSoundManager *sounds = nullptr;
    IVrell3D *engine = nullptr;
    GameMap map;
    std::unique_ptr<Terrain> terrain;
};

} // namespace game
