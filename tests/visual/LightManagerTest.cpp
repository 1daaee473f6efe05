// The light manager on a null-rendered engine terrain: slots, the lighting
// query, flicker, rectangles, attachments, handles, building lights, the
// scripted lights and shadow casters, dynamic lights and colour modifiers.
#include "VisualTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "terrain/ColorMap.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/LightColorModifierSet.h"
#include "visual/lights/LightManager.h"

#include <cmath>
#include <memory>
#include <numeric>

using namespace game;

namespace
{
// Fills the rectangle on x and z as position plus and minus range, so x 10 with range 5 spans 5 to
// 15. There is no bound on y, and the remaining fields keep their defaults.
PointLight lightAt(const Vector3 &position, float range, LightColor colour = LightColor(1, 1, 1))
{
    PointLight light;
    light.position = position;
    light.range = range;
    light.colour = colour;
    light.minX = position.x - range;
    light.minZ = position.z - range;
    light.maxX = position.x + range;
    light.maxZ = position.z + range;
    return light;
}

// An unused entry holds -1, while 0 is a real slot and has to be counted.
int keptCount(const LightingResult &result)
{
    int n = 0;
    for (int16_t index : result.lightIndices)
        n += index >= 0 ? 1 : 0;
    return n;
}

// Sets a light manager on a flat terrain. Each light exists twice, as a slot in the manager and as
// a light in the terrain that the slot refers to by number, and the tests compare the two.
class LightManagerTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        GameOptionManager::getInstance()->load();
        terrain = engine->createTerrain(4);
        const uint16_t flat[16] = {};
        terrain->initialize(flat, 4, 4, Vector3(64, 100, 64), 4, nullptr, 4, 8);
        engine->getScene()->addTerrain(terrain);
        lights = std::make_unique<LightManager>(engine, engine->getScene(), terrain, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The manager was given the terrain pointer, so it goes before the fixture gives up its
        // reference, and both go before the base class takes down the engine.
        lights.reset();
        terrain->release();
        VisualTest::TearDown();
    }
    // Slot numbers and engine light numbers are separate, so the lookup goes through the slot. The
    // result is a copy, which later updates do not change.
    Vrell3D_TerrainLight engineLight(int slot) const
    {
        return *terrain->getLight(lights->getPointLight(slot)->engineLight);
    }

    IVrell3D_Terrain *terrain = nullptr;
    std::unique_ptr<LightManager> lights;
};
} // namespace

TEST_F(LightManagerTest, LightingQueryKeepsTheStrongestInOrder)
{
    // Weaker the farther: 1, 2, 3 units from the origin, range 10.
    for (float x : {3.0f, 1.0f, 2.0f})
        lights->addPointLight(lightAt(Vector3(x, 0, 0), 10));
    // The lights at x 3, 1 and 2 sit in slots 0, 1 and 2, so the order from strongest to weakest
    // is 1, 2, 0.
    LightingResult result;
    lights->getLighting(Vector3(), result, 0, false, false, nullptr);
    EXPECT_EQ(keptCount(result), 3);
    EXPECT_EQ(result.lightIndices[0], 1);
    EXPECT_EQ(result.lightIndices[1], 2);
    EXPECT_EQ(result.lightIndices[2], 0);
    EXPECT_EQ(result.lightIndices[3], -1);
    // The two arrays run in parallel: entry 0 of both describes the same light.
    EXPECT_EQ(result.engineLights[0], lights->getPointLight(1)->engineLight);

    // A limit of 1 is taken, while 0 and 6 are ignored and not clamped: the last call leaves 1 in
    // force.
    lights->setMaxPointLights(1);
    lights->setMaxPointLights(0);
    lights->setMaxPointLights(6);
    EXPECT_EQ(lights->getMaxPointLights(), 1);
    LightingResult single;
    lights->getLighting(Vector3(), single, 0, false, false, nullptr);
    EXPECT_EQ(keptCount(single), 1);
    EXPECT_EQ(single.lightIndices[0], 1);
}

