// Ray tests against scenes of 500 and 5,000 animated model instances (the
// query the game makes most; the scene's index keeps the larger within a
// small factor of the smaller), and evaluating their animations for one
// frame. The "per_instance" counters give the time per instance.
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "tests/core/MemoryFileSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// Rigged figures 3 units apart on a grid of 25 x 20 for 500 (larger crowds
// keep that spacing and shape), each swinging its arms from its own
// starting time.
class AnimatedScene
{
  public:
    explicit AnimatedScene(int count = instanceCount)
        : columns(static_cast<int>(std::lround(25 * std::sqrt(count / 500.0)))),
          rows((count + columns - 1) / columns)
    {
        setenv("VARN_RENDERER", "null", 1);
        vrell::writeModelFile(vrell::makeRiggedFigure(), files.files["figure.v3d"]);
        vrell::writeAnimationFile(vrell::makeArmSwingAnimation(1200, 60), files.files["swing.v3a"]);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &quiet);
        prototype = engine->createModel();
        prototype->loadFile("figure.v3d");
        IVrell3D_Animation *swing = engine->loadBoneAnimation("swing.v3a");
        for (int i = 0; i < count; ++i)
        {
            IVrell3D_Model *model = prototype->clone();
            model->setPosition(
                Vector3(static_cast<float>(i % columns) * 3, 0, static_cast<float>(i / columns) * 3));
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
    const int columns, rows;
    MemoryFiles files;
    Quiet quiet;
    IVrell3D *engine = nullptr;
    IVrell3D_Model *prototype = nullptr;
    std::vector<IVrell3D_Model *> models;
};

// Rays from a camera height down into the crowd, spread over the grid.
struct RayMaker
{
    explicit RayMaker(const AnimatedScene &scene)
        : width(static_cast<float>(scene.columns) * 3), depth(static_cast<float>(scene.rows) * 3)
    {
    }
    float width, depth;
    unsigned int seed = 12345;
    float next()
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    }
    void make(Vector3 &origin, Vector3 &direction)
    {
        origin = Vector3(next() * width, 20, next() * depth - 10);
        direction = Vector3(next() * 2 - 1, -4, next() * 2 - 1 + 1.0f).getNormalized();
    }
};

void perInstance(benchmark::State &state, int count = instanceCount)
{
    state.counters["per_instance"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One scene ray per iteration, the scene posed.
void sceneRays(benchmark::State &state, int count)
{
    AnimatedScene scene(count);
    scene.advance(15);
    RayMaker rays(scene);
    int hits = 0;
    for (auto _ : state)
    {
        Vector3 origin, direction;
        rays.make(origin, direction);
        Vrell3D_RayHit hit;
        hits += scene.engine->getScene()->rayTest(origin, direction, 200, hit);
    }
    state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    perInstance(state, count);
}
} // namespace

static void BM_SceneRayAgainst500Animated(benchmark::State &state)
{
    sceneRays(state, 500);
}
BENCHMARK(BM_SceneRayAgainst500Animated);

static void BM_SceneRayAgainst5000Animated(benchmark::State &state)
{
    sceneRays(state, 5000);
}
BENCHMARK(BM_SceneRayAgainst5000Animated);

// A ray after every frame of animation: the index refits to the new poses
// (the frame itself is in the time).
static void BM_FrameThenRayAgainst5000Animated(benchmark::State &state)
{
    AnimatedScene scene(5000);
    RayMaker rays(scene);
    for (auto _ : state)
    {
        scene.advance(16);
        Vector3 origin, direction;
        rays.make(origin, direction);
        Vrell3D_RayHit hit;
        benchmark::DoNotOptimize(scene.engine->getScene()->rayTest(origin, direction, 200, hit));
    }
    perInstance(state, 5000);
}
BENCHMARK(BM_FrameThenRayAgainst5000Animated)->Unit(benchmark::kMillisecond);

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
