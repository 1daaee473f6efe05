// The scene of the physics library: construction, groups from
// "physics_init", the step, contact records, features, statistics, planes
// and the fluid pusher, on the recording backend.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Fluid.h"
#include "physics/PhysicsJoint.h"

#include <gtest/gtest.h>

#include <limits>

using physics::PhysicsLib;
using physics::PhysicsParams;

// PhysicsLib keeps its contact and collision group tables in static storage, so a group set in one
// test would still be there when the next test builds its library. Clearing in both SetUp and
// TearDown also shields tests outside this fixture.
class PhysicsSceneTest : public ::testing::Test
{
  protected:
    void SetUp() override { PhysicsLib::clearGroupTables(); }
    void TearDown() override { PhysicsLib::clearGroupTables(); }
    LogCapture logs;
};

TEST_F(PhysicsSceneTest, NoParamsUsesDefaultsAndNoRunnerSetsNothingToCollide)
{
    psdk::RecordingSdkFactory factory;
    // The backend is chosen through the params, so "no record" is shown with
    // a record of defaults plus the null-record line checked separately.
    PhysicsParams params;
    params.backend = &factory;
    PhysicsLib lib(false, false, false, &params);
    psdk::RecordingLog &log = *factory.log;
    // The second argument of contains is the log level the line must carry, so a message that
    // changes its severity fails as well.
    EXPECT_TRUE(logs.contains(
        "PhysicsLib - No script runner given, collision groups, etc. will be initialized to default values.",
        2));
    EXPECT_TRUE(log.has("Sdk.setParameter 8 1"));
    EXPECT_TRUE(log.has("Sdk.setParameter 73 0.001"));
    EXPECT_TRUE(log.has("Material0.setStaticFriction 0.8"));
    EXPECT_TRUE(log.has("Material0.setDynamicFriction 0.8"));
    EXPECT_TRUE(log.has("Material0.setRestitution 0.3"));
    EXPECT_TRUE(log.has("Scene.createMaterial 10 10 0 min"));
    EXPECT_TRUE(log.has("Sdk.setParameter 9 1"));
    EXPECT_TRUE(log.has("Sdk.setParameter 1 0.01"));
    EXPECT_EQ(factory.last->getSceneDesc().gravity.y, -9.81f);
    EXPECT_EQ(factory.last->getSceneDesc().maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(log.count("Scene.setActorGroupPairFlags"), 0);
    // Groups run from 0 to 15, and the flag is written for each ordered pair: 16 x 16 = 256 calls.
    // Contact pairs differ: without a runner no pair holds a value, so none is sent.
    EXPECT_EQ(log.count("Scene.setGroupCollisionFlag"), 256);
    // The last character of a recorded line is the flag itself, so '0' means that the pair does
    // not collide.
    for (const std::string &line : log.starting("Scene.setGroupCollisionFlag"))
        EXPECT_EQ(line.back(), '0') << line;
    EXPECT_TRUE(lib.getUseCcd());
    EXPECT_EQ(lib.getCcdMaxThickness(), 0.5f);

    LogCapture none;
    PhysicsLib defaults(false, false, false, nullptr); // Bullet, no record
    EXPECT_TRUE(none.contains("PhysicsLib - No physics params given, using defaults.", 4));
    EXPECT_NE(defaults.getScene(), nullptr);
}

TEST_F(PhysicsSceneTest, PhysicsInitFillsTheTablesAndMirrorErrorsAreReportedFromBothSides)
{
    FakeScriptRunner runner;
    // The library runs this body twice while it is being constructed, once for each sub of
    // physics_init. The tables must be filled inside these calls, because the constructor then
    // checks them and copies them to the scene.
    runner.body = [](const std::string &sub)
    {
        if (sub == "set_contacts")
        {
            // Only the direction 3 to 5 is set. The check goes over ordered pairs and meets the
            // mismatch at (3,5) and again at (5,3), which is why two errors and two lines of group
            // numbers are expected below.
            PhysicsLib::setContactGroupFlag(3, 5, 1); // not mirrored
            PhysicsLib::setContactGroupFlag(1, 2, 2);
            PhysicsLib::setContactGroupFlag(2, 1, 2);
            PhysicsLib::setContactGroupFlag(6, 6, 3); // sets nothing
        }
        else
        {
            // Both directions are set, so the collision check has nothing to report.
            PhysicsLib::setCollisionGroupFlag(4, 7, true);
            PhysicsLib::setCollisionGroupFlag(7, 4, true);
        }
    };
    PhysicsParams params;
    params.scriptRunner = &runner;
    RecordingLib rec(params);
    EXPECT_EQ(runner.calls,
              (std::vector<std::string>{"physics_init:set_contacts", "physics_init:set_collisions"}));
    EXPECT_EQ(logs.count("PhysicsLib - Improperly mirrored physics contacts data", 1), 2);
    EXPECT_EQ(logs.count("contacts data group numbers follow:", 4), 2);
    EXPECT_EQ(logs.count("Improperly mirrored physics collision data"), 0);
    // The list is compared whole. It comes in ascending group order, not in the order of the calls
    // (3,5 was set first), values 1 and 2 both become 0x8a, 5 3 is not filled in from 3 5, and 6 6
    // is absent.
    EXPECT_EQ(rec.log().starting("Scene.setActorGroupPairFlags"),
              (std::vector<std::string>{"Scene.setActorGroupPairFlags 1 2 0x8a",
                                        "Scene.setActorGroupPairFlags 2 1 0x8a",
                                        "Scene.setActorGroupPairFlags 3 5 0x8a"}));
    EXPECT_TRUE(rec.log().has("Scene.setGroupCollisionFlag 4 7 1"));
    EXPECT_TRUE(rec.log().has("Scene.setGroupCollisionFlag 7 4 1"));
    // Pairs that were left alone are written too, with 0, so the scene does not depend on the
    // defaults of the SDK.
    EXPECT_TRUE(rec.log().has("Scene.setGroupCollisionFlag 4 6 0"));
    // Contacts come before collisions.
    auto &lines = rec.log().lines;
    auto firstPair = std::find_if(lines.begin(), lines.end(),
                                  [](auto &l) { return l.rfind("Scene.setActorGroupPairFlags", 0) == 0; });
    auto firstCollision = std::find_if(
        lines.begin(), lines.end(), [](auto &l) { return l.rfind("Scene.setGroupCollisionFlag", 0) == 0; });
    // Both iterators point into the same vector, so their order is the order of the calls. Had no
    // pair line been found, firstPair would be end() and the comparison would fail.
    EXPECT_LT(firstPair, firstCollision);
}

TEST_F(PhysicsSceneTest, FailingSubsAreLoggedAndGroupsOutOfRangeWriteNothing)
{
    FakeScriptRunner runner;
    // Both subs run and answer false. The library logs one error for each and is still
    // constructed, so a failed first sub does not keep the second from running.
    runner.answer = false;
    PhysicsParams params;
    params.scriptRunner = &runner;
    RecordingLib rec(params);
    EXPECT_TRUE(logs.contains("PhysicsLib - Failed to run physics_init:set_contacts script (script/sub may "
                              "not be loaded or did not return expected value).",
                              1));
    EXPECT_TRUE(logs.contains("PhysicsLib - Failed to run physics_init:set_collision script (script/sub may "
                              "not be loaded or did not return expected value).",
                              1));

    // These are the values just outside the range at either end, 16 and -1, one for each table.
    // The setters are static and can be called at any time, so they have to check the range
    // themselves.
    PhysicsLib::setContactGroupFlag(16, 0, 1);
    PhysicsLib::setCollisionGroupFlag(-1, 3, true);
    EXPECT_EQ(logs.count("Group number out of range 0..15."), 2);
    // A refused call must leave the cells at the edges of the tables as they were: nothing may
    // spill into a neighbouring group.
    EXPECT_EQ(PhysicsLib::getContactGroupFlag(15, 15), 0);
    EXPECT_FALSE(PhysicsLib::getCollisionGroupFlag(0, 3));
}

TEST_F(PhysicsSceneTest, HardwareIsUsedOnlyWhereThereIsSome)
{
    // The first four columns are the input, the last three the expected scene. hwScene needs both
    // a machine with hardware and the hardware argument; restricted needs the fully argument on
    // top of that; separate follows the threads argument alone, even on a machine without
    // hardware.
    struct Case
    {
        psdk::HwVersion machine;
        bool hardware, fully, threads;
        bool hwScene, restricted, separate;
    } cases[] = {
        {psdk::HwVersion::None, true, true, true, false, false, true},
        {psdk::HwVersion::Athena, true, true, true, true, true, true},
        {psdk::HwVersion::Athena, true, false, true, true, false, true},
        {psdk::HwVersion::Athena, false, true, false, false, false, false},
    };
    for (const Case &c : cases)
    {
        psdk::RecordingSdkFactory factory(c.machine);
        PhysicsParams params;
        params.backend = &factory;
        PhysicsLib lib(c.hardware, c.fully, c.threads, &params);
        const psdk::SceneDesc &desc = factory.last->getSceneDesc();
        // This flag goes to the SDK and mirrors the argument only. In the first case it is false
        // although the machine has no hardware.
        EXPECT_EQ(factory.lastDesc.noHardware, !c.hardware);
        EXPECT_EQ(desc.hardware, c.hwScene);
        EXPECT_EQ(desc.restricted, c.restricted);
        EXPECT_EQ(desc.separateThread, c.separate);
        // The scene mutex is switched off exactly when the scene runs on its own thread.
        EXPECT_EQ(desc.disableSceneMutex, c.separate);
        EXPECT_TRUE(desc.activeTransforms);
    }
}

TEST_F(PhysicsSceneTest, AContactRecordCarriesTheLargestPointForceOfItsPair)
{
    RecordingLib rec;
    auto a = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
    auto b = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 2, 0), Vector3());
    psdk::ContactPair pair;
    pair.actors[0] = a->getActor();
    pair.actors[1] = b->getActor();
    // The forces are 5, 9 and 9. A later point replaces the best one only if its force is greater,
    // so the second point gives the record its force, its place (x = 1) and its normal (z = 1).
    pair.points = {{Vector3(0, 1, 0), Vector3(0, 1, 0), 5, true},
                   {Vector3(1, 1, 0), Vector3(0, 0, 1), 9, true},
                   {Vector3(2, 1, 0), Vector3(1, 0, 0), 9, true}};
    // The last field of each point is false here, so the force of 3 is not counted and the record
    // ends with force 0. The first point still supplies the position, x = 7.
    psdk::ContactPair forceless;
    forceless.actors[0] = b->getActor();
    forceless.actors[1] = a->getActor();
    forceless.points = {{Vector3(7, 0, 0), Vector3(0, -1, 0), 3, false},
                        {Vector3(8, 0, 0), Vector3(0, 1, 0), 0, false}};
    // A pair without points leaves no record. It does count as a reported contact, which is why
    // the statistics say 3 while the list holds 2.
    psdk::ContactPair empty;
    empty.actors[0] = a->getActor();

    rec.lib->startSimulation(1.0f / 60.0f);
    // Contacts are queued while the step is under way, and finishSimulation delivers them. The
    // records can be read after that and last until the next startSimulation, which empties the
    // list.
    rec.scene().queueContact(pair, 0x8a);
    rec.scene().queueContact(forceless, 0x8a);
    rec.scene().queueContact(empty, 0x8a);
    rec.lib->finishSimulation();

    const auto &contacts = rec.lib->getContacts();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].actorA, a.get());
    EXPECT_EQ(contacts[0].actorB, b.get());
    EXPECT_EQ(contacts[0].force, 9);
    EXPECT_EQ(contacts[0].point.x, 1); // the first of equal points wins
    EXPECT_EQ(contacts[0].normal.z, 1);
    EXPECT_EQ(contacts[1].force, 0);
    EXPECT_EQ(contacts[1].point.x, 7);
    EXPECT_NE(rec.lib->getStatistics().find("Contacts reported: 3\n"), std::string::npos);

    rec.lib->startSimulation(1.0f / 60.0f);
    EXPECT_TRUE(rec.lib->getContacts().empty());
    rec.lib->finishSimulation();
}

