// The effect loader and manager, and the physics bridge's caps and pushes.
#include "ParticleTestSupport.h"

#include "particles/ParticleSystemClasses.h"

using namespace particle;

namespace
{
// Builds effect files as text, loads them through the particle manager, and checks what is kept,
// refused, logged and counted while instances run. A loaded file becomes a template with an id,
// and instances made from that id are advanced by tick(). The bridge tests work on a bridge of
// their own with a test physics library: adding a particle only queues a request, and update()
// turns requests into bodies within the limits. Explosions also take effect at an update, so a
// test has to call it before looking at the bodies.
std::string effect(const std::string &head, const std::string &systems)
{
    return "effect\n{\n" + head + "\n" + systems + "}\n";
}

// The index becomes part of the block's name. The tests number blocks from 0, matching num_systems
// in the head.
std::string system(int i, const std::string &body)
{
    return "system" + std::to_string(i) + "\n{\n" + body + "\n}\n";
}
} // namespace

TEST_F(ParticleTest, LoaderRefusesNoSystemsAndKeepsGoodOnes)
{
    EXPECT_EQ(load(effect("", "")), -1);
    // A count of 0 refuses the effect even though a good system block follows.
    EXPECT_EQ(load(effect("num_systems = 0", system(0, "class = cloud"))), -1);
    // A bad first class still makes the effect; the error names file and system.
    const int id = load(effect("num_systems = 2\ndie_with_object = 2", system(0, "class = fog") +
                                                                          system(1, "class = \n@class = spray")),
                        "Data/Effects/smoke.txt");
    // The two refused loads used up no id, so the first effect kept gets 0 and the later ones 1
    // and 2.
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(log.contains("Undefined class name \"fog\" in system 0 of effect file Data/Effects/smoke.txt", 1));
    const std::shared_ptr<ParticleEffect> &loaded = manager->getTemplate(id);
    // The fog system is left out and the spray system moves up to index 0, so an index here need
    // not match the number in the file.
    ASSERT_EQ(loaded->getSystemCount(), 1);
    EXPECT_EQ(loaded->getSystem(0)->getClassToken(), ParticleSystem::sprayToken());
    // The file says 2, which does not count as true; the next effect says 1 and does.
    EXPECT_FALSE(loaded->isDieWithObject());
    EXPECT_EQ(load(effect("num_systems = 1\ndie_with_object = 1", system(0, "class = cloud"))), 1);
    EXPECT_TRUE(manager->getTemplate(1)->isDieWithObject());
    // An instance takes the flag over from its template, and an id without a template gives a null
    // instance.
    EXPECT_TRUE(manager->addEffectInstance(1)->isDieWithObject());
    EXPECT_FALSE(manager->addEffectInstance(7));
    // A count past 256 systems is a mistake of the file: a warning of our
    // own, and the systems within the bound are loaded.
    log.clear();
    // The count must be bounded before it is used for any loop or allocation. The file holds one
    // block, so one system results.
    EXPECT_EQ(load(effect("num_systems = 2000000000", system(0, "class = cloud")), "Data/Effects/many.txt"), 2);
    EXPECT_EQ(log.count("ParticleEffectManager::loadParticleEffect - Effect file Data/Effects/many.txt names "
                        "2000000000 systems, only the first 256 are loaded."),
              1);
    EXPECT_EQ(manager->getTemplate(2)->getSystemCount(), 1);
}

TEST_F(ParticleTest, ManagerCountsRunningSystems)
{
    // The two systems fill up to 10 and 30 particles. Emission stops after 0.1 and a particle
    // lives 0.5, so both run empty during the sixty ticks below.
    const int id = load(effect("num_systems = 2", system(0, "class = cloud\nemit_rate = 660\nmax_particles = 10\n"
                                                            "particle_life = 0.5\nemit_stop = 0.1") +
                                                     system(1, "class = cloud\nemit_rate = 1980\nmax_particles = 30\n"
                                                               "particle_life = 0.5\nemit_stop = 0.1")));
    std::shared_ptr<ParticleEffect> instance = manager->addEffectInstance(id);
    manager->tick();
    manager->tick();
    // 10 + 30 over both systems, while the peak is that of the larger one alone.
    EXPECT_EQ(manager->getParticleCount(), 40);
    EXPECT_EQ(manager->getSystemCount(), 2);
    EXPECT_GE(manager->getPeakSystemParticles(), 30);
    for (int i = 0; i < 60; ++i)
        manager->tick();
    // Running systems and held systems are counted apart: none runs any more, yet the instance
    // keeps both.
    EXPECT_EQ(manager->getRunningSystemCount(), 0);
    EXPECT_EQ(manager->getParticleCount(), 0);
    EXPECT_TRUE(instance->hasFinishedSystem()); // the instance still holds its systems
    EXPECT_EQ(instance->getSystemCount(), 2);
}

