// Models of the engine stand-in: the ".v3d" and ".v3a" files, and the exact
// ray, sphere and box queries on models that are moved, turned, scaled and
// animated, against answers worked out by hand.
#include "../../core/MemoryFileSource.h"
#include "core/FileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "platform/engine/World.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Keeps each message with a letter for its level in front, so a test can check level and text in
// one comparison, as the failed load in ClonesShareMeshesButNotObjects does with its "W " line.
struct QuietLogger : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *text) override { lines.push_back(std::string("D ") + text); }
    void info(const char *text) override { lines.push_back(std::string("I ") + text); }
    void warning(const char *text) override { lines.push_back(std::string("W ") + text); }
    void error(const char *text) override { lines.push_back(std::string("E ") + text); }
};

// Builds the bytes of a one-box model in memory, so the tests need no model file on disk. The
// write is checked with EXPECT_TRUE because ASSERT_TRUE returns without a value and does not
// compile in a function that returns one.
std::vector<unsigned char> boxFile(const Vector3 &size)
{
    vrell::ModelFile model;
    model.materials.push_back(vrell::ModelFileMaterial());
    model.objects.push_back(vrell::makeBoxObject("Box", size, 0));
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(vrell::writeModelFile(model, bytes));
    return bytes;
}

// Gives each test a new engine over an in-memory file source. The engine is handed pointers to
// files and logger, and TearDown releases it while both members still exist. The tests release
// their own models before that.
class ModelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Two units along each edge and centred on the origin, so the faces lie at -1 and 1 in
        // model space. The distances expected in the ray and sphere tests rest on this.
        files.files["box.v3d"] = boxFile(Vector3(2, 2, 2));
        EXPECT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]));
        // The swing lasts 1000 ms and reaches its 90 degrees at a quarter of that, at 250 ms. The
        // times and heights expected below are worked out from these two numbers.
        EXPECT_TRUE(
            vrell::writeAnimationFile(vrell::makeArmSwingAnimation(1000, 90), files.files["swing.v3a"]));
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    }
    void TearDown() override { engine->release(); }
    // The caller owns the returned model and has to release it before the test ends. A failed load
    // is reported, but the model is still returned.
    IVrell3D_Model *load(const char *name)
    {
        IVrell3D_Model *model = engine->createModel();
        EXPECT_TRUE(model->loadFile(name));
        return model;
    }
    MemoryFiles files;
    QuietLogger logger;
    IVrell3D *engine = nullptr;
};

// Takes degrees and converts them, since makeFromAxisRotation works in radians: 45 becomes about
// 0.785.
Quaternion aboutY(float degrees)
{
    Quaternion q;
    q.makeFromAxisRotation(Vector3(0, 1, 0), degrees * 3.14159265f / 180.0f);
    return q;
}
} // namespace

TEST(ModelFileTest, FigureAndAnimationRoundTrip)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), bytes));
    vrell::ModelFile back;
    std::string error;
    ASSERT_TRUE(vrell::readModelFile(bytes, back, error)) << error;
    ASSERT_EQ(back.bones.size(), 3u);
    EXPECT_EQ(back.bones[2].name, "Bone_ArmRight");
    EXPECT_EQ(back.bones[2].parent, 0);
    ASSERT_EQ(back.objects.size(), 3u);
    // A box has 6 faces with 4 vertices of their own, which makes 24, and 2 triangles of 3 indices
    // for each face, which makes 36.
    EXPECT_EQ(back.objects[0].vertices.size(), 24u);
    EXPECT_EQ(back.objects[0].indices.size(), 36u);
    EXPECT_EQ(back.helpers[0].name, "HELPER_BONE_WeaponBarrel");
    // Elements 12 to 14 of the matrix hold the translation, so m[13] is the helper's height
    // relative to its bone: one unit below it.
    EXPECT_FLOAT_EQ(back.helpers[0].transform.m[13], -1.0f);

    ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(800, 30), bytes));
    vrell::AnimationFile animation;
    ASSERT_TRUE(vrell::readAnimationFile(bytes, animation, error)) << error;
    EXPECT_EQ(animation.length, 800);
    ASSERT_EQ(animation.tracks.size(), 2u);
    // The second key lies at a quarter of the length, 800 / 4 = 200 ms, which is where the swing
    // is at its widest.
    EXPECT_EQ(animation.tracks[0].keys[1].time, 200);
}

