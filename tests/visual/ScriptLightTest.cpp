// Scripted lights and shadow casters, and spotlights, on a null-rendered
// engine terrain.
#include "VisualTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/GameScene.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "visual/lights/LightManager.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/lights/Spotlight.h"
#include "items/Flashlight.h"

#include <memory>

using namespace game;

namespace
{
// Gives each test a flat terrain in the engine's scene and a LightManager that writes to a
// brightness map the test can read back. Ranges and option values live outside the fixture, in
// statics and a singleton, so SetUp sets the ranges anew and TearDown puts the lighting level
// back.
class LightSceneTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        GameOptionManager::getInstance()->load();
        terrain = engine->createTerrain(4);
        const uint16_t flat[16] = {};
        terrain->initialize(flat, 4, 4, Vector3(200, 100, 200), 4, nullptr, 4, 8);
        engine->getScene()->addTerrain(terrain);
        lights = std::make_unique<LightManager>(engine, engine->getScene(), terrain, &brightness, nullptr);
        // These two ranges are static, and the distances in the tests are chosen around them:
        // lights are dropped beyond 30 and are black from 20 on.
        LightManager::setLightingSpotCullRange(30);
        LightManager::setLightingSpotFadeoutRange(20);
    }
    void TearDown() override
    {
        // The manager goes first because it was built on the terrain and keeps a spot on the
        // terrain's renderer. Both go before the base class tears down.
        lights.reset();
        terrain->release();
        // The option manager outlives the test, so a level of 50 or 51 set by a test would
        // otherwise carry over into the next.
        GameOptionManager::getInstance()->setIntOptionValue(OPTION_LIGHTING_LEVEL, 100);
        VisualTest::TearDown();
    }
    // Reduces the whole map to one number, so a test can tell whether a light's footprint was
    // added, added twice or taken off again.
    int brightnessSum() const
    {
        int sum = 0;
        for (int row = 0; row < brightness.getHeight(); ++row)
            for (int col = 0; col < brightness.getWidth(); ++col)
                sum += brightness.getBrightness(col, row);
        return sum;
    }

    IVrell3D_Terrain *terrain = nullptr;
    // Declared before lights, which holds its address: members are destroyed in reverse order, so
    // the manager goes before the map.
    BrightnessMap brightness{nullptr, 200, 200, 200, 200};
    std::unique_ptr<LightManager> lights;
};

// Smallest useful light: range 10, and a priority that the quality levels are tested against. The
// type is left at its default, so shadow caster tests set it themselves.
LightProperties lighting(int priority = 1)
{
    LightProperties p;
    p.range = 10;
    p.fov = 1;
    p.priority = priority;
    return p;
}
} // namespace

// The three curves are plain functions of the properties and a time, so no engine or fixture is
// needed.
TEST(ScriptLightCurves, BlinkFadeAndRotation)
{
    LightProperties p;
    p.blink = true;
    p.blinkTime = 800;
    const struct
    {
        // Pairs of times bracket the switches of an 800 blink: 99/100 and 599/600 turn on, 499/500
        // and 700/701 turn off. The ends differ: 500 is already dark, but 700 is still lit.
        int time;
        float factor;
    } blinks[] = {{99, 0}, {100, 1}, {499, 1}, {500, 0}, {599, 0}, {600, 1}, {700, 1}, {701, 0}, {800, 1}};
    for (const auto &b : blinks)
        EXPECT_EQ(getScriptLightBlinkFactor(p, b.time), b.factor) << b.time;

    p.fade = true;
    p.fadeTime = 1000;
    // The fade starts at a quarter, is full at half the fade time and is back at a quarter at its
    // end, so it does not go dark at these points.
    EXPECT_NEAR(getScriptLightFadeFactor(p, 0), 0.25f, 1e-3f);
    EXPECT_NEAR(getScriptLightFadeFactor(p, 500), 1.0f, 1e-3f);
    EXPECT_NEAR(getScriptLightFadeFactor(p, 1000), 0.25f, 1e-3f);
    // A fade time of 1 gives full light at time 0, where 1000 gave 0.25.
    p.fadeTime = 1;
    EXPECT_EQ(getScriptLightFadeFactor(p, 0), 1);

    p.rotate = true;
    p.rotateTime = 1000;
    // A quarter of the rotate time adds a quarter turn: 0.5 + pi / 2 is about 2.07.
    EXPECT_NEAR(getScriptLightRotation(p, 0.5f, 250), 0.5f + 3.1415927f / 2, 1e-4f);
}

