// The game physics world and its physics objects: slot life, the two
// synchronisations, the world effects and the mesh caches on the recording
// backend; falling, resting and contacts on Bullet.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "platform/physics/PhysicsSdk.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace physics;
using game::GameOptionManager;

namespace
{

// A model of a single triangle that can be cooked without any model file. Its name has no suffix,
// so the face is cooked once and as it is.
struct FakeModel final : ICookableModel
{
    std::vector<Vector3> vertices{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)};
    std::vector<uint32_t> faces{0, 1, 2};
    int getObjectCount() const override { return 1; }
    std::string getObjectName(int) const override { return "floor"; }
    bool isObjectExcluded(int) const override { return false; }
    bool hasMesh(int) const override { return true; }
    std::span<const Vector3> getVertexPositions(int) const override { return vertices; }
    std::span<const uint32_t> getFaceIndices(int) const override { return faces; }
    int getFaceCountOverride(int) const override { return -1; }
};

// Runs a function whenever a contact is dispatched, which lets a test act in the middle of run():
// change an actor before it is read back, or look at records of the current step.
struct Hook final : PhysicsContactListener
{
    explicit Hook(std::function<void()> body) : body(std::move(body)) {}
    std::function<void()> body;
    void physicsContact(const PhysicsContact &) override { body(); }
};

// Keeps copies, so contacts can be checked after run() has returned. The object and actor pointers
// inside are not owned and are good just as long as the objects live.
struct ContactLog final : PhysicsContactListener
{
    std::vector<PhysicsContact> contacts;
    void physicsContact(const PhysicsContact &contact) override { contacts.push_back(contact); }
};

// Options from the table in a fresh working directory; the game physics on
// the recording backend unless a test says Bullet.
class GamePhysicsTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    }
    void SetUp() override
    {
        // The group tables are static, and a library reads them when it is constructed, so they
        // are reset before a test can create its physics.
        PhysicsLib::clearGroupTables();
        GameOptionManager::getInstance()->load();
        // Puts the ground at 0, so that resting heights in the tests can be compared with plain
        // numbers.
        setFloat(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT, 0.0f);
        // Chosen here but not created: each test calls createPhysics itself, after any options or
        // tables it needs.
        physics.setBackend(&factory);
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so the world is gone before the tables are cleared.
        physics.deletePhysics();
        PhysicsLib::clearGroupTables();
    }
    // Group 1 collides with the ground's group 0 and reports contacts.
    void useBullet()
    {
        // Both directions of each pair are set, and all of them before createPhysics, because
        // later changes would not reach a library that is already built.
        PhysicsLib::setCollisionGroupFlag(0, 1, true);
        PhysicsLib::setCollisionGroupFlag(1, 0, true);
        PhysicsLib::setContactGroupFlag(0, 1, 1);
        PhysicsLib::setContactGroupFlag(1, 0, 1);
        // A null backend selects Bullet in place of the recording factory, so log() and scene()
        // are of no use after this.
        physics.setBackend(nullptr);
        physics.createPhysics(nullptr);
    }
    static void setFloat(int id, float value)
    {
        GameOptionManager::getInstance()->setFloatOptionValue(id, value);
    }
    static void setBool(int id, bool value)
    {
        GameOptionManager::getInstance()->setBooleanOptionValue(id, value);
    }
    psdk::RecordingLog &log() { return *factory.log; }
    // Valid after createPhysics on the recording backend; before that the factory has made nothing
    // to point at.
    psdk::RecordingScene &scene() { return *factory.last->getScene(); }
    // Lines written after the mark.
    std::vector<std::string> since(size_t mark) const
    {
        // A mark is the size of the log at some moment. Log lines are only appended between a mark
        // and its use, so the mark stays a valid offset.
        return std::vector<std::string>(factory.log->lines.begin() + long(mark), factory.log->lines.end());
    }
    int countSince(size_t mark, const std::string &prefix) const
    {
        int n = 0;
        for (const std::string &line : since(mark))
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> actorLines(size_t mark, const std::string &actor) const
    {
        std::vector<std::string> out;
        // The dot is part of the match, so actor3 does not pick up the lines of actor30.
        for (const std::string &line : since(mark))
            if (line.rfind(actor + ".", 0) == 0)
                out.push_back(line);
        return out;
    }
    LoggedWorkingDir dir;
    LogCapture logs;
    psdk::RecordingSdkFactory factory;
    // Declared last and so destroyed first, while the factory, the log capture and the directory
    // it works with still exist.
    GamePhysics physics;
};

} // namespace

