// The Bullet backend of the physics SDK seen directly: joint frames from
// world anchors, ignored pairs, notified group pairs, and cooked data.
#include "platform/physics/CookedMesh.h"
#include "platform/physics/PhysicsSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

struct Reports final : psdk::ContactReport
{
    int pairs = 0;
    void onContactNotify(const psdk::ContactPair &pair, uint32_t) override { pairs += !pair.points.empty(); }
};

struct World
{
    Reports reports;
    std::unique_ptr<psdk::Sdk> sdk = psdk::createBulletSdk(psdk::SdkDesc(), nullptr);
    psdk::Scene *scene;
    World()
    {
        psdk::SceneDesc desc;
        desc.contactReport = &reports;
        scene = sdk->createScene(desc);
    }
    psdk::Actor *box(const Vector3 &at, bool dynamic = true, const Vector3 &half = Vector3(0.5f, 0.5f, 0.5f))
    {
        psdk::ActorDesc desc;
        desc.position = at;
        desc.hasBody = dynamic;
        psdk::ShapeDesc shape;
        shape.dimensions = half;
        desc.shapes.push_back(shape);
        return scene->createActor(desc);
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            uint32_t error = 0;
            scene->simulate(1.0f / 60.0f);
            scene->fetchResults(error);
        }
    }
};

} // namespace

TEST(BulletSdkTest, GlobalAnchorsAndAxesBecomeEachSidesFrame)
{
    World world;
    psdk::Actor *a = world.box(Vector3(1, 0, 0));
    a->setGlobalOrientation(Quaternion(0, 1, 0, 0)); // a half turn about y
    psdk::JointDesc desc;
    desc.actors[0] = a;
    desc.setGlobalAnchor(Vector3(2, 0, 0));
    desc.setGlobalAxis(Vector3(1, 0, 0));
    EXPECT_NEAR(desc.localAnchor[0].x, -1, 1e-5f); // the actor faces the other way
    EXPECT_NEAR(desc.localAxis[0].x, -1, 1e-5f);
    EXPECT_NEAR(desc.localAnchor[1].x, 2, 1e-6f); // the world side
    EXPECT_NEAR(desc.localNormal[1].getDotWith(desc.localAxis[1]), 0, 1e-6f);
    psdk::Joint *joint = world.scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->getGlobalAnchor().x, 2, 1e-5f);
    EXPECT_EQ(joint->getState(), psdk::JointState::Simulating);
    // A released actor takes its joints with it.
    world.scene->releaseActor(*a);
    EXPECT_EQ(joint->getState(), psdk::JointState::Broken);
}

TEST(BulletSdkTest, IgnoredPairsAndNotifiedGroups)
{
    World world;
    psdk::Actor *floor = world.box(Vector3(0, -0.5f, 0), false, Vector3(10, 0.5f, 10));
    psdk::Actor *a = world.box(Vector3(0, 1, 0));
    world.scene->setActorGroupPairFlags(0, 0, psdk::PairNotifyOnTouch);
    world.scene->setActorPairFlags(*floor, *a, psdk::PairIgnore);
    world.steps(60);
    EXPECT_LT(a->getGlobalPosition().y, -2);
    EXPECT_EQ(world.reports.pairs, 0);

    psdk::Actor *b = world.box(Vector3(3, 1, 0));
    world.steps(60);
    EXPECT_NEAR(b->getGlobalPosition().y, 0.5f, 0.05f);
    EXPECT_GT(world.reports.pairs, 0);
    EXPECT_EQ(world.scene->getActorPairFlags(*a, *floor), psdk::PairIgnore);
}

// A pair ignored while the two touch comes apart at the next step, as one
// ignored before they meet.
TEST(BulletSdkTest, APairIgnoredWhileTouchingStopsColliding)
{
    World world;
    psdk::Actor *floor = world.box(Vector3(0, -0.5f, 0), false, Vector3(10, 0.5f, 10));
    psdk::Actor *a = world.box(Vector3(0, 0.5f, 0));
    world.steps(10);
    ASSERT_NEAR(a->getGlobalPosition().y, 0.5f, 0.02f);
    world.scene->setActorPairFlags(*floor, *a, psdk::PairIgnore);
    world.steps(10);
    EXPECT_LT(a->getGlobalPosition().y, 0.45f);
}

