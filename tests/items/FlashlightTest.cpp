// The flashlight: energy, flicker colours, recharge and the light cone.
#include "items/Flashlight.h"
#include "core/GameOptionManager.h"

#include <gtest/gtest.h>

#include <climits>

using namespace game;

namespace
{

// Checks a hand light's energy, colour and recharge rate, and how a light cone weighs points, by
// driving them step by step with fixed inputs. The helper loads the shared options and builds a
// light whose surroundings have a constant brightness, so the results follow from the options and
// the calls made. Tests that change options do so after the helper has run, because it loads them
// again, and they end by dropping the option singleton and loading a new one, so the changes do
// not reach later tests. The cone test passes ray callbacks in place of a world.
Flashlight makeLight(float level = 0.0f)
{
    GameOptionManager::getInstance()->load();
    return Flashlight(
        nullptr, [level](float, float) { return level; }, [] { return 0; }, [] { return 0; });
}

} // namespace

TEST(Flashlight, EnergyRunsOutAfterSixThousandUpdates)
{
    // A new light holds 60000 energy and an update takes 10, which gives the 6000 updates of the
    // test's name.
    Flashlight light = makeLight();
    light.setOn(true);
    ASSERT_TRUE(light.isFlashlightOn());
    // Switching on updates once: 5999 more leave 0.
    for (int i = 0; i < 5999; i++)
        light.update(Vector3());
    EXPECT_TRUE(light.isFlashlightOn());
    // Energy of exactly 0 still counts as lit; the light goes off at the update that would take it
    // below 0.
    EXPECT_EQ(light.getFlashlightEnergy(), 0);
    light.update(Vector3());
    EXPECT_FALSE(light.isFlashlightOn());
    EXPECT_TRUE(light.isDepleted());
    light.setOn(true);
    EXPECT_FALSE(light.isFlashlightOn());
}

TEST(Flashlight, FlickerColourAndRecharge)
{
    Flashlight light = makeLight(1.0f);
    light.setEnergy(20); // 12000 energy, below the low mark
    light.setOn(true);
    // One update on: 11990 energy, t just under 0.8.
    EXPECT_NEAR(light.getColorMultiplier().x, 0.84f, 1e-3f);
    EXPECT_NEAR(light.getColorMultiplier().y, 0.83f, 1e-3f);
    EXPECT_NEAR(light.getColorMultiplier().z, 0.82f, 1e-3f);
    // The ratio is taken against the low mark of 15000, not against the maximum of 60000: 11990 /
    // 15000 is about 0.7993.
    EXPECT_NEAR(light.getEnergyRatio(), 11990.0f / 15000.0f, 1e-5f);
    light.setOn(false);
    // Full light recharges by the static and dynamic parts.
    light.update(Vector3());
    EXPECT_EQ(light.getRechargeRate(), 100);
    Flashlight dark = makeLight(0.0f);
    // In the dark the rate depends on the energy left: 10 percent is 6000, under the low mark, and
    // charges by 10, while 50 percent is 30000, above it, and charges by 0.
    dark.setEnergy(10);
    dark.update(Vector3());
    EXPECT_EQ(dark.getRechargeRate(), 10);
    dark.setEnergy(50);
    dark.update(Vector3());
    EXPECT_EQ(dark.getRechargeRate(), 0);
}

TEST(Flashlight, EnergyMarksOfZeroOrBelowCountAsOne)
{
    for (int mark : {0, -5})
    {
        SCOPED_TRACE(mark);
        Flashlight light = makeLight();
        GameOptionManager *options = GameOptionManager::getInstance();
        // The percentage divides by the maximum and the ratio by the low mark, so a mark of 0 used
        // as it stands would mean a division by zero.
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_ENERGY_MAX, mark);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_ENERGY_LOW, mark);
        light.setEnergy(100); // energy 1 of a maximum of 1
        EXPECT_EQ(light.getFlashlightEnergy(), 100);
        EXPECT_FLOAT_EQ(light.getEnergyRatio(), 1.0f);
        light.setOn(true); // one update drains it below 0: off and depleted
        EXPECT_FALSE(light.isFlashlightOn());
        EXPECT_EQ(light.getFlashlightEnergy(), 0);
        EXPECT_FLOAT_EQ(light.getEnergyRatio(), 0.0f);
        light.update(Vector3());
        EXPECT_LE(light.getFlashlightEnergy(), 100);
    }
    GameOptionManager::cleanInstance();
    GameOptionManager::getInstance()->load();
}