TEST(ModelFileTest, EveryCutAndLyingCountIsRejected)
{
    std::vector<unsigned char> whole;
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), whole));
    vrell::ModelFile model;
    std::string error;
    // Runs over each proper prefix, from the empty file to one byte short, and stops before the
    // full length because the whole file is valid.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(vrell::readModelFile(cut, model, error)) << "cut at " << length;
    }
    // The same model was passed to all the failed reads, so this shows that a refused file leaves
    // no half-read objects behind in the output.
    EXPECT_TRUE(model.objects.empty());
    // The object count claims four billion records.
    std::vector<unsigned char> lying = whole;
    lying[16] = lying[17] = lying[18] = lying[19] = 0xff;
    EXPECT_FALSE(vrell::readModelFile(lying, model, error));
    // An index past the vertices of the body.
    vrell::ModelFile bad = vrell::makeRiggedFigure();
    // The body has 24 vertices, so 23 is the highest index it can use. The writer has to refuse
    // this itself, before such a file exists; the buffer passed to it is only reused as an output.
    bad.objects[0].indices[5] = 999;
    EXPECT_FALSE(vrell::writeModelFile(bad, lying));

    std::vector<unsigned char> animation;
    ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(800, 30), animation));
    vrell::AnimationFile out;
    for (size_t length = 0; length < animation.size(); ++length)
    {
        std::vector<unsigned char> cut(animation.begin(), animation.begin() + length);
        EXPECT_FALSE(vrell::readAnimationFile(cut, out, error)) << "cut at " << length;
    }
}

