// The Varn: its settings file and mass response lookup, the target's motion
// without physics, the candidate score, and on Bullet a tail over a dynamic
// and a static crate that finds, grabs, carries, drops and throws.
#include "tests/support/PhysicsTestSupport.h"

#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsObjects.h"
#include "physics/VarnController.h"
#include "physics/VarnControllerLocal.h"
#include "physics/VarnSettings.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace physics;
using game::GameOptionManager;

namespace
{

constexpr float degrees = 0.01745329238474369f;

// [SECTION] Settings

TEST(VarnSettings, TicksDegreesLengthsAndSkippedThresholds)
{
    VarnSettings s;
    ASSERT_TRUE(readVarnSettings("Varn\n{\nlength = 4\naimed_throw_prepare_time = 14\nturbo_cooldown = -20\n"
                                 "box_size_x = 0.2\nmax_throw_angle_adjust = 90\n}\n"
                                 "MassResponse\n{\nabc = x\n-5 = y\n = z\n20 = light\n}\n",
                                 "test", s));
    EXPECT_FLOAT_EQ(s.maxDistance, 5.0f);
    EXPECT_FLOAT_EQ(s.halfBoxLength, 0.125f);
    EXPECT_EQ(s.aimedThrowPrepareTime, 0);
    EXPECT_EQ(s.turboCooldown, -1);
    EXPECT_EQ(s.turboDuration, 66);
    EXPECT_FLOAT_EQ(s.boxSizeY, 0.2f);
    EXPECT_NEAR(s.maxThrowAngleAdjust, 1.5707964f, 1e-6f);
    EXPECT_FLOAT_EQ(s.unitMass, 80.0f);
    // Only the whole number of at least 0 makes an entry; its sub-group is
    // missing, so it has the defaults.
    ASSERT_EQ(s.massResponses.size(), 1u);
    EXPECT_EQ(s.massResponses[0].name, "light");
    EXPECT_FLOAT_EQ(s.massResponses[0].liftSpeed, 0.07f);
    EXPECT_FLOAT_EQ(s.massResponses[0].dropForce, 1.0f);
}

TEST(VarnSettings, NoGroupKeepsEverythingAndNoBoxesDivideByNothing)
{
    VarnSettings s;
    s.length = 3;
    EXPECT_FALSE(readVarnSettings("length = 4\n", "test", s));
    EXPECT_FLOAT_EQ(s.length, 3.0f);
    ASSERT_TRUE(readVarnSettings("Varn\n{\nbox_amount = 0\n}\n", "test", s));
    EXPECT_EQ(s.boxAmount, 0);
    EXPECT_FLOAT_EQ(s.halfBoxLength, 0.0f);
}

// Box counts and lengths a tail cannot be built from are bounded, each with a
// line naming the file and the key.
// The bounds and their lines are ours.
TEST(VarnSettings, BoxAmountAndLengthsAreBoundedWithALine)
{
    struct Case
    {
        const char *line;
        const char *key;
        int boxAmount;
        float length, boxSize, maxDistance;
    } cases[] = {
        {"box_amount = 50000", "box_amount", 64, 8.0f, 0.1f, 9.0f},
        {"box_amount = -3", "box_amount", 0, 8.0f, 0.1f, 9.0f},
        {"length = nan", "length", 16, 8.0f, 0.1f, 9.0f},
        {"length = -2", "length", 16, 8.0f, 0.1f, 9.0f},
        {"length = inf", "length", 16, 8.0f, 0.1f, 9.0f},
        {"box_size_x = nan", "box_size_x", 16, 8.0f, 0.1f, 9.0f},
        {"box_size_x = 0", "box_size_x", 16, 8.0f, 0.1f, 9.0f},
        {"max_distance = nan", "max_distance", 16, 8.0f, 0.1f, 9.0f},
        {"height_with_actor = nan", "height_with_actor", 16, 8.0f, 0.1f, 9.0f},
    };
    for (const Case &c : cases)
    {
        LogCapture log;
        VarnSettings s;
        ASSERT_TRUE(readVarnSettings(std::string("Varn\n{\n") + c.line + "\n}\n", "Data/varn_settings.txt", s));
        EXPECT_EQ(s.boxAmount, c.boxAmount) << c.line;
        EXPECT_FLOAT_EQ(s.length, c.length) << c.line;
        EXPECT_FLOAT_EQ(s.boxSizeX, c.boxSize) << c.line;
        EXPECT_FLOAT_EQ(s.boxSizeY, c.boxSize) << c.line;
        EXPECT_FLOAT_EQ(s.maxDistance, c.maxDistance) << c.line;
        EXPECT_TRUE(std::isfinite(s.halfBoxLength) && std::isfinite(s.heightWithActor)) << c.line;
        EXPECT_TRUE(log.contains(std::string("Data/varn_settings.txt: \"") + c.key + "\"")) << c.line;
    }
    // In range: no line.
    LogCapture log;
    VarnSettings s;
    ASSERT_TRUE(readVarnSettings("Varn\n{\nbox_amount = 64\nlength = 2\nheight_with_actor = -1\n}\n",
                                 "Data/varn_settings.txt", s));
    EXPECT_EQ(s.boxAmount, 64);
    EXPECT_FLOAT_EQ(s.heightWithActor, -1.0f);
    EXPECT_FALSE(log.contains("out of range"));
}

TEST(VarnSettings, MassResponseBandsWithoutInterpolation)
{
    VarnSettings s;
    ASSERT_TRUE(readVarnSettings("MassResponse\n{\n100 = heavy\n0 = none\n20 = light\n"
                                 "light\n{\nmax_velocity = 3\n}\n}\n",
                                 "test", s));
    const struct
    {
        float mass;
        const char *name;
    } cases[] = {{20, "light"}, {99.9f, "light"}, {150, "heavy"}, {0, "none"}, {19.9f, "none"}};
    for (const auto &c : cases)
        EXPECT_EQ(findMassResponse(s, c.mass).name, c.name) << c.mass;
    EXPECT_FLOAT_EQ(findMassResponse(s, 50).maxVelocity, 3.0f);
    ASSERT_TRUE(readVarnSettings("MassResponse\n{\n10 = a\n20 = b\n}\n", "test", s));
    EXPECT_EQ(findMassResponse(s, 5).name, "a");
    // Without entries the built-in one lifts nothing and drops nothing.
    s.massResponses.clear();
    EXPECT_FLOAT_EQ(findMassResponse(s, 5).liftSpeed, 0.0f);
    EXPECT_FLOAT_EQ(findMassResponse(s, 5).maxVelocity, 10000.0f);
}

TEST(VarnSettings, CandidateScores)
{
    VarnSettings s;
    ASSERT_TRUE(readVarnSettings("Varn\n{\n}\n", "test", s));
    const struct
    {
        float distance, cosine, mass, score;
    } cases[] = {
        {2, 1, 10, 3},      // light object straight ahead
        {2, 1, 80, 2},      // heavy: its distance
        {2, 0, 80, 22},     // at right angles: L (1 + factor)
        {4, 0.5f, 150, 24}, // half off: L + L 0.5 10
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(varnCandidateScore(s, c.distance, c.cosine, c.mass), c.score)
            << c.distance << " " << c.cosine;
}

// [SECTION] Without physics

class VarnMotionTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { usePlainFilePackage(); }
    void settings(const std::string &text)
    {
        writeWholeFile("Data/varn_settings.txt", text);
        varn = std::make_unique<VarnController>();
    }
    LoggedWorkingDir dir;
    std::unique_ptr<VarnController> varn;
};

TEST_F(VarnMotionTest, TargetMovesWithInputOnlyAndKeepsSpeedWithFactorOne)
{
    // No momentum: the velocity is the acceleration of the step.
    settings("Varn\n{\n}\nMassResponse\n{\n0 = all\nall\n{\nacceleration_increase_factor = 0.1\n"
             "lift_speed = 0\n}\n}\n");
    varn->setToPosition(Vector3(0, 0, 0));
    varn->setControl(Vector2(1, 0), 0);
    varn->run();
    EXPECT_NEAR(varn->getTargetVelocity().x, 0.1f, 1e-6f);
    EXPECT_NEAR(varn->getTargetPosition().x, 0.1f, 1e-6f);
    varn->setControl(Vector2(0, 0), 0);
    varn->run();
    EXPECT_NEAR(varn->getTargetVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(varn->getTargetPosition().x, 0.1f, 1e-6f);
    EXPECT_EQ(varn->getHistoryLength(), 0);
    EXPECT_EQ(varn->getPosition().getLength(), 0.0f);

    // Factor 1 on every set: the speed stays once the input stops.
    settings("MassResponse\n{\n0 = all\nall\n{\nacceleration_increase_factor = 0.1\n"
             "acceleration_decay_factor = 1\ncontroller_aligned_acceleration_decay_factor = 1\n"
             "inactive_acceleration_decay_factor = 1\n}\n}\n");
    varn->setControl(Vector2(0, 1), 0);
    varn->run();
    varn->setControl(Vector2(0, 1), 0);
    varn->run();
    EXPECT_NEAR(varn->getTargetVelocity().y, 0.2f, 1e-6f);
    varn->setControl(Vector2(0, 0), 0);
    varn->run();
    EXPECT_NEAR(varn->getTargetVelocity().y, 0.2f, 1e-6f);
    EXPECT_TRUE(varn->isMoving());
}

TEST_F(VarnMotionTest, InputAgainstMotionUsesTheDecaySetAndAlongItTheAlignedOne)
{
    settings("MassResponse\n{\n0 = all\nall\n{\nacceleration_decay_factor = 0.5\n"
             "controller_aligned_acceleration_decay_factor = 0.9\ninactive_acceleration_decay_factor = 1\n"
             "acceleration_increase_linear = 0.1\n}\n}\n");
    const struct
    {
        Vector2 input;
        float expected; // velocity x after one step from 0.1
    } cases[] = {{Vector2(-1, 0), 0.1f * 0.5f - 0.1f}, {Vector2(1, 0), 0.1f * 0.9f + 0.1f}};
    for (const auto &c : cases)
    {
        settings(
            "MassResponse\n{\n0 = all\nall\n{\nacceleration_decay_factor = 0.5\n"
            "controller_aligned_acceleration_decay_factor = 0.9\ninactive_acceleration_decay_factor = 1\n"
            "acceleration_increase_linear = 0.1\n}\n}\n");
        varn->setControl(Vector2(1, 0), 0);
        varn->run(); // from rest: 0.1 along x
        ASSERT_NEAR(varn->getTargetVelocity().x, 0.1f, 1e-6f);
        varn->setControl(c.input, 0);
        varn->run();
        EXPECT_NEAR(varn->getTargetVelocity().x, c.expected, 1e-6f) << c.input.x;
    }
}

TEST_F(VarnMotionTest, TurboRestartsOnlyAfterItsCooldownAndElevationIsClamped)
{
    // The turbo doubles the speed limit for its 3 ticks; 10 ticks cooling.
    settings("Varn\n{\nturbo_cooldown = 150\nturbo_duration = 45\n}\nMassResponse\n{\n0 = all\nall\n{\n"
             "acceleration_increase_factor = 1\nmax_velocity = 0.1\n}\n}\n");
    const auto speedAfterStep = [this]
    {
        varn->setControl(Vector2(1, 0), 0);
        varn->run();
        return varn->getTargetVelocity().x;
    };
    varn->requestTurbo(0); // still cooling from the start
    EXPECT_NEAR(speedAfterStep(), 0.1f, 1e-6f);
    for (int i = 0; i < 9; ++i)
        speedAfterStep();
    varn->requestTurbo(0);
    EXPECT_NEAR(speedAfterStep(), 0.2f, 1e-6f);
    EXPECT_NEAR(speedAfterStep(), 0.2f, 1e-6f);
    EXPECT_NEAR(speedAfterStep(), 0.1f, 1e-6f);
    varn->requestTurbo(0); // cooling again
    EXPECT_NEAR(speedAfterStep(), 0.1f, 1e-6f);
    // State 1 without an object is no request at all.
    for (int i = 0; i < 12; ++i)
        speedAfterStep();
    varn->requestTurbo(1);
    EXPECT_NEAR(speedAfterStep(), 0.1f, 1e-6f);

    varn->setAimElevation(1.0f);
    EXPECT_NEAR(varn->getAimElevation(), 20 * degrees, 1e-6f);
    varn->setAimElevation(-1.0f);
    EXPECT_NEAR(varn->getAimElevation(), -5 * degrees, 1e-6f);
    // Frozen input steers nothing.
    varn->setFreezeInput(true);
    EXPECT_NEAR(speedAfterStep(), 0.0f, 1e-6f);
}

// [SECTION] On Bullet

// A closed box of 12 triangles, for a static crate's cooked mesh.
struct BoxModel final : ICookableModel
{
    explicit BoxModel(const Vector3 &h)
    {
        for (int i = 0; i < 8; ++i)
            vertices.push_back(Vector3(i & 1 ? h.x : -h.x, i & 2 ? 2 * h.y : 0, i & 4 ? h.z : -h.z));
    }
    std::vector<Vector3> vertices;
    std::vector<uint32_t> faces{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    int getObjectCount() const override { return 1; }
    std::string getObjectName(int) const override { return "crate"; }
    bool isObjectExcluded(int) const override { return false; }
    bool hasMesh(int) const override { return true; }
    std::span<const Vector3> getVertexPositions(int) const override { return vertices; }
    std::span<const uint32_t> getFaceIndices(int) const override { return faces; }
    int getFaceCountOverride(int) const override { return -1; }
};

struct ContactLog final : PhysicsContactListener
{
    std::vector<std::pair<ActorBase *, ActorBase *>> pairs;
    void physicsContact(const PhysicsContact &contact) override
    {
        pairs.push_back({contact.actorA, contact.actorB});
    }
};

// A Varn of 8 boxes on a model with a tail helper at (0, 1, 0), a dynamic
// crate of mass 5 at (0, 0, 3) and a static one beside it, on the ground.
class VarnBulletTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { usePlainFilePackage(); }
    // The collision groups and the settings file, before the scene is made.
    virtual void prepareData()
    {
        const int groups[] = {0, 5, 11, 12};
        for (int a : groups)
            for (int b : groups)
                if (!(a >= 11 && b >= 11))
                {
                    PhysicsLib::setCollisionGroupFlag(a, b, true);
                    PhysicsLib::setContactGroupFlag(a, b, 1);
                }
        writeWholeFile("Data/varn_settings.txt",
                       "Varn\n{\nlength = 4\nbox_amount = 8\nvelocity_scale_factor = 10\n}\n"
                       "MassResponse\n{\n0 = all\nall\n{\nacceleration_increase_factor = 0.05\n"
                       "acceleration_decay_factor = 1\ncontroller_aligned_acceleration_decay_factor = 1\n"
                       "lift_speed = 0.1\n}\n}\n");
    }
    void SetUp() override
    {
        PhysicsLib::clearGroupTables();
        GameOptionManager::getInstance()->load();
        GameOptionManager::getInstance()->setFloatOptionValue(game::OPTION_PHYSICS_GROUND_PLANE_HEIGHT, 0.0f);
        prepareData();
        std::filesystem::create_directories("Data/Effects");
        writeWholeFile("Data/Effects/sound_materials.txt", "varn_body\n{\n}\nvarn\n{\n}\n");
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
        model = engine->createModel();
        IVrell3D_Helper *helper = model->createHelper("HELPER_BONE_Tail");
        Matrix at;
        at.m[13] = 1.0f;
        helper->setTransform(at);
        varn = std::make_unique<VarnController>();
        physics.setVarnController(varn.get());
        physics.addContactListener(&contacts);
        physics.createPhysics(nullptr);
        crate = std::make_unique<BoxPhysicsObject>(&physics, crateHalf, crateMass, crateGroup, crateAt);
        fixed = std::make_unique<StaticPhysicsObject>(&physics, "crate.v3d", &fixedModel, Vector3(0.9f, 0, 3),
                                                      Quaternion(), 5);
        body = std::make_unique<CapsulePhysicsObject>(&physics, 1.2f, 0.4f, 80, 5, Vector3(0, 0, 0));
        varn->setUnitPosition(Vector3(0, 1, 0));
        step(3);
        varn->setModel(model);
        varn->setIgnoredActor(physics.getImplementingObject(body.get()).get());
        varn->setToPosition(reachAt);
    }
    void TearDown() override
    {
        physics.deletePhysics();
        physics.setVarnController(nullptr);
        varn.reset();
        model->release();
        engine->release();
        unsetenv("VARN_RENDERER");
        PhysicsLib::clearGroupTables();
    }
    void step(int n, Vector2 input = Vector2())
    {
        for (int i = 0; i < n; ++i)
        {
            varn->setControl(input, 0);
            physics.run(nullptr, nullptr);
        }
    }
    ActorBase *crateActor() { return physics.getImplementingObject(crate.get()).get(); }
    // Throws what is held (the release button) and follows the crate for 12
    // steps: the first step at which its speed along the ground fell below
    // 0.95 of what it left with (the bodies' damping takes less), else -1.
    int throwAndFindSlowedStep(const Vector2 &input, float leastSpeed)
    {
        auto across = [this]
        {
            const Vector3 v = crateActor()->getVelocity();
            return std::sqrt(v.x * v.x + v.z * v.z);
        };
        varn->requestRelease();
        step(1, input);
        EXPECT_FALSE(varn->hasObject());
        const float speed = across();
        EXPECT_GT(speed, leastSpeed);
        for (int i = 0; i < 12; ++i)
        {
            step(1, input);
            if (across() < speed * 0.95f)
                return i;
        }
        return -1;
    }
    bool touchesTail(ActorBase *actor) const
    {
        for (const auto &[a, b] : contacts.pairs)
            for (int i = 1; i < varn->getSegmentCount(); ++i)
                if ((a == actor && b == varn->getSegmentActor(i)) ||
                    (b == actor && a == varn->getSegmentActor(i)))
                    return true;
        return false;
    }
    // Grabs within the approach time; false when it never held.
    bool grab()
    {
        varn->requestGrab();
        for (int i = 0; i < 66 && !varn->hasObject(); ++i)
            step(1);
        return varn->hasObject();
    }

    // The crate, and where the target starts.
    Vector3 crateHalf{0.3f, 0.3f, 0.3f}, crateAt{0, 0, 3}, reachAt{0, 0.2f, 3};
    float crateMass = 5;
    int crateGroup = 5;
    LoggedWorkingDir dir;
    LogCapture logs;
    IVrell3D *engine = nullptr;
    IVrell3D_Model *model = nullptr;
    BoxModel fixedModel{Vector3(0.3f, 0.3f, 0.3f)};
    GamePhysics physics;
    ContactLog contacts;
    std::unique_ptr<VarnController> varn;
    std::unique_ptr<BoxPhysicsObject> crate;
    std::unique_ptr<StaticPhysicsObject> fixed;
    std::unique_ptr<CapsulePhysicsObject> body;
};

TEST_F(VarnBulletTest, TheTailSoundsAsVarnBodyAndItsTipAsVarn)
{
    // The materials sort by name: "varn" is 1, "varn_body" 2.
    ASSERT_EQ(varn->getSegmentCount(), 8);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(reinterpret_cast<intptr_t>(varn->getSegmentActor(i)->getOwner()), i == 7 ? 1 : 2) << i;
}

TEST_F(VarnBulletTest, GrabsTheDynamicCrateAndHoldsItWithoutTailContact)
{
    ASSERT_EQ(varn->getSegmentCount(), 8);
    EXPECT_EQ(varn->getHistoryLength(), 32);
    step(40);
    ASSERT_TRUE(grab());
    EXPECT_EQ(varn->getHeldActor(), crateActor());
    EXPECT_TRUE(logs.contains("mass: 5.0", 4));
    const Matrix pose0 = varn->getSegmentActor(7)->getGlobalPose();
    const Vector3 offset0 =
        poseToLocal(pose0, crateActor()->getMassCentre() - varn->getSegmentActor(7)->getMassCentre());
    contacts.pairs.clear();
    for (int i = 0; i < 120; ++i)
    {
        step(1, Vector2(i < 60 ? 0.5f : -0.5f, 0));
        const Matrix pose = varn->getSegmentActor(7)->getGlobalPose();
        const Vector3 offset =
            poseToLocal(pose, crateActor()->getMassCentre() - varn->getSegmentActor(7)->getMassCentre());
        ASSERT_LT((offset - offset0).getLength(), 0.1f) << i;
    }
    EXPECT_FALSE(touchesTail(crateActor()));
    EXPECT_EQ(varn->getHeldActor(), crateActor());
}

TEST_F(VarnBulletTest, ThrowLeavesAtSixtyTimesTheTargetSpeedTurnedTowardsTheInput)
{
    step(40);
    ASSERT_TRUE(grab());
    step(30, Vector2(0, -0.3f));
    const Vector2 v0 = varn->getTargetVelocity();
    ASSERT_GT(std::sqrt(v0.x * v0.x + v0.y * v0.y), 0.01f);
    // Input turned 30 degrees off the motion: the throw follows it whole.
    const float a = std::atan2(v0.y, v0.x) + 30 * degrees;
    const Vector2 input(std::cos(a) * 0.3f, std::sin(a) * 0.3f);
    varn->requestRelease();
    step(1, input);
    EXPECT_FALSE(varn->hasObject());
    const Vector2 v = varn->getTargetVelocity();
    const Vector3 thrown = crateActor()->getVelocity();
    const float speed = std::sqrt(v.x * v.x + v.y * v.y) * 60.0f;
    EXPECT_NEAR(std::sqrt(thrown.x * thrown.x + thrown.z * thrown.z), speed, speed * 0.05f);
    const float heading = std::atan2(thrown.z, thrown.x);
    EXPECT_NEAR(std::remainder(heading - a, 6.2831853f), 0.0f, 3 * degrees);
    EXPECT_FLOAT_EQ(varn->getSegmentActor(7)->getMass(), 10.0f);
    contacts.pairs.clear();
    step(19);
    EXPECT_FALSE(touchesTail(crateActor()));
}

// The tail swings on after a throw; the crate it held flies through it
// (their contacts stay off) and keeps the speed it left with.
TEST_F(VarnBulletTest, ThrownCrateKeepsItsSpeedWhileTheTailSwingsOn)
{
    step(40);
    ASSERT_TRUE(grab());
    const Vector2 input(0, -0.5f);
    step(40, input);
    EXPECT_EQ(throwAndFindSlowedStep(input, 1.0f), -1);
}

TEST_F(VarnBulletTest, DropAtRestLeavesWithoutSpeed)
{
    step(40);
    ASSERT_TRUE(grab());
    step(60);
    varn->requestRelease();
    step(1);
    EXPECT_FALSE(varn->hasObject());
    const Vector3 v = crateActor()->getVelocity();
    EXPECT_LT(std::sqrt(v.x * v.x + v.z * v.z), 0.1f);
}

TEST_F(VarnBulletTest, AimedThrowForceFollowsTheElevation)
{
    const struct
    {
        float elevation;
        int percent;
    } cases[] = {{0, 100}, {20 * degrees, 93}};
    for (const auto &c : cases)
    {
        step(40);
        ASSERT_TRUE(grab());
        varn->setAimTarget(Vector3(0, 0, 10));
        varn->setAimPoint(Vector3(0, 0, 3));
        varn->setAimElevation(c.elevation);
        varn->setAimMode(2);
        step(40);
        varn->setAimMode(0);
        EXPECT_EQ(varn->getThrowForcePercent(), c.percent);
        step(3);
        EXPECT_FALSE(varn->hasObject());
        const float speed = crateActor()->getVelocity().getLength();
        EXPECT_NEAR(speed, float(c.percent) * 0.6f * 66.0f / 100.0f, 1.5f);
        // Back for the next case.
        crate->setPosition(Vector3(0, 0, 3));
        crate->setVelocity(Vector3());
        varn->setToPosition(Vector3(0, 0.2f, 3));
        step(60);
    }
}

TEST_F(VarnBulletTest, TailBonesFollowTheBoxes)
{
    for (int i = 2; i <= 8; ++i)
        model->createBone(("tail" + std::to_string(i)).c_str(), nullptr, Vector3(), Quaternion());
    IVrell3D_Bone *tip = model->createBone("varn", nullptr, Vector3(), Quaternion());
    varn->setModel(nullptr);
    varn->setModel(model);
    step(20);
    varn->updateVisual();
    const Matrix pose = varn->getSegmentActor(7)->getGlobalPose();
    const Matrix bone = model->findBone("tail8")->getWorldTransform();
    EXPECT_LT((Vector3(bone.m[12], bone.m[13], bone.m[14]) - Vector3(pose.m[12], pose.m[13], pose.m[14]))
                  .getLength(),
              1e-3f);
    // The claw sits one box length beyond the tail end.
    const Matrix claw = tip->getWorldTransform();
    EXPECT_NEAR((Vector3(claw.m[12], claw.m[13], claw.m[14]) - Vector3(bone.m[12], bone.m[13], bone.m[14]))
                    .getLength(),
                0.5f, 1e-3f);
}

TEST_F(VarnBulletTest, CratesOfTheFirstGroupsAreNeverTaken)
{
    crate.reset();
    BoxPhysicsObject grouped(&physics, Vector3(0.3f, 0.3f, 0.3f), 5, 3, Vector3(0, 0, 3));
    PhysicsLib::setCollisionGroupFlag(0, 3, true);
    PhysicsLib::setCollisionGroupFlag(3, 0, true);
    step(40);
    EXPECT_FALSE(grab());
}

TEST_F(VarnBulletTest, RootedLampIsTakenAtItsGrabPoint)
{
    // A static box ahead stands for a lamp: model 7, instance 1.
    crate.reset();
    StaticPhysicsObject lamp(&physics, "lamp.v3d", &fixedModel, Vector3(0, 0, 3.6f), Quaternion(), 5);
    lamp.setOwnerId(encodeTerrainOwnerId(7, 1));
    step(2);
    const int lamps[4] = {7, -1, -1, -1};
    varn->setRootedTerrainModels(lamps);
    ASSERT_TRUE(grab());
    EXPECT_EQ(varn->getHeldActor(), physics.getImplementingObject(&lamp).get());
    EXPECT_TRUE(varn->isHoldingTerrainObject(7, 1));
    // Its grab point: 2 up from its origin, half a unit towards the unit.
    const Vector3 g(0, 2.0f, 3.1f);
    EXPECT_LT((varn->getSegmentActor(7)->getMassCentre() - g).getLength(), std::sqrt(0.1f) + 0.05f);
    // Pulled hard, the rooted lamp reports a blow every step.
    ContactLog blows;
    varn->setContactDamageListener(&blows);
    step(10, Vector2(0.5f, 0));
    ASSERT_GE(blows.pairs.size(), 5u);
    EXPECT_EQ(blows.pairs.back().first, physics.getImplementingObject(&lamp).get());
    EXPECT_EQ(blows.pairs.back().second, nullptr);
    varn->setContactDamageListener(nullptr);
    varn->requestRelease();
    step(2);
    EXPECT_FALSE(varn->hasObject());
}

TEST_F(VarnBulletTest, NothingButTheDynamicCrateIsTaken)
{
    // The crate goes: the static crate and the unit's own body are left.
    crate.reset();
    step(40);
    EXPECT_FALSE(grab());
    // Its body right under the tail end is never taken either.
    body->setPosition(Vector3(0, 0, 3));
    step(20);
    EXPECT_FALSE(grab());
}

// [SECTION] The demo's own data

std::string demoFile(const std::string &name)
{
    std::ifstream in(std::string(VARN_SOURCE_DIR) + "/demo/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The demo's Varn settings and collision groups (the rows of its
// "physics_init" script: a group, then 1 for each group it collides with),
// and its crate as its mission's objects give it: half size 0.6, mass 20,
// in the loose objects' group 7.
class VarnDemoDataTest : public VarnBulletTest
{
  protected:
    VarnDemoDataTest()
    {
        crateHalf = Vector3(0.6f, 0.6f, 0.6f);
        crateMass = 20;
        crateGroup = 7;
        crateAt = Vector3(0.5f, 0, 6.2f);
        reachAt = Vector3(1.5f, 0.6f, 2.5f);
    }
    void prepareData() override
    {
        const std::string settings = demoFile("Data/varn_settings.txt");
        ASSERT_FALSE(settings.empty());
        writeWholeFile("Data/varn_settings.txt", settings);
        std::istringstream script(demoFile("Data/Scripts/physics_init.krs"));
        int rows = 0;
        for (std::string line; std::getline(script, line);)
        {
            const std::string command = "physSetGroupColl \"";
            if (line.rfind(command, 0) != 0)
                continue;
            std::istringstream row(line.substr(command.size()));
            int group = -1;
            char comma = 0;
            row >> group >> comma;
            std::string entry;
            for (int other = 0; other < 16 && std::getline(row >> std::ws, entry, ','); ++other)
                PhysicsLib::setCollisionGroupFlag(group, other, entry[0] == '1');
            ++rows;
        }
        ASSERT_EQ(rows, 16);
    }
};

// The crate carried at the demo's carrying height and thrown as a player
// throws it keeps the speed it left with: the roof plane over the walker,
// which keeps fluids low, lets it by.
TEST_F(VarnDemoDataTest, TheCrateThrownUnderTheRoofKeepsItsSpeed)
{
    step(40);
    // The roof comes down over the settled tail, 1.8 above the walker's ground.
    physics.setRoofPlayerHeight(0);
    ASSERT_TRUE(grab());
    const Vector2 outwards(0, 0.5f);
    step(40, outwards);
    EXPECT_EQ(throwAndFindSlowedStep(outwards, 15.0f), -1);
    EXPECT_GT(crateActor()->getMassCentre().y, physics.getRoofHeight()) << "it did not rise past the roof";
}

} // namespace

// Scripts switch the tail off and on between two runs, while the scene
// simulates: the groups change at the tail's next run, never mid-step.
TEST_F(VarnBulletTest, SwitchingTheTailWhileTheSceneSimulatesWaitsForItsRun)
{
    ASSERT_GT(varn->getSegmentCount(), 2);
    ActorBase *middle = varn->getSegmentActor(1);
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->getActor()->getGroup(), 12);
    varn->setEnabled(false);
    EXPECT_FALSE(varn->isEnabled());
    step(1);
    EXPECT_EQ(middle->getActor()->getGroup(), 11);
    varn->setEnabled(true);
    step(1);
    EXPECT_EQ(middle->getActor()->getGroup(), 12);
    EXPECT_EQ(logs.count("refused while the scene simulates"), 0);
}

// The helper cursor's question: with the tail end on the dynamic crate a
// grab may take it; steered away over open ground, nothing.
TEST_F(VarnBulletTest, TheTailEndKnowsWhenAGrabWouldTakeSomething)
{
    step(40);
    EXPECT_TRUE(varn->isTailEndOnGrabbable());
    // Steered away from the crate, over open ground.
    step(80, Vector2(-0.8f, -0.8f));
    const Vector3 end = varn->getPosition(), box = crateActor()->getMassCentre();
    ASSERT_GT(std::hypot(end.x - box.x, end.z - box.z), 2.0f);
    EXPECT_FALSE(varn->isTailEndOnGrabbable());
}
