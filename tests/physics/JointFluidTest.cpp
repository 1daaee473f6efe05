// Deformable and spherical joints, and fluids taking and returning particles.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/Fluid.h"
#include "physics/PhysicsJoint.h"

#include "platform/physics/CookedMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using physics::JointDescription;
using physics::PhysicsLib;

namespace
{

// Checks joints and fluids in two ways: RecordingLib keeps descriptors and a call log that show
// what reached the SDK, while the Bullet library is stepped to see where bodies and particles end
// up. The helpers supply a break listener, a joint description, a leaning orientation and an
// in-memory stream that carries a cooked mesh into a static floor. The recorded deformation tests
// depend on one order: set the deformation info, update once to seat the reference, turn the body,
// then update again. Group tables and fluid counters are reached through static calls, so tests
// that depend on them clear them or read them at set points.
struct BreakListener final : physics::IJointBreakListener
{
    int calls = 0;
    Vector3 anchor;
    void onJointBroken(physics::PhysicsJoint &, const Vector3 &at) override
    {
        ++calls;
        anchor = at;
    }
};

// Puts the anchor one unit above the origin, so a crate standing at the origin has a lever arm to
// bend around. Limits and break force keep their defaults.
JointDescription upright()
{
    JointDescription d;
    d.position = Vector3(0, 1, 0);
    d.axis = Vector3(0, 1, 0);
    d.normal = Vector3(1, 0, 0);
    return d;
}

// The SDK orientation that leans +y by the angle towards +x.
Quaternion lean(float radians)
{
    // Quaternions take the half angle, and the negative z part turns clockwise seen from +z. A
    // lean of 0.3 carries (0, 2, 0) to about (0.591, 1.911, 0).
    return Quaternion(0, 0, -std::sin(radians / 2), std::cos(radians / 2));
}

struct MemoryStream final : psdk::Stream
{
    std::vector<uint8_t> bytes;
    // Read position only. Writes append to bytes and leave it at zero, so a stream that was just
    // written can be read from its start without a rewind.
    size_t at = 0;
    void storeByte(uint8_t v) override { bytes.push_back(v); }
    void storeDword(uint32_t v) override
    {
        // Lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
        // readDword must mirror this order.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void storeFloat(float v) override
    {
        uint32_t u;
        // Copies the bits instead of casting the pointer, which would break the aliasing rules, so
        // a float comes back exactly as it was stored.
        memcpy(&u, &v, 4);
        storeDword(u);
    }
    bool readByte(uint8_t &v) override
    {
        if (at >= bytes.size())
            return false;
        v = bytes[at++];
        return true;
    }
    bool readDword(uint32_t &v) override
    {
        // Refuses a partial value: with fewer than four bytes left, neither v nor the read
        // position changes.
        if (at + 4 > bytes.size())
            return false;
        // The bytes are OR-ed in below, so whatever the caller left in v has to be cleared first.
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(bytes[at++]) << (8 * i);
        return true;
    }
    bool readFloat(float &v) override
    {
        uint32_t u;
        if (!readDword(u))
            return false;
        memcpy(&v, &u, 4);
        return true;
    }
    int64_t remaining() const override { return int64_t(bytes.size() - at); }
};

std::shared_ptr<physics::StaticMeshActor> staticFloor(PhysicsLib &lib)
{
    psdk::MeshData floor;
    floor.points = {Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(0, 0, 5)};
    // This winding makes the counter-clockwise normal point to +y; 0, 1, 2 would turn the floor
    // face down.
    floor.triangles = {0, 2, 1};
    MemoryStream stream;
    // Cooking writes the stream and createTriangleMesh then reads the same object, so the two
    // calls cannot change places.
    psdk::getCookingLib()->cookTriangleMesh(floor, 0, stream);
    auto holder =
        std::make_shared<physics::StaticMeshHolder>(lib.getSdk(), lib.getSdk()->createTriangleMesh(stream));
    return lib.createStaticMeshActor(holder, Vector3(), Quaternion());
}

} // namespace

TEST(JointTest, ZeroLimitsLockEverythingAndAStaticSideIsTheWorld)
{
    RecordingLib rec;
    auto crate = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(2, 0, 0), Vector3());
    auto floor = staticFloor(*rec.lib);
    ASSERT_NE(floor, nullptr);
    JointDescription d = upright();
    auto joint = rec.lib->createJoint(crate, floor, d);
    ASSERT_NE(joint, nullptr);
    const psdk::JointDesc &desc = rec.scene().getJointDesc(*joint->getJoint());
    EXPECT_EQ(desc.type, psdk::JointType::D6);
    EXPECT_EQ(desc.actors[0], crate->getActor());
    // A static side is handed to the SDK as null, which is why its anchor, axis and normal are
    // checked in world space below.
    EXPECT_EQ(desc.actors[1], nullptr);
    for (psdk::Motion m :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(m, psdk::Motion::Locked);
    // World anchor (0, 1, 0) minus the crate's position (2, 0, 0) gives x = -2, as the crate is
    // not rotated.
    EXPECT_EQ(desc.localAnchor[0].x, -2); // in the crate's frame
    EXPECT_EQ(desc.localAnchor[1].y, 1);  // world space
    EXPECT_EQ(desc.localAxis[1].y, 1);
    EXPECT_EQ(desc.localNormal[1].x, 1);
    EXPECT_GT(desc.maxForce, 1e30f);

    // The components map to twist, swing1 and swing2 in that order.
    d.highAngle = Vector3(0.5f, 0.25f, 0);
    // The z angle stays zero, yet a spring on it is enough to make swing2 Limited instead of
    // Locked.
    d.highSpring = Vector3(0, 0, 3);
    // One break force fills both the force and the torque limit.
    d.breakForce = 300;
    auto limited = rec.lib->createJoint(crate, nullptr, d);
    const psdk::JointDesc &ld = rec.scene().getJointDesc(*limited->getJoint());
    EXPECT_EQ(ld.twistMotion, psdk::Motion::Limited);
    EXPECT_EQ(ld.twistHigh.value, 0.5f);
    EXPECT_EQ(ld.swing1Motion, psdk::Motion::Limited);
    EXPECT_EQ(ld.swing1.value, 0.25f);
    EXPECT_EQ(ld.swing2Motion, psdk::Motion::Limited);
    EXPECT_EQ(ld.swing2.spring, 3);
    EXPECT_EQ(ld.maxForce, 300);
    EXPECT_EQ(ld.maxTorque, 300);

    // Either side may be null, but not both: a joint needs at least one actor.
    EXPECT_EQ(rec.lib->createJoint(nullptr, nullptr, d), nullptr);
}

TEST(JointTest, ADeformableJointBendsWearsOutBreaksAndTellsItsListener)
{
    RecordingLib rec;
    auto crate = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
    auto joint = rec.lib->createJoint(crate, nullptr, upright());
    ASSERT_NE(joint, nullptr);
    physics::JointDeformationInfo info;
    info.bendAngle = 0.2f;
    info.breakAngle = 1.0f;
    // Less than the 0.141 that the single bend below costs, so one bend wears the joint out.
    info.durability = 0.1f;
    info.groupAfterBreak = 9;
    info.angularDampingAfterBreak = 0.5f;
    joint->setDeformationInfo(info);
    BreakListener listener;
    joint->setBreakListener(&listener);

    joint->update(); // seats the reference
    EXPECT_FLOAT_EQ(joint->getDeformationState()->durability, 0.1f);
    crate->getActor()->setGlobalOrientation(lean(0.3f));
    // Cleared so that the loadFromDesc found below must come from the bending update.
    rec.log().clear();
    joint->update();
    // The reference point (0, 2, 0) leaned 0.3 about the origin, seen from the anchor.
    const Vector3 dir = Vector3(2 * std::sin(0.3f), 2 * std::cos(0.3f) - 1, 0).getNormalized();
    EXPECT_TRUE(rec.log().has("Joint.loadFromDesc"));
    // Seen from the anchor at y = 1 the bend is about 0.576, between bendAngle 0.2 and breakAngle
    // 1.0. dir.y is about 0.839 and cos(0.2) about 0.980, so 0.141 is lost and durability falls to
    // about -0.041. The joint still survives this update; the next one finds the negative value
    // and breaks it.
    EXPECT_NEAR(joint->getDeformationState()->durability, 0.1f - (std::cos(0.2f) - dir.y), 1e-5f);
    const psdk::JointDesc &bent = rec.scene().getJointDesc(*joint->getJoint());
    EXPECT_NEAR(bent.localAxis[1].x, dir.x, 1e-5f);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_TRUE(joint->isValid());

    joint->update(); // durability below zero: breaks
    EXPECT_FALSE(joint->isValid());
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.anchor.y, 1);
    EXPECT_TRUE(rec.log().has("Scene.releaseJoint"));
    EXPECT_TRUE(rec.log().has("actor1.setGroup 9"));
    EXPECT_TRUE(rec.log().has("actor1.setAngularDamping 0.5"));
    joint->update(); // a broken joint stays quiet
    EXPECT_EQ(listener.calls, 1);
}

