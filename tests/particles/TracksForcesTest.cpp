// Parameter tracks, forces and the parameter block's conversions.
#include "ParticleTestSupport.h"

#include "particles/ParticleForce.h"
#include "particles/ParticleSystemClasses.h"
#include "particles/ParticleTrack.h"

#include <cmath>

using namespace particle;

namespace
{
// Checks the number rules of the particle code: how a track finds its value at a time, what each
// force gives for one tick and how a parameter block is converted and limited. Most inputs are
// short texts that go through the real parser, so key names, defaults and bad values are tested
// together with the arithmetic. Rates given per second in the text are expected per tick, at 66
// ticks a second. The wind clock is shared by the whole program, so its test reads the clock and
// does not count on a start at zero.
FloatParticleTrack track(std::initializer_list<std::pair<float, float>> keys)
{
    FloatParticleTrack made;
    for (auto [time, value] : keys)
        made.appendKey({time, value});
    return made;
}

// The root group of the text; the parsers live until the test program ends.
const norquell::editor::ParserGroup &parsedGroup(const std::string &text)
{
    // The result is a reference into the parser, so the parser has to outlive the call. Holding
    // them by pointer keeps earlier references good when the vector grows.
    static std::vector<std::unique_ptr<norquell::editor::Parser>> parsers;
    parsers.push_back(std::make_unique<norquell::editor::Parser>(false, false));
    parsers.back()->readText(text);
    return parsers.back()->getRootGroup();
}
} // namespace

TEST(ParticleTrack, EvaluatesByTheKeyRules)
{
    // The rules behind the table: a time at or past the last key gives the last value before the
    // pairs are looked at, so 0.7 gives 4 in the unordered track, not 7. Otherwise the first pair
    // that holds the time counts, and its end belongs to the next pair: at the shared time 0.5 the
    // result is 7, not 1.
    struct Case
    {
        const char *what;
        FloatParticleTrack track;
        float t, expected;
    } cases[] = {
        {"empty leaves the value", track({}), 0.5f, 42.0f},
        {"one key everywhere", track({{0.7f, 3.0f}}), 0.1f, 3.0f},
        {"before the first key", track({{0.2f, 1.0f}, {1.0f, 5.0f}}), 0.0f, 1.0f},
        {"after the last key", track({{0.0f, 1.0f}, {0.5f, 5.0f}}), 0.9f, 5.0f},
        {"in between", track({{0.0f, 0.0f}, {1.0f, 10.0f}}), 0.25f, 2.5f},
        {"second pair", track({{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}), 0.75f, 5.0f},
        {"shared time: the later key", track({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 7.0f}, {1.0f, 7.0f}}), 0.5f, 7.0f},
        {"unordered: past the last key", track({{0.0f, 0.0f}, {1.0f, 10.0f}, {0.5f, 4.0f}}), 0.7f, 4.0f},
        {"unordered: first pair holding t", track({{0.0f, 0.0f}, {1.0f, 10.0f}, {0.5f, 4.0f}}), 0.3f, 3.0f},
    };
    for (const Case &c : cases)
    {
        // No key in the table has the value 42, so it can only survive where evaluate leaves the
        // value alone, as for the empty track.
        float value = 42.0f;
        c.track.evaluate(value, c.t);
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.what;
    }
}

