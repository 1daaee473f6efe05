// Environmental effects: the groups file by quality level, the lightning
// variables, fades through the emission and following the viewer.
#include "VisualTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "visual/effects/EnvironmentalEffectManager.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectManager.h"

#include <map>
#include <memory>

using game::GameOptionManager;

namespace
{
// Stands in for the game: it records the globals, scripts and sunlight it is given and makes real
// effects through a borrowed manager. That pointer must be set before the first createEffect call,
// which uses it unchecked.
struct Host final : game::EnvironmentalEffectHost
{
    VisualEffectManager *effects = nullptr;
    Vector3 viewer{3, 4, 5};
    std::map<std::string, int> globals;
    std::vector<std::string> scripts;
    int sunlightCalls = 0;
    bool sunlight = false;
    Vector3 sunDirection;
    Vector3 getViewerPosition() override { return viewer; }
    ::VisualEffect *createEffect(int typeId) override
    {
        // All the vectors passed are zero, so the x of 3 that a test reads later has to come from
        // following the viewer at (3, 4, 5).
        const Vector3 zero;
        return effects->createNewVisualEffect(typeId, nullptr, nullptr, zero, zero, zero, zero, VisualEffectContext(),
                                              1, nullptr);
    }
    void setGlobalInt(const char *name, int value) override { globals[name] = value; }
    void startScript(const char *name) override { scripts.push_back(name); }
    void setSunlight(bool enabled, const Vector3 &direction, const Vector3 &) override
    {
        // Calls are counted apart from the state, so a test can tell silence from a repeated call
        // with the same values.
        ++sunlightCalls;
        sunlight = enabled;
        sunDirection = direction;
    }
};

// The lists of "storm" hold 0, 1, 2, 3 and 4 names from VeryLow to VeryHigh, with repeats counted,
// so the number of effects tells which list was taken. "drizzle" has a list for Medium alone,
// lacks "lightning_min" and names an effect that is not defined.
const char *const groupsFile = "fade_time = 1000\n"
                               "storm\n{\nlightning_enabled = 1\nlightning_variation = 300\nlightning_min = 40\n"
                               "VeryLow\n{\n}\nLow\n{\nrain\n}\nMedium\n{\nrain\nmist\n}\nHigh\n{\nrain\nmist\nmist\n}\n"
                               "VeryHigh\n{\nrain\nrain\nmist\nmist\n}\n}\n"
                               "drizzle\n{\nlightning_enabled = 1\nlightning_variation = 300\nMedium\n{\nrain\nnothing\n}\n}\n";

class EnvironmentTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        GameOptionManager::getInstance()->load();
        put("Data/Effects/visualeffects.txt",
            "visualeffect\n{\nname = rain\n}\nvisualeffect\n{\nname = mist\n}\n");
        effects = std::make_unique<VisualEffectManager>(engine, engine->getScene());
        host.effects = effects.get();
        manager = std::make_unique<game::EnvironmentalEffectManager>(host, groupsFile, "groups.txt");
    }
    void TearDown() override
    {
        // The environmental manager holds effects made by the effect manager, so it is destroyed
        // first. Cleaning the option singleton keeps a level or weather setting from leaking into
        // the next test.
        manager.reset();
        effects.reset();
        GameOptionManager::cleanInstance();
        VisualTest::TearDown();
    }
    void setLevel(int level)
    {
        GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_PARTICLE_EFFECTS_LEVEL, level);
    }

    Host host;
    std::unique_ptr<VisualEffectManager> effects;
    std::unique_ptr<game::EnvironmentalEffectManager> manager;
};
} // namespace

TEST_F(EnvironmentTest, GroupsTakeTheListOfTheQualityLevel)
{
    EXPECT_EQ(manager->getDefaultFadeTime(), 1000);
    // Each pair is a level and the size of the list it picks. 24 still takes VeryLow and 25 takes
    // Low; 99 takes High with 3 names, and 100 or more takes VeryHigh with 4.
    const std::pair<int, size_t> levels[] = {{0, 0}, {24, 0}, {25, 1}, {50, 2}, {99, 3}, {100, 4}, {150, 4}};
    for (const auto &[level, count] : levels)
    {
        setLevel(level);
        // A new group replaces the one before it. At level 50 the count is 2, not 3 with the rain
        // of level 25 still there.
        manager->setEffectGroup("storm");
        EXPECT_EQ(manager->getEffects().size(), count) << level;
    }
    // An unknown name adds nothing and turns the lightning off.
    manager->setEffectGroup("calm");
    EXPECT_TRUE(manager->getEffects().empty());
    EXPECT_EQ(host.globals["random_lightning_enabled"], 0);
}