// The body may be either side; it bends away from the other side's axis.
TEST(JointTest, ADeformableJointBendsWithItsBodyOnEitherSide)
{
    for (const bool bodyFirst : {true, false})
    {
        RecordingLib rec;
        auto crate = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
        auto joint = bodyFirst ? rec.lib->createJoint(crate, nullptr, upright())
                               : rec.lib->createJoint(nullptr, crate, upright());
        ASSERT_NE(joint, nullptr);
        physics::JointDeformationInfo info;
        info.bendAngle = 0.2f;
        info.breakAngle = 1.0f;
        // Large enough to outlast the bend, leaving about 9.859, so the third update can show that
        // nothing more is lost.
        info.durability = 10;
        joint->setDeformationInfo(info);
        joint->update();
        crate->getActor()->setGlobalOrientation(lean(0.3f));
        joint->update();
        const Vector3 dir = Vector3(2 * std::sin(0.3f), 2 * std::cos(0.3f) - 1, 0).getNormalized();
        EXPECT_NEAR(joint->getDeformationState()->durability, 10 - (std::cos(0.2f) - dir.y), 1e-5f)
            << bodyFirst;
        const psdk::JointDesc &bent = rec.scene().getJointDesc(*joint->getJoint());
        // The axis that bends belongs to the side without the body: index 1 when the crate is
        // first, index 0 when it is second.
        EXPECT_NEAR(bent.localAxis[bodyFirst ? 1 : 0].x, dir.x, 1e-5f) << bodyFirst;
        // Bent to follow the body: the same lean again bends no further.
        joint->update();
        EXPECT_NEAR(joint->getDeformationState()->durability, 10 - (std::cos(0.2f) - dir.y), 1e-5f)
            << bodyFirst;
    }
}