// Follows slots and handles over several runs. The constructor of an object queues it, run() gives
// it a slot and a handle, and its destructor takes it out again. Handles keep counting up while
// slots are reused.
TEST_F(GamePhysicsTest, SlotLifeRemovalReuseAndWrap)
{
    physics.createPhysics(nullptr);
    const size_t start = log().lines.size();
    auto first = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    {
        // Removed before its run: never created.
        BoxPhysicsObject gone(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 9, 0));
    }
    // Two were queued, but the one that left its scope has withdrawn its request.
    EXPECT_EQ(physics.getPendingCreateCount(), 1);
    physics.run(nullptr, nullptr);
    EXPECT_EQ(countSince(start, "Scene.createActor"), 1);
    // The withdrawn object used up no handle.
    EXPECT_EQ(first->getHandle(), 1);
    EXPECT_EQ(physics.getInterfaceObjectForHandle(1), first.get());
    EXPECT_EQ(physics.getImplementingObject(first.get())->getOwnerHandle(), 1);

    // A removed handle is null at once; its slot is free only from the next run.
    first.reset();
    EXPECT_EQ(physics.getInterfaceObjectForHandle(1), nullptr);
    auto second = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    const size_t mark = log().lines.size();
    physics.run(nullptr, nullptr);
    // The creations of a run come before its releases, so the second object cannot yet take the
    // first one's slot and gets a new one.
    EXPECT_EQ(physics.getSlotCount(), 2) << "made before the old slot was freed";
    EXPECT_EQ(second->getHandle(), 2);
    ASSERT_EQ(physics.getInterfaceObjectForHandle(2), second.get());
    const std::vector<std::string> lines = since(mark);
    auto created = std::find_if(lines.begin(), lines.end(),
                                [](const std::string &l) { return l.rfind("Scene.createActor", 0) == 0; });
    auto released = std::find(lines.begin(), lines.end(), "Scene.releaseActor actor3");
    // Needed for the next check: if the release line were missing, released would be end(), and
    // any line found would count as earlier.
    EXPECT_NE(released, lines.end());
    EXPECT_LT(created, released);
    auto third = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    physics.run(nullptr, nullptr);
    EXPECT_EQ(physics.getSlotCount(), 2) << "the freed slot is reused";
    // The slot is an old one but the handle is new, so the stale handle 1 does not lead to the new
    // object.
    EXPECT_EQ(third->getHandle(), 3);

    // The wrap after 100000000 skips handles still in use.
    physics.setNextHandleForTests(GamePhysics::maxHandle);
    auto top = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    auto wrapped = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    auto skipped = std::make_unique<BoxPhysicsObject>(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    // Handles are given out in the order of queueing: top takes 100000000, the count wraps, and 1
    // is free because its object is gone. Then 2 and 3 are held by second and third, so 4 is next.
    physics.run(nullptr, nullptr);
    EXPECT_EQ(top->getHandle(), GamePhysics::maxHandle);
    EXPECT_EQ(wrapped->getHandle(), 1);
    EXPECT_EQ(skipped->getHandle(), 4) << "2 and 3 are held";
}