TEST(ParticleTrack, ReaderTakesNumberedKeysAndVectors)
{
    VectorParticleTrack colors;
    // The second vector has two numbers and its z becomes 0. The third key has no time and an
    // unreadable value, but it still counts as a key.
    readParticleTrack(parsedGroup("num_keys = 3\nkey0.time = 0\nkey0.value = 1,1,1\n"
                                  "key1.time = 1\nkey1.value = 0.5,0.5\nkey2.value = x\n"),
                      colors);
    ASSERT_EQ(colors.getNumKeys(), 3);
    VectorParticleTrack::Key key;
    colors.getKey(1, key);
    EXPECT_EQ(key.time, 1.0f);
    EXPECT_EQ(key.value.x, 0.5f);
    EXPECT_EQ(key.value.z, 0.0f);
    // The same key object is used again and still holds 1.0 and 0.5 from the call before, so the
    // zeros must come from the track.
    colors.getKey(2, key); // missing time, bad value: zeros
    EXPECT_EQ(key.time, 0.0f);
    EXPECT_EQ(key.value.x, 0.0f);

    FloatParticleTrack negative;
    // The count in the text is limited at both ends. A negative one gives an empty track, and a
    // huge one stops at maxKeys, so a bad file cannot ask for two billion keys.
    readParticleTrack(parsedGroup("num_keys = -4\n"), negative);
    EXPECT_EQ(negative.getNumKeys(), 0);
    FloatParticleTrack huge;
    readParticleTrack(parsedGroup("num_keys = 2000000000\n"), huge);
    EXPECT_EQ(huge.getNumKeys(), FloatParticleTrack::maxKeys);
    EXPECT_EQ(parseParticleVector("2").x, 2.0f);
    // The fourth number is ignored, and the third must still land in z.
    EXPECT_EQ(parseParticleVector("1,2,3,4").z, 3.0f);
}

