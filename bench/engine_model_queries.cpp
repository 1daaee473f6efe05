// Ray tests against a scene of 500 animated model instances (the query the
// game makes most), and evaluating their animations for one frame. The
// "per_instance" counters give the time per instance.
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "tests/core/MemoryFileSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
struct Quiet : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

constexpr int instanceCount = 500;

// 500 rigged figures on a 25 x 20 grid, 3 units apart, each swinging its
// arms from its own starting time.
class AnimatedScene
{
  public:
    AnimatedScene()
    {
        setenv("VARN_RENDERER", "null", 1);
        vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]);
        vrell::writeAnimationFile(vrell::makeArmSwingAnimation(1200, 60), files.files["swing.v3a"]);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &quiet);
        prototype = engine->createModel();
        prototype->loadFile("figure.v3d");
        IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
        for (int i = 0; i < instanceCount; ++i)
        {
            IVrell3D_Model *model = prototype->clone();
            model->setPosition(Vector3(static_cast<float>(i % 25) * 3, 0, static_cast<float>(i / 25) * 3));
            model->playAnimation(nullptr, swing, true);
            model->advanceAnimation(i * 37 % 1200);
            engine->getScene()->addModel(model);
            models.push_back(model);
        }
    }
    ~AnimatedScene()
    {
        for (IVrell3D_Model *model : models)
            model->release();
        prototype->release();
        engine->release();
    }
    void advance(int milliseconds)
    {
        for (IVrell3D_Model *model : models)
        {
            model->advanceAnimation(milliseconds);
            // Posing is lazy: a bone's transform poses the whole model.
            benchmark::DoNotOptimize(model->getBone(2)->getWorldTransform());
        }
    }
    MemoryFiles files;
    Quiet quiet;
    IVrell3D *engine = nullptr;
    IVrell3D_Model *prototype = nullptr;
    std::vector<IVrell3D_Model *> models;
};

// Rays from a camera height down into the crowd, spread over the grid.
struct RayMaker
{
    unsigned int seed = 12345;
    float next()
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    }
    void make(Vector3 &origin, Vector3 &direction)
    {
        origin = Vector3(next() * 75, 20, next() * 60 - 10);
        direction = Vector3(next() * 2 - 1, -4, next() * 2 - 1 + 1.0f).getNormalized();
    }
};

void perInstance(benchmark::State &state)
{
    state.counters["per_instance"] = benchmark::Counter(
        instanceCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// One scene ray per iteration, the scene posed.
static void BM_SceneRayAgainst500Animated(benchmark::State &state)
{
    AnimatedScene scene;
    scene.advance(15);
    RayMaker rays;
    int hits = 0;
    for (auto _ : state)
    {
        Vector3 origin, direction;
        rays.make(origin, direction);
        Vrell3D_RayHit hit;
        hits += scene.engine->getScene()->rayTest(origin, direction, 200, hit);
    }
    state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    perInstance(state);
}
BENCHMARK(BM_SceneRayAgainst500Animated);

// One frame of animation for all 500: advance and pose every bone.
static void BM_AnimationFrameOf500(benchmark::State &state)
{
    AnimatedScene scene;
    for (auto _ : state)
        scene.advance(16);
    perInstance(state);
}
BENCHMARK(BM_AnimationFrameOf500);

BENCHMARK_MAIN();
