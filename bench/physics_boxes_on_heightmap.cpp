// 500 boxes falling onto a cooked heightmap: the physics library against
// raw Bullet with the same scene, in the same run. The goal is at most 1.10
// times raw Bullet's time per step.
#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/PhysicsLib.h"

#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "platform/physics/RawBulletScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{

constexpr int gridSize = 64;
constexpr int boxCount = 500;
constexpr int stepsPerRun = 240; // four seconds: the fall, the impact and the settling
const Vector3 worldSize(64, 8, 64);
const Vector3 half(0.4f, 0.4f, 0.4f);

std::vector<uint16_t> hills()
{
    std::vector<uint16_t> heights(gridSize * gridSize);
    for (int r = 0; r < gridSize; ++r)
        for (int i = 0; i < gridSize; ++i)
            heights[size_t(i + gridSize * r)] =
                uint16_t(32767 + 30000 * std::sin(float(i) * 0.2f) * std::cos(float(r) * 0.15f));
    return heights;
}

std::vector<Vector3> dropPoints()
{
    std::vector<Vector3> points;
    for (int n = 0; n < boxCount; ++n)
    {
        const int layer = n / 100, cell = n % 100;
        points.push_back(
            Vector3(float(cell % 10) * 2.5f - 12, 10 + 2.0f * float(layer), float(cell / 10) * 2.5f - 12));
    }
    return points;
}

// The run's own directory, the working directory while the benchmarks run,
// removed with what was cooked in it when the program ends.
struct RunDirectory
{
    RunDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "varn_bench_physics_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
            std::abort();
        path = pattern;
    }
    ~RunDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// The cooked file in the run's directory, named relative to it.
const std::string &cookedTerrain()
{
    static std::string name;
    if (name.empty())
    {
        static RunDirectory directory;
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        const std::vector<uint16_t> heights = hills();
        physics::Cooker cooker;
        cooker.cookHeightmap(heights.data(), nullptr, gridSize, gridSize, worldSize, "terrain.cook");
        name = "terrain.cook";
    }
    return name;
}

void physicsLib(benchmark::State &state)
{
    const std::string &file = cookedTerrain();
    physics::PhysicsLib::setCollisionGroupFlag(0, 0, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        physics::PhysicsParams params;
        auto lib = std::make_unique<physics::PhysicsLib>(false, false, false, &params);
        auto mesh = lib->loadStaticMesh(file);
        auto ground = lib->createStaticMeshActor(mesh, Vector3(), Quaternion());
        std::vector<std::shared_ptr<physics::BoxActor>> boxes;
        for (const Vector3 &p : dropPoints())
            boxes.push_back(lib->createBoxActor(half, p, Vector3()));
        state.ResumeTiming();
        for (int s = 0; s < stepsPerRun; ++s)
        {
            lib->startSimulation(1.0f / 60.0f);
            lib->finishSimulation();
        }
        state.PauseTiming();
        // The mean box height shows both halves simulate the same scene.
        float sum = 0;
        for (const auto &box : boxes)
            sum += box->getMassCentre().y;
        state.counters["meanHeight"] = sum / float(boxes.size());
        boxes.clear();
        ground.reset();
        lib.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(double(stepsPerRun) * double(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rawBullet(benchmark::State &state)
{
    const std::string &file = cookedTerrain();
    // The same cooked triangles, read back through the library once.
    physics::PhysicsLib reader(false, false, false, nullptr);
    auto mesh = reader.loadStaticMesh(file);
    const psdk::MeshData ground = mesh->getMesh()->getData();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<psdk::RawBulletScene>(ground, dropPoints(), half, 10.0f);
        state.ResumeTiming();
        for (int s = 0; s < stepsPerRun; ++s)
            scene->step(1.0f / 60.0f);
        state.PauseTiming();
        float sum = 0;
        for (int b = 0; b < boxCount; ++b)
            sum += scene->getBoxCentre(b).y;
        state.counters["meanHeight"] = sum / float(boxCount);
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(double(stepsPerRun) * double(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(rawBullet)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(physicsLib)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