TEST_F(ParticleTest, EffectPushesItsStateAndStops)
{
    const int id = load(effect("num_systems = 1", system(0, "class = cloud\nemit_rate = 66\nmax_particles = 5\n"
                                                            "emit_darkening = 1\nparticle_life = 1")));
    std::shared_ptr<ParticleEffect> instance = manager->addEffectInstance(id);
    instance->setPosition(Vector3(3, 4, 5));
    const int16_t ids[5] = {1, 2, 3, 4, 5};
    instance->setLighting(Vector3(2, 0.5f, -1), ids);
    // Position and light are set on the effect and reach its systems with this call. The light (2,
    // 0.5, -1) arrives with red cut to 1 and blue raised to 0.
    instance->applyToSystems();
    ParticleSystem &running = *instance->getSystem(0);
    EXPECT_EQ(running.getPosition().x, 3.0f);
    EXPECT_EQ(running.getLightColor().x, 1.0f); // clamped
    EXPECT_EQ(running.getLightColor().z, 0.0f);
    instance->stopEmitting();
    EXPECT_TRUE(running.isEmissionStopped());
    // Emission stopped before any tick, so there are no particles to wait for and one tick ends
    // the system.
    manager->tick();
    EXPECT_EQ(manager->getRunningSystemCount(), 0);
}

TEST_F(ParticleTest, PhysicsEnabledTwiceKeepsTheBridge)
{
    manager->setPhysicsEnabled(true);
    // Holding this pointer also keeps the first bridge alive, so a new one could not turn up at
    // the same address and pass the comparison.
    std::shared_ptr<ParticlePhysicsBridge> first = manager->getPhysicsBridge();
    manager->setPhysicsEnabled(true);
    EXPECT_EQ(manager->getPhysicsBridge(), first);
    manager->setPhysicsEnabled(false);
    EXPECT_FALSE(manager->getPhysicsBridge());
}

class BridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fixed seed gives each test the same random numbers.
        Randomizer::getInstance()->seed(3);
        library = std::make_shared<TestPhysicsLibrary>();
        bridge.setPhysics(library);
    }
    // Boxes of growing size; returns the particles (kept alive here).
    void queue(int count, float firstSize = 1.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            auto shape = std::make_shared<ParticleBoxShape>();
            // Size and volume both grow with the index. The volume is set by hand rather than
            // worked out from the extents, as the bridge only has to rank by it. A second call
            // appends, so its particles continue the numbering.
            shape->halfExtents = Vector3(1, 1, 1) * (firstSize + float(i));
            shape->volume = float(i) + firstSize;
            shapes.push_back(shape);
            particles.push_back(
                bridge.addRigidParticle(shape, Vector3(float(i), 0, 0), Quaternion(), Vector3(), Vector3()));
        }
    }

    std::shared_ptr<TestPhysicsLibrary> library;
    ParticlePhysicsBridge bridge;
    std::vector<std::shared_ptr<ParticleBoxShape>> shapes;
    // These handles keep the requests and bodies going; resetting one withdraws it. Declared after
    // the bridge, they are destroyed before it.
    std::vector<std::shared_ptr<HardwareRigidParticle>> particles;
};

TEST_F(BridgeTest, TwentyFiveQueuedMakeTwentyLargestThenFive)
{
    // Volumes run from 1 to 25. The first update makes the twenty largest, indexes 5 to 24, and
    // the second makes the five left.
    queue(25);
    bridge.update();
    EXPECT_EQ(bridge.getRigidCount(), 20);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(particles[size_t(i)]->hasPhysicsObject()) << "small box " << i << " waits";
    EXPECT_TRUE(particles[24]->hasPhysicsObject());
    bridge.update();
    EXPECT_EQ(bridge.getRigidCount(), 25);
    EXPECT_EQ(bridge.getQueuedRigidRequestCount(), 0);
}