TEST_F(LightManagerTest, LightingQueryEdges)
{
    // Equal scores keep the earlier light; a light exactly at range + extra
    // has strength 0 and still takes an empty slot; one beyond the
    // rectangle is not asked at all.
    lights->addPointLight(lightAt(Vector3(0, 0, 2), 10));
    lights->addPointLight(lightAt(Vector3(0, 0, -2), 10));
    lights->addPointLight(lightAt(Vector3(6, 0, 0), 4));
    // Its rectangle starts at x 26, and even widened by the extra 2 it begins at 24, far from the
    // origin.
    lights->addPointLight(lightAt(Vector3(30, 0, 0), 4));
    LightingResult result;
    lights->getLighting(Vector3(), result, 2, false, false, nullptr);
    EXPECT_EQ(keptCount(result), 3);
    EXPECT_EQ(result.lightIndices[0], 0);
    EXPECT_EQ(result.lightIndices[1], 1);
    EXPECT_EQ(result.lightIndices[2], 2);

    // The caller's colour is dimmed by the strongest light's share.
    LightingResult coloured;
    coloured.colour = LightColor(1, 1, 1);
    lights->getLighting(Vector3(), coloured, 0, false, false, nullptr);
    // The strongest light is 2 away with range 10, a share of 1 - 2 / 10 = 0.8, which leaves 0.2
    // of the caller's white.
    EXPECT_NEAR(coloured.colour.r, 0.2f, 1e-5f);

    // With no light kept the colour is not black but 0.01 in each channel.
    EXPECT_EQ(lights->getLightingColor(Vector3(), LightingResult()), LightColor(0.01f, 0.01f, 0.01f));
    const LightColor near = lights->getLightingColor(Vector3(), result);
    // Two white lights close by would add up to more than 1, and the sum is held at 0.99.
    EXPECT_FLOAT_EQ(near.r, 0.99f);
}

TEST_F(LightManagerTest, ModelQueryUsesTheOrientedBox)
{
    vrell::ModelFile file;
    file.materials.push_back({});
    file.objects.push_back(vrell::makeBoxObject("Rod", Vector3(10, 0.2f, 0.2f), 0));
    file.objects.push_back(vrell::makeBoxObject("MarkerEditorOnly", Vector3(40, 40, 40), 0));
    put("Data/Models/rod.v3d", modelBytes(file));
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("Data/Models/rod.v3d"));
    // The marker must not count once it is hidden. Its 40-unit box would take in both lights and
    // make the radius far too large.
    model->findObject("MarkerEditorOnly")->setNoRender(true);
    Quaternion turn;
    // The angle is 45 degrees. The rod then lies diagonally, and a box along the world axes would
    // reach about 3.6 on x and z and hold both lights.
    turn.makeFromAxisRotation(Vector3(0, 1, 0), 0.7853982f);
    model->setRotation(turn);
    // Both within range + model radius of the centre; only the one along
    // the rod meets its box.
    const int along = lights->addPointLight(lightAt(turn.getRotated(Vector3(4, 0, 0)), 1));
    // Three units to the side of a rod only 0.2 thick, a light of range 1 stops well short of it.
    lights->addPointLight(lightAt(turn.getRotated(Vector3(0, 0, 3)), 1));
    LightingResult result;
    // The point asked about is far from both lights, so the one found can only come from the
    // model.
    lights->getLighting(Vector3(50, 0, 50), result, 0, false, false, model);
    EXPECT_EQ(keptCount(result), 1);
    EXPECT_EQ(result.lightIndices[0], along);
    // Turned by 45 degrees, half the rod's length reaches 5 * 0.707, about 3.5, on each axis, and
    // its thickness brings that to 3.6. The diagonal of the two is about 5.09.
    EXPECT_NEAR(getModelLightingRadius(model), std::sqrt(2 * 3.6f * 3.6f), 0.2f);
    model->release();
}