TEST_F(LightSceneTest, LightingSpotCullFadeAndQualityGates)
{
    // 31 units off on the ground plane is never chosen, however high.
    lights->addScriptLight(Vector3(31, 50, 0), 0, lighting());
    // 31 is just past the cull range of 30. With no light chosen the index is -1 and the spot is
    // switched off.
    lights->updateLightingSpot(Vector3(), 15);
    EXPECT_EQ(lights->getLightingSpotLight(), -1);
    EXPECT_FALSE(lights->getLightingSpot()->getState().enabled);

    // The colours fit a straight fall from 1 at distance 10 to 0 at 20: at 15 it is (20 - 15) / 10
    // = 0.5. At 25 the value is held at 0 and does not go negative.
    const struct
    {
        float distance;
        float colour;
    } fades[] = {{10, 1}, {15, 0.5f}, {20, 0}, {25, 0}};
    for (const auto &f : fades)
    {
        // The light stays at x = 31 and the asking point moves. The light's height of 50 does not
        // count: at a ground distance of 10 it is about 51 away in space and still at full colour.
        lights->updateLightingSpot(Vector3(31 - f.distance, 0, 0), 15);
        ASSERT_EQ(lights->getLightingSpotLight(), 0);
        const Vrell3D_SpotState &spot = lights->getLightingSpot()->getState();
        // Between 20 and 30 the light is still chosen and the spot stays enabled, merely black.
        EXPECT_TRUE(spot.enabled);
        EXPECT_NEAR(spot.colour[0], f.colour, 1e-4f) << f.distance;
    }

    // Lighting level 25 passes over priority 2 lights; 26 does not.
    lights->addScriptLight(Vector3(5, 0, 0), 0, lighting(2));
    for (int level : {25, 26})
    {
        lights->setLightingLevel(level);
        lights->updateLightingSpot(Vector3(), 15);
        // The new light has index 1 and is 5 away. The first is 31 away, so when the new one is
        // passed over nothing is left and the result is -1, not 0.
        EXPECT_EQ(lights->getLightingSpotLight(), level == 25 ? -1 : 1);
    }
}

// A light's footprint has to come off the map exactly as it went on, however often its group is
// switched.
TEST_F(LightSceneTest, GroupsAndTheBrightnessFootprint)
{
    LightProperties steep = lighting();
    steep.group = 3;
    steep.height = 6;
    steep.angleX = 1.2f;
    steep.colour = LightColor(0.4f, 0.4f, 0.4f);
    // Group 3 has not been enabled, so the light is stored but is not counted as active and leaves
    // no brightness.
    lights->addScriptLight(Vector3(), 0, steep);
    EXPECT_EQ(lights->getActiveLightingLightCount(), 0);
    EXPECT_EQ(brightnessSum(), 0);
    lights->setLightGroupEnabled(3, true);
    const int once = brightnessSum();
    EXPECT_GT(once, 0);
    // Enabling an enabled group must change nothing. A second footprint would remain after the
    // single removal below, and the sum would not return to 0.
    lights->setLightGroupEnabled(3, true);
    EXPECT_EQ(brightnessSum(), once);
    EXPECT_EQ(lights->getActiveLightingLightCount(), 1);
    lights->setLightGroupEnabled(3, false);
    EXPECT_EQ(brightnessSum(), 0);
    EXPECT_EQ(lights->getActiveLightingLightCount(), 0);

    steep.group = 0;
    // Only the group and the angle differ from the light above. At 0.78, just under pi / 4, no
    // brightness is written, while 1.2 did write some.
    steep.angleX = 0.78f;
    lights->addScriptLight(Vector3(), 0, steep);
    EXPECT_EQ(brightnessSum(), 0);
}

