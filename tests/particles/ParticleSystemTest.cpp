// Emission, motion, finishing, the element renderers and the class shapes.
#include "ParticleTestSupport.h"

#include "particles/ParticleElementRenderer.h"
#include "particles/ParticleSystemClasses.h"

#include <cmath>

using namespace particle;

// 16.5 a second over 66 ticks is 0.25 a tick, so a whole particle is owed at ticks 4, 8 and 12.
// The long life keeps deaths out of the counts.
TEST_F(ParticleTest, QuarterRateEmitsEveryFourthTick)
{
    auto system = makeSystem("cloud", "emit_rate = 16.5\nmax_particles = 50\nparticle_life = 100\nshape = sphere");
    ASSERT_TRUE(system);
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i)
    {
        system->tick(nullptr);
        counts.push_back(system->getParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

TEST_F(ParticleTest, FullPoolOwesThenBursts)
{
    // Two slots, each particle lives 10 ticks, 66 a second owed.
    auto system = makeSystem("cloud", "emit_rate = 66\nmax_particles = 2\nparticle_life = 0.15\nshape = box");
    ticks(*system, 2);
    EXPECT_EQ(system->getParticleCount(), 2);
    // Ticks 3 to 5 owe one particle each, but no slot is free. The debt of 3 is cut to the pool
    // size of 2.
    ticks(*system, 3);
    EXPECT_FLOAT_EQ(system->getEmissionAccumulator(), 2.0f); // capped at one pool
    ticks(*system, 5); // both die in the same tick and are refilled at once
    EXPECT_EQ(system->getParticleCount(), 2);
}

// Covers the life of a timed system: nothing before emit_start, emission until emit_stop, then a
// wait for the last particle. Tick 33 is at 0.5 seconds, and tick 34, at about 0.515, is the first
// one past 0.51.
TEST_F(ParticleTest, FrozenBeforeStartAndFinishesAfterTheLastParticle)
{
    auto system = makeSystem("cloud", "emit_rate = 66\nemit_start = 0.51\nemit_stop = 0.6\nmax_particles = 20\n"
                                      "particle_life = 0.1\nlaunch_speed = 66\ndefault_direction = 1,0,0");
    ticks(*system, 33); // t = 0.5: still frozen
    EXPECT_EQ(system->getParticleCount(), 0);
    ticks(*system, 1);
    ASSERT_EQ(system->getParticleCount(), 1);
    // getParticles returns the whole pool, dead slots included, so the index is a slot and not an
    // order of birth. The first particle of this pool is expected in slot 1.
    const Vector3 before = system->getParticles()[1].position;
    ticks(*system, 1);
    EXPECT_NEAR(system->getParticles()[1].position.x - before.x, 1.0f, 1e-5f); // one unit a tick
    // 35 ticks have run so far (33 + 1 + 1). The limit of 200 ends the loop if the system never
    // finishes, and the check after it then fails.
    int tick = 35;
    while (!system->isFinished() && tick < 200)
    {
        // Read before the tick, so that the tick in which the last particle dies can be told from
        // the later one in which the system finishes.
        const bool hadParticles = system->getParticleCount() > 0;
        system->tick(nullptr);
        ++tick;
        if (hadParticles && system->getParticleCount() == 0)
        {
            EXPECT_FALSE(system->isFinished()) << "finishes one tick after its last particle";
        }
    }
    EXPECT_TRUE(system->isFinished());

    // With emit_stop at 0 there is no emission to wait for and no particle alive, so the first
    // tick already finishes the system.
    auto late = makeSystem("cloud", "emit_stop = 0\nmax_particles = 5");
    late->tick(nullptr);
    EXPECT_TRUE(late->isFinished());
}

// An attempt is charged to the accumulator even if the area tester turns it down. The balance ends
// at -3, and at one particle a tick it takes four more ticks until one is owed again.
TEST_F(ParticleTest, OutsideOnlyRejectionsStillCost)
{
    auto tester = std::make_shared<TestAreaTester>();
    tester->inside = [](const Vector3 &) { return true; };
    auto system = makeSystem("cloud", "emit_rate = 66\nmax_particles = 4\nparticle_life = 5\noutside_only = 1");
    system->setAreaTester(tester);
    system->tick(nullptr);
    EXPECT_EQ(system->getParticleCount(), 0);
    // One owed, each of the four free slots rejected once.
    EXPECT_FLOAT_EQ(system->getEmissionAccumulator(), 1.0f - 4.0f);
}

// At 10 particles a tick, three ticks would fill the pool of 4 if this physics type emitted at
// all, so a count of 0 is no accident of the rate.
TEST_F(ParticleTest, FluidWithoutPhysicsNeitherEmitsNorDraws)
{
    auto system = makeSystem("spray", "emit_rate = 660\nmax_particles = 4\nphysics_type = Fluid without interaction\n"
                                      "element_type = quad");
    ticks(*system, 3);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->render(engine->getScene());
    // The recorded calls belong to a frame of the scene, so the scene has to be rendered after the
    // system has handed over its particles.
    engine->getScene()->render(false);
    EXPECT_TRUE(engine->getScene()->getLastFrameParticleCalls().empty());
}

// The cut-off for faint particles lies between 0.001 and 0.002 and looks at the alpha before the
// fade. So 0.5 with a fade of 0.6 is still drawn, with its alpha held at 0, and 0.5 with a fade of
// 0.2 is handed over as 0.3.
TEST_F(ParticleTest, QuadsSkipFaintParticlesAndSubtractOutsideFade)
{
    struct Case
    {
        const char *alpha;
        float outsideFade;
        int drawn;
        float handedAlpha;
    } cases[] = {{"0.001", 0, 0, 0}, {"0.002", 0, 1, 0.002f}, {"0.5", 0.6f, 1, 0.0f}, {"0.5", 0.2f, 1, 0.3f}};
    for (const Case &c : cases)
    {
        auto system = makeSystem("cloud", std::string("emit_rate = 66\nmax_particles = 1\nparticle_life = 10\n"
                                                      "element_type = quad\ntexture = spark.png\n"
                                                      "particle_size\n{\nnum_keys = 1\nkey0.value = 0.5,0.5,0\n}\n"
                                                      "particle_alpha\n{\nnum_keys = 1\nkey0.value = ") +
                                              c.alpha + "\n}\n");
        system->tick(nullptr);
        ASSERT_EQ(system->getParticleCount(), 1);
        // Set between tick and render, so the value reaches the renderer without another tick
        // running over it.
        const_cast<Particle &>(system->getParticles()[0]).outsideFade = c.outsideFade;
        system->render(engine->getScene());
        ParticleElementRenderer *renderer = system->getElementRenderer();
        EXPECT_EQ(renderer->getVertexCount(), c.drawn) << c.alpha;
        if (c.drawn == 1)
        {
            // A quad is handed over as a single vertex, with its alpha in float 6.
            EXPECT_NEAR(renderer->getVertices()[6], c.handedAlpha, 1e-6f) << c.alpha << " " << c.outsideFade;
        }
        engine->getScene()->render(false);
        const auto &calls = engine->getScene()->getLastFrameParticleCalls();
        ASSERT_EQ(calls.size(), size_t(c.drawn));
        if (c.drawn == 1)
        {
            EXPECT_EQ(calls[0].batch, "particlespark.png");
            EXPECT_EQ(calls[0].count, 1);
            EXPECT_FALSE(calls[0].lines);
        }
    }
}

// The particle sits at the origin and the camera at z = -10. Alpha is 1, so a missing vertex can
// only come from the culling and not from the cut-off for faint particles.
TEST_F(ParticleTest, ParticlesBehindTheCameraAreCulled)
{
    auto system = makeSystem("cloud", "emit_rate = 66\nmax_particles = 1\nparticle_life = 10\nelement_type = quad\n"
                                      "particle_alpha\n{\nnum_keys = 1\nkey0.value = 1\n}\n");
    engine->getScene()->getCamera()->setPosition(0, 0, -10);
    engine->getScene()->getCamera()->setTarget(0, 0, -20); // looking away
    system->tick(nullptr);
    system->render(engine->getScene());
    EXPECT_EQ(system->getElementRenderer()->getVertexCount(), 0);
    engine->getScene()->getCamera()->setTarget(0, 0, 0);
    // No tick in between: culling is decided anew at each render and leaves the particle itself
    // alive.
    system->render(engine->getScene());
    EXPECT_EQ(system->getElementRenderer()->getVertexCount(), 1);
}

TEST_F(ParticleTest, LinesFollowTheMotionAndTheOrigin)
{
    auto line = makeSystem("cloud", "emit_rate = 66\nmax_particles = 1\nparticle_life = 10\nelement_type = line\n"
                                    "particle_size\n{\nnum_keys = 1\nkey0.value = 1,2,0\n}\n");
    line->tick(nullptr);
    line->render(engine->getScene());
    const std::vector<float> &v = line->getElementRenderer()->getVertices();
    // This stops the test before any element of v is read if nothing was drawn. One line counts as
    // one vertex, though it holds both end points, at floats 0 and 3.
    ASSERT_EQ(line->getElementRenderer()->getVertexCount(), 1);
    // At rest: a segment of size.y along its (zero) velocity.
    EXPECT_EQ(v[3], v[0]);
    EXPECT_EQ(v[13], 0.0f); // alpha 0, drawn all the same

    // 660 a second is 10 units a tick. The particle is emitted in tick 1 and moves in ticks 2 and
    // 3, so it ends at x = 20.
    auto origin = makeSystem("cloud", "emit_rate = 66\nmax_particles = 1\nparticle_life = 10\n"
                                      "element_type = line_from_origin\nlaunch_speed = 660\ndefault_direction = 1,0,0");
    ticks(*origin, 3);
    origin->render(engine->getScene());
    const std::vector<float> &o = origin->getElementRenderer()->getVertices();
    EXPECT_EQ(o[0], 0.0f);  // from the emitter
    EXPECT_EQ(o[3], 20.0f); // to the particle, 10 units a tick for two ticks
}

// Each live particle gets every force of the tick once, in the file's order,
// after its move; one emitted in the tick gets them from its launch.
TEST_F(ParticleTest, ForcesTakeEveryLiveParticleInTheirOrderNewOnesToo)
{
    auto system = makeSystem("cloud", "emit_rate = 66\nmax_particles = 4\nparticle_life = 0.05\nlaunch_speed = 66\n"
                                      "default_direction = 0,1,0\nnum_forces = 3\n"
                                      "force0\n{\nclass = gravity\ngravity = 9.81\n}\n"
                                      "force1\n{\nclass = drag\nfactor = 0.5\n}\n"
                                      "force2\n{\nclass = gravitypoint\ngravity = 50\npoint = 5,0,0\n}\n");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->getForces().size(), 3u);
    // Replays the forces by hand. Velocity is a copy that grows with each force, so drag works on
    // what gravity has already changed, and swapping the two would give another result.
    auto forced = [&](const Vector3 &position, Vector3 velocity)
    {
        for (const std::shared_ptr<ParticleForce> &force : system->getForces())
        {
            Vector3 change;
            force->compute(change, position, velocity);
            velocity += change;
        }
        return velocity;
    };
    // Counted apart so that the test can't pass with one of the two paths never checked.
    int checkedOld = 0, checkedNew = 0;
    for (int tick = 0; tick < 12; ++tick)
    {
        // This must be a copy: the tick changes the pool in place, and the old velocities are
        // needed afterwards.
        const std::vector<Particle> before = system->getParticles();
        system->tick(nullptr);
        const std::vector<Particle> &after = system->getParticles();
        for (size_t i = 0; i < after.size(); ++i)
        {
            const Particle &p = after[i];
            if (!p.alive)
                continue;
            // Age 0 marks a particle emitted in this very tick. Its slot in before holds a dead or
            // unused particle, so the expected start is the launch velocity, 66 / 66 = 1 upwards.
            const bool emitted = p.age == 0;
            // The position is the one after the move. It matters for the gravitypoint force, whose
            // pull depends on where the particle is.
            const Vector3 expected = forced(p.position, emitted ? Vector3(0, 1, 0) : before[i].velocity);
            (emitted ? checkedNew : checkedOld) += 1;
            EXPECT_NEAR(p.velocity.x, expected.x, 1e-5f) << "tick " << tick << " slot " << i;
            EXPECT_NEAR(p.velocity.y, expected.y, 1e-5f) << "tick " << tick << " slot " << i;
            EXPECT_NEAR(p.velocity.z, expected.z, 1e-5f) << "tick " << tick << " slot " << i;
        }
    }
    // Slots are refilled as particles die after three or four ticks.
    EXPECT_GE(checkedNew, 8);
    EXPECT_GE(checkedOld, 20);
}

// A particle is alive and a texture is set, yet without an element_type no call reaches the scene.
TEST_F(ParticleTest, MissingElementTypeDrawsNothing)
{
    auto system = makeSystem("cloud", "emit_rate = 66\nmax_particles = 3\ntexture = a.png");
    system->tick(nullptr);
    system->render(engine->getScene());
    engine->getScene()->render(false);
    EXPECT_TRUE(engine->getScene()->getLastFrameParticleCalls().empty());
}

TEST_F(ParticleTest, CloudShapesKeepTheirBounds)
{
    // Radii left out put every particle at the centre. With radii 1 and 2 the lengths may reach up
    // to 3, their sum. The box corners are given out of order in x and y and are sorted per axis,
    // and a cylinder of height 2 is centred, from -1 to 1.
    struct Case
    {
        const char *keys;
        std::function<bool(const Vector3 &)> inside;
    } cases[] = {
        {"shape = sphere", [](const Vector3 &p) { return p.getLength() < 1e-6f; }},
        {"shape = sphere\nsphere_inner_radius = 1\nsphere_outer_radius = 2",
         [](const Vector3 &p) { return p.getLength() >= 1 - 1e-4f && p.getLength() < 3; }},
        {"shape = box\nbox_min = 1,1,1\nbox_max = -1,0,2",
         [](const Vector3 &p) { return p.x >= -1 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 1 && p.z <= 2; }},
        {"shape = cylinder\ncylinder_height = 2\ncylinder_radius = 0",
         [](const Vector3 &p) { return p.x == 0 && p.z == 0 && p.y >= -1 && p.y < 1; }},
        {"shape = cylinder\ncylinder_height = 1\ncylinder_radius = 3",
         [](const Vector3 &p) { return p.x * p.x + p.z * p.z <= 9 + 1e-3f; }},
        {"shape = none", [](const Vector3 &p) { return p.getLength() == 0; }}, // at the emitter
    };
    for (const Case &c : cases)
    {
        auto system = makeSystem("cloud", std::string("emit_rate = 6600\nmax_particles = 200\nparticle_life = 9\n") +
                                              c.keys);
        // One tick at 6600 a second emits 100 particles, half the pool, so the count below depends
        // on neither free slots nor deaths.
        system->tick(nullptr);
        ASSERT_EQ(system->getParticleCount(), 100) << c.keys;
        for (const Particle &p : system->getParticles())
        {
            if (p.alive)
            {
                ASSERT_TRUE(c.inside(p.position)) << c.keys << " at " << p.position.x << "," << p.position.y << ","
                                                  << p.position.z;
            }
        }
    }
}

// The result has unit length whatever the input's length: (0, 0, -3) gives (0, 0, -1) and (0.3,
// 0.4, 0) gives (0.6, 0.8, 0). In the second loop the dot product is held to 1, since rounding
// could push it higher and acos would return NaN.
TEST(SprayDirection, SpreadZeroKeepsTheDirection)
{
    for (const Vector3 &d : {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -3), Vector3(0.3f, 0.4f, 0)})
    {
        const Vector3 out = spreadDirection(d, 0, 0);
        const Vector3 unit = d.getNormalized();
        EXPECT_NEAR(out.x, unit.x, 1e-5f);
        EXPECT_NEAR(out.y, unit.y, 1e-5f);
        EXPECT_NEAR(out.z, unit.z, 1e-5f);
    }
    // Spread 0.3 stays within 0.3 radians on each of the two axes.
    for (int i = 0; i < 200; ++i)
        EXPECT_LE(std::acos(std::min(1.0f, spreadDirection(Vector3(0, 1, 0), 0.3f, 0).getDotWith(Vector3(0, 1, 0)))),
                  0.3f + 1e-4f);
}