TEST_F(LightManagerTest, SlotsRectanglesAndFlicker)
{
    // The two colours differ by 0.02 in red, enough for the first to count as a fire and the
    // second not to.
    const int fire = lights->addPointLight(lightAt(Vector3(), 5, LightColor(0.64f, 0.43f, 0.12f)));
    const int steady = lights->addPointLight(lightAt(Vector3(10, 0, 0), 5, LightColor(0.66f, 0.43f, 0.12f)));
    EXPECT_EQ(lights->getPointLight(fire)->fire, 1);
    EXPECT_EQ(lights->getPointLight(steady)->fire, 0);
    lights->update(Vector3(), 120, nullptr);
    const Vrell3D_TerrainLight flickered = engineLight(fire);
    // The flicker only darkens: the red stays between 0.8 of its own value, 0.512, and the full
    // 0.64, give or take rounding.
    EXPECT_LE(flickered.colour[0], 0.64f * 1.0001f);
    EXPECT_GE(flickered.colour[0], 0.64f * 0.8f);
    EXPECT_FLOAT_EQ(engineLight(steady).colour[0], 0.66f);

    // Below 0.1 the engine light moves, the rectangle does not.
    lights->setPointLightPosition(steady, Vector3(10.05f, 0, 0));
    // The move was 0.05, so the left edge is still 10 - 5.
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->minX, 5);
    EXPECT_FLOAT_EQ(engineLight(steady).position.x, 10.05f);
    lights->setPointLightPosition(steady, Vector3(12, 0, 0));
    // Two units are past the threshold, and the edge becomes 12 - 5.
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->minX, 7);
    // The rectangle follows the range about the reference point, both
    // ways; a range of 0 keeps it.
    lights->setPointLightRange(steady, 10);
    // The light stands at x 12, so a range of 10 gives 2 to 22.
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->minX, 2);
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->maxX, 22);
    lights->setPointLightRange(steady, 0);
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->maxX, 22);
    // Coming after the range of 0, this shows that the rectangle can shrink as well as grow: 12 +
    // 5 = 17.
    lights->setPointLightRange(steady, 5);
    EXPECT_FLOAT_EQ(lights->getPointLight(steady)->maxX, 17);

    // A freed slot is reused clean, with its engine light.
    const int engineNumber = lights->getPointLight(fire)->engineLight;
    lights->removePointLight(fire);
    // Removing a light blackens its engine light and does not delete it. The slot can still be
    // read, and it keeps the number for its next owner.
    EXPECT_FLOAT_EQ(engineLight(fire).colour[0], 0);
    EXPECT_EQ(lights->addPointLight(lightAt(Vector3(), 3)), fire);
    EXPECT_EQ(lights->getPointLight(fire)->engineLight, engineNumber);
    EXPECT_EQ(lights->getPointLight(fire)->fire, 0);

    // Building lights keep their engine lights through removeAllPointLights.
    lights->addBuildingLight(Vector3(0, 0, 40), LightColor(1, 0, 0), 6);
    // The building light was added last, so its engine light is the one at before - 1.
    const int before = terrain->getLightCount();
    lights->removeAllPointLights();
    EXPECT_EQ(lights->getPointLightCount(), 0);
    EXPECT_FLOAT_EQ(terrain->getLight(before - 1)->colour[0], 1);
    lights->addPointLight(lightAt(Vector3(), 3));
    // The new light takes over an engine light that was freed, so the terrain does not gain one.
    EXPECT_EQ(terrain->getLightCount(), before);
}

TEST_F(LightManagerTest, HandlesAndAttachments)
{
    EXPECT_EQ(lights->getFirstLightHandle(), 0);
    lights->addPointLight(lightAt(Vector3(0, 0, 0), 5));
    lights->addPointLight(lightAt(Vector3(5, 0, 0), 5));
    lights->addPointLight(lightAt(Vector3(9, 0, 0), 5));
    lights->removePointLight(0);
    const UnifiedHandle first = lights->getFirstLightHandle();
    // A handle is 0x58000000 plus the slot. Slot 0 was just freed, so the walk starts at slot 1,
    // and a handle of 0 marks its end.
    EXPECT_EQ(first, 0x58000001);
    EXPECT_EQ(lights->getNextLightHandle(first), 0x58000002);
    EXPECT_EQ(lights->getNextLightHandle(0x58000002), 0);
    // A freed slot, a slot that was never filled and a position asked of an unknown handle all get
    // a quiet answer.
    EXPECT_FALSE(lights->doesLightExist(0x58000000));
    EXPECT_FALSE(lights->doesLightExist(0x58000007));
    EXPECT_EQ(lights->getLightPosition(0x58000009).x, 0);

    lights->attachLightToObject(0x58000002, 0x01000004);
    // The light at x 9 is nearest to x 8 but is attached, so the detached search passes it over
    // for the one at x 5.
    EXPECT_EQ(lights->findClosestLight(Vector3(8, 0, 0)), 0x58000002);
    EXPECT_EQ(lights->findClosestDetachedLight(Vector3(8, 0, 0)), 0x58000001);
    bool present = true;
    // The position is filled in either way, and only the return value says whether the object is
    // there. The flag is captured by reference, so the test can make the object vanish between two
    // updates.
    const auto locate = [&present](UnifiedHandle, Vector3 &position) {
        position = Vector3(1, 2, 3);
        return present;
    };
    lights->updateAttachments(locate);
    // The light hangs 1.5 above its object: 2 + 1.5.
    EXPECT_FLOAT_EQ(lights->getLightPosition(0x58000002).y, 3.5f);
    present = false;
    lights->updateAttachments(locate);
    EXPECT_TRUE(lights->doesLightExist(0x58000002));
    // When its object is gone the light keeps its slot and handle but drops to the default colour.
    EXPECT_EQ(lights->getPointLight(2)->colour, LightColor());
}