TEST_F(PhysicsSceneTest, StatisticsAndTheCrashedState)
{
    RecordingLib rec;
    psdk::SceneStats stats;
    stats.actors = 4;
    stats.dynamicActors = 3;
    stats.dynamicActorsInAwakeGroups = 2;
    stats.maxDynamicActorsInAwakeGroups = 3;
    rec.scene().setStats(stats);
    rec.step();
    const std::string text = rec.lib->getStatistics();
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the text begins with these lines.
    EXPECT_EQ(
        text.rfind(
            "Actors: 4\nDynamic actors: 3\nActive actors: 2\nMax active actors: 3\nContacts reported: 0\n",
            0),
        0u);
    EXPECT_NE(text.find("\nPhysics wait for end: "), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    EXPECT_FALSE(rec.lib->isCrashed());

    rec.lib->startSimulation(1.0f / 60.0f);
    rec.scene().queueErrorState(1);
    rec.lib->finishSimulation();
    // The error was raised in the step before. This step has none, and the library must still
    // report the crash: the state is not cleared by a good step.
    rec.step(); // stays crashed
    EXPECT_TRUE(rec.lib->isCrashed());
    const std::string crashed = rec.lib->getStatistics();
    const std::string tail = "\nPhysics lib is currently in ** CRASHED STATE **\n";
    // If the text were shorter than the tail, the unsigned difference would wrap and substr would
    // throw std::out_of_range, which also fails the test.
    EXPECT_EQ(crashed.substr(crashed.size() - tail.size()), tail);
}

TEST_F(PhysicsSceneTest, BadStepTimesAreSkippedAndTheWorldGoesOn)
{
    auto lib = makeBulletLib();
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 100, 0), Vector3());
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity()})
    {
        logs.clear();
        // The height is read anew in each pass, because the good steps of the pass before have let
        // the box fall further.
        const float before = box->getPosition().y;
        lib->startSimulation(bad);
        // finishSimulation is called although the start was refused, as a game loop would do. It
        // has to cope with no step being under way.
        lib->finishSimulation();
        EXPECT_TRUE(logs.contains("PhysicsLib::startSimulation - Step time", 2)) << bad;
        EXPECT_EQ(box->getPosition().y, before) << bad;
        // Ten normal steps show that the bad time left nothing behind. A NaN that had reached the
        // body would make this comparison false.
        runSteps(*lib, 10);
        EXPECT_LT(box->getPosition().y, before) << bad;
    }
    EXPECT_FALSE(lib->isCrashed());
}