TEST_F(BridgeTest, NearTheCapOnlyTheLargestAreMade)
{
    // The first number caps all bodies, the second those made in one update. With 100 per update,
    // all 48 are made at once.
    bridge.setLimits(50, 100);
    queue(48);
    bridge.update();
    ASSERT_EQ(bridge.getRigidCount(), 48);
    bridge.setLimits(50, 20);
    // Indexes 48 to 57 with volumes 100 to 109. Only two places are left under the cap of 50, so
    // 57 and 56 get them and 55 waits.
    queue(10, 100.0f);
    bridge.update();
    EXPECT_EQ(bridge.getRigidCount(), 50);
    EXPECT_TRUE(particles[57]->hasPhysicsObject());
    EXPECT_TRUE(particles[56]->hasPhysicsObject());
    EXPECT_FALSE(particles[55]->hasPhysicsObject());
    // A particle that goes gives its place back at the next update.
    particles[57].reset();
    EXPECT_EQ(bridge.getRigidCount(), 49);
}

TEST_F(BridgeTest, RequestsExpireAndDeadOnesAreDropped)
{
    // A cap of 0 lets no body be made, so requests can only age.
    bridge.setLimits(0, 20);
    queue(2);
    particles[1].reset();
    for (int i = 0; i < 30; ++i)
        bridge.update();
    // The request of the particle that was reset is gone. The other survives thirty updates and is
    // dropped by the next.
    EXPECT_EQ(bridge.getQueuedRigidRequestCount(), 1);
    bridge.update();
    EXPECT_EQ(bridge.getQueuedRigidRequestCount(), 0);
}

TEST_F(BridgeTest, NoLibraryKeepsRequestsQueued)
{
    bridge.setPhysics(nullptr);
    queue(3);
    // More updates than a request survives in the test above, yet all three stay: without a
    // library they do not age.
    for (int i = 0; i < 40; ++i)
        bridge.update();
    EXPECT_EQ(bridge.getQueuedRigidRequestCount(), 3);
}

TEST_F(BridgeTest, ExplosionPushesAreCappedAndSpin)
{
    queue(2);
    bridge.update();
    ASSERT_EQ(library->bodies.size(), 2u);
    // Bodies at distance 0.5 and 1.5 from the centre, sideways.
    library->bodies[0]->position = Vector3(0.5f, 0, 0);
    library->bodies[1]->position = Vector3(-1.5f, 0, 0);
    bridge.applyExplosion(Vector3(), 0.1f, 10);
    bridge.update();
    const Vector3 near = library->bodies[0]->velocity, far = library->bodies[1]->velocity;
    // d = (x, 1) scaled by 1 / dist / max(dist, 1.5): at 0.5 as at 1.5.
    EXPECT_NEAR(near.x, 0.5f / 0.5f / 1.5f * 0.75f, 1e-5f);
    EXPECT_NEAR(near.y, 1.0f / 0.5f / 1.5f * 0.75f, 1e-5f);
    EXPECT_NEAR(far.x, -1.5f / 1.5f / 1.5f * 0.75f, 1e-5f);
    EXPECT_NEAR(library->bodies[0]->angularVelocity.getLength(), 4.0f, 1e-4f);
    // A thousand times the first strength, yet the speed stops at 5.
    bridge.applyExplosion(Vector3(), 100.0f, 10);
    bridge.update();
    EXPECT_NEAR(library->bodies[0]->velocity.getLength(), 5.0f, 1e-4f);
}

TEST_F(ParticleTest, FlatMeshesGetBoxesAtLeastPointTwoHigh)
{
    vrell::ModelFile file;
    vrell::ModelFileObject plate;
    plate.name = "plate";
    // The three corners all have y 0, so the mesh has no height of its own.
    for (Vector3 p : {Vector3(-1, 0, -1), Vector3(1, 0, -1), Vector3(1, 0, 1)})
        plate.vertices.push_back({p, Vector3(0, 1, 0)});
    plate.indices = {0, 1, 2};
    file.objects.push_back(plate);
    put("plate.v3d", modelBytes(file));
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("plate.v3d"));
    std::shared_ptr<ParticleBoxShape> shape = ParticlePhysicsBridge::makeBoxShape(model->getObject(0));
    // The height of 0 is raised to 0.2, half of which is 0.1; x runs from -1 to 1 and keeps its
    // half extent of 1.
    EXPECT_NEAR(shape->halfExtents.y, 0.1f, 1e-6f);
    EXPECT_NEAR(shape->halfExtents.x, 1.0f, 1e-6f);
    EXPECT_NEAR(shape->offset.y, -0.1f, 1e-6f); // the bottom of the box
    // Twice the product of the half extents: 2 * 1 * 0.1 * 1 = 0.2.
    EXPECT_NEAR(shape->volume, 2 * 1 * 0.1f * 1, 1e-6f);
    model->release();
}