TEST_F(LightSceneTest, ShadowCastersByLevelAndVisibility)
{
    IVrell3D_Camera *camera = engine->getScene()->getCamera();
    // The camera looks from z = -20 towards the origin, so a caster at the origin is in view and
    // one at z = -400 is behind it.
    camera->setPosition(0, 30, -20);
    camera->setTarget(0, 0, 0);
    LightProperties caster = lighting(2);
    caster.type = LightProperties::ShadowCaster;
    caster.height = 4;
    caster.strength = 0.3f;
    lights->addScriptLight(Vector3(0, 0, 0), 0, caster); // in view
    caster.priority = 1;
    // Second caster, index 1. The properties are the same as for caster 0 apart from the lower
    // priority number.
    lights->addScriptLight(Vector3(0, 0, -400), 0, caster); // behind the camera
    EXPECT_EQ(lights->getActiveShadowCasterCount(), 2);

    // At 25 no caster is allowed. At 50 only priority 1 is, so caster 1 is taken although it is
    // out of view. From 51 on priority 2 is allowed as well, and the visible caster 0 comes first.
    const struct
    {
        int level;
        int chosen; // shadow light 0's caster
    } levels[] = {{25, -1}, {50, 1}, {51, 0}, {100, 0}};
    for (const auto &l : levels)
    {
        lights->setShadowsLevel(l.level);
        lights->updateShadowCasters();
        EXPECT_EQ(lights->getShadowLightCaster(0), l.chosen) << l.level;
    }
    EXPECT_EQ(LightManager::getShadowLightsPerPoint(), 4);
    EXPECT_TRUE(lights->getShadowLight(0)->getState().enabled);
    // Level 100 offers four shadow lights, but there are only two casters, so the third light
    // stays off.
    EXPECT_FALSE(lights->getShadowLight(2)->getState().enabled);
    // Only a caster in a shadow light's area darkens; the centre of the
    // area counts nothing.
    EXPECT_EQ(lights->getShadowAmount(Vector3(5, 0, 5)), 0);
    // This point is about 11.3 from the caster, farther than its range of 10, yet it counts. The
    // area is therefore not a circle of that radius.
    EXPECT_GT(lights->getShadowAmount(Vector3(8, 0, 8)), 0);
    EXPECT_EQ(lights->getShadowAmount(Vector3(30, 0, 0)), 0);
    lights->setShadowsLevel(49);
    EXPECT_EQ(LightManager::getShadowLightsPerPoint(), 0);
    // The number of shadow lights per point is static, so the 0 left by level 49 would stay for
    // whatever runs next.
    lights->setShadowsLevel(100);
}

