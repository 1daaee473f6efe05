// A game map over a generated heightmap with its engine terrain, as the
// terrain loading sets them up, for the map tests.
#pragma once
#include "terrain/GameMap.h"

#include "core/DirectoryCache.h"
#include "tests/core/TestHelpers.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TestTerrain
{
    // width x height samples over realSize x realSize (x, z) world units.
    TestTerrain(int width, int height, float realSizeX, float realSizeZ, float realHeight,
                const char *scenePath = nullptr,
                const std::function<uint16_t(int, int)> &sample = [](int, int) { return uint16_t(0); })
        : heights(size_t(width) * size_t(height)), floors(size_t(16) * size_t(width) * size_t(height), 0)
    {
        for (int r = 0; r < height; ++r)
            for (int i = 0; i < width; ++i)
                heights[size_t(i) + size_t(r) * size_t(width)] = sample(i, r);
        engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
        terrain = engine->createTerrain(16);
        terrain->initialize(heights.data(), width, height, Vector3(realSizeX, realHeight, realSizeZ), 5,
                            floors.data(), 4, 8);
        map.setData(heights.data(), floors.data(), width, height, realSizeX, realSizeZ, realHeight, scenePath);
        terrain->setObstacleAndAreaMap(map.getObstacleMap(), map.getAreaMap()->getData());
        terrain->build();
        map.setEngineTerrain(terrain);
    }
    ~TestTerrain()
    {
        terrain->release();
        engine->release();
    }
    std::vector<uint16_t> heights, floors;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    game::GameMap map;
};
