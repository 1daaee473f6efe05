// World folds: numbering, the refusals, and the fold transforms.
#include "game/GameWorldFold.h"
#include "game/Shell.h"
#include "platform/engine/IVrell3D.h"

#include "../core/LogCapture.h"
#include "../core/MemoryFileSource.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using game::GameWorldFold;

namespace
{
// Checks folds through the number that addFold() returns: 0 is a refusal, and any other number is
// the key to the fold's own matrix and its cumulative one. Folds sit in one shared instance, so
// each test starts with a reset. The two helpers apply a matrix to a copy of a point, as
// transformVector() changes its argument in place, and compare points within a small tolerance.
// The last test also swaps the shell's global scene for its own and restores it at the end.
Vector3 transformed(const Matrix &m, Vector3 v)
{
    m.transformVector(v);
    return v;
}
// The tolerance of 1e-4 is absolute and leaves room for rounding in the rotations; it suits
// coordinates of the small size used here.
void expectNear(const Vector3 &a, const Vector3 &b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(GameWorldFold, NumbersAndRefusals)
{
    GameWorldFold *folds = GameWorldFold::getInstance();
    folds->reset();
    LogCapture log;
    // A height of 5 does not help: with x at 0 the fold lies on neither side.
    EXPECT_EQ(folds->addFold(Vector3(0, 5, 0), 10.0f), 0);
    EXPECT_TRUE(log.contains("GameWorldFold::addFold - Fold at origo not supported.", 2));
    // The sides are numbered apart: negative folds from 1 to 256, positive ones from 257.
    EXPECT_EQ(folds->addFold(Vector3(10, 0, 0), 0.0f), 257);
    EXPECT_EQ(folds->addFold(Vector3(-3, 0, 0), 0.0f), 1);
    // Folds on a side must be added outwards. Here 5 lies inside the fold at 10, and below -2 lies
    // inside the one at -3.
    EXPECT_EQ(folds->addFold(Vector3(5, 0, 0), 0.0f), 0);
    EXPECT_TRUE(log.contains("Attempt to add a positive position fold between existing folds", 1));
    EXPECT_EQ(folds->addFold(Vector3(-2, 0, 0), 0.0f), 0);
    EXPECT_TRUE(log.contains("Attempt to add a negative position fold between existing folds", 1));
    EXPECT_EQ(folds->getFoldCount(true), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so an order check alone would not catch these. Each of the
    // four cases must log once and add nothing.
    for (const auto &[at, angle] : {std::pair{Vector3(nan, 0, 0), 1.0f}, std::pair{Vector3(20, nan, 0), 1.0f},
                                    std::pair{Vector3(20, 0, 0), nan},
                                    std::pair{Vector3(20, 0, 0), std::numeric_limits<float>::infinity()}})
        EXPECT_EQ(folds->addFold(at, angle), 0);
    EXPECT_EQ(log.count("GameWorldFold::addFold - Fold position or angle not a number.", 2), 4);
    EXPECT_EQ(folds->getFoldCount(true) + folds->getFoldCount(false), 2);

    // Fold 1 is at -3 already, so 255 more fill the side: the last has i = 255, lies at -258 and
    // gets number 256.
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(folds->addFold(Vector3(-3.0f - float(i), 0, 0), 1.0f), 1 + i);
    EXPECT_EQ(folds->addFold(Vector3(-1000, 0, 0), 1.0f), 0);
    EXPECT_TRUE(log.contains("GameWorldFold::addFold - Too many folds in negative position direction.", 2));
    EXPECT_EQ(folds->addFold(Vector3(11, 0, 0), 1.0f), 258) << "the other side has room";
    folds->reset();
    EXPECT_EQ(folds->getFoldCount(false), 0);
    // After the reset -1 is accepted as fold 1, so neither the old numbering nor the old fold at
    // -3 remains.
    EXPECT_EQ(folds->addFold(Vector3(-1, 0, 0), 0.0f), 1);
}

TEST(GameWorldFold, FoldsTurnAboutTheirFoldedPoints)
{
    GameWorldFold *folds = GameWorldFold::getInstance();
    folds->reset();
    // A fold of angle 0 still takes a number and a place in the chain, but as its matrix is the
    // identity it leaves the later folds' results unchanged.
    int flat = folds->addFold(Vector3(5, 0, 0), 0.0f);
    Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(folds->getFoldMatrix(flat).m[i], identity.m[i], 1e-6f);

    int first = folds->addFold(Vector3(10, 0, 0), 90.0f);
    Matrix f1 = folds->getFoldMatrix(first);
    // The fold point stays; a point 10 further turns a quarter about z.
    expectNear(transformed(f1, Vector3(10, 0, 0)), Vector3(10, 0, 0));
    Vector3 beyond = transformed(f1, Vector3(20, 0, 0));
    // The absolute value leaves the direction of the turn open: (20, 0, 0) may land at (10, 10, 0)
    // or (10, -10, 0).
    EXPECT_NEAR(std::fabs(beyond.y), 10.0f, 1e-4f);
    EXPECT_NEAR(beyond.x, 10.0f, 1e-4f);

    // The next fold turns about where the folds before it put its point.
    int second = folds->addFold(Vector3(20, 0, 0), 45.0f);
    Matrix c2 = folds->getCumulativeMatrix(second);
    expectNear(transformed(c2, Vector3(20, 0, 0)), beyond);
    // The second fold's own matrix holds the already folded point still, not (20, 0, 0). That is
    // why it can be applied after the folds before it.
    expectNear(transformed(folds->getFoldMatrix(second), beyond), beyond);
    EXPECT_EQ(folds->getFoldMatrix(0).m[12], 0.0f);
}

// The folds reach the engine scene: what lies beyond the last fold is drawn
// through all the folds up to it, and a reset drops them there too.
TEST(GameWorldFold, TheEngineSceneDrawsTheWorldBentByTheFolds)
{
    MemoryFiles files;
    vrell::ModelFile box;
    box.materials.push_back(vrell::ModelFileMaterial());
    box.objects.push_back(vrell::makeBoxObject("Box", Vector3(0.2f, 0.2f, 0.2f), 0));
    ASSERT_TRUE(vrell::writeModelFile(box, files.files["box.v3d"]));
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
    IVrell3D_Scene *scene = engine->getScene();
    IVrell3D_Scene *const kept = shell::engineScene;
    // Must be set before the reset and the folds, as this global is how they reach the scene.
    shell::engineScene = scene;
    GameWorldFold *folds = GameWorldFold::getInstance();
    folds->reset();
    IVrell3D_Model *model = engine->createModel();
    ASSERT_TRUE(model->loadFile("box.v3d"));
    scene->addModel(model);
    folds->addFold(Vector3(5, 0, 0), 90.0f);
    const int last = folds->addFold(Vector3(8, 0, 0), 45.0f);
    // Counts among the three folds, but lies on the other side and so must not bend a model at x =
    // 12.
    folds->addFold(Vector3(-4, 0, 0), 30.0f);
    EXPECT_EQ(scene->getWorldFoldCount(), 3);
    model->setPosition(Vector3(12, 0, 0));
    scene->render(false);
    ASSERT_EQ(scene->getLastFrameModelDraws().size(), 1u);
    const Vrell3D_ModelDraw &drawn = scene->getLastFrameModelDraws()[0];
    // Turning a symmetric box changes the size of its bounds but not their centre, so the centre
    // can be compared with the folded position.
    expectNear((drawn.boundsMin + drawn.boundsMax) * 0.5f,
               transformed(folds->getCumulativeMatrix(last), Vector3(12, 0, 0)));
    // Done while the shell still points to this scene; after the restore below the reset would not
    // reach it.
    folds->reset();
    EXPECT_EQ(scene->getWorldFoldCount(), 0);
    shell::engineScene = kept;
    model->release();
    engine->release();
}
