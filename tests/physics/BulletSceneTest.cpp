// The library on Bullet: bodies rest, groups pass through each other,
// contacts carry forces, queries find shapes, and writes during a step are
// refused.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"

#include <gtest/gtest.h>

using physics::PhysicsLib;

// Runs small scenes on the real Bullet library and compares the bodies, contacts and queries with
// values worked out by hand, within a tolerance. The group tables are static and shared by the
// scenes, so they are cleared around each test, and a test sets its flags before it makes its
// scene. An actor's position is the bottom of its box unless an offset moves the shape, and box
// sizes are half extents; most expected heights follow from these two rules. New actors are in
// group 0, as is the ground plane.
class BulletSceneTest : public ::testing::Test
{
  protected:
    void SetUp() override { PhysicsLib::clearGroupTables(); }
    void TearDown() override { PhysicsLib::clearGroupTables(); }
    // Group pairs that collide, both ways.
    static void collide(int a, int b)
    {
        // A flag covers one direction, so the pair is entered in both orders.
        PhysicsLib::setCollisionGroupFlag(a, b, true);
        PhysicsLib::setCollisionGroupFlag(b, a, true);
    }
};

TEST_F(BulletSceneTest, ABoxComesToRestOnTheGroundAtItsHalfHeight)
{
    collide(0, 0);
    auto lib = makeBulletLib();
    lib->createGroundPlane(0);
    // The offset moves the box down by its half height, which puts the position at the centre. At
    // rest it is therefore at 0.5, the same height as the mass centre, and not at 0.
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 3, 0), Vector3(0, -0.5f, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getMass(), 10, 1e-3f); // density 10 over 1 cubic unit
    runSteps(*lib, 300);
    EXPECT_NEAR(box->getPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->getMassCentre().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->getVelocity().getLength(), 0, 0.05f);
}

TEST_F(BulletSceneTest, GroupsWithoutACollisionFlagPassThroughEachOther)
{
    collide(0, 1);
    collide(0, 2);
    auto lib = makeBulletLib();
    lib->createGroundPlane(0);
    auto lower = lib->createBoxActor(Vector3(1, 0.5f, 1), Vector3(0, 0, 0), Vector3());
    auto upper = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 2, 0), Vector3());
    // The groups are set before the first step. Both collide with group 0, the ground, but not
    // with each other.
    lower->setCollisionGroup(1);
    upper->setCollisionGroup(2);
    runSteps(*lib, 240);
    EXPECT_NEAR(lower->getPosition().y, 0, 0.03f);
    EXPECT_NEAR(upper->getPosition().y, 0, 0.03f); // through the lower box, onto the ground

    collide(1, 2);
    auto stacking = makeBulletLib();
    stacking->createGroundPlane(0);
    auto bottom = stacking->createBoxActor(Vector3(1, 0.5f, 1), Vector3(0, 0, 0), Vector3());
    auto top = stacking->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 2, 0), Vector3());
    bottom->setCollisionGroup(1);
    top->setCollisionGroup(2);
    runSteps(*stacking, 240);
    // The lower box is 2 * 0.5 high, so the bottom of the upper one rests at 1.
    EXPECT_NEAR(top->getPosition().y, 1, 0.05f);
}