// A jointed object's settings wait for the flush after its step: the flags
// go to its actor, the number is its angular damping.
TEST_F(GamePhysicsTest, JointSettingsReachTheActorAtTheNextFullSync)
{
    physics.createPhysics(nullptr);
    BoxPhysicsObject box(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    physics.run(nullptr, nullptr);
    std::shared_ptr<ActorBase> actor = physics.getImplementingObject(&box);
    ASSERT_NE(actor, nullptr);
    box.setJointSettings(15, 3.5f);
    // So far the settings are held by the object; the actor has not been touched.
    EXPECT_EQ(actor->getJointFlags(), 0);
    // Makes the recording scene report the actor as moved in the next step, which is what leads to
    // a full sync and not just a push of changes.
    scene().queueActiveActors({actor->getActor()});
    const size_t mark = log().lines.size();
    physics.run(nullptr, nullptr);
    EXPECT_EQ(actor->getJointFlags(), 15);
    int damping = 0;
    for (const std::string &line : since(mark))
        damping += line.find(".setAngularDamping 3.5") != std::string::npos;
    // Exactly one such line: the damping is pushed once in the run.
    EXPECT_EQ(damping, 1);
}

// Sets nearly everything on one object in a mixed order and checks that the sync pushes it in its
// own fixed order. Three runs cover the three paths: moved, changed but not moved, and neither.
TEST_F(GamePhysicsTest, FullSyncPushesInOrderAndReadsTheRestBack)
{
    physics.createPhysics(nullptr);
    BoxPhysicsObject box(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    physics.run(nullptr, nullptr);
    std::shared_ptr<ActorBase> actor = physics.getImplementingObject(&box);
    ASSERT_NE(actor, nullptr);
    // What the step left in the actor.
    scene().queueActiveActors({actor->getActor()});
    box.requestSleep();
    box.setPendingCollisionGroup(7);
    box.setLinearDamping(0.5f);
    // Released early in the push, while the freeze requested below comes last. When both are asked
    // for in one tick, the height ends up frozen.
    box.requestReleaseHeight();
    box.setVelocity(Vector3(1, 0, 0));
    box.addImpulse(Vector3(1, 1, 1), Vector3(0, 1, 0));
    // Impulses of one tick are added up and pushed as one call: (0,1,0) + (0,2,0) = (0,3,0). The
    // point is that of the latest impulse, (2,2,2), not a mean of both.
    box.addImpulse(Vector3(2, 2, 2), Vector3(0, 2, 0));
    box.movePosition(Vector3(3, 3, 3));
    box.setPosition(Vector3(4, 4, 4));  // a set after a move wins
    box.movePosition(Vector3(5, 5, 5)); // a move after a set is ignored
    box.requestFreezeRotation();
    box.requestFreezeHeight();
    const size_t mark = log().lines.size();
    physics.run(nullptr, nullptr);
    std::vector<std::string> lines;
    // Takes the body's own lines and leaves out those of its shape.
    for (const std::string &line : since(mark))
        if (line.rfind("actor3.", 0) == 0 && line.find(".shape") == std::string::npos)
            lines.push_back(line);
    // The sleep comes first and the wake-up follows the impulse, so an object told to sleep and
    // pushed in the same tick ends up awake. In the other order the push would be lost in sleep.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "actor3.putToSleep",
                         "actor3.setGroup 7",
                         "actor3.setLinearDamping 0.5",
                         "actor3.clearBodyFlag 0x4",
                         "actor3.setLinearVelocity 1,0,0",
                         "actor3.addForceAtPos 0,3,0 2,2,2 0",
                         "actor3.wakeUp 0.4",
                         "actor3.setGlobalPosition 4,4,4",
                         "actor3.raiseBodyFlag 0x10",
                         "actor3.raiseBodyFlag 0x20",
                         "actor3.raiseBodyFlag 0x40",
                         "actor3.raiseBodyFlag 0x4",
                     }));
    // The push has used up the requests; otherwise they would go out again in the next run.
    EXPECT_FALSE(box.isDirty());
    EXPECT_EQ(box.getMass(), 5.0f);
    EXPECT_EQ(box.getAcceleration().x, 0.0f) << "the pushed velocity was the buffered one";
    EXPECT_EQ(box.getVelocityBeforeSync().getLengthSquared(), 0.0f);

    // Not moved: only the dirty items are pushed, nothing read back.
    box.setAngularVelocity(Vector3(0, 2, 0));
    box.moveRotation(Quaternion(0, 0, 0, 1));
    const size_t pushMark = log().lines.size();
    physics.run(nullptr, nullptr);
    // The orientation is logged with x, y and z negated and w kept, which is why the zeros print
    // as -0.
    EXPECT_EQ(actorLines(pushMark, "actor3"),
              (std::vector<std::string>{"actor3.setAngularVelocity 0,2,0",
                                        "actor3.moveGlobalOrientation -0,-0,-0,1"}));
    // Clean and not moved: untouched.
    const size_t idleMark = log().lines.size();
    physics.run(nullptr, nullptr);
    EXPECT_TRUE(actorLines(idleMark, "actor3").empty());
}

