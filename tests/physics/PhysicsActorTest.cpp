// Actor wrappers and factories: shape strings, offsets, capsule axes, thin-box
// skeletons, the rotation convention and refused sizes.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Cooker.h"

#include <gtest/gtest.h>

using physics::PhysicsLib;

namespace
{

// Checks what the actor factories and setters hand to the SDK. Each test builds a RecordingLib,
// makes actors through it, and then reads either the stored actor descriptor or the ordered call
// log. LogCapture is added where refused input must also leave a message. The scene is not stepped
// here, so the values come from creation and setters alone.
void expectNear(const Vector3 &v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

} // namespace

TEST(PhysicsActorTest, ABoxStandsOnItsOffsetPoint)
{
    RecordingLib rec;
    auto box = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(5, 0, 0), Vector3(0, 0, 0));
    ASSERT_NE(box, nullptr);
    const psdk::ActorDesc &desc = rec.scene().getActorDesc(*box->getActor());
    ASSERT_EQ(desc.shapes.size(), 1u);
    // The offset marks the bottom of the box, so the shape is raised by its half height: 1 + 0 =
    // 1. The actor itself stays at the given position.
    expectNear(desc.shapes[0].localPosition, 0, 1, 0);
    expectNear(desc.position, 5, 0, 0);
    EXPECT_TRUE(desc.hasBody);
    EXPECT_EQ(desc.density, 10);
    // Half height 2 with offset -1 again puts the centre at y = 1, while x and z are taken from
    // the offset unchanged.
    auto shifted = rec.lib->createBoxActor(Vector3(1, 2, 1), Vector3(), Vector3(0.5f, -1, 3));
    expectNear(rec.scene().getActorDesc(*shifted->getActor()).shapes[0].localPosition, 0.5f, 1, 3);
    // After creation: point forces, damping, user data.
    EXPECT_TRUE(rec.log().has("actor1.shape0.setFlag 0x2 1"));
    EXPECT_TRUE(rec.log().has("actor1.setLinearDamping 0.2"));
    // The SDK actor points back to its wrapper, so the wrapper can be found from the SDK side.
    EXPECT_EQ(box->getActor()->userData, box.get());
}