TEST_F(LightSceneTest, SpotlightTypesAndFlashes)
{
    put("Data/Textures/Lights/PlayerDefaultVision.dds", tinyPng());
    put("Data/Textures/Projective_Lights/muzzleflash_light.tga", tinyPng());
    put("Data/Textures/Lights/explosionlight.dds", tinyPng());
    IVrell3D_Scene *scene = engine->getScene();
    for (int level : {50, 51})
    {
        // The level has to be set before the Spotlight is constructed. At 50 the flash becomes a
        // fake light, at 51 a real spot.
        GameOptionManager::getInstance()->setIntOptionValue(OPTION_LIGHTING_LEVEL, level);
        Spotlight muzzle(engine, terrain, scene, nullptr, "muzzleflash");
        EXPECT_EQ(muzzle.getLightMode(), level == 50 ? 0 : 1);
        if (level == 50)
            EXPECT_FLOAT_EQ(muzzle.getFakelightRange(), 15);
        else
        {
            ASSERT_NE(muzzle.getSpot(), nullptr);
            EXPECT_FLOAT_EQ(muzzle.getSpot()->getState().fov, 145);
            EXPECT_FLOAT_EQ(muzzle.getSpot()->getState().range, 8);
            muzzle.updateFlash(30);
            EXPECT_FLOAT_EQ(muzzle.getSpot()->getState().colour[0], 1);
            // Steps add up: after 30 the flash is at full colour, and 40 more, 70 in all, have put
            // it out.
            muzzle.updateFlash(40);
            EXPECT_FLOAT_EQ(muzzle.getSpot()->getState().colour[0], 0);
        }
    }
    // Each muzzle is destroyed at the end of its pass and takes its spot with it.
    EXPECT_EQ(terrain->getRenderer()->getSpotCount(), 1); // the lighting spot alone

    Spotlight explosion(engine, terrain, scene, nullptr, "explosion");
    // Five steps of 10 bring the flash to 50, partway through, which gives the range of 7.5 and
    // the red of 0.25.
    for (int step = 0; step < 5; ++step)
        explosion.updateFlash(10);
    EXPECT_NEAR(explosion.getFakelightRange(), 7.5f, 1e-4f);
    EXPECT_NEAR(explosion.getFakelightColor().r, 0.25f, 1e-4f);
    // One very long step of 400 is not applied, so range and colour keep their values. The steps
    // of 100 below do count.
    explosion.updateFlash(400);
    EXPECT_NEAR(explosion.getFakelightRange(), 7.5f, 1e-4f);
    for (int step = 0; step < 100; ++step)
        explosion.updateFlash(100);
    // A finished flash ends with its range at 1 and only its colour at 0.
    EXPECT_FLOAT_EQ(explosion.getFakelightRange(), 1);
    EXPECT_FLOAT_EQ(explosion.getFakelightColor().r, 0);

    // An unknown type still gives a usable object with neither spot nor fake light, and
    // setDirection must cope with that.
    Spotlight unknown(engine, terrain, scene, nullptr, "nosuchlight");
    unknown.setDirection(Vector3(1, 0, 0));
    EXPECT_EQ(unknown.getSpot(), nullptr);
    EXPECT_FALSE(unknown.isFakelightOn());
}

TEST_F(LightSceneTest, FakeLightSizeAndFadeByHeight)
{
    put("Data/Textures/Lights/PlayerDefaultVision.dds", tinyPng());
    Spotlight halo(engine, terrain, engine->getScene(), nullptr, "playerhalo");
    ASSERT_TRUE(halo.isFakelightOn());
    halo.setFakelightRangeAndColor(10, LightColor(1, 1, 1));
    // The half sizes fit range / (4 * height): 10 / 16 = 0.625 at height 4 and 10 / 80 = 0.125 at
    // 20. The colour is 2.5 / 3.5, about 0.71, at 4 and 1 - 5 / 15, about 0.67, at 20, so it is
    // dimmer both near the ground and high up.
    const struct
    {
        float height;
        bool drawn;
        float factor, half;
    } cases[] = {{1, false, 0, 0}, {4, true, 2.5f / 3.5f, 0.625f}, {20, true, 1 - 5.0f / 15, 0.125f}};
    const auto &draws = terrain->getRenderer()->getFakeLightDraws();
    for (const auto &c : cases)
    {
        // The draw list keeps growing, so the test compares its size before and after. It reads
        // back() only when a draw was expected, since the last entry would otherwise be an older
        // one.
        const size_t before = draws.size();
        halo.setPosition(Vector3(3, c.height, 2));
        halo.updateFakelight();
        ASSERT_EQ(draws.size(), before + (c.drawn ? 1 : 0)) << c.height;
        if (!c.drawn)
            continue;
        EXPECT_NEAR(draws.back().colour[0], c.factor, 1e-4f);
        // The patch is centred on the light's x = 3 and z = 2, so the half size is measured from
        // there.
        EXPECT_NEAR(draws.back().maxX - 3, c.half, 1e-4f);
        EXPECT_NEAR(draws.back().minZ, 2 - c.half, 1e-4f);
    }
}