TEST_F(ModelTest, RaySphereAndBoxFollowMoveTurnAndScale)
{
    IVrell3D_Model *box = load("box.v3d");
    box->setPosition(Vector3(10, 0, 0));
    Vrell3D_RayHit hit;
    ASSERT_TRUE(box->rayTest(Vector3(0, 0, 0), Vector3(1, 0, 0), 100, hit));
    // The centre is at x = 10 and the near face one unit closer, so the ray from the origin
    // travels 9. The normal points back towards the ray's start.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_STREQ(hit.object->getName(), "Box");
    EXPECT_EQ(hit.bone, nullptr);
    // The face is 9 away, so a range of 8.5 ends half a unit short of it. The ray in the next
    // check runs at height 1.5, over the top face at 1.
    EXPECT_FALSE(box->rayTest(Vector3(0, 0, 0), Vector3(1, 0, 0), 8.5f, hit)) << "out of range";
    EXPECT_FALSE(box->rayTest(Vector3(0, 1.5f, 0), Vector3(1, 0, 0), 100, hit)) << "passes above";

    // Turned 45 degrees about y and scaled 2: the corner edge faces the ray,
    // 2 * sqrt(2) from the centre.
    box->setRotation(aboutY(45));
    // Scaling by 2 makes the half edge 2, and the 45 degree turn brings a vertical edge to the
    // front at sqrt(2² + 2²), about 2.83 from the centre. The ray therefore travels about 7.17.
    box->setScale(Vector3(2, 2, 2));
    ASSERT_TRUE(box->rayTest(Vector3(0, 0, 0), Vector3(1, 0, 0), 100, hit));
    EXPECT_NEAR(hit.distance, 10.0f - 2.0f * std::sqrt(2.0f), 1e-3f);
    Vector3 minimum, maximum;
    // The bounds are along the world axes, so the turn widens them in x and z to about 2.83 from
    // the centre, while the height stays at 2 because the turn is about y.
    ASSERT_TRUE(box->getBoundingBox(minimum, maximum));
    EXPECT_NEAR(minimum.x, 10.0f - 2.0f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(maximum.y, 2.0f, 1e-4f);
    EXPECT_NEAR(maximum.z, 2.0f * std::sqrt(2.0f), 1e-3f);

    // Unturned again: the sphere at (10, 0, 5) is 3 from the face z = 2.
    box->setRotation(Quaternion());
    // The scale of 2 is still set, which puts the face at z = 2. A radius of 4 reaches across the
    // gap of 3, and the radius of 2.9 further down does not.
    ASSERT_TRUE(box->sphereTest(Vector3(10, 0, 5), 4, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.position.z, 2.0f, 1e-4f);
    EXPECT_FALSE(box->sphereTest(Vector3(10, 0, 5), 2.9f, hit));

    // Hidden and collision-free objects and models are passed through.
    box->setNoCollision(true);
    EXPECT_FALSE(box->rayTest(Vector3(0, 0, 0), Vector3(1, 0, 0), 100, hit));
    // The model's flag is cleared before the object's flag is tried. With both set, the next miss
    // would not show which of them caused it.
    box->setNoCollision(false);
    box->getObject(0)->setNoRender(true);
    EXPECT_FALSE(box->rayTest(Vector3(0, 0, 0), Vector3(1, 0, 0), 100, hit));
    // The box has a single object. With that hidden nothing is left to measure, and the call
    // reports this by returning false.
    EXPECT_FALSE(box->getBoundingBox(minimum, maximum));
    box->release();
}

TEST_F(ModelTest, AnimatedArmMovesItsHelperAndIsHitWithItsBone)
{
    IVrell3D_Model *figure = load("figure.v3d");
    IVrell3D_Helper *barrel = figure->findHelper("HELPER_BONE_WeaponBarrel");
    ASSERT_NE(barrel, nullptr);
    // At rest: root (0, 1, 0) + shoulder (0.5, 0.4, 0) + helper (0.1, -1, 0).
    Vector3 rest = barrel->getWorldPosition();
    // The parts add up to x = 0.5 + 0.1 = 0.6 and y = 1 + 0.4 - 1 = 0.4. This is the resting
    // height that later tests expect again once an animation or a manual turn has ended.
    EXPECT_NEAR(rest.x, 0.6f, 1e-5f);
    EXPECT_NEAR(rest.y, 0.4f, 1e-5f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-5f);

    IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(engine->loadBoneAnimation("swing.v3a"), swing) << "loaded once";
    figure->playAnimation(nullptr, swing, true);
    figure->advanceAnimation(250);
    // A quarter in, the arm is turned 90 degrees about x: the hand is level
    // with the shoulder, one unit in front or behind.
    Vector3 raised = barrel->getWorldPosition();
    EXPECT_NEAR(raised.x, 0.6f, 1e-4f);
    EXPECT_NEAR(raised.y, 1.4f, 1e-4f);
    // Only the size of z is checked, so the test does not depend on which way a positive turn
    // about x goes. The ray below takes its side from the sign found here.
    EXPECT_NEAR(std::fabs(raised.z), 1.0f, 1e-4f);
    EXPECT_EQ(figure->getAnimationTime(swing), 250);

    // A ray straight down through the hand finds the right arm and its bone.
    float side = raised.z > 0 ? 1.0f : -1.0f;
    Vrell3D_RayHit hit;
    // The ray comes down at 0.9 of the arm's reach, just inside the hand, which is one unit out.
    // Without the animated pose it would miss, since the resting arm hangs straight down.
    ASSERT_TRUE(figure->rayTest(Vector3(0.6f, 5, side * 0.9f), Vector3(0, -1, 0), 100, hit));
    EXPECT_STREQ(hit.object->getName(), "ArmRight");
    ASSERT_NE(hit.bone, nullptr);
    EXPECT_STREQ(hit.bone->getName(), "Bone_ArmRight");
    EXPECT_NEAR(hit.distance, 5 - 1.5f, 1e-3f) << "top face of the arm, 0.1 above the bone";

    // Moving the model carries the posed helper along; speed factor 2 moves
    // twice as far; looping wraps.
    figure->setPosition(Vector3(0, 0, 10));
    EXPECT_NEAR(barrel->getWorldPosition().z, 10 + raised.z, 1e-4f);
    figure->setAnimationSpeedFactor(swing, 2.0f);
    // 500 ms at double speed add 1000 to the 250 already played. The total of 1250 is one full
    // length past the start, so looping brings it back to 250.
    figure->advanceAnimation(500);
    EXPECT_EQ(figure->getAnimationTime(swing), 250);
    figure->release();
}

TEST_F(ModelTest, SpeedFactorsOffTheClockAreRefusedOrStartOver)
{
    IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
    const float inf = std::numeric_limits<float>::infinity();
    // The time and the height are checked together, because a play could report the right time and
    // still leave the bones in a wrong pose. A height of 1.4 is the arm raised by 90 degrees, 0.4
    // the arm at rest.
    struct Case
    {
        float factor;
        int time;    // play time after 250 ms
        float handY; // the helper's height then
    } cases[] = {
        {inf, 250, 1.4f}, // refused: the play keeps speed 1
        {-inf, 250, 1.4f},
        {std::numeric_limits<float>::quiet_NaN(), 250, 1.4f},
        // Finite, but the clock overflows: the play starts over at its first key.
        {std::numeric_limits<float>::max(), 0, 0.4f},
    };
    for (const Case &c : cases)
    {
        // A new figure for each case, so that a factor kept or a play restarted by one case cannot
        // reach the next. The animation itself is shared by all of them.
        IVrell3D_Model *figure = load("figure.v3d");
        IVrell3D_Helper *barrel = figure->findHelper("HELPER_BONE_WeaponBarrel");
        figure->playAnimation(nullptr, swing, true);
        // The factor is set on a play that is already running at speed 1. That is why a refused
        // value still ends at 250 ms after the advance.
        figure->setAnimationSpeedFactor(swing, c.factor);
        figure->advanceAnimation(250);
        EXPECT_EQ(figure->getAnimationTime(swing), c.time) << c.factor;
        EXPECT_NEAR(barrel->getWorldPosition().y, c.handY, 1e-4f) << c.factor;
        figure->release();
    }
}

TEST_F(ModelTest, BlendsFadeBetweenAnimationsAndManualBones)
{
    IVrell3D_Model *figure = load("figure.v3d");
    IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
    IVrell3D_Helper *barrel = figure->findHelper("HELPER_BONE_WeaponBarrel");
    // A layer blended in over 200 ms: at 100 ms it is half in, on a pose
    // that has moved on 100 ms (a 9 degree swing at half weight).
    figure->blendInAnimation(nullptr, swing, 200, false, 1.0f);
    figure->advanceAnimation(100);
    Vector3 half = barrel->getWorldPosition();
    // After 100 of the 250 ms to its peak the swing stands at 90 * 100 / 250 = 36 degrees, and
    // half weight leaves 18. The hand hangs one unit below the shoulder at 1.4, so its height is
    // 1.4 - cos(18°), about 0.45.
    float angle = 0.5f * 36.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(half.y, 1.4f - std::cos(angle), 1e-3f);
    figure->blendOutAnimation(swing, 50);
    // 60 ms is more than the 50 ms fade, so the layer is finished by then. The time of an
    // animation that no longer plays is -1, and the arm is back at rest.
    figure->advanceAnimation(60);
    EXPECT_EQ(figure->getAnimationTime(swing), -1) << "faded out and gone";
    EXPECT_NEAR(barrel->getWorldPosition().y, 0.4f, 1e-4f);

    // A manual turn of 90 degrees about x, eased over 0 ms, then released.
    Quaternion turn;
    turn.makeFromAxisRotation(Vector3(1, 0, 0), 3.14159265f / 2);
    IVrell3D_Bone *arm = figure->findBone("Bone_ArmRight");
    // With 0 ms the turn applies at once: the height is read on the next line with no
    // advanceAnimation between them.
    figure->rotateBone(arm, turn, 0);
    EXPECT_NEAR(barrel->getWorldPosition().y, 1.4f, 1e-4f);
    figure->releaseBone(arm, 100);
    // The release eases over 100 ms and moves only with the animation clock, so the advance has to
    // cover the whole of it before the arm is at rest again.
    figure->advanceAnimation(100);
    EXPECT_NEAR(barrel->getWorldPosition().y, 0.4f, 1e-4f);
    figure->release();
}

TEST_F(ModelTest, ClonesShareMeshesButNotObjects)
{
    IVrell3D_Model *figure = load("figure.v3d");
    IVrell3D_Model *copy = figure->clone();
    ASSERT_EQ(copy->getObjectCount(), 3);
    // The comparison is by pointer: clone and original use the very same mesh. Deleting an object
    // from the clone afterwards changes only the clone's list.
    EXPECT_EQ(copy->getObject(0)->getMesh(), figure->getObject(0)->getMesh());
    copy->deleteObject(copy->findObject("ArmLeft"));
    EXPECT_EQ(copy->getObjectCount(), 2);
    EXPECT_EQ(figure->getObjectCount(), 3);
    // This has to come before the material is changed. The material is reached through the mesh,
    // and while the mesh is shared the new transparency would show on the original figure too.
    copy->getObject(0)->separateMesh();
    copy->getObject(0)->getMesh()->getMaterial()->setTransparency(0.5f);
    EXPECT_FLOAT_EQ(figure->getObject(0)->getMesh()->getMaterial()->getTransparency(), 0.0f);
    // The separated mesh still knows the values it was loaded with, so the reset gives back a
    // transparency of 0 and not the 0.5 set above.
    copy->getObject(0)->getMesh()->getMaterial()->resetToLoaded();
    EXPECT_FLOAT_EQ(copy->getObject(0)->getMesh()->getMaterial()->getTransparency(), 0.0f);
    // A bone deleted hands its objects to its parent.
    copy->deleteBone(copy->findBone("Bone_ArmRight"));
    // In the figure the right arm's bone has bone 0 as its parent, so the arm object moves up to
    // that one and is not left without a bone.
    EXPECT_STREQ(copy->findObject("ArmRight")->getParentBone()->getName(), "Bone_Root");
    copy->release();
    figure->release();

    IVrell3D_Model *missing = engine->createModel();
    EXPECT_FALSE(missing->loadFile("nothing.v3d"));
    EXPECT_EQ(logger.lines.back(), "W Vrell3D::loadModel - cannot read the file: nothing.v3d");
    // A model whose load failed can still be used. loadBones takes only the skeleton from the
    // file, which gives three bones and no objects.
    EXPECT_TRUE(missing->loadBones("figure.v3d"));
    EXPECT_EQ(missing->getBoneCount(), 3);
    EXPECT_EQ(missing->getObjectCount(), 0);
    missing->release();
}

// The scene's indexed ray test answers as a walk over every model in scene
// order (the later of equally near models wins), through animation, moves,
// models that join, leave, lose their meshes or stand on one another.
TEST_F(ModelTest, SceneRayTestMatchesAWalkOverEveryModel)
{
    IVrell3D_Scene *scene = engine->getScene();
    // Serves only as the source for the clones and is not added to the scene, so it is released on
    // its own at the end and stays out of the walk.
    IVrell3D_Model *figure = load("figure.v3d");
    IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
    std::vector<IVrell3D_Model *> models;
    // Lays out 20 models to a row, 2.5 apart, in 15 rows: model 47, for example, stands at x =
    // 17.5 and z = 5. Every third one is a box, the others are figures.
    for (int i = 0; i < 300; ++i)
    {
        IVrell3D_Model *model = i % 3 == 2 ? load("box.v3d") : figure->clone();
        model->setPosition(Vector3(static_cast<float>(i % 20) * 2.5f, 0, static_cast<float>(i / 20) * 2.5f));
        if (i % 3 != 2)
        {
            model->playAnimation(nullptr, swing, true);
            // Spreads the figures over the swing so that their poses and bounds differ: number 10
            // starts at 530 ms, number 19 at 1007 % 1000 = 7 ms.
            model->advanceAnimation(i * 53 % 1000);
        }
        scene->addModel(model);
        models.push_back(model);
    }
    // Two boxes in one place: equally near.
    IVrell3D_Model *twin = load("box.v3d");
    twin->setPosition(models[2]->getPosition());
    scene->addModel(twin);
    // The vector has to keep the same order as the scene, since the order decides between equally
    // near models. Whatever joins or leaves the scene is therefore changed in both.
    models.push_back(twin);

    unsigned seed = 7;
    // A small generator with a fixed seed, so that a failing ray can be found again in the next
    // run. The unsigned multiplication wraps by definition, and 16 bits of the state divided by
    // 65535 give a value from 0 to 1, both ends included.
    auto next = [&]
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    // Sends 200 rays through both ways of asking and expects the same answer. The seed runs on
    // between the calls, so each stage gets new rays.
    auto compare = [&](const char *stage)
    {
        for (int ray = 0; ray < 200; ++ray)
        {
            // Origins lie in and around the grid: x from -5 to 55, y from -2 to 8, z from -5 to
            // 40. The directions lean downwards and are not normalised. The compiler may evaluate
            // the three next() calls in any order, which does no harm because both tests get the
            // same ray.
            Vector3 origin(next() * 60 - 5, next() * 10 - 2, next() * 45 - 5);
            Vector3 direction(next() * 2 - 1, next() * 2 - 1.5f, next() * 2 - 1);
            if (ray == 0)
                origin = models[2]->getPosition() + Vector3(0, 10, 0), direction = Vector3(0, -1, 0);
            // One ray in seven gets a short range, so that both ways also have to agree on models
            // that are in line but too far away.
            float range = ray % 7 == 0 ? 3.0f : 100.0f;
            bool expected = false;
            Vrell3D_RayHit walked, indexed;
            float left = range;
            // The walk is the reference answer. Each hit shortens the range left to its own
            // distance, so a later model takes over only if it is no farther away.
            for (IVrell3D_Model *model : models)
            {
                Vrell3D_RayHit candidate;
                if (model->rayTest(origin, direction, left, candidate))
                    left = candidate.distance, walked = candidate, expected = true;
            }
            // ASSERT_EQ returns from this lambda only: the remaining rays of the stage are
            // dropped, and the test goes on with the next stage.
            ASSERT_EQ(scene->rayTest(origin, direction, range, indexed), expected) << stage << " ray " << ray;
            if (expected)
            {
                EXPECT_EQ(indexed.model, walked.model) << stage << " ray " << ray;
                EXPECT_EQ(indexed.object, walked.object) << stage << " ray " << ray;
                // Exact equality on purpose, with no tolerance. The index may decide which models
                // to ask, but the distance has to be the one the model's own test gives.
                EXPECT_EQ(indexed.distance, walked.distance) << stage << " ray " << ray;
            }
        }
    };
    compare("first");
    for (IVrell3D_Model *model : models)
        model->advanceAnimation(170);
    compare("animated");
    // One figure is lifted off the ground and one box grows to 6 units, well over the 2.5 between
    // neighbours. An index that kept the old bounds would miss both.
    models[40]->setPosition(Vector3(30, 4, 20));
    models[41]->setScale(Vector3(3, 3, 3));
    compare("moved");
    scene->removeModel(models[10]);
    models[10]->release();
    // Erasing keeps the order of the rest but moves those after number 10 down by one. Numbers
    // below 10, such as 2 and 5 used elsewhere, still mean the same models.
    models.erase(models.begin() + 10);
    IVrell3D_Model *late = load("box.v3d");
    late->setPosition(Vector3(12, 1, 12));
    scene->addModel(late);
    models.push_back(late);
    compare("joined and left");
    // Number 5 is a box with a single object, so without its mesh nothing of it can be hit,
    // although the model stays in the scene.
    models[5]->getObject(0)->setMesh(nullptr);
    compare("mesh taken");
    // Each step moves a different model, numbers 0 to 39, and no ray is cast in between. The index
    // has to take in all 40 moves before the next answer.
    for (int frame = 0; frame < 40; ++frame)
        models[frame]->setPosition(models[frame]->getPosition() + Vector3(0.5f, 0, 0.25f));
    compare("walked");

    for (IVrell3D_Model *model : models)
        model->release();
    // The models were released without removeModel, so the count shows that a released model takes
    // itself out of its scene. The ray below then has to cope with an empty index.
    EXPECT_EQ(scene->getModelCount(), 0);
    Vrell3D_RayHit none;
    EXPECT_FALSE(scene->rayTest(Vector3(0, 10, 0), Vector3(0, -1, 0), 100, none));
    figure->release();
}

// An animated figure drawn offscreen: pixels change only inside its
// projected box, and both renderers record the same model draw.
class ModelRenderTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ModelRenderTest, AnimatedFigureDrawsInsideItsProjectedBox)
{
    setenv("VARN_RENDERER", GetParam(), 1);
    MemoryFiles files;
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]));
    ASSERT_TRUE(vrell::writeAnimationFile(vrell::makeArmSwingAnimation(1000, 90), files.files["swing.v3a"]));
    QuietLogger logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    ASSERT_TRUE(engine->createWindowedRenderer(80, 60, false)) << engine->getErrorString();
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0.5f});
    scene->getCamera()->setPosition(0, 1, -6);
    scene->getCamera()->setTarget(0, 1, 0);
    IVrell3D_Model *figure = engine->createModel();
    ASSERT_TRUE(figure->loadFile("figure.v3d"));
    figure->playAnimation(nullptr, engine->loadBoneAnimation("swing.v3a"), true);
    figure->advanceAnimation(200);
    scene->addModel(figure);
    scene->render(false);
    ASSERT_EQ(scene->getLastFrameModelDraws().size(), 1u);
    const Vrell3D_ModelDraw &draw = scene->getLastFrameModelDraws()[0];
    EXPECT_EQ(draw.model, figure);
    EXPECT_EQ(draw.objectsDrawn, 3);
    // Three boxes of 12 triangles each.
    EXPECT_EQ(draw.triangles, 36);

    // The box's eight corners through the camera give its screen rectangle.
    vrell::CameraData camera;
    camera.position[0] = 0, camera.position[1] = 1, camera.position[2] = -6;
    camera.target[0] = 0, camera.target[1] = 1, camera.target[2] = 0;
    // The camera values repeat those given to the scene's camera, and the aspect is that of the 80
    // by 60 window. Changing one without the other would shift the expected rectangle away from
    // the picture.
    Matrix viewProjection = vrell::cameraViewProjection(camera, 80.0f / 60.0f);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three low bits of the corner number choose minimum or maximum for x, y and z: corner
        // 5 is binary 101 and takes the maximum x, minimum y and maximum z.
        Vector3 p(corner & 1 ? draw.boundsMax.x : draw.boundsMin.x,
                  corner & 2 ? draw.boundsMax.y : draw.boundsMin.y,
                  corner & 4 ? draw.boundsMax.z : draw.boundsMin.z);
        const float *m = viewProjection.m;
        float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
        float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
        float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        // The division by w gives -1 to 1 across the screen, which is scaled to pixels: x / w = 0
        // becomes column 40. The y axis is turned over because image rows count downwards.
        float sx = (x / w + 1) / 2 * 80, sy = (1 - y / w) / 2 * 60;
        left = std::min(left, sx), right = std::max(right, sx);
        top = std::min(top, sy), bottom = std::max(bottom, sy);
    }
    vrell::Image frame;
    // The frame is read back through a screenshot-free path: the renderer's
    // own copy via saveScreenshot would need a file, so count pixels here.
    std::string path = ::testing::TempDir() + "varn_model_" + GetParam() + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(engine->saveScreenshot(path.c_str()));
    std::vector<unsigned char> png;
    DiskFileSource disk;
    ASSERT_TRUE(disk.readFile(path, png));
    std::remove(path.c_str());
    ASSERT_TRUE(vrell::decodeImage(png, frame));
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned char *p = &frame.rgba[(y * frame.width + x) * 4];
            // The ambient colour's blue of 0.5 falls on 127.5 in a byte, so rounding either way is
            // accepted.
            bool background = p[0] == 0 && p[1] == 0 && (p[2] == 127 || p[2] == 128);
            // A pixel covers the span from x to x + 1 and counts as inside when it touches the
            // rectangle. With left = 30.4, pixel 30 is still inside because it ends at 31.
            bool within = x + 1 >= left && x <= right && y + 1 >= top && y <= bottom;
            if (!background)
                ++(within ? inside : outside);
        }
    EXPECT_EQ(outside, 0) << "box " << left << "," << top << " to " << right << "," << bottom;
    if (std::string(GetParam()) == "gl")
        EXPECT_GT(inside, 100);
    else
        EXPECT_EQ(inside, 0) << "the null renderer draws the background only";
    figure->release();
    EXPECT_EQ(scene->getModelCount(), 0) << "a released model leaves the scene";
    engine->release();
    unsetenv("VARN_RENDERER");
}