TEST_F(LightManagerTest, BuildingLightsGoToWallsAndRoofsNearestFirst)
{
    vrell::ModelFile file;
    file.materials.push_back({});
    // The name has text before and after "BuildingRoof", so the match must work on part of a name.
    file.objects.push_back(vrell::makeBoxObject("Main_BuildingRoof_1", Vector3(2, 2, 2), 0));
    file.objects.push_back(vrell::makeBoxObject("Floor", Vector3(2, 2, 2), 0));
    put("Data/Models/house.v3d", modelBytes(file));
    IVrell3D_Model *house = engine->createModel();
    ASSERT_TRUE(house->loadFile("Data/Models/house.v3d"));
    house->setPosition(Vector3(20, 0, 0));
    // Three of the lights reach the roof, so this limit forces a choice between them.
    lights->setMaxPointLights(2);
    lights->addBuildingLight(Vector3(26, 0, 0), LightColor(1, 1, 1), 10); // 6 away
    lights->addBuildingLight(Vector3(22, 0, 0), LightColor(1, 1, 1), 10); // 2 away
    lights->addBuildingLight(Vector3(24, 0, 0), LightColor(1, 1, 1), 10); // 4 away
    lights->addBuildingLight(Vector3(60, 0, 0), LightColor(1, 1, 1), 10); // out of reach
    lights->assignBuildingLights(house);
    IVrell3D_Object *roof = house->findObject("Main_BuildingRoof_1");
    // The numbers follow the order of adding, from 0. The light 2 away is number 1 and the one 4
    // away is number 2; number 0, at 6, is the one left out.
    EXPECT_EQ(roof->getLight(0), 1);
    EXPECT_EQ(roof->getLight(1), 2);
    EXPECT_EQ(roof->getLight(2), -1);
    EXPECT_EQ(house->findObject("Floor")->getLight(0), -1);
    house->release();
}

TEST(LightColorModifiers, ApplyScalesFromTheCollectedValues)
{
    QuietEngineLogger engineLog;
    // This test has no fixture and builds its own engine, so the null renderer has to be chosen
    // before the engine is created.
    setenv("VARN_RENDERER", "null", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, &engineLog);
    IVrell3D_Model *model = engine->createModel();
    IVrell3D_Object *object = model->createObject("Lamps");
    IVrell3D_Light *lamp = object->addModelLight(0.6f, 0.3f, 0.9f, 2.0f);
    // At 0.005 in each channel this light is too dark to be collected, so the count is 1 and apply
    // leaves it alone.
    IVrell3D_Light *dark = object->addModelLight(0.005f, 0.005f, 0.005f, 1.0f);
    LightColorModifierSet set;
    set.collectLightsFromModel(model);
    set.collectLightsFromModel(nullptr);
    EXPECT_EQ(set.getLightCount(), 1);
    struct Case
    {
        LightColor colour;
        float r, g, b, intensity;
    };
    // Each channel is multiplied by the colour's own: 0.6 * 0.5 = 0.3. The intensity drops as
    // well, from 2.0 to a third of that under pure red.
    const Case cases[] = {{LightColor(0.5f, 0.5f, 0.5f), 0.3f, 0.15f, 0.45f, 1.0f},
                          {LightColor(1, 0, 0), 0.6f, 0, 0, 2.0f / 3},
                          {LightColor(1, 1, 1), 0.6f, 0.3f, 0.9f, 2.0f}};
    for (const Case &c : cases)
    {
        // Each call scales the values first collected, not the last result. Pure red leaves the
        // lamp's green at 0, and white must still bring back 0.3.
        set.apply(c.colour);
        // A second collection keeps the first values.
        set.collectLightsFromModel(model);
        float r, g, b;
        lamp->getColor(r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5f);
        EXPECT_NEAR(g, c.g, 1e-5f);
        EXPECT_NEAR(b, c.b, 1e-5f);
        EXPECT_NEAR(lamp->getIntensity(), c.intensity, 1e-5f);
    }
    float r, g, b;
    dark->getColor(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.005f);
    // Done before the release, so that the set does not keep pointers to lights of a model that is
    // gone.
    set.forgetModel(model);
    EXPECT_EQ(set.getLightCount(), 0);
    model->release();
    engine->release();
}