TEST_F(BulletSceneTest, ContactsOfNotifiedGroupsCarryTheirForce)
{
    collide(0, 3);
    // Collision and contact reports are separate tables. Without these flags the box would still
    // rest on the ground, but no contact would be recorded.
    PhysicsLib::setContactGroupFlag(0, 3, 1);
    PhysicsLib::setContactGroupFlag(3, 0, 1);
    auto lib = makeBulletLib();
    lib->createGroundPlane(0);
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0.2f, 0), Vector3());
    box->setCollisionGroup(3);
    runSteps(*lib, 120);
    const auto &contacts = lib->getContacts();
    // A box lies on several corners, yet the pair gives one record.
    ASSERT_EQ(contacts.size(), 1u);
    const physics::PhysicsContactRecord &record = contacts[0];
    EXPECT_TRUE(record.actorA == box.get() || record.actorB == box.get());
    // Resting: the corners share the weight, so the largest carries at least a quarter.
    const float weight = 10 * 9.81f;
    EXPECT_GT(record.force, weight / 4 - 1);
    EXPECT_LT(record.force, weight + 1);
    // Either actor may come first in the record, which turns the normal around, so its sign is
    // left open.
    EXPECT_NEAR(std::fabs(record.normal.y), 1, 1e-3f);
    EXPECT_NEAR(record.point.y, 0, 0.05f);

    std::vector<physics::ActorBase *> active;
    lib->getActiveActors(active, false);
    box->setVelocity(Vector3(1, 0, 0));
    runSteps(*lib, 1);
    // The list from before the push is dropped, so the comparison sees just the actors of the step
    // after it. The box moves then, and the ground plane must not be listed.
    active.clear();
    lib->getActiveActors(active, false);
    EXPECT_EQ(active, std::vector<physics::ActorBase *>{box.get()});
}

TEST_F(BulletSceneTest, WritesDuringAStepAreRefused)
{
    collide(0, 0);
    LogCapture logs;
    auto lib = makeBulletLib();
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0), Vector3());
    // From here to finishSimulation the scene cannot be written to: a move leaves the actor where
    // it is and logs an error, and creating an actor gives null.
    lib->startSimulation(1.0f / 60.0f);
    EXPECT_FALSE(lib->getScene()->isWritable());
    box->setPosition(Vector3(100, 0, 0));
    EXPECT_TRUE(logs.contains("physics - Actor::setGlobalPosition refused while the scene simulates.", 1));
    EXPECT_EQ(lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3()), nullptr);
    lib->finishSimulation();
    // The refused move must be lost and not carried out after the step. The same call then works
    // once the scene is writable again.
    EXPECT_LT(box->getPosition().x, 1);
    box->setPosition(Vector3(100, 0, 0));
    EXPECT_EQ(box->getPosition().x, 100);
}

TEST_F(BulletSceneTest, BodyFlagsKinematicMovesAndRotations)
{
    collide(0, 0);
    auto lib = makeBulletLib();
    auto floating = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 5, 0), Vector3());
    floating->setBodyFlag(6, true); // gravity off
    auto mover = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(10, 0, 0), Vector3());
    // Makes the body kinematic: it follows movePosition and does not fall, although there is no
    // ground here to hold it.
    mover->setBodyFlag(7, true);
    auto spinner = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(-10, 0, 0), Vector3());
    spinner->setBodyFlag(6, true);
    spinner->setBodyFlag(3, true);
    spinner->setBodyFlag(4, true);
    spinner->setBodyFlag(5, true);
    // The impulse hits at the height of the centre but 1 unit beside it, which would turn a free
    // box about y. Flags 3 to 5 lock the rotations, so it can only move along z: 10 over a mass of
    // 10 gives a speed of about 1.
    spinner->addImpulseAtPosition(Vector3(0, 0, 10), Vector3(-9, 0.5f, 0), false);
    for (int i = 1; i <= 30; ++i)
    {
        // The target is set anew before each step. The last one is 10 + 0.1 * 30 = 13.
        mover->movePosition(Vector3(10 + 0.1f * float(i), 0, 0));
        runSteps(*lib, 1);
    }
    EXPECT_NEAR(floating->getPosition().y, 5, 1e-3f);
    EXPECT_NEAR(mover->getPosition().x, 13, 1e-3f);
    EXPECT_NEAR(mover->getPosition().y, 0, 1e-3f);
    EXPECT_NEAR(spinner->getAngularVelocity().getLength(), 0, 1e-4f);
    EXPECT_GT(spinner->getPosition().z, 0.1f);

    // A turn of 45 degrees about y: the sine and cosine of 22.5 degrees.
    const Quaternion q(0, 0.38268343f, 0, 0.9238795f);
    floating->setRotation(q);
    const Quaternion back = floating->getRotation();
    EXPECT_NEAR(back.y, q.y, 1e-5f);
    EXPECT_NEAR(back.w, q.w, 1e-5f);
    // The game rotation turns row vectors: its matrix agrees with the pose.
    const Matrix pose = floating->getGlobalPose();
    // The translation is in the last row of the matrix, so index 13 is y.
    EXPECT_NEAR(pose.m[13], 5, 1e-3f);
}