// Fog from one unit on: what the OpenGL renderer draws of the figure is the
// fog's colour; both renderers record the fog of the frame.
TEST_P(ModelRenderTest, LinearFogColoursDistantModels)
{
    setenv("VARN_RENDERER", GetParam(), 1);
    MemoryFiles files;
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]));
    QuietLogger logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    ASSERT_TRUE(engine->createWindowedRenderer(80, 60, false)) << engine->getErrorString();
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0.5f});
    scene->getCamera()->setPosition(0, 1, -6);
    scene->getCamera()->setTarget(0, 1, 0);
    IVrell3D_Model *figure = engine->createModel();
    ASSERT_TRUE(figure->loadFile("figure.v3d"));
    scene->addModel(figure);
    // The fog is complete at a distance of 1 and the camera stands 6 from the figure's centre, so
    // the whole figure lies beyond it and should come out in plain red.
    scene->setFog(true, {1, 0, 0}, 0, 1);
    bool enabled = false;
    Vrell3D_Color color;
    float start = -1, end = -1;
    // Asked before the first render: the record belongs to the last drawn frame, so fog that is
    // merely set does not show in it yet.
    scene->getLastFrameFog(enabled, color, start, end);
    EXPECT_FALSE(enabled) << "not drawn yet";
    scene->render(false);
    scene->getLastFrameFog(enabled, color, start, end);
    EXPECT_TRUE(enabled);
    EXPECT_FLOAT_EQ(color.r, 1);
    EXPECT_FLOAT_EQ(end, 1);
    std::string path = ::testing::TempDir() + "varn_fog_" + GetParam() + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(engine->saveScreenshot(path.c_str()));
    std::vector<unsigned char> png;
    DiskFileSource disk;
    ASSERT_TRUE(disk.readFile(path, png));
    std::remove(path.c_str());
    vrell::Image frame;
    ASSERT_TRUE(vrell::decodeImage(png, frame));
    int fogged = 0, other = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
    {
        const unsigned char *p = &frame.rgba[i];
        const bool background = p[0] == 0 && p[1] == 0 && (p[2] == 127 || p[2] == 128);
        if (background)
            continue;
        ++(p[0] == 255 && p[1] == 0 && p[2] == 0 ? fogged : other);
    }
    // Holds for both renderers. The null renderer leaves only background, so both of its counts
    // stay at zero.
    EXPECT_EQ(other, 0);
    if (std::string(GetParam()) == "gl") {
        EXPECT_GT(fogged, 100);
    }
    figure->release();
    engine->release();
    unsetenv("VARN_RENDERER");
}

