// Shared by the camera tests: a level map and water areas made of plain
// values, four controllers on the scripted input devices, the engine's
// scene without a window, options from their defaults, and a hand-driven
// clock.
#pragma once
#include "control/GameCamera.h"
#include "control/GameController.h"
#include "terrain/GameMap.h"
#include "terrain/WaterArea.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "platform/input/InputDevices.h"
#include "platform/input/scripted/ScriptedInput.h"

#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// A map of sizeX by sizeZ world units centred on the origin, with one
// obstacle cell per world unit.
class TestMap final : public game::GameMap
{
  public:
    TestMap(float sizeX, float sizeZ) : sizeX(sizeX), sizeZ(sizeZ)
    {
        obstacles.assign(size_t(sizeX) * size_t(sizeZ), 0);
        areas.assign(obstacles.size(), 0);
    }
    float getScaledSizeX() const override { return sizeX; }
    float getScaledSizeY() const override { return sizeZ; }
    float getScaledMaxHeight() const override { return maxHeight; }
    float getScaledHeightAt(float x, float z) const override
    {
        if (x < -sizeX / 2 || x > sizeX / 2 || z < -sizeZ / 2 || z > sizeZ / 2)
            return 0;
        return height ? height(x, z) : 0.0f;
    }
    void clampToInnerBounds(float &x, float &z) const override
    {
        x = std::clamp(x, -sizeX / 2 + 1, sizeX / 2 - 1);
        z = std::clamp(z, -sizeZ / 2 + 1, sizeZ / 2 - 1);
    }
    float getObstacleCellsPerUnitX() const override { return 1; }
    float getObstacleCellsPerUnitY() const override { return 1; }
    int getObstacleSizeX() const override { return int(sizeX); }
    int getObstacleSizeY() const override { return int(sizeZ); }
    int getObstacleHeightAt(int x, int y) const override { return obstacles[cell(x, y)]; }
    bool isAreaAnySet(int x, int y, int mask) const override { return (areas[cell(x, y)] & mask) != 0; }

    void setObstacle(int x, int y, int obstacleHeight, int areaFlags = 0)
    {
        obstacles[cell(x, y)] = obstacleHeight;
        areas[cell(x, y)] = areaFlags;
    }

    std::function<float(float, float)> height;
    float maxHeight = 20;

  private:
    size_t cell(int x, int y) const { return size_t(y) * size_t(sizeX) + size_t(x); }
    float sizeX, sizeZ;
    std::vector<int> obstacles, areas;
};

// Water whose surface is at one level wherever x is below the shore: one
// wide area of the real manager, sized by a decoration of plain values.
class TestWater final : public game::WaterAreaManager, private game::WaterDecoration
{
  public:
    TestWater(float surface, float shoreX)
    {
        game::WaterArea *area = createWater();
        area->setDecoration(this);
        area->setPosition(Vector3(shoreX - 50000, 0, 0));
        area->setHeight(surface);
        updateMaxHeight();
    }

  private:
    float getWaterSizeX() const override { return 100000; }
    float getWaterSizeZ() const override { return 100000; }
    void setWaterPosition(const Vector3 &) override {}
    void setWaterHeight(float) override {}
};

class CameraFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        input_use_backend(&devices);
        ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
        input_set_acquired(true);
        game::GameOptionManager::getInstance()->load();
        engine = IVrell3D::Create_Vrell3D_Interface(false, nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            owned[i] = std::make_unique<ui::GameController>(nullptr);
            controllers[i] = owned[i].get();
        }
        ui::GameCamera::setFOVFactor(1);
    }
    void TearDown() override
    {
        for (auto &controller : owned)
            controller.reset();
        engine->release();
        input_shutdown();
        input_use_backend(nullptr);
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
    }

    static game::GameOptionManager &options() { return *game::GameOptionManager::getInstance(); }
    IVrell3D_Scene *scene() { return engine->getScene(); }
    IVrell3D_Camera *engineCamera() { return engine->getScene()->getCamera(); }

    // One frame of the main loop: the clock moves on, the devices report
    // these keys held, the controllers run.
    void frame(std::vector<int> keys, int milliseconds = 20)
    {
        Timer::addSkipTime(-milliseconds);
        Timer::update();
        input::ScriptedInput::Frame next;
        next.keys = std::move(keys);
        devices.setFrame(next);
        input_update();
        for (ui::GameController *controller : controllers)
            controller->run();
    }

    input::ScriptedInput devices;
    WorkingDir dir;
    IVrell3D *engine = nullptr;
    std::unique_ptr<ui::GameController> owned[4];
    ui::GameController *controllers[4] = {};
};

inline void expectNear(const Vector3 &actual, const Vector3 &expected, float tolerance = 0.001f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