// At low lighting detail a flash is a fake light only: placed as its effect
// places it for a gun on the ground, it lights the ground.
TEST_F(LightSceneTest, LowDetailFlashesOfAUnitOnTheGroundLightIt)
{
    put("Data/Textures/Lights/PlayerDefaultVision.dds", tinyPng());
    GameOptionManager::getInstance()->setIntOptionValue(OPTION_LIGHTING_LEVEL, 50);
    const auto &draws = terrain->getRenderer()->getFakeLightDraws();
    // The gun is at height 0. The halo test draws nothing even at height 1, so the light depends
    // on the separate fake position being placed well.
    const Vector3 gun(3, 0, 2);
    for (const char *type : {"muzzleflash", "electricflash", "flamerflash"})
    {
        Spotlight flash(engine, terrain, engine->getScene(), nullptr, type);
        ASSERT_TRUE(flash.isFakelightOn()) << type;
        ASSERT_EQ(flash.getSpot(), nullptr) << type;
        const VisualEffectManager::SpotPlacement placed = VisualEffectManager::placeSpot(type, gun, &gun, 30);
        flash.setPosition(placed.position);
        // Set after setPosition, which moves the fake light too, as the halo test relies on. In
        // the other order this position would be lost.
        flash.setFakelightPosition(placed.fakePosition);
        flash.setFlashTime(0);
        // Starting from time 0, a step of 15 puts the draw in the middle of the flash.
        flash.updateFlash(15);
        const size_t before = draws.size();
        flash.updateFakelight();
        ASSERT_EQ(draws.size(), before + 1) << type;
        EXPECT_GT(draws.back().colour[0], 0.0f) << type;
    }
}

// Only one type can be open for adding at a time: addNewType opens it, its properties are filled
// in, and addNewTypeDone closes it.
TEST(SpotTypeRegistry, AddingTwiceKeepsTheFirst)
{
    LogCapture log;
    EXPECT_EQ(Spotlight::getAddingSpotTypeProperties(), nullptr);
    const int before = Spotlight::getSpotTypeCount();
    Spotlight::addNewType("lamp");
    // Refused while lamp is still open: it is logged, and the open properties stay those of lamp.
    Spotlight::addNewType("other");
    EXPECT_TRUE(log.contains("Spotlight::addNewType - Attempt to add spot type when previous adding"));
    ASSERT_NE(Spotlight::getAddingSpotTypeProperties(), nullptr);
    EXPECT_EQ(Spotlight::getAddingSpotTypeProperties()->name, "lamp");
    EXPECT_FLOAT_EQ(Spotlight::getAddingSpotTypeProperties()->fov, 50);
    Spotlight::addNewTypeDone();
    // With nothing open, this second call only logs. The count therefore rises by one.
    Spotlight::addNewTypeDone();
    EXPECT_TRUE(log.contains("Spotlight::addNewTypeDone - Called to finish adding spot type"));
    EXPECT_EQ(Spotlight::getSpotTypeCount(), before + 1);
}