// The limit is on the squared speed: 0.32 squared is 0.1024 and keeps the flag, 0.31 squared is
// 0.0961 and clears it.
TEST_F(GamePhysicsTest, ThrownClearsBelowTheSquareRootOfATenth)
{
    physics.createPhysics(nullptr);
    BoxPhysicsObject box(&physics, Vector3(1, 1, 1), 5, 1, Vector3(0, 5, 0));
    physics.run(nullptr, nullptr);
    std::shared_ptr<ActorBase> actor = physics.getImplementingObject(&box);
    // What the step leaves in the actor is written while it is collected.
    float speed = 0;
    // Captures speed by reference, so one hook serves both rounds with the value set just before
    // the run.
    Hook during([&] { actor->setVelocity(Vector3(speed, 0, 0)); });
    physics.addContactListener(&during);
    for (float s : {0.32f, 0.31f})
    {
        speed = s;
        box.setThrown(true);
        // The contact itself is of no interest. It is queued so that the hook is called during the
        // run, before the velocity is read back.
        psdk::ContactPair pair;
        pair.actors[0] = actor->getActor();
        pair.points = {{Vector3(), Vector3(0, 1, 0), 1.0f, true}};
        scene().queueContact(pair, 0x8a);
        // Queued again in each round, since the velocity is read back just for actors the step
        // reports as moved.
        scene().queueActiveActors({actor->getActor()});
        physics.run(nullptr, nullptr);
        EXPECT_EQ(box.isThrown(), s * s >= 0.1f) << s;
        EXPECT_EQ(box.getVelocity().x, s) << "read back";
        // The acceleration is the plain change of velocity between two syncs, not divided by a
        // time: 0.32 in the first round, about -0.01 in the second.
        EXPECT_EQ(box.getAcceleration().x, s - box.getPreviousVelocity().x);
    }
}

// Two objects of one model share the mesh: one cook, one load, two actors. Afterwards neither a
// reported movement nor a new position may reach the static actor.
TEST_F(GamePhysicsTest, StaticObjectIsNeverSyncedAndItsMeshIsCookedOnce)
{
    physics.createPhysics(nullptr);
    FakeModel model;
    const size_t start = log().lines.size();
    StaticPhysicsObject floorA(&physics, "floor.v3d", &model, Vector3(1, 0, 0), Quaternion(), 2);
    StaticPhysicsObject floorB(&physics, "floor.v3d", &model, Vector3(2, 0, 0), Quaternion(), 2);
    physics.run(nullptr, nullptr);
    // The cook file's name is the model's name with .cook added.
    EXPECT_TRUE(std::filesystem::exists("floor.v3d.cook"));
    EXPECT_EQ(logs.count("Loading static cook file: floor.v3d.cook"), 1);
    EXPECT_EQ(countSince(start, "Scene.createActor static"), 2);
    std::shared_ptr<ActorBase> actor = physics.getImplementingObject(&floorA);
    ASSERT_NE(actor, nullptr);
    scene().queueActiveActors({actor->getActor()});
    floorA.setPosition(Vector3(9, 9, 9));
    const size_t mark = log().lines.size();
    physics.run(nullptr, nullptr);
    // A second run shows that the change was not merely put off by one tick.
    physics.run(nullptr, nullptr);
    // Both setting and moving a position or orientation log a name with Global in it, so this one
    // word covers them all.
    for (const std::string &line : since(mark))
        EXPECT_EQ(line.find("Global"), std::string::npos) << line;

    // Without a model to cook from, the missing cook file is the error.
    StaticPhysicsObject lost(&physics, "lost.v3d", nullptr, Vector3(), Quaternion(), 2);
    physics.run(nullptr, nullptr);
    EXPECT_TRUE(logs.contains("Failed generating cook file: lost.v3d.cook", 1));
    // No mesh means no actor, but the object itself stays and can be asked about.
    EXPECT_EQ(physics.getImplementingObject(&lost), nullptr);
}

// A joint that breaks tells the game which object came loose (the moving
// side, not the world) and where.
TEST_F(GamePhysicsTest, ABrokenJointNamesItsMovingObject)
{
    struct Breaks final : IJointBreakHandler
    {
        std::vector<std::pair<IPhysicsObject *, Vector3>> seen;
        // Keeps the calls in order, so both the number of breaks and their arguments can be
        // checked.
        void jointBroken(IPhysicsObject *object, const Vector3 &at) override { seen.emplace_back(object, at); }
    } breaks;
    physics.setJointBreakHandler(&breaks);
    physics.createPhysics(nullptr);
    // Shared, because the joint is given the object as a shared pointer. Its y of 2 differs from
    // the joint's 0, which tells the two positions apart below.
    auto lamp = std::make_shared<BoxPhysicsObject>(&physics, Vector3(0.2f, 2, 0.2f), 5, 1, Vector3(4, 2, 0));
    physics.run(nullptr, nullptr);
    JointDescription joint;
    joint.position = Vector3(4, 0, 0);
    joint.axis = Vector3(0, 1, 0);
    joint.normal = Vector3(1, 0, 0);
    // The null first side stands for the world, so the lamp is the one object that can come loose.
    physics.addJoint(nullptr, lamp, joint, "post");
    JointDeformationInfo info;
    info.durability = -1; // spent: breaks at its first update
    physics.addJointInfo(info);
    physics.run(nullptr, nullptr);
    EXPECT_TRUE(breaks.seen.empty()) << "made at the end of the run";
    // The joint exists since the end of the run before, so this is its first update, and the
    // durability below zero breaks it.
    physics.run(nullptr, nullptr);
    ASSERT_EQ(breaks.seen.size(), 1u);
    EXPECT_EQ(breaks.seen[0].first, lamp.get());
    EXPECT_FLOAT_EQ(breaks.seen[0].second.x, 4.0f);
    // The place reported is the joint's own; the lamp's position would have given 2.
    EXPECT_FLOAT_EQ(breaks.seen[0].second.y, 0.0f);
    // The handler is a local that ends with this function, while the physics live on until
    // TearDown, so the pointer must be taken back here.
    physics.setJointBreakHandler(nullptr);
}