TEST_F(BulletSceneTest, QueriesFindShapes)
{
    collide(0, 0);
    auto lib = makeBulletLib();
    auto box = lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
    // Two boxes in one actor, the second 3 units higher. Their order in the text gives the shape
    // indices 0 and 1.
    auto far = lib->createBoxActorFromString("(0.5,0.5,0.5;0,0,0;0,0,0)(0.5,0.5,0.5;0,3,0;0,0,0)",
                                             Vector3(20, 0, 0));
    ASSERT_NE(far, nullptr);

    physics::PhysicsRayHit hit;
    // The box reaches from y 0 to 2, so the ray at height 1 meets the middle of its face at z =
    // -1, 9 units from the start. No step has run yet: queries find new shapes at once.
    ASSERT_TRUE(lib->raycast(Vector3(0, 1, -10), Vector3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.shape.actor, box.get());
    EXPECT_NEAR(hit.impact.z, -1, 1e-3f);
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    ASSERT_TRUE(lib->raycast(Vector3(20, 3, -10), Vector3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.shape.actor, far.get());
    EXPECT_EQ(hit.shape.shape, 1);

    // The ray against one shape alone passes the others by.
    const physics::PhysicsShapeRef lowerOfFar{far.get(), 0};
    EXPECT_FALSE(lib->raycastShape(lowerOfFar, Vector3(20, 3, -10), Vector3(0, 0, 1), 100, hit));
    EXPECT_TRUE(lib->raycastShape(lowerOfFar, Vector3(20, 0, -10), Vector3(0, 0, 1), 100, hit));
    EXPECT_EQ(lib->getShapeGroup(lowerOfFar), 0);

    std::vector<physics::PhysicsShapeRef> shapes;
    // The top of the box is at 2, half a unit below the sphere's centre and so within its radius
    // of 1.
    EXPECT_EQ(lib->overlapSphereShapes(Vector3(0, 2.5f, 0), 1, 10, shapes), 1);
    EXPECT_EQ(shapes[0].actor, box.get());
    shapes.clear();
    // The half space x > 10: normal -x with points x < 10 outside.
    std::vector<physics::PhysicsPlane> planes{{Vector3(-1, 0, 0), 10}};
    // The far actor at x = 20 gives -20 + 10 = -10, which is inside, and the box at 0 gives +10,
    // outside. Shapes are counted, not actors, so the result is 2.
    EXPECT_EQ(lib->cullShapes(planes, 10, shapes), 2);
    for (const auto &shape : shapes)
        EXPECT_EQ(shape.actor, far.get());
    shapes.clear();
    // The number passed in caps the result, so one of the two matching shapes is left out.
    EXPECT_EQ(lib->cullShapes(planes, 1, shapes), 1);
}

TEST_F(BulletSceneTest, TheRoofPlaneStopsBodiesAndMovesWhenTold)
{
    // The box stays in group 0, and the roof plane is in group 8.
    collide(0, 8);
    auto lib = makeBulletLib();
    lib->createRoofPlane(3);
    auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0), Vector3());
    for (int kind : {3, 4, 5, 6}) // upright, no gravity
        box->setBodyFlag(kind, true);
    // The highest the box's bottom gets while thrown up for two seconds.
    auto highest = [&]()
    {
        // Without a roof, 6 units a second for two seconds would carry the box 12 units up, well
        // past both heights tested.
        box->setVelocity(Vector3(0, 6, 0));
        float top = -100;
        for (int i = 0; i < 120; ++i)
        {
            runSteps(*lib, 1);
            top = std::max(top, box->getPosition().y);
        }
        return top;
    };
    // The position is the bottom of a box 1 unit high, so it stops 1 below the roof: at 2 under 3,
    // and at 5 under 6 after the roof has moved.
    EXPECT_NEAR(highest(), 2, 0.1f); // its top against the roof
    lib->setRoofPlaneHeight(6);
    EXPECT_NEAR(highest(), 5, 0.1f);
}
