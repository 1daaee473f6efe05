// The blinking ambient light: a blink and its pause, the rest at light 1,
// the jitter's bounds, the biased blink and what is pushed when.
#include "visual/lights/LightEffect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Host final : game::LightEffectHost
{
    int tick = 0;
    int random = 0;
    std::vector<Vector3> pushed;
    int getGameTick() const override { return tick; }
    int nextRandom() override { return random; }
    void applyColour(const Vector3 &colour, bool) override { pushed.push_back(colour); }
};

// Light 1 red, light 2 blue, full strength.
void redAndBlue(game::LightEffect &effect)
{
    effect.setColour1(-1, 0);
    effect.setColour1(0, 1);
    effect.setColour2(-1, 0);
    effect.setColour2(2, 1);
    effect.setStrength(1);
    effect.setEnabled(true);
}
} // namespace

TEST(LightEffect, ABlinkOfFortyTicksThenSixtyAtLightOne)
{
    Host host;
    game::LightEffect effect(host, false);
    redAndBlue(effect);
    effect.setFrequency(600);
    effect.setPauseTime(900);
    std::vector<Vector3> colours; // by elapsed tick, from 1
    int restingRed = 0;
    for (int i = 0; i < 100; ++i)
    {
        ++host.tick;
        effect.run();
        const Vector3 &c = effect.getLastColour();
        colours.push_back(c);
        if (i >= 40 && c.x == 1.0f && c.z == 0.0f)
            ++restingRed;
    }
    // Half way through the blink, tick 20 of 40, the light is colour 2
    // alone; a quarter and three quarters through, an even mix.
    EXPECT_NEAR(colours[19].z, 1.0f, 1e-5f);
    EXPECT_NEAR(colours[19].x, 0.0f, 1e-5f);
    for (int tick : {10, 30})
    {
        EXPECT_NEAR(colours[size_t(tick - 1)].x, 0.5f, 1e-5f) << tick;
        EXPECT_NEAR(colours[size_t(tick - 1)].z, 0.5f, 1e-5f) << tick;
    }
    EXPECT_EQ(restingRed, 60);
}

TEST(LightEffect, ShortBlinksRestAtLightOneAndTheBiasedBlinkPeaksEarly)
{
    for (int frequency : {14, 15})
    {
        Host host;
        game::LightEffect effect(host, true);
        redAndBlue(effect);
        effect.setFrequency(frequency);
        for (int i = 0; i < 5; ++i)
        {
            ++host.tick;
            effect.run();
            EXPECT_EQ(effect.getLastColour().x, 1.0f) << frequency;
            EXPECT_EQ(effect.getLastColour().z, 0.0f) << frequency;
        }
        EXPECT_EQ(host.pushed.size(), 1u) << frequency; // the same colour twice pushes once
    }
    // The bias reaches light 2 at a quarter of the blink.
    Host host;
    game::LightEffect effect(host, false);
    redAndBlue(effect);
    effect.setType(game::LightEffect::BiasColour2);
    effect.setFrequency(60 * 15);
    for (int i = 0; i < 15; ++i)
    {
        ++host.tick;
        effect.run();
    }
    EXPECT_NEAR(effect.getLastColour().z, 1.0f, 1e-4f); // elapsed 15 of 60
}

TEST(LightEffect, TheJitterStaysInBoundsAndADisabledEffectPushesItsDefault)
{
    Host host;
    game::LightEffect effect(host, false);
    redAndBlue(effect);
    effect.setStrength(0.8f);
    effect.setRandom(0.5f);
    effect.setRandomTime(300);
    effect.setFrequency(15);
    host.random = 200; // jitter +0.5: strength clamped to 1
    ++host.tick;
    effect.run();
    EXPECT_FLOAT_EQ(effect.getLastColour().x, 1.0f);
    host.random = 0; // the next draw comes 20 ticks later, at -0.5
    for (int i = 0; i < 19; ++i)
    {
        ++host.tick;
        effect.run();
        EXPECT_FLOAT_EQ(effect.getLastColour().x, 1.0f);
    }
    ++host.tick;
    effect.run();
    // Strength 0.3: white at 0.7 and red at 0.3.
    EXPECT_NEAR(effect.getLastColour().x, 1.0f, 1e-5f);
    EXPECT_NEAR(effect.getLastColour().y, 0.7f, 1e-5f);
    // Disabled, the default colour alone: pushed once when it changes.
    game::LightEffect quiet(host, true);
    host.pushed.clear();
    quiet.run();
    EXPECT_TRUE(host.pushed.empty());
    quiet.setDefaultColour(Vector3(0.5f, 0.5f, 0.5f));
    quiet.run();
    quiet.run();
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.pushed[0].x, 0.5f);
}