// The debug view draws the library's points, lines and triangles as lines
// of the scene's next frame, in their colours.
TEST_F(GamePhysicsTest, DebugGeometryIsDrawnIntoTheScene)
{
    // Has to be set before the engine is created, and is removed at the end so that later tests in
    // the process do not inherit it.
    setenv("VARN_RENDERER", "null", 1);
    // Swallows the engine's messages. Declared before the engine is created and so still there
    // when it is released.
    struct QuietEngineLog final : IVrell3D_Logger
    {
        void debug(const char *) override {}
        void info(const char *) override {}
        void warning(const char *) override {}
        void error(const char *) override {}
    } engineLog;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(
        true, &norquell::filesystem::FilePackageManager::getInstance(), &engineLog);
    ASSERT_NE(engine, nullptr);
    IVrell3D_Scene *view = engine->getScene();
    physics.createPhysics(nullptr);
    psdk::DebugRenderable debug;
    // Colours are given without an alpha byte; the lines come out with 0xFF on top, so 0x00FF00 is
    // expected as 0xFF00FF00.
    debug.points.push_back({Vector3(1, 1, 1), 0x00FF00});
    debug.lines.push_back({Vector3(0, 0, 0), Vector3(2, 0, 0), 0xFF0000});
    debug.triangles.push_back({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), 0x0000FF});
    scene().setDebugRenderable(debug);
    physics.run(view, nullptr);
    // The lines belong to a frame and can be read back after it is rendered, hence a render after
    // each run.
    view->render(false);
    EXPECT_TRUE(view->getLastFrameLines().empty()) << "only when asked for";
    physics.requestDebugVisualization();
    physics.run(view, nullptr);
    view->render(false);
    const std::vector<Vrell3D_LineDraw> &lines = view->getLastFrameLines();
    // The lines keep the order points, lines, triangles: 0 to 2 are the cross, 3 is the line, 4 to
    // 6 are the edges. The colour checks below take one index from each group.
    ASSERT_EQ(lines.size(), 7u) << "a cross of three, one line, three edges";
    EXPECT_EQ(lines[0].color, 0xFF00FF00u);
    EXPECT_EQ(lines[3].color, 0xFFFF0000u);
    EXPECT_EQ(lines[6].color, 0xFF0000FFu);
    // The physics go first, as they were drawing into a scene that belongs to the engine.
    physics.deletePhysics();
    engine->release();
    unsetenv("VARN_RENDERER");
}

// Creates and deletes the physics twice. Within a round both objects share one load, even a failed
// one; in the next round the file is tried again, so the cache does not survive deletePhysics.
TEST_F(GamePhysicsTest, ConvexMeshesLoadOnceUntilThePhysicsGo)
{
    for (int combat = 0; combat < 2; ++combat)
    {
        physics.createPhysics(nullptr);
        ConvexPhysicsObject a(&physics, "rock.cook", 1, 1, Vector3());
        ConvexPhysicsObject b(&physics, "rock.cook", 1, 1, Vector3());
        physics.run(nullptr, nullptr);
        // The missing file is cached empty: both stay without an actor.
        EXPECT_EQ(physics.getImplementingObject(&a), nullptr);
        EXPECT_EQ(physics.getImplementingObject(&b), nullptr);
        // The log is not cleared between rounds, so the count grows from 1 to 2.
        EXPECT_EQ(logs.count("Loading convex cook file: rock.cook"), combat + 1);
        // Both objects are still alive here and are destroyed just after it, at the end of the
        // round.
        physics.deletePhysics();
    }
}