TEST_F(EnvironmentTest, LightningVariablesNeedAllThreeValuesAndTheWeather)
{
    GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_WEATHER_EFFECTS, true);
    manager->setEffectGroup("storm");
    EXPECT_EQ(host.globals["random_lightning_enabled"], 1);
    EXPECT_EQ(host.globals["random_lightning_wait_variation"], 300);
    EXPECT_EQ(host.globals["random_lightning_wait_min"], 40);
    // Emptied so that the comparison of the whole map shows each variable the next group writes:
    // with one of the three values absent, only the switch is written, as 0.
    host.globals.clear();
    setLevel(50);
    manager->setEffectGroup("drizzle"); // no "lightning_min"
    EXPECT_EQ(host.globals, (std::map<std::string, int>{{"random_lightning_enabled", 0}}));
    EXPECT_TRUE(log.contains("Effect with given name not found.")); // "nothing"; the rain still runs
    EXPECT_EQ(manager->getEffects().size(), 1u);
    GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_WEATHER_EFFECTS, false);
    // "storm" has all three lightning values, so this 0 comes from the weather option alone.
    manager->setEffectGroup("storm");
    EXPECT_EQ(host.globals["random_lightning_enabled"], 0);
    // The script starts even with the weather off, and the single entry shows that setting a group
    // did not start it.
    manager->startRandomLightning();
    EXPECT_EQ(host.scripts, std::vector<std::string>{"random_lightning"});
}

TEST_F(EnvironmentTest, FadesEndOnTheirTickAndEffectsFollowTheViewer)
{
    manager->addParticleEffect("rain", false);
    manager->addParticleEffect("mist", false);
    manager->addParticleEffect(nullptr, false);
    EXPECT_TRUE(log.contains("Null particle filename given."));
    ::VisualEffect *rain = manager->getEffects().front().visualEffect;
    ASSERT_TRUE(rain);
    manager->fadeOutAllEffects(1000);
    manager->removeEffect("mist", false); // at once
    EXPECT_EQ(manager->getEffects().size(), 1u);
    // A tick lasts 15 ms, so 66 ticks make 990 ms, just short of the fade's 1000.
    for (int tick = 1; tick <= 66; ++tick)
        manager->run();
    ASSERT_EQ(manager->getEffects().size(), 1u);
    EXPECT_FLOAT_EQ(rain->getPosition().x, 3.0f);
    manager->run(); // the 67th tick: 1005 ms
    EXPECT_TRUE(manager->getEffects().empty());
    // A fade of no length is over at its first tick.
    manager->addParticleEffect("rain", false);
    manager->fadeOutAllEffects(0);
    manager->run();
    EXPECT_TRUE(manager->getEffects().empty());
    // A fade-in of no length ends too, at full emission.
    manager->addParticleEffect("rain", true);
    manager->fadeInAllEffects(0);
    manager->run();
    // The effect stays in the list with its fade state back at 0, whereas a finished fade-out
    // removes it.
    EXPECT_EQ(manager->getEffects().front().fadeState, 0);
    manager->removeAllEffects();
    // -1: the default time; fading in restarts from nothing.
    manager->addParticleEffect("rain", true);
    manager->fadeInAllEffects(-1);
    // 1000 is the "fade_time" at the head of the groups file.
    EXPECT_EQ(manager->getEffects().front().fadeDuration, 1000);
    EXPECT_EQ(manager->getEffects().front().fadeElapsed, 0);
}

TEST_F(EnvironmentTest, SunlightShinesAgainstItsDirectionWhileOn)
{
    manager->setSunlightDirection(Vector3(0, -1, 0));
    manager->run();
    // Setting a direction while the sun is off reaches the host neither at once nor on the next
    // tick.
    EXPECT_EQ(host.sunlightCalls, 0);
    manager->enableSunlight();
    EXPECT_TRUE(host.sunlight);
    // The host gets the direction negated: y goes in as -1 and arrives as 1.
    EXPECT_EQ(host.sunDirection.y, 1.0f);
    manager->disableSunlight();
    EXPECT_FALSE(host.sunlight);
    const int calls = host.sunlightCalls;
    // Switching off has already told the host once, so a tick with the sun off adds no call.
    manager->run();
    EXPECT_EQ(host.sunlightCalls, calls);
}
