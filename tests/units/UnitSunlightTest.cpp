// A unit's sunlight with the muzzle flash's pull, by the flash's clock.
#include "units/Unit.h"
#include "units/UnitSunlight.h"

#include <gtest/gtest.h>

using namespace game;

TEST(UnitSunlight, FlashWeightByClock)
{
    const Vector3 sun(0, -1, 0), flash(1, 0, 0);
    // Rise 0, hold 30, fall 60: the pull f at each clock.
    const std::pair<int, float> cases[] = {{0, 0.5f}, {29, 0.5f}, {30, 0.5f}, {60, 0.25f}, {90, 0}, {500, 0}};
    for (const auto &[clock, f] : cases)
    {
        UnitSunlight light;
        light.setSunlight(sun, 1);
        light.startFlash(flash, 0, 30, 60);
        light.advance(clock);
        Vector3 direction;
        float strength = 0;
        light.evaluate(direction, strength);
        EXPECT_FLOAT_EQ(direction.x, f) << clock;
        EXPECT_FLOAT_EQ(direction.y, -(1 - f)) << clock;
        EXPECT_FLOAT_EQ(strength, 1);
    }
    // A slow rise: at 50 of 100 the pull is a quarter.
    UnitSunlight rising;
    rising.startFlash(flash, 100, 0, 10);
    rising.advance(50);
    Vector3 direction;
    float strength = 1;
    rising.evaluate(direction, strength);
    EXPECT_FLOAT_EQ(direction.x, 0.25f);
    EXPECT_FLOAT_EQ(strength, 0) << "inside a building the flash still pulls, with no strength";
    // A new unit's record holds no flash.
    ArmorUnit unit(0);
    unit.getLightFlash().setSunlight(sun, 1);
    unit.getLightFlash().evaluate(direction, strength);
    EXPECT_FLOAT_EQ(direction.y, -1);
    // The muzzle flash of a unit facing 90 degrees pulls towards -x.
    unit.getLightFlash().startMuzzleFlash(90);
    unit.getLightFlash().evaluate(direction, strength);
    EXPECT_NEAR(direction.x, -0.5f, 1e-6f);
    // Eject effects let go of the unit they followed.
    clearUnitEjectEffect(&unit);
    clearUnitEjectEffect(nullptr);
}