// The roof aims at 1.8 above the player. From 5.0 it jumps to 6.8; at 5.1 the aim is 6.9 but it
// moves by just 0.05 to 6.85.
TEST_F(GamePhysicsTest, RoofJumpsWhenFarAndCreepsWhenNear)
{
    physics.createPhysics(nullptr);
    // The steps depend on each other, since each starts from the roof the last one left. At 5.2
    // the aim is 7.0, reached over 6.9 and 6.95 and then held. At 5.15 it comes down by 0.05, and
    // the far drop to -9 jumps straight to -7.2.
    struct Step
    {
        float player;
        float roof;
    } steps[] = {{5.0f, 6.8f}, {5.1f, 6.85f},  {5.2f, 6.9f},   {5.2f, 6.95f}, {5.2f, 7.0f},
                 {5.2f, 7.0f}, {5.15f, 6.95f}, {5.15f, 6.95f}, {-9.0f, -7.2f}};
    for (const Step &step : steps)
    {
        physics.setRoofPlayerHeight(step.player);
        physics.run(nullptr, nullptr);
        EXPECT_NEAR(physics.getRoofHeight(), step.roof, 1e-4f) << step.player;
    }
}

// The pusher moves outwards for eight ticks, then starts again at the centre with its direction
// turned by 216 degrees.
TEST_F(GamePhysicsTest, FluidPushSpiralsAndIsReleased)
{
    physics.createPhysics(nullptr);
    physics.startFluidPush(Vector3(10, 0, 0), 0.5f, 40);
    // The pusher is made at its first point and moved to the others.
    const int angles[] = {0, 216, 72, 288, 144, 0};
    for (int tick = 1; tick <= 40; ++tick)
    {
        const size_t mark = log().lines.size();
        physics.run(nullptr, nullptr);
        // Starts as NaN, so a tick that logs no position fails both comparisons and does not pass
        // on old numbers.
        Vector3 p(NAN, NAN, NAN);
        for (const std::string &line : since(mark))
        {
            // 26 and 19 are the lengths of the two searched texts, so the numbers are read from
            // right behind them. Both must change along with the wording of the log.
            const size_t at = line.rfind("Scene.createActor dynamic ", 0) == 0 ? 26
                              : line.find(".setGlobalPosition ") != std::string::npos
                                  ? line.find(".setGlobalPosition ") + 19
                                  : std::string::npos;
            if (at != std::string::npos)
                std::sscanf(line.c_str() + at, "%f,%f,%f", &p.x, &p.y, &p.z);
        }
        // The distance grows from 0 by 0.25 a tick and falls back at each multiple of 8. At tick 9
        // it is 0.25 at 216 degrees, which puts the pusher at about x = 9.853, z = -0.202.
        const float r = float(tick % 8) / 8.0f * 2.0f;
        const float a = float(angles[tick / 8]) * 3.1415f / 180.0f;
        EXPECT_NEAR(p.x, 10 + r * std::sin(a), 1e-3f) << tick;
        EXPECT_NEAR(p.z, r * std::cos(a), 1e-3f) << tick;
        // The release belongs to the last tick: one at 40 and none before.
        EXPECT_EQ(countSince(mark, "Scene.releaseActor"), tick == 40 ? 1 : 0) << tick;
    }
    // A push under 8 ticks stays at angle 0.
    physics.startFluidPush(Vector3(), 0.5f, 5);
    const size_t mark = log().lines.size();
    for (int tick = 0; tick < 5; ++tick)
        physics.run(nullptr, nullptr);
    EXPECT_EQ(countSince(mark, "Scene.releaseActor"), 1);
    // The first of the five ticks has distance 1 / 8 * 2 = 0.25 at angle 0, which lies along z.
    EXPECT_EQ(countSince(mark, "Scene.createActor dynamic 0,0,0.25"), 1);
}

// Uses a world of its own, not the fixture's, so that it can be destroyed while its objects are
// still there. One object already has a body and the other is still waiting for its creation; both
// must lose their pointer to the world.
TEST_F(GamePhysicsTest, GameObjectsOutlivingThePhysicsTouchNothing)
{
    auto own = std::make_unique<GamePhysics>();
    own->setBackend(&factory);
    own->createPhysics(nullptr);
    auto queued = std::make_unique<BoxPhysicsObject>(own.get(), Vector3(1, 1, 1), 1, 1, Vector3());
    own->run(nullptr, nullptr);
    auto waiting = std::make_unique<CapsulePhysicsObject>(own.get(), 2, 0.5f, 1, 1, Vector3());
    own.reset();
    EXPECT_EQ(queued->getGamePhysics(), nullptr);
    EXPECT_EQ(waiting->getGamePhysics(), nullptr);
    // The destructors find no world any more and must not try to take themselves out of it.
    queued.reset();
    waiting.reset();
}