TEST_F(PhysicsSceneTest, ABodyTheSdkTookOutOfTheWorldIsACrash)
{
    auto lib = makeBulletLib();
    // Bullet stops simulating a body whose bounding box is too large, and a box of this size is
    // beyond that limit. Creation still succeeds; the crash is noticed only once steps have run.
    // The local pointer keeps the body in the world until then.
    auto huge = lib->createBoxActor(Vector3(1e6f, 1e6f, 1e6f), Vector3(), Vector3());
    ASSERT_NE(huge, nullptr);
    runSteps(*lib, 2);
    EXPECT_TRUE(lib->isCrashed());
}

// Wrappers that go while a step runs release their SDK objects at its end.
TEST_F(PhysicsSceneTest, ReleasesDuringAStepWaitForItsEnd)
{
    RecordingLib rec;
    auto kept = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    auto gone = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(3, 0, 0), Vector3());
    auto joint = rec.lib->createJoint(kept, gone, physics::JointDescription());
    auto fluid = rec.lib->createFluid(false, 8, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0);
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(fluid, nullptr);
    physics::FluidParticle particle;
    particle.life = 1;
    // The particle gives the fluid's buffer something to be written at the end of the step, when
    // its wrapper is already gone.
    ASSERT_EQ(fluid->addParticles(&particle, 1), 1);

    rec.lib->startSimulation(1.0f / 60.0f);
    // Both actors are reported as active, among them the one whose wrapper is about to go. The
    // active list must not hand out a pointer to it later.
    rec.scene().queueActiveActors({kept->getActor(), gone->getActor()});
    rec.log().clear();
    joint.reset();
    fluid.reset(); // its buffer is written at the step's end
    gone.reset();
    // While the step runs, destroying the wrappers makes no SDK call. The releases are only noted
    // down.
    EXPECT_TRUE(rec.log().lines.empty());
    rec.lib->finishSimulation();
    const std::vector<std::string> &lines = rec.log().lines;
    // This guards the iterator arithmetic below, since end() - 3 on a shorter vector would be
    // undefined.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Scene.fetchResults");
    // The results are fetched first and the releases come last: joint, fluid, then actor. The
    // joint has to go before the actor that it connects.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end() - 1),
              (std::vector<std::string>{"Scene.releaseJoint", "Scene.releaseFluid"}));
    EXPECT_EQ(lines.back().rfind("Scene.releaseActor actor", 0), 0u);
    std::vector<physics::ActorBase *> active;
    rec.lib->getActiveActors(active, false);
    EXPECT_EQ(active, (std::vector<physics::ActorBase *>{kept.get()}));
}