// The level's colour effect (the first terrain's) and the scene's effect
// strength reach the frame: both renderers record them, and OpenGL's models
// come out brighter with a brightness offset and grey-green at full strength.
TEST_P(ModelRenderTest, LevelColourEffectAndSceneEffectTintTheModels)
{
    setenv("VARN_RENDERER", GetParam(), 1);
    MemoryFiles files;
    ASSERT_TRUE(vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]));
    QuietLogger logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    ASSERT_TRUE(engine->createWindowedRenderer(80, 60, false)) << engine->getErrorString();
    IVrell3D_Scene *scene = engine->getScene();
    scene->setAmbientColor({0, 0, 0.5f});
    scene->getCamera()->setPosition(0, 1, -6);
    scene->getCamera()->setTarget(0, 1, 0);
    IVrell3D_Model *figure = engine->createModel();
    ASSERT_TRUE(figure->loadFile("figure.v3d"));
    scene->addModel(figure);
    IVrell3D_Terrain *level = engine->createTerrain(0);
    scene->addTerrain(level);
    // The mean red, green and blue of the figure's pixels.
    auto figureColour = [&](const char *name)
    {
        std::string path = ::testing::TempDir() + "varn_effect_" + name + GetParam() + std::to_string(getpid()) + ".png";
        EXPECT_TRUE(engine->saveScreenshot(path.c_str()));
        std::vector<unsigned char> png;
        DiskFileSource disk;
        EXPECT_TRUE(disk.readFile(path, png));
        std::remove(path.c_str());
        vrell::Image frame;
        EXPECT_TRUE(vrell::decodeImage(png, frame));
        std::array<double, 3> sum{0, 0, 0};
        int count = 0;
        for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        {
            const unsigned char *p = &frame.rgba[i];
            // The background is recognised by its exact colour without any effect. If an effect
            // changed it as well, the whole picture would be counted into the mean.
            if (p[0] == 0 && p[1] == 0 && (p[2] == 127 || p[2] == 128))
                continue;
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += p[c];
            ++count;
        }
        // With the null renderer no pixel is counted. Dividing by at least 1 then gives a mean of
        // 0 and not an undefined 0 / 0.
        for (double &c : sum)
            c /= std::max(count, 1);
        return sum;
    };
    scene->render(false);
    const std::array<double, 3> plain = figureColour("plain");
    level->setColorEffect(0, 0.3f, Vrell3D_Color{0, 0, 0});
    scene->render(false);
    // The starting values differ from the expected ones, so a getter that writes nothing would
    // fail the checks.
    float contrast = -1, brightness = -1, strength = -1;
    Vrell3D_Color offsets{1, 1, 1};
    scene->getLastFrameColorEffect(contrast, brightness, offsets, strength);
    EXPECT_FLOAT_EQ(brightness, 0.3f);
    EXPECT_FLOAT_EQ(offsets.g, 0);
    EXPECT_FLOAT_EQ(strength, 0);
    const std::array<double, 3> brighter = figureColour("bright");
    // The brightness goes back to 0 first, so that the next picture shows the scene's effect
    // strength alone.
    level->setColorEffect(0, 0, Vrell3D_Color{0, 0, 0});
    scene->setEffectStrength(1);
    scene->render(false);
    scene->getLastFrameColorEffect(contrast, brightness, offsets, strength);
    EXPECT_FLOAT_EQ(strength, 1);
    const std::array<double, 3> washed = figureColour("washed");
    if (std::string(GetParam()) == "gl")
    {
        // An offset of 0.3 is about 76 of 255 for each channel, or 229 for the three together. The
        // margin of 60 leaves room for channels that reach their limit.
        EXPECT_GT(brighter[0] + brighter[1] + brighter[2], plain[0] + plain[1] + plain[2] + 60);
        EXPECT_GT(washed[1], washed[0]);
        EXPECT_GT(washed[1], washed[2]);
    }
    scene->removeModel(figure);
    figure->release();
    scene->removeTerrain(level);
    level->release();
    engine->release();
    unsetenv("VARN_RENDERER");
}