TEST_F(GamePhysicsTest, BoxFallsAndRestsOnTheGroundOnBullet)
{
    useBullet();
    ContactLog contacts;
    physics.addContactListener(&contacts);
    // The height differs from the other sides, so a mix-up of axes would show in the resting
    // heights below.
    BoxPhysicsObject box(&physics, Vector3(0.5f, 0.25f, 0.5f), 5, 1, Vector3(0, 3, 0));
    std::vector<float> heights;
    for (int tick = 0; tick < 400; ++tick)
    {
        physics.run(nullptr, nullptr);
        heights.push_back(box.getPosition().y);
    }
    // The position follows the fall: free fall for the first ticks.
    for (int tick = 2; tick < 20; ++tick)
        EXPECT_LT(heights[size_t(tick)], heights[size_t(tick - 1)]) << tick;
    // The box stands on its origin: the centre rests at its half height.
    EXPECT_NEAR(box.getPosition().y, 0.0f, 0.03f);
    // The mass centre lies half a height above the position, here 0.25, although the position
    // itself is at 0.
    EXPECT_NEAR(box.getMassCentre().y, 0.25f, 0.03f);
    EXPECT_LT(box.getVelocity().getLength(), 0.05f);
    // Must hold before back() is used below, as that needs at least one contact.
    ASSERT_FALSE(contacts.contacts.empty());
    // The ground has no game object: the normal comes as reported.
    EXPECT_EQ(contacts.contacts.back().objectA == &box || contacts.contacts.back().objectB == &box, true);
}

// The same contact is sent twice with the normal pointing up. Without an owner on the second
// object it arrives unchanged; with owner 42 it arrives reversed.
TEST_F(GamePhysicsTest, ContactNormalTurnsForAUnitOrAnOnlyDynamicSecond)
{
    physics.createPhysics(nullptr);
    BoxPhysicsObject a(&physics, Vector3(1, 1, 1), 1, 1, Vector3());
    BoxPhysicsObject b(&physics, Vector3(1, 1, 1), 1, 1, Vector3(0, 2, 0));
    physics.run(nullptr, nullptr);
    ContactLog contacts;
    physics.addContactListener(&contacts);
    psdk::Actor *actorA = physics.getEngineActor(&a);
    psdk::Actor *actorB = physics.getEngineActor(&b);
    struct Case
    {
        int ownerB;
        float expectedY;
    } cases[] = {{0, 1.0f}, {42, -1.0f}};
    for (const Case &c : cases)
    {
        b.setOwnerId(c.ownerB);
        psdk::ContactPair pair;
        pair.actors[0] = actorA;
        pair.actors[1] = actorB;
        pair.points = {{Vector3(0, 1, 0), Vector3(0, 1, 0), 50.0f, true}};
        scene().queueContact(pair, 0x8a);
        // Contacts of the round before are dropped, so the size of 1 speaks for this run alone.
        contacts.contacts.clear();
        physics.run(nullptr, nullptr);
        ASSERT_EQ(contacts.contacts.size(), 1u);
        // Turning the normal does not swap the two sides: a stays first and b second in both
        // cases.
        EXPECT_EQ(contacts.contacts[0].objectA, &a);
        EXPECT_EQ(contacts.contacts[0].objectB, &b);
        EXPECT_EQ(contacts.contacts[0].normal.y, c.expectedY) << c.ownerB;
    }
    // Disabled contacts are collected but not dispatched.
    physics.setContactsDisabled(true);
    contacts.contacts.clear();
    physics.run(nullptr, nullptr);
    EXPECT_TRUE(contacts.contacts.empty());
}