TEST(BulletSdkTest, CookedMeshesOfOtherKindsAreRefused)
{
    struct Bytes final : psdk::Stream
    {
        std::vector<uint32_t> words;
        size_t at = 0;
        void storeByte(uint8_t) override {}
        void storeDword(uint32_t v) override { words.push_back(v); }
        void storeFloat(float v) override
        {
            uint32_t u;
            memcpy(&u, &v, 4);
            words.push_back(u);
        }
        bool readByte(uint8_t &) override { return false; }
        bool readDword(uint32_t &v) override { return at < words.size() ? (v = words[at++], true) : false; }
        bool readFloat(float &v) override
        {
            uint32_t u;
            if (!readDword(u))
                return false;
            memcpy(&v, &u, 4);
            return true;
        }
        int64_t remaining() const override { return int64_t(words.size() - at) * 4; }
    };
    psdk::MeshData points;
    points.points = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    Bytes convex;
    ASSERT_TRUE(psdk::getCookingLib()->cookConvexMesh(points, 0, convex));
    World world;
    EXPECT_EQ(world.sdk->createTriangleMesh(convex), nullptr);
    convex.at = 0;
    EXPECT_NE(world.sdk->createConvexMesh(convex), nullptr);
    Bytes refused;
    points.points.resize(3);
    EXPECT_FALSE(psdk::getCookingLib()->cookConvexMesh(points, 0, refused));
    EXPECT_TRUE(refused.words.empty());
}

// A crowd released in a row (a mission's objects going at its end) leaves at
// once: released actors are gone from the list, the rays and the steps, the
// others keep their order and their contacts, and a body woken after it
// still stands on the floor.
TEST(BulletSdkTest, ACrowdReleasedInARowLeavesTheOthersAsTheyWere)
{
    World world;
    psdk::Actor *floor = world.box(Vector3(0, -0.5f, 0), false, Vector3(50, 0.5f, 50));
    std::vector<psdk::Actor *> crowd;
    for (int i = 0; i < 400; ++i)
        crowd.push_back(world.box(Vector3(float(i % 20) * 0.6f - 6.0f, 0.5f + float(i / 200) * 1.2f,
                                          float(i / 20 % 10) * 0.6f - 3.0f)));
    psdk::Actor *keeper = world.box(Vector3(20, 0.5f, 20));
    world.steps(30);
    for (size_t i = 0; i < crowd.size(); i += 2)
        world.scene->releaseActor(*crowd[i]);
    EXPECT_EQ(world.scene->getNbActors(), 1 + 200 + 1);
    EXPECT_EQ(world.scene->getActor(0), floor);
    EXPECT_EQ(world.scene->getActor(1), crowd[1]);
    EXPECT_EQ(world.scene->getActor(201), keeper);

    // The ray down through a released box meets the floor or a kept box.
    psdk::RayHit hit;
    ASSERT_TRUE(world.scene->raycastClosest(Vector3(-6, 10, -3), Vector3(0, -1, 0), 20, hit));
    EXPECT_NE(&hit.shape->getActor(), crowd[0]);

    keeper->wakeUp(1.0f);
    keeper->setLinearVelocity(Vector3(0, -3, 0));
    world.steps(60);
    EXPECT_NEAR(keeper->getGlobalPosition().y, 0.5f, 0.05f) << "the kept box stands on the floor";
    for (size_t i = 1; i < crowd.size(); i += 2)
        EXPECT_GT(crowd[i]->getGlobalPosition().y, 0.2f) << "box " << i << " fell through the floor";
    std::vector<psdk::Actor *> active;
    world.scene->getActiveActors(active);
    for (size_t i = 0; i < crowd.size(); i += 2)
        EXPECT_EQ(std::count(active.begin(), active.end(), crowd[i]), 0) << "released box " << i << " still moves";
}