// Runs each TEST_P once for each name. The parameter is a C string, which is why the tests wrap it
// in std::string before comparing: == on the pointers would compare addresses.
INSTANTIATE_TEST_SUITE_P(Renderers, ModelRenderTest, ::testing::Values("gl", "null"));

// Scenes of their own hold their models apart from the engine's scene; a
// paused scene draws its models with their animations standing still.
TEST_F(ModelTest, ScenesOfTheirOwnAndPausedAnimations)
{
    IVrell3D_Model *figure = load("figure.v3d");
    IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
    figure->playAnimation(nullptr, swing, true);
    IVrell3D_Scene *face = engine->createScene();
    ASSERT_NE(face, engine->getScene());
    face->addModel(figure);
    EXPECT_EQ(face->getModelCount(), 1);
    EXPECT_EQ(engine->getScene()->getModelCount(), 0);
    EXPECT_EQ(figure->getFaceSlot(), -1);
    figure->setFaceSlot(1);
    EXPECT_EQ(figure->getFaceSlot(), 1);

    win::setManualTime(1000);
    // The first frame only gives the scene its starting time. The animation moves from the second
    // frame on, by the 100 ms between them.
    face->render(false);
    win::setManualTime(1100);
    face->render(false);
    EXPECT_EQ(figure->getAnimationTime(swing), 100);
    face->setPaused(true);
    win::setManualTime(1300);
    // 200 ms pass while paused. The frame at 1350 then adds only the 50 ms since this one, 100 +
    // 50 = 150, so a paused frame still moves the scene's last time forward.
    face->render(false);
    EXPECT_EQ(figure->getAnimationTime(swing), 100);
    face->setPaused(false);
    win::setManualTime(1350);
    face->render(false);
    EXPECT_EQ(figure->getAnimationTime(swing), 150);
    // The engine's time factor slows every scene's clock; the part of a
    // millisecond a frame leaves over goes to the next.
    engine->setTimeFactor(0.3f);
    // Each frame is 5 * 0.3 = 1.5 ms long, and ten of them make 15, so 150 becomes 165. Dropping
    // the half millisecond each time would end at 160.
    for (int frame = 1; frame <= 10; ++frame)
    {
        win::setManualTime(1350 + frame * 5);
        face->render(false);
    }
    EXPECT_EQ(figure->getAnimationTime(swing), 165);
    // A negative factor would run the clocks backwards, so it is held at 0.
    engine->setTimeFactor(-2.0f);
    EXPECT_EQ(engine->getTimeFactor(), 0.0f);
    engine->setTimeFactor(1.0f);
    // The manual time is set through free functions and not on this engine, so it has to be
    // cleared here or it would stay in force for tests that run later in the same process.
    win::clearManualTime();
    // The figure is taken out before its scene is released, because it belongs to the test and is
    // released separately afterwards.
    face->removeModel(figure);
    engine->releaseScene(face);
    figure->release();

    IVrell3D_Terrain *terrain = engine->createTerrain(0);
    // addLight returns the new light's index, counted from 0 in the order of adding.
    EXPECT_EQ(terrain->addLight(Vector3(1, 2, 3), 20.0f, Vrell3D_Color{0.1f, 0.1f, 0.1f}), 0);
    EXPECT_EQ(terrain->addLight(Vector3(4, 5, 6), 20.0f, Vrell3D_Color{0.1f, 0.1f, 0.1f}), 1);
    EXPECT_EQ(terrain->getLightCount(), 2);
    terrain->release();
}