TEST_F(ParticleTest, SpawnHelpersArePairedWithinHalfAUnit)
{
    vrell::ModelFile file;
    auto helper = [&file](const char *name, float x, float y)
    {
        vrell::ModelFileHelper h;
        h.name = name;
        // Elements 12 and 13 of the matrix are the x and y of its translation.
        h.transform.m[12] = x;
        h.transform.m[13] = y;
        file.helpers.push_back(h);
    };
    helper("HELPER_BONE_ParticleSpawn1", 0, 0);
    helper("HELPER_BONE_ParticleSpawn2", 0.3f, 0);
    helper("HELPER_BONE_ParticleSpawn4", 5, 0);
    helper("HELPER_BONE_ParticleSpawn5", 5, 1.5f); // 1.5 above counts as 0.3
    put("helpers.v3d", modelBytes(file));
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("helpers.v3d"));
    auto system = makeSystem("spray", "emit_rate = 66\nmax_particles = 10");
    system->setPosition(Vector3(1, 1, 1));
    system->setSpawnModel(model);
    ASSERT_EQ(system->getSpawnHelpers().size(), 4u);
    // Entries are indices into the helper list, not the numbers in the names, and -1 means no
    // partner. The first two find each other at 0.3. Index 2 finds index 3 above it, but seen from
    // index 3 the other lies 1.5 below, which is too far, so pairing need not be mutual.
    EXPECT_EQ(system->getHelperPairs(), (std::vector<int>{1, 0, 3, -1}));
    system->setPosition(Vector3(7, 7, 7)); // frozen while attached
    EXPECT_EQ(system->getPosition().x, 1.0f);
    // Detaching lifts the freeze, and the next setPosition takes effect again.
    system->setSpawnModel(nullptr);
    system->setPosition(Vector3(7, 7, 7));
    EXPECT_EQ(system->getPosition().x, 7.0f);
    model->release();
}