TEST(JointTest, TooFarABendBreaksAtOnce)
{
    RecordingLib rec;
    auto crate = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
    auto joint = rec.lib->createJoint(crate, nullptr, upright());
    physics::JointDeformationInfo info;
    info.bendAngle = 0.2f;
    info.breakAngle = 0.5f;
    // High enough that wear cannot cause the break; only the angle can.
    info.durability = 100;
    joint->setDeformationInfo(info);
    BreakListener listener;
    joint->setBreakListener(&listener);
    joint->update();
    // From the anchor this lean is seen as about 1.52 radians, well past the break angle of 0.5.
    crate->getActor()->setGlobalOrientation(lean(1.0f));
    joint->update();
    EXPECT_EQ(listener.calls, 1);
    // groupAfterBreak was left at its default here, and breaking must not send -1 to the actor as
    // a group.
    EXPECT_FALSE(rec.log().has("actor1.setGroup -1"));
}

TEST(JointTest, SphericalAndHoldJoints)
{
    RecordingLib rec;
    auto a = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 0), Vector3());
    auto b = rec.lib->createBoxActor(Vector3(1, 1, 1), Vector3(0, 0, 2), Vector3());
    auto joint = rec.lib->createSphericalJoint(a, b, Vector3(0, 0, 1));
    ASSERT_NE(joint, nullptr);
    const psdk::JointDesc &desc = rec.scene().getJointDesc(*joint->getJoint());
    EXPECT_EQ(desc.type, psdk::JointType::Spherical);
    EXPECT_EQ(desc.swingLimit.value, 0.15707964f);
    EXPECT_EQ(desc.swingLimit.restitution, 1);
    EXPECT_EQ(desc.twistLow.value, -0.39269909f);
    EXPECT_EQ(desc.twistHigh.value, 0.39269909f);
    EXPECT_TRUE(desc.twistLimitEnabled && desc.swingLimitEnabled);
    // Anchor z = 1 minus b's z = 2.
    EXPECT_EQ(desc.localAnchor[1].z, -1);
    // Unlike createJoint, which takes null as the world, a null second actor is refused here.
    EXPECT_EQ(rec.lib->createSphericalJoint(a, nullptr, Vector3()), nullptr);

    auto floor = staticFloor(*rec.lib);
    auto hold = rec.lib->createHoldJoint(a, floor, Vector3(0, 0, 1), Vector3(0, 0, 1), nullptr);
    ASSERT_NE(hold, nullptr);
    const psdk::JointDesc &held = rec.scene().getJointDesc(*hold->getJoint());
    EXPECT_EQ(held.actors[1], nullptr);
    EXPECT_EQ(held.swingLimit.value, 0);
    EXPECT_FALSE(held.collisionEnabled);

    joint->reattach(b, a);
    // Looked up again through getJoint(), so the check does not rely on the descriptor taken
    // before the reattach.
    const psdk::JointDesc &again = rec.scene().getJointDesc(*joint->getJoint());
    EXPECT_EQ(again.actors[0], b->getActor());
    EXPECT_EQ(joint->getActorA(), b);
}