TEST_F(LightSceneTest, TheLastShadowPlaceFadesBetweenItsNeighbours)
{
    IVrell3D_Camera *camera = engine->getScene()->getCamera();
    camera->setPosition(0, 30, -20);
    camera->setTarget(0, 0, 0);
    LightProperties caster = lighting();
    caster.type = LightProperties::ShadowCaster;
    caster.strength = 0.3f;
    // Farther from the view's centre, less of each area shows.
    for (float x : {0.0f, 9.0f, 18.0f, 27.0f})
        lights->addScriptLight(Vector3(x, 0, -5), 0, caster);
    lights->setShadowsLevel(75); // three shadow lights
    lights->updateShadowCasters();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lights->getShadowLightCaster(i), i);
    // Level 75 gives three shadow lights, so the fourth caster gets none.
    EXPECT_EQ(lights->getShadowLightCaster(3), -1);
    EXPECT_FLOAT_EQ(lights->getShadowLight(0)->getState().fadeColour[0], 0.3f);
    EXPECT_FLOAT_EQ(lights->getShadowLight(1)->getState().fadeColour[0], 0.3f);
    // The first two have the full strength of 0.3. The last one lies between 0.3 and 1, where 1
    // would be no darkening, so a caster does not appear or vanish at once when it changes places
    // with the fourth.
    const float last = lights->getShadowLight(2)->getState().fadeColour[0];
    EXPECT_GT(last, 0.3f);
    EXPECT_LT(last, 1.0f);
    // 0.7 is 1 - 0.3, from the caster's own strength and not from the faded colour.
    EXPECT_FLOAT_EQ(lights->getShadowLight(2)->getState().fadeFactor, 0.7f);

    // With the debug option the kept casters' areas are outlined, brightest
    // first: four edges each, greyer by rank.
    game::GameMap map;
    map.setEngineTerrain(terrain);
    game::GameScene scene(engine, engine->getScene(), nullptr, &map);
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_DEBUG_VISUALIZE_POINTLIGHT_SHADOW_AREAS, true);
    const int before = scene.getDebugLineIndex();
    lights->updateShadowCasters();
    // Switched off right after the one update, because the option manager is shared with other
    // tests.
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_DEBUG_VISUALIZE_POINTLIGHT_SHADOW_AREAS, false);
    EXPECT_GE(scene.getDebugLineIndex() - before, 3 * 4);
    // The index points at the line drawn last, which belongs to the third caster.
    const IVrell3D_Line *outline = scene.getDebugLine(scene.getDebugLineIndex());
    ASSERT_NE(outline, nullptr);
    // The top byte is full alpha. Two equal lower bytes below 0xFF make a grey.
    EXPECT_EQ(outline->getColor() >> 24, 0xFFu);
    EXPECT_EQ(outline->getColor() & 0xFF, (outline->getColor() >> 8) & 0xFF);
    EXPECT_LT(outline->getColor() & 0xFF, 0xFFu) << "the third caster's outline is not the first's white";
    lights->setShadowsLevel(100);
}

TEST_F(LightSceneTest, FlashlightFlareFollowsTheColourAndDirection)
{
    vrell::ModelFile flare;
    flare.materials.push_back({});
    flare.objects.push_back(vrell::makeBoxObject("Flare", Vector3(0.2f, 0.2f, 0.2f), 0));
    put("Data/Models/Effects/flashlight_flare.v3d", modelBytes(flare));
    put("Data/Textures/Projective_Lights/flashlight.tga", tinyPng());
    Spotlight flashlight(engine, terrain, engine->getScene(), nullptr, "flashlight");
    ASSERT_NE(flashlight.getSpot(), nullptr);
    ASSERT_NE(flashlight.getFlareModel(), nullptr);
    EXPECT_EQ(flashlight.getSpot()->getState().type, 2);
    EXPECT_FLOAT_EQ(flashlight.getSpot()->getState().fov, 50);
    flashlight.setColorMultiplier(LightColor(1, 0.5f, 0.8f));
    // The result matches the smallest component of the multiplier, 0.5, not the largest or the
    // average.
    EXPECT_FLOAT_EQ(flashlight.getFlareModel()->getObject(0)->getTransparency(), 0.5f);
    EXPECT_FLOAT_EQ(flashlight.getSpot()->getState().colour[1], 0.5f);
    flashlight.setDirection(Vector3(1, 0, 0));
    // Turning the model's own +z by its rotation gives the way it faces, without relying on how
    // the angles are split.
    const Vector3 forward = flashlight.getFlareModel()->getRotation().getRotated(Vector3(0, 0, 1));
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    // The spot sits a little behind the position, along the direction.
    flashlight.setPosition(Vector3(5, 1, 0));
    // 5 - 0.15 = 4.85 along +x, so the direction set above decides which way the spot is moved.
    EXPECT_NEAR(flashlight.getSpot()->getState().position.x, 4.85f, 1e-4f);
    EXPECT_EQ(engine->getScene()->getModelCount(), 1);
}