TEST_F(PhysicsSceneTest, TheStepIsStartedAndFinishedInOrder)
{
    RecordingLib rec;
    rec.log().clear();
    // This sets the fixed timing of the scene, not the length of the step: the log shows 0.015 in
    // setTiming, while simulate still gets 1/60, printed as 0.0166667.
    rec.lib->setTimeStep(0.015f);
    rec.step();
    // The whole log is compared, so an extra SDK call in a plain step fails here too.
    EXPECT_EQ(rec.log().lines,
              (std::vector<std::string>{"Scene.setTiming 0.015 2 fixed", "Scene.simulate 0.0166667",
                                        "Scene.flushStream", "Scene.fetchResults"}));
}

TEST_F(PhysicsSceneTest, FeaturesWaitForTheStepToFinish)
{
    RecordingLib rec;
    auto box = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    rec.lib->startSimulation(1.0f / 60.0f);
    rec.log().clear();
    rec.lib->enableFeature(0, true);
    EXPECT_TRUE(logs.contains("PhysicsLib::enableFeature - Attempt to set physics features while physics "
                              "running (pause game/physics update first).",
                              2));
    EXPECT_TRUE(rec.log().lines.empty());
    rec.lib->finishSimulation();

    rec.log().clear();
    rec.lib->enableFeature(0, true);
    // Switching a feature on reaches existing objects as well as the SDK parameters: the box made
    // earlier, actor1, gets its body and shape flags changed.
    EXPECT_TRUE(rec.log().has("Sdk.setParameter 39 1"));
    EXPECT_TRUE(rec.log().has("Sdk.setParameter 53 0"));
    EXPECT_TRUE(rec.log().has("actor1.clearBodyFlag 0x100"));
    EXPECT_TRUE(rec.log().has("actor1.shape0.setFlag 0x1 1"));

    // All off and not forced: nothing.
    rec.lib->enableFeature(0, false);
    rec.log().clear();
    rec.lib->updateVisualization(Vector3(), 10, false);
    EXPECT_TRUE(rec.log().lines.empty());
}