TEST_F(LightManagerTest, DynamicLights)
{
    DynamicLightManager dynamic(lights.get());
    EXPECT_EQ(DynamicLightManager::makeLightId(1, 0), 0x04000001);
    // The type sits in the low bits and each instance adds 0x800, so instance 3 adds 0x1800.
    EXPECT_EQ(DynamicLightManager::makeLightId(0, 3), 0x04001800);
    const int fire = dynamic.findTypeByName("el_fire");
    EXPECT_EQ(fire, 1);
    // The search is case-sensitive, and -1 means not found.
    EXPECT_EQ(dynamic.findTypeByName("EL_FIRE"), -1);
    EXPECT_EQ(dynamic.addInstance(7, Vector3(), 1, 1), -1);

    const int instance = dynamic.addInstance(fire, Vector3(0, 0, 0), 2, 1);
    EXPECT_EQ(instance, 0);
    const int slot = dynamic.getInstancePointLight(fire, instance);
    EXPECT_FLOAT_EQ(lights->getPointLight(slot)->range, 8);
    // A name with "fire" in it does not make the light flicker; the medium type further down has
    // the flag set.
    EXPECT_EQ(lights->getPointLight(slot)->fire, 0);
    LightingResult result;
    // The range is 8, so 7.9 is inside it and 8.1 is not.
    lights->getLighting(Vector3(7.9f, 0, 0), result, 0, false, false, nullptr);
    EXPECT_EQ(result.lightIndices[0], slot);
    LightingResult beyond;
    lights->getLighting(Vector3(8.1f, 0, 0), beyond, 0, false, false, nullptr);
    EXPECT_EQ(beyond.lightIndices[0], -1);

    const UnifiedHandle id = DynamicLightManager::makeLightId(fire, instance);
    dynamic.setLightPosition(id, Vector3(3, 0, 0));
    // A move by id must reach both the instance's own position and the point light behind it.
    EXPECT_FLOAT_EQ(dynamic.getLightPosition(id).x, 3);
    EXPECT_FLOAT_EQ(lights->getPointLight(slot)->position.x, 3);
    EXPECT_FALSE(dynamic.doesLightExist(0x04000005));
    dynamic.removeInstance(fire, instance);
    EXPECT_FALSE(dynamic.doesLightExist(id));
    // The id no longer exists, yet its last position can still be read.
    EXPECT_FLOAT_EQ(dynamic.getLightPosition(id).x, 3);
    // Removing it again leaves the slot's next owner alone.
    const int other = lights->addPointLight(lightAt(Vector3(), 1));
    dynamic.removeInstance(fire, instance);
    EXPECT_TRUE(lights->doesLightExist(LightManager::handleBase + other));
    // The number of a removed instance is given out again.
    EXPECT_EQ(dynamic.addInstance(fire, Vector3(), 1, 1), 0);

    // The 4097th live instance would collide with instance 0.
    const int medium = dynamic.findTypeByName("dynamic_light_fire_medium");
    // Fills the type with live instances, numbered in order from 0. The assertion stops at the
    // first wrong number, so the loop does not repeat the failure thousands of times.
    for (int i = 0; i < DynamicLightManager::maxInstances; ++i)
        ASSERT_EQ(dynamic.addInstance(medium, Vector3(), 1, 1), i);
    EXPECT_EQ(lights->getPointLight(dynamic.getInstancePointLight(medium, 0))->fire, 1);
    // A full type refuses with -1 and a log entry, and leaves the existing instances in place.
    EXPECT_EQ(dynamic.addInstance(medium, Vector3(), 1, 1), -1);
    EXPECT_TRUE(log.contains("DynamicLightManager::addInstance"));
}