TEST_F(LightSceneTest, AUnitsFlashlightLightsWhatLiesInFrontOfIt)
{
    vrell::ModelFile flare;
    flare.materials.push_back({});
    flare.objects.push_back(vrell::makeBoxObject("Flare", Vector3(0.2f, 0.2f, 0.2f), 0));
    put("Data/Models/Effects/flashlight_flare.v3d", modelBytes(flare));
    put("Data/Textures/Projective_Lights/flashlight.tga", tinyPng());
    IVrell3D_Terrain *groundTerrain = terrain;
    Flashlight light(nullptr, FlashlightLightLevel(), [] { return 0; }, [] { return 0; });
    int made = 0;
    // The maker replaces the normal creation of the light, so the test can count how many are
    // made.
    light.setSpotMaker(
        [&](Unit *)
        {
            made++;
            return std::make_unique<Spotlight>(engine, groundTerrain, engine->getScene(), nullptr, "flashlight");
        });
    // A unit at the origin facing -z (heading 0): one model 8 ahead, one 8 behind.
    const Vector3 lamp(0, 1.5f, 0), ahead(0, 0, -8), behind(0, 0, 8);
    light.setRotation(0.0f);
    light.update(lamp);
    EXPECT_EQ(light.getSpotlight(), nullptr) << "no light while off";
    light.setOn(true);
    ASSERT_NE(light.getSpotlight(), nullptr);
    ASSERT_NE(light.getSpotlight()->getSpot(), nullptr);
    light.update(lamp);
    // A reference to the live state, so the later checks see each change of aim and colour. It is
    // valid only until setOn(false) deletes the light.
    const Vrell3D_SpotState &spot = light.getSpotlight()->getSpot()->getState();
    // Cone test: a point is lit if it is within range and at most half the fov off the axis. With
    // the type's fov of 50 that is 25 degrees, a cosine of at least about 0.906. The point must
    // differ from the spot's position, or the division is by zero.
    auto lit = [&](const Vector3 &at)
    {
        const Vector3 to = at - spot.position;
        const Vector3 d = spot.direction.getNormalized();
        const float cosine = (to.x * d.x + to.y * d.y + to.z * d.z) / to.getLength();
        return to.getLength() <= spot.range && cosine >= std::cos(spot.fov * 0.5f * 3.1415927f / 180.0f);
    };
    EXPECT_TRUE(lit(ahead));
    EXPECT_FALSE(lit(behind));
    // Turned to heading 90 (facing -x) it lights a model there instead.
    light.setRotation(90.0f * 0.017453292f);
    // No update call comes in between, so setRotation alone has to turn the spot.
    EXPECT_TRUE(lit(Vector3(-8, 0, 0)));
    EXPECT_FALSE(lit(ahead));

    // The interface's brightness holds for one frame.
    light.setBrightness(0.5f);
    light.applyBrightness();
    EXPECT_FLOAT_EQ(spot.colour[0], 0.5f);
    light.applyBrightness();
    EXPECT_FLOAT_EQ(spot.colour[0], 1.0f);

    // Switching off deletes the light with its flare; on again makes a new one.
    EXPECT_EQ(engine->getScene()->getModelCount(), 1);
    light.setOn(false);
    EXPECT_EQ(light.getSpotlight(), nullptr);
    EXPECT_EQ(engine->getScene()->getModelCount(), 0);
    light.setOn(true);
    EXPECT_EQ(made, 2);
}