TEST(JointTest, ABulletJointHoldsABoxAndBreaksUnderItsForce)
{
    PhysicsLib::clearGroupTables();
    // Zero means the joint does not break under load, while 5 is far below the box's weight of
    // 98.1.
    for (float breakForce : {0.0f, 5.0f})
    {
        auto lib = makeBulletLib();
        auto box = lib->createBoxActor(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0), Vector3());
        JointDescription d = upright();
        d.breakForce = breakForce; // the box weighs 10 x 1 x 9.81
        auto joint = lib->createJoint(box, nullptr, d);
        ASSERT_NE(joint, nullptr);
        physics::JointDeformationInfo info;
        // Both angles lie close to a half turn, which keeps bending out of the test and leaves the
        // force as the cause of a break.
        info.bendAngle = 3.0f;
        info.breakAngle = 3.1f;
        info.durability = 1;
        joint->setDeformationInfo(info);
        BreakListener listener;
        joint->setBreakListener(&listener);
        for (int i = 0; i < 60; ++i)
        {
            runSteps(*lib, 1);
            // Runs after each step so that a break is noticed while the loop is still going; the
            // count of 1 also shows that later updates do not report it again.
            joint->update();
        }
        if (breakForce == 0)
        {
            EXPECT_NEAR(box->getPosition().y, 0, 0.05f);
            EXPECT_EQ(listener.calls, 0);
        }
        else
        {
            EXPECT_LT(box->getPosition().y, -1);
            EXPECT_EQ(listener.calls, 1);
        }
    }
}

TEST(FluidTest, ParticlesOverCapacityAndPerStepLimitsReturnWhatFit)
{
    RecordingLib rec;
    auto fluid = rec.lib->createFluid(false, 8000, 0.5f, 0.1f, 0.5f, 0.1f, 0, 20, 6, 2, 50, 1000, 3, 16, 4);
    ASSERT_NE(fluid, nullptr);
    EXPECT_EQ(PhysicsLib::getFluidCount(), 1);
    std::vector<physics::FluidParticle> many(5000);
    // Every second particle starts with a negative life, so of the 4000 accepted only 2000 can
    // come back as live.
    for (size_t i = 0; i < many.size(); ++i)
        many[i].life = i % 2 == 0 ? 5.0f : -1.0f;
    EXPECT_EQ(fluid->addParticles(many.data(), 5000), 4000);
    // The first call used up what this step allows, so nothing more is taken until the scene
    // steps.
    EXPECT_EQ(fluid->addParticles(many.data(), 5000), 0);
    rec.step();
    // The total is static, so it is zeroed just before collecting to make the later check count
    // this collection alone.
    PhysicsLib::resetFluidParticleCount();
    fluid->collectParticles();
    int live = 0;
    const physics::FluidParticle *particles = fluid->getParticles(live);
    EXPECT_EQ(live, 2000);
    for (int i = 0; i < live; ++i)
        ASSERT_EQ(particles[i].life, 5.0f);
    EXPECT_EQ(PhysicsLib::getFluidParticleCount(), 2000);
    // The written count takes the rest of the room.
    EXPECT_EQ(fluid->addParticles(many.data(), 5000), 4000);
    // Two calls passed 4000 on; the refused one in between added no such entry.
    EXPECT_EQ(rec.log().count("Fluid.addParticles 4000"), 2);
    fluid.reset();
    EXPECT_EQ(PhysicsLib::getFluidCount(), 0);
    EXPECT_EQ(rec.lib->createFluid(false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
}

TEST(FluidTest, BulletParticlesFallOntoTheGround)
{
    PhysicsLib::clearGroupTables();
    auto lib = makeBulletLib();
    lib->createGroundPlane(0);
    auto fluid = lib->createFluid(false, 100, 0.2f, 0, 0.2f, 0, 0, 20, 6, 2, 50, 1000, 3, 16, 0);
    ASSERT_NE(fluid, nullptr);
    physics::FluidParticle drop;
    drop.position = Vector3(0, 1, 0);
    // Has to outlast the 120 steps, or there may be no particle left to look at.
    drop.life = 10;
    fluid->addParticles(&drop, 1);
    fluid->setExternalAcceleration(Vector3(0, -9.81f, 0));
    runSteps(*lib, 120);
    fluid->collectParticles();
    int live = 0;
    const physics::FluidParticle *particles = fluid->getParticles(live);
    // Stops the test before particles[0] is read from an empty result.
    ASSERT_EQ(live, 1);
    EXPECT_NEAR(particles[0].position.y, 0, 0.05f);
}