TEST(ParticleForce, PerTickResults)
{
    // Gravity, sidegravity and wind divide by 66 to get the share of one tick: 6.6 / 66 is 0.1.
    // Drag keeps a part of the velocity that fits (1 - factor) squared, so a factor of 0.5 keeps a
    // quarter and 2 changes by -1.5. The gravity point pulls less with distance: 2 units away it
    // gives 0.001 * 10 / 2 = 0.005 towards the point, and right next to it nothing.
    struct Case
    {
        const char *className;
        const char *keys;
        Vector3 position, velocity, expected;
    } cases[] = {
        {"gravity", "gravity = 9.81", {}, {1, 2, 3}, {0, -9.81f / 66, 0}},
        {"sidegravity", "sidegravity = 6.6", {}, {}, {0, 0, -0.1f}},
        {"drag", "factor = 0", {}, {3, 0, 4}, {0, 0, 0}},
        {"drag", "factor = 1", {}, {3, 0, 4}, {-3, 0, -4}},
        {"drag", "factor = 0.5", {}, {0, 2, 0}, {0, 2 * 0.25f - 2, 0}},
        {"gravitypoint", "gravity = 10\npoint = 0,0,0", {0.05f, 0, 0.05f}, {}, {0, 0, 0}},
        {"gravitypoint", "gravity = 10\npoint = 1,0,0", {3, 0, 0}, {}, {-0.001f * 10 / 2, 0, 0}},
        {"wind", "wind_effect_factor = 1", {}, {}, {std::cos(0.78537494f) * 5 / 66, 0, std::sin(0.78537494f) * 5 / 66}},
        {"wind", "", {}, {}, {0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        std::shared_ptr<ParticleForce> force = ParticleForce::create(c.className);
        ASSERT_TRUE(force) << c.className;
        force->parse(parsedGroup(c.keys));
        // Starts away from zero to show that compute sets the result and does not add to it.
        Vector3 out(9, 9, 9);
        force->compute(out, c.position, c.velocity);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.className << " " << c.keys;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.className << " " << c.keys;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.className << " " << c.keys;
    }
    // Class names are matched with their case, and an unknown name gives null.
    EXPECT_FALSE(ParticleForce::create("Gravity"));
}

TEST(ParticleForce, WindSpiralTurnsWithTheClock)
{
    std::shared_ptr<ParticleForce> wind = ParticleForce::create("wind");
    wind->parse(parsedGroup("spiral_amount = 2\nspiral_speed = 1.5"));
    // Other tests may have moved the clock already, so the checks use the difference and the time
    // read back. A hundred steps of 0.015 make 1.5, with some tolerance for the float sum.
    const float start = getWindClock();
    for (int i = 0; i < 100; ++i)
        advanceWindClock(0.015f);
    const float t = getWindClock();
    EXPECT_NEAR(t - start, 1.5f, 1e-4f);
    Vector3 out;
    wind->compute(out, Vector3(50, 1, -3), Vector3(1, 1, 1)); // the particle does not matter
    // The angle is the spiral speed times the clock and the length is 2 / 66. No
    // wind_effect_factor is given, so the steady wind adds nothing to it.
    EXPECT_NEAR(out.x, std::cos(1.5f * t) * 2 / 66, 1e-5f);
    EXPECT_NEAR(out.z, std::sin(1.5f * t) * 2 / 66, 1e-5f);
    EXPECT_EQ(out.y, 0.0f);
}

TEST_F(ParticleTest, ParametersConvertAndDefault)
{
    // Two forces are announced but just force0 has a group, so one is made. The launch direction
    // is not a name the parser accepts in this form and falls back to the default.
    std::shared_ptr<ParticleSystem> system = makeSystem(
        "cloud", "emit_rate = 66\nlaunch_speed = 33\nparticle_spin = 6.6\nanimation_fps = 132\nemit_darkening = 1.5\n"
                 "emitter_position = 2\nlaunch_direction = Velocity\nmax_particles = 5\nnum_forces = 2\n"
                 "force0\n{\nclass = gravity\ngravity = 1\n}\nphysics_type = Fluid with interaction\n"
                 "animation_type = once\n");
    ASSERT_TRUE(system);
    const ParticleSystemParameters &p = static_cast<CloudParticleSystem &>(*system).getParameters();
    // Per tick again: 66 / 66, 33 / 66, 6.6 / 66 and 132 / 66. The darkening is no rate; it is
    // limited to the range 0 to 1, so 1.5 becomes 1 here and -0.2 becomes 0 below.
    EXPECT_FLOAT_EQ(p.emitRate, 1.0f);
    EXPECT_FLOAT_EQ(p.launchSpeed, 0.5f);
    EXPECT_FLOAT_EQ(p.particleSpin, 0.1f);
    EXPECT_FLOAT_EQ(p.animationFps, 2.0f);
    EXPECT_EQ(p.emitDarkening, 1.0f);
    EXPECT_EQ(p.emitterPosition.x, 2.0f);
    EXPECT_EQ(p.launchDirection, LaunchDefault);
    EXPECT_EQ(system->getForces().size(), 1u);
    EXPECT_EQ(p.physicsType, PhysicsFluidInteraction);
    EXPECT_FALSE(p.animationLoop);

    std::shared_ptr<ParticleSystem> bare = makeSystem("cloud", "emit_darkening = -0.2");
    const ParticleSystemParameters &d = static_cast<CloudParticleSystem &>(*bare).getParameters();
    EXPECT_EQ(d.emitDarkening, 0.0f);
    EXPECT_EQ(d.textureSubDivU, 1);
    EXPECT_TRUE(d.animationLoop);
    EXPECT_EQ(d.defaultDirection.y, 1.0f);
    EXPECT_EQ(d.particleLife, 1.0f); // left out: one second
    EXPECT_GT(d.emitStop, 1e20f);    // left out: never
    EXPECT_EQ(d.maxParticles, 0);
    EXPECT_EQ(d.fluidMaxEmitterAmount, 40);
    EXPECT_FLOAT_EQ(d.fluidKernelRadiusMultiplier, 2.3f);
    EXPECT_EQ(d.physicsType, PhysicsNone);
    // The particles are already there once the system is made, so the limit on max_particles also
    // bounds the memory a file can ask for.
    EXPECT_EQ(makeSystem("cloud", "max_particles = 999999999")->getParticles().size(),
              size_t(ParticleSystemParameters::maxParticlesLimit));
}