TEST(PhysicsActorTest, ShapeStrings)
{
    // Each braced group holds half sizes, position and angles in degrees. A boxes value of 0 means
    // the factory must return null, and a null error means no message is looked for. An unclosed
    // group at the end is reported but keeps the boxes before it, whereas a closed group with bad
    // values refuses them all.
    struct Case
    {
        const char *text;
        size_t boxes;
        const char *error;
    } cases[] = {
        {"(1,1,1;0,0,0;0,90,0)(0.5,0.5,0.5;0,2,0;0,0,0)", 2, nullptr},
        {"(1,1,1;0,0,0", 0, "BoxActor::BoxActor - parsing shape string failed: braces not properly closed"},
        {"(1,1;0,0,0;0,0,0)", 0,
         "BoxActor::BoxActor - parsing shape string failed: data \"1,1;0,0,0;0,0,0\" format not valid"},
        {"(1,1,1;0,0,0;0,0,0)(2,2", 1, "braces not properly closed"},
        {"(0,1,1;0,0,0;0,0,0)", 0, "format not valid"},
        // A bad box after good ones refuses the whole actor, as the SDK would.
        {"(1,1,1;0,0,0;0,0,0)(1,-1,1;0,0,0;0,0,0)", 0, "format not valid"},
        {"(1,1,1;nan,0,0;0,0,0)", 0, "format not valid"},
        {"(1,1,1;0,0,0;0,inf,0)", 0, "format not valid"},
        {"(1,1,1;0,0,0;0,0,0)(1,1,1;0,0,0;nan,0,0)", 0, "format not valid"},
        {"x", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case &c : cases)
    {
        // Made anew for each case and before the library, so messages from an earlier string
        // cannot satisfy this one.
        LogCapture logs;
        RecordingLib rec;
        auto actor = rec.lib->createBoxActorFromString(c.text, Vector3(0, 0, 0));
        if (c.boxes == 0)
            EXPECT_EQ(actor, nullptr) << c.text;
        else
        {
            ASSERT_NE(actor, nullptr) << c.text;
            EXPECT_EQ(rec.scene().getActorDesc(*actor->getActor()).shapes.size(), c.boxes) << c.text;
        }
        if (c.error != nullptr)
        {
            EXPECT_TRUE(logs.contains(c.error, 1)) << c.text;
            EXPECT_GE(logs.count(c.text, 1), 1) << c.text; // the whole string follows
        }
    }

    RecordingLib rec;
    auto two = rec.lib->createBoxActorFromString("(1,1,1;0,0,0;0,90,0)(0.5,0.5,0.5;0,2,0;0,0,0)", Vector3());
    const auto &shapes = rec.scene().getActorDesc(*two->getActor()).shapes;
    const Quaternion &turned = shapes[0].localOrientation;
    // A turn of 90 degrees about y has y = sin 45 and w = cos 45, both about 0.7071.
    EXPECT_NEAR(turned.y, 0.70710677f, 1e-5f);
    EXPECT_NEAR(turned.w, 0.70710677f, 1e-5f);
    // Positions in a string are shape centres: y stays 2 and is not raised by the half height of
    // 0.5, unlike the offset of createBoxActor.
    expectNear(shapes[1].localPosition, 0, 2, 0);
    expectNear(shapes[1].dimensions, 0.5f, 0.5f, 0.5f);
    // About z first, then x, then y: (1, 0, 0) turned 90 about z then 90 about y.
    RecordingLib order;
    auto zThenY = order.lib->createBoxActorFromString("(1,1,1;0,0,0;0,90,90)", Vector3());
    const Quaternion &q = order.scene().getActorDesc(*zThenY->getActor()).shapes[0].localOrientation;
    // The z turn takes (1, 0, 0) to (0, 1, 0), which the y turn leaves alone. With the order
    // reversed the result would be (0, 0, -1), so this line tells the two orders apart.
    expectNear(psdk::rotate(q, Vector3(1, 0, 0)), 0, 1, 0);
    expectNear(psdk::rotate(q, Vector3(0, 0, 1)), 1, 0, 0);
}

TEST(PhysicsActorTest, CapsuleAxes)
{
    // Axis 0 is x, 1 is y and 2 is z; a number outside that range, such as 7, falls back to y.
    struct Case
    {
        int axis;
        Vector3 along; // the capsule's length in world space
    } cases[] = {{1, Vector3(0, 1, 0)}, {0, Vector3(1, 0, 0)}, {2, Vector3(0, 0, 1)}, {7, Vector3(0, 1, 0)}};
    for (const Case &c : cases)
    {
        RecordingLib rec;
        auto capsule = rec.lib->createCapsuleActor(2, 0.5f, Vector3(1, 2, 3), 0, c.axis);
        ASSERT_NE(capsule, nullptr);
        const psdk::ShapeDesc &shape = rec.scene().getActorDesc(*capsule->getActor()).shapes[0];
        // Half the length plus the radius, 2 / 2 + 0.5, is used whichever way the capsule lies.
        expectNear(shape.localPosition, 0, 1.5f, 0);
        const Vector3 length = psdk::rotate(shape.localOrientation, Vector3(0, 1, 0));
        // The absolute value is taken because a capsule is the same end for end, so pointing along
        // -x is as good as +x.
        EXPECT_NEAR(std::fabs(length.getDotWith(c.along)), 1, 1e-5f) << c.axis;
        EXPECT_EQ(shape.material, 1); // the high-friction material
    }
}

TEST(PhysicsActorTest, ThinBoxesGetACollisionSkeleton)
{
    // One thin side is enough, on whichever axis, but only with useCcd on. Half sizes of 0.2 and
    // 0.24 get a skeleton and 0.3 does not, so the limit lies between 0.24 and 0.3.
    struct Case
    {
        Vector3 half;
        bool useCcd;
        bool skeleton;
    } cases[] = {
        {Vector3(0.2f, 1, 1), true, true},
        {Vector3(0.3f, 1, 1), true, false},
        {Vector3(1, 1, 0.24f), true, true},
        {Vector3(0.2f, 1, 1), false, false},
    };
    for (const Case &c : cases)
    {
        physics::PhysicsParams params;
        params.useCcd = c.useCcd;
        RecordingLib rec(params);
        auto box = rec.lib->createBoxActor(c.half, Vector3(), Vector3());
        ASSERT_NE(box, nullptr);
        const psdk::ShapeDesc &shape = rec.scene().getActorDesc(*box->getActor()).shapes[0];
        EXPECT_EQ(shape.ccdSkeleton != nullptr, c.skeleton);
        // Without a skeleton the pointer is null, and the checks below would dereference it.
        if (!c.skeleton)
            continue;
        EXPECT_EQ(shape.skinWidth, 0.002f);
        EXPECT_TRUE(shape.flags & psdk::ShapeDynamicDynamicCcd);
        const psdk::MeshData &mesh = shape.ccdSkeleton->getData();
        ASSERT_EQ(mesh.points.size(), 8u);
        // Six faces of two triangles with three indices each.
        EXPECT_EQ(mesh.triangles.size(), 36u);
        for (const Vector3 &p : mesh.points)
        {
            // The skeleton is the box shrunk to 0.6 about its centre: a half size of 0.2 gives
            // corners at 0.12 either way.
            EXPECT_NEAR(std::fabs(p.x), 0.6f * c.half.x, 1e-6f);
            EXPECT_NEAR(std::fabs(p.y), 0.6f * c.half.y, 1e-6f);
            EXPECT_NEAR(std::fabs(p.z), 0.6f * c.half.z, 1e-6f);
        }
    }
}

TEST(PhysicsActorTest, RotationsAreTheConjugatesOfTheSdks)
{
    RecordingLib rec;
    auto box = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    // Unit length up to rounding: the squares of x, y and z add to 0.14, and w is the root of
    // 0.86.
    const Quaternion q(0.1f, 0.2f, 0.3f, 0.927362f);
    box->setRotation(q);
    const Quaternion sdk = box->getActor()->getGlobalOrientation();
    // Compared exactly, since flipping a sign loses nothing. Normalising on the way in or out
    // could change the last bits and fail these checks.
    EXPECT_EQ(sdk.x, -q.x);
    EXPECT_EQ(sdk.w, q.w);
    const Quaternion back = box->getRotation();
    EXPECT_EQ(back.x, q.x);
    EXPECT_EQ(back.y, q.y);
    EXPECT_EQ(back.z, q.z);
    EXPECT_EQ(back.w, q.w);

    auto mesh = std::make_shared<physics::StaticMeshHolder>(rec.lib->getSdk(), nullptr);
    EXPECT_EQ(rec.lib->createStaticMeshActor(mesh, Vector3(), q), nullptr); // no mesh inside
}

TEST(PhysicsActorTest, CollisionGroupsFlagsAndBuiltInCompounds)
{
    LogCapture logs;
    RecordingLib rec;
    auto shelf = rec.lib->createShelfActor(Vector3());
    ASSERT_NE(shelf, nullptr);
    rec.log().clear();
    shelf->setCollisionGroup(5);
    // The whole list is compared, so the order counts too: the actor first, then its five shapes
    // from last to first.
    EXPECT_EQ(rec.log().lines,
              (std::vector<std::string>{"actor1.setGroup 5", "actor1.shape4.setGroup 5",
                                        "actor1.shape3.setGroup 5", "actor1.shape2.setGroup 5",
                                        "actor1.shape1.setGroup 5", "actor1.shape0.setGroup 5"}));
    shelf->setCollisionGroup(16);
    EXPECT_TRUE(logs.contains("ActorBase::setCollisionGroup - Group number out of range 0..15."));
    // The refused 16 leaves the earlier group in place.
    EXPECT_EQ(shelf->getActor()->getGroup(), 5);

    rec.log().clear();
    // The first argument is the wrapper's own flag number, not a bit position: 6 raises 0x1, 7
    // clears 0x80, and 8 makes no SDK call at all.
    shelf->setBodyFlag(6, true);
    shelf->setBodyFlag(7, false);
    shelf->setBodyFlag(8, true);
    EXPECT_EQ(rec.log().lines,
              (std::vector<std::string>{"actor1.raiseBodyFlag 0x1", "actor1.clearBodyFlag 0x80"}));

    auto two = rec.lib->createTwoBoxActor(Vector3());
    const auto &shapes = rec.scene().getActorDesc(*two->getActor()).shapes;
    ASSERT_EQ(shapes.size(), 2u);
    expectNear(shapes[1].dimensions, 0.84f, 0.22f, 1.3f);
    expectNear(shapes[1].localPosition, 0, 1.32f, 0);
}

TEST(PhysicsActorTest, ZeroOrNegativeSizesAndMassesAreRefused)
{
    LogCapture logs;
    RecordingLib rec;
    EXPECT_EQ(rec.lib->createBoxActor(Vector3(0, 1, 1), Vector3(), Vector3()), nullptr);
    EXPECT_EQ(rec.lib->createBoxActor(Vector3(1, -1, 1), Vector3(), Vector3()), nullptr);
    EXPECT_EQ(rec.lib->createCapsuleActor(1, 0, Vector3(), 0, 1), nullptr);
    EXPECT_EQ(logs.count("sizes must be above zero"), 3);
    // The sizes are checked before the SDK is asked, so a refused actor leaves no creation call
    // behind.
    EXPECT_EQ(rec.log().count("Scene.createActor"), 0);

    auto box = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(), Vector3());
    // A zero or negative mass is logged and dropped, and the actor still accepts a valid one
    // afterwards.
    box->setMass(0);
    box->setMass(-3);
    EXPECT_EQ(logs.count("ActorBase::setMass - Mass must be above zero, ignored."), 2);
    box->setMass(12);
    EXPECT_EQ(box->getMass(), 12);
}