TEST_F(GamePhysicsTest, WithoutPhysicsUpdateNoStepStartsAndNoContactComes)
{
    // Set before the world is created and used.
    setBool(game::OPTION_PHYSICS_UPDATE, false);
    useBullet();
    ContactLog contacts;
    physics.addContactListener(&contacts);
    // Starts 0.4 above its resting place, so even a few steps would show as a fall and later as a
    // contact.
    BoxPhysicsObject box(&physics, Vector3(0.5f, 0.5f, 0.5f), 5, 1, Vector3(0, 0.4f, 0));
    for (int tick = 0; tick < 30; ++tick)
        physics.run(nullptr, nullptr);
    EXPECT_TRUE(contacts.contacts.empty());
    EXPECT_NEAR(box.getPosition().y, 0.4f, 1e-6f);
    // The options live in a singleton, so the switch is put back for whatever runs after this.
    setBool(game::OPTION_PHYSICS_UPDATE, true);
}

TEST_F(GamePhysicsTest, StackedUnitBodiesGetTheTurnedNormalOnBullet)
{
    // useBullet sets just the pairs with group 0 and then builds the world, so the pair of group 1
    // with itself has to be in the tables before it is called.
    PhysicsLib::setCollisionGroupFlag(1, 1, true);
    PhysicsLib::setContactGroupFlag(1, 1, 1);
    useBullet();
    BoxPhysicsObject lower(&physics, Vector3(0.5f, 0.5f, 0.5f), 5, 1, Vector3(0, 0, 0));
    // The lower box is 1 high, so this one drops by 0.5 and comes to rest on it at 1.0.
    BoxPhysicsObject upper(&physics, Vector3(0.5f, 0.5f, 0.5f), 5, 1, Vector3(0, 1.5f, 0));
    // Both owners are non-zero, as it is the owner that makes the normal turn.
    lower.setOwnerId(7);
    upper.setOwnerId(8);
    int compared = 0;
    ContactLog contacts;
    // Inside the dispatch the library's records of the step are still there.
    Hook check(
        [&]
        {
            // The last entry is the contact being dispatched now, because the log was added as a
            // listener before this hook.
            const PhysicsContact &seen = contacts.contacts.back();
            // A contact with the ground has no object on one side and keeps its normal, so it is
            // left out of the comparison.
            if (seen.objectA == nullptr || seen.objectB == nullptr)
                return;
            for (const PhysicsContactRecord &record : physics.getPhysicsLib()->getContacts())
                if (record.actorA == seen.actorA && record.actorB == seen.actorB)
                {
                    // The library's record keeps the original direction while the dispatched copy
                    // is turned, so the two differ in sign.
                    EXPECT_EQ(seen.normal.y, -record.normal.y);
                    ++compared;
                }
        });
    // This order matters: the hook reads the entry that the log has just added.
    physics.addContactListener(&contacts);
    physics.addContactListener(&check);
    for (int tick = 0; tick < 120; ++tick)
        physics.run(nullptr, nullptr);
    // The comparison sits inside the hook; without this count the test would pass if no pair had
    // ever been compared.
    EXPECT_GT(compared, 0);
    EXPECT_NEAR(upper.getPosition().y, 1.0f, 0.05f);
}

// A damaged cook file beside its model is cooked again from the model and
// used; without a model to cook from it goes, with a line naming both files.
// The lines name the file (": NAME"): our own endings.
TEST_F(GamePhysicsTest, RefusedCookFileIsCookedAgainFromItsModel)
{
    physics.createPhysics(nullptr);
    FakeModel model;
    Cooker cooker;
    // Cooked directly first, to have the right bytes for the comparison later.
    ASSERT_TRUE(cooker.cookMesh("shelf.v3d.cook", model));
    const std::string good = readWholeFile("shelf.v3d.cook");
    for (const char *file : {"shelf.v3d.cook", "stool.v3d.cook"})
        writeWholeFile(file, good.substr(0, good.size() - 4));
    StaticPhysicsObject shelf(&physics, "shelf.v3d", &model, Vector3(), Quaternion(), 2);
    // Same damaged bytes, but a null model, so there is nothing to cook it from again.
    StaticPhysicsObject stool(&physics, "stool.v3d", nullptr, Vector3(), Quaternion(), 2);
    physics.run(nullptr, nullptr);
    EXPECT_NE(physics.getImplementingObject(&shelf), nullptr);
    // The damaged file was replaced on disk as well, byte for byte what a direct cook writes.
    EXPECT_EQ(readWholeFile("shelf.v3d.cook"), good);
    EXPECT_EQ(physics.getImplementingObject(&stool), nullptr);
    EXPECT_TRUE(logs.contains(
        "StaticPhysicsObject::getMesh - loading cooked file failed: stool.v3d.cook (cooked from stool.v3d)", 1));
    EXPECT_FALSE(std::filesystem::exists("stool.v3d.cook"));
}