TEST_F(PhysicsSceneTest, PlanesAndTheFluidPusher)
{
    RecordingLib rec;
    rec.log().clear();
    rec.lib->createGroundPlane(-1);
    rec.lib->createSkyPlane(50);
    rec.lib->createRoofPlane(20);
    // The roof keeps its actor. Only the plane of its shape is set anew, so the log shows actor3
    // with a new distance and no release.
    rec.lib->setRoofPlaneHeight(25);
    const psdk::ActorDesc &ground = rec.scene().getActorDesc(*rec.scene().getActor(0));
    EXPECT_EQ(ground.shapes[0].planeNormal.y, 1);
    EXPECT_EQ(ground.shapes[0].planeDistance, -1);
    const psdk::ActorDesc &sky = rec.scene().getActorDesc(*rec.scene().getActor(1));
    EXPECT_EQ(sky.shapes[0].planeNormal.y, -1);
    // The distance is the dot product of the normal and a point on the plane. At y = 50 with the
    // normal pointing down it is -1 x 50 = -50; the ground at -1 points up and keeps its sign.
    EXPECT_EQ(sky.shapes[0].planeDistance, -50);
    EXPECT_TRUE(rec.log().has("actor3.setGroup 8"));
    EXPECT_TRUE(rec.log().has("actor3.shape0.setGroup 8"));
    EXPECT_TRUE(rec.log().has("actor3.shape0.setPlane 0,-1,0 -25"));

    // The first move creates the pusher as actor4, after the three planes. The log is cleared
    // afterwards, so that only the second move is looked at.
    rec.lib->moveFluidPusher(Vector3(1, 0, 0), 1.0f);
    rec.log().clear();
    rec.lib->moveFluidPusher(Vector3(2, 0, 0), 1.1f);
    EXPECT_EQ(rec.log().lines,
              (std::vector<std::string>{"actor4.setGlobalPosition 2,0,0", "actor4.wakeUp 0.4"}));
    rec.log().clear();
    // Going from 1.0 to 1.1 merely moved and woke the actor. With 1.3 the radius has changed
    // enough for it to be released and built again at the new position.
    rec.lib->moveFluidPusher(Vector3(3, 0, 0), 1.3f);
    EXPECT_TRUE(rec.log().has("Scene.releaseActor actor4"));
    EXPECT_TRUE(rec.log().has("Scene.createActor dynamic 3,0,0 shapes 1"));
    // Actor indices start at 0 and close up after a release, while the recorded names go on
    // counting. The new pusher therefore has index 3 and the name actor5.
    const psdk::ActorDesc &pusher = rec.scene().getActorDesc(*rec.scene().getActor(3));
    EXPECT_EQ(pusher.shapes[0].radius, 1.3f);
    EXPECT_EQ(pusher.shapes[0].height, 0.01f);
    EXPECT_TRUE(pusher.body.flags & psdk::BodyDisableGravity);
    rec.lib->releaseFluidPusher();
    EXPECT_TRUE(rec.log().has("Scene.releaseActor actor5"));
}

TEST_F(PhysicsSceneTest, ActiveActorsLeadBackToTheirWrappers)
{
    RecordingLib rec;
    auto owned = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    auto loose = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    owned->setOwnerHandle(7);
    rec.lib->startSimulation(1.0f / 60.0f);
    rec.scene().queueActiveActors({owned->getActor(), loose->getActor()});
    rec.lib->finishSimulation();
    // The vector starts with one entry to show that getActiveActors appends and does not clear.
    // With true, only actors that have an owner handle are added, so loose is left out.
    std::vector<physics::ActorBase *> out{nullptr};
    rec.lib->getActiveActors(out, true);
    EXPECT_EQ(out, (std::vector<physics::ActorBase *>{nullptr, owned.get()}));
    out.clear();
    rec.lib->getActiveActors(out, false);
    EXPECT_EQ(out.size(), 2u);
}