TEST(Flashlight, EnergySumsHoldForTheWidestOptionValues)
{
    GameOptionManager *options = GameOptionManager::getInstance();
    struct Case
    {
        const char *what;
        // From 50 percent of INT_MAX (1073741823), a usage of INT_MIN gives 3221225471, too big
        // for an int, and must end at the maximum. A usage of INT_MAX gives -1073741824 and must
        // end at 0.
        int max, usage, recharge;
        bool on;
        int energyAfter; // percent of the maximum
    } cases[] = {
        {"the largest recharge fills up to the maximum", INT_MAX, 10, INT_MAX, false, 100},
        {"a negative usage charges, but not past the maximum", INT_MAX, INT_MIN, 0, true, 100},
        {"the largest usage empties it", INT_MAX, INT_MAX, 0, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Flashlight light = makeLight(1.0f);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_ENERGY_MAX, c.max);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_ENERGY_LOW, 1);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_ENERGY_USAGE, c.usage);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_RECHARGE_STATIC, c.recharge);
        options->setIntOptionValue(OPTION_GAME_FLASHLIGHT_RECHARGE_DYNAMIC, c.recharge);
        light.setEnergy(50);
        // Switching on runs one update that applies the usage; an update while off applies the
        // recharge. Either way the energy changes once.
        if (c.on)
            light.setOn(true);
        else
            light.update(Vector3());
        EXPECT_EQ(light.getFlashlightEnergy(), c.energyAfter);
        // Over the maximum stays representable too.
        light.setEnergy(2000);
        EXPECT_GT(light.getFlashlightEnergy(), 0);
    }
    GameOptionManager::cleanInstance();
    GameOptionManager::getInstance()->load();
}

TEST(FlashlightCone, AmountsAsTableOfCases)
{
    // The range is 20 and light falls off evenly along it: 1 - 10/20 = 0.5 and 1 - 5/20 = 0.75.
    FlashlightCone cone(40.0f, 20.0f, nullptr);
    cone.setPositionAndDirection(Vector3(), Vector3(0.0f, 0.0f, 1.0f));
    int rays = 0;
    FlashlightCone::RayTest open = [&](const Vector3 &, const Vector3 &, float)
    {
        rays++;
        // A negative distance means the ray hit nothing.
        return -1.0f;
    };
    struct Case
    {
        Vector3 point;
        float amount;
    } cases[] = {
        {Vector3(0.0f, 0.0f, 10.0f), 0.5f}, // half the range, straight ahead
        {Vector3(10.0f, 0.0f, 0.0f), 0.0f}, // beside the cone
        {Vector3(0.0f, 0.0f, 25.0f), 0.0f}, // beyond the range
        {Vector3(0.0f, 0.0f, 5.0f), 0.75f}, // the same sector: no new ray
    };
    for (const Case &c : cases)
        EXPECT_NEAR(cone.getLightAmount(c.point, open, 0.0f), c.amount, 1e-5f)
            << c.point.x << "," << c.point.z;
    // Points outside the cone or its range are settled without a ray, and the point at 5 reuses
    // the result stored for the point at 10.
    EXPECT_EQ(rays, 1);
    // A wall at 8 shades what lies behind it, until the cone moves.
    FlashlightCone walled(40.0f, 20.0f, nullptr);
    walled.setPositionAndDirection(Vector3(), Vector3(0.0f, 0.0f, 1.0f));
    auto wall = [](const Vector3 &, const Vector3 &, float) { return 8.0f; };
    EXPECT_FLOAT_EQ(walled.getLightAmount(Vector3(0.0f, 0.0f, 10.0f), wall, 0.0f), 0.0f);
    // The stored hit at 8 is compared with the distance of the point: 10 lies behind it and gets
    // 0, while 4 lies in front and keeps 1 - 4/20 = 0.8.
    EXPECT_NEAR(walled.getLightAmount(Vector3(0.0f, 0.0f, 4.0f), wall, 0.0f), 0.8f, 1e-5f);
}
