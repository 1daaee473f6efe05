// A short terrain ray (10 units, as a shot at a near target or a sight
// line) and a 5-unit nearest-object search among 500 to 8,000 terrain
// objects 4 units apart (larger fields keep that spacing): with the
// terrain's instance grid both stay flat as the count grows.
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "tests/core/MemoryFileSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Drops what the engine logs, so that no output lands in the timings.
struct Quiet : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

// A square grid of crates on flat ground, with 64 starting points and directions prepared ahead so
// that the timed loops only look them up. The engine is given pointers to files and quiet, which
// are members and so outlive its release in the destructor.
class CrateField
{
  public:
    // Rounded up so that every crate has a cell: 500 gives a side of 23, of which 21 rows are full
    // and the next holds 17.
    explicit CrateField(int count) : side(static_cast<int>(std::ceil(std::sqrt(double(count)))))
    {
        vrell::ModelFile file;
        file.materials.push_back(vrell::ModelFileMaterial());
        file.objects.push_back(vrell::makeBoxObject("Crate", Vector3(1.2f, 1.2f, 1.2f), 0));
        vrell::writeModelFile(file, files.files["crate.v3d"]);
        engine = IVrell3D::Create_Vrell3D_Interface(false, &files, &quiet);
        terrain = engine->createTerrain(4);
        const std::vector<uint16_t> flat(16, 0);
        // The ground grows with the grid, plus 20 units to spare: 23 * 4 + 20 = 112 for 500
        // crates.
        const float size = float(side) * spacing + 20;
        terrain->initialize(flat.data(), 4, 4, Vector3(size, 10, size), 4, nullptr, 4, 8);
        crate = engine->createModel();
        crate->loadFile("crate.v3d");
        const int model = terrain->addModel(crate, nullptr, "", "");
        // Fills row by row: with a side of 23, crate 30 stands in column 7 of row 1.
        for (int i = 0; i < count; ++i)
            terrain->addInstance(model, at(i % side, i / side), Quaternion(0, float(i % 7), 0), {1, 1, 1});
        // The fixed seed repeats the same rays on each run with the same count.
        std::mt19937 random(8);
        // Stops at side - 2 because the start lies half a cell further on, and so still has a grid
        // position on each side of it.
        std::uniform_int_distribution<int> cell(0, side - 2);
        std::uniform_real_distribution<float> turn(0, 6.2831853f);
        for (int k = 0; k < 64; ++k)
        {
            // The middle of four grid positions, about 2.8 units from each, so a ray does not
            // start at a crate's centre and the 5-unit search reaches the neighbouring positions.
            const Vector3 from = at(cell(random), cell(random)) + Vector3(spacing / 2, 0, spacing / 2);
            const float a = turn(random);
            origins.push_back(from);
            // Level and of length 1, so the ray stays 0.6 above the ground.
            directions.push_back(Vector3(std::cos(a), 0, std::sin(a)));
        }
    }
    ~CrateField()
    {
        terrain->release();
        crate->release();
        engine->release();
    }
    // Centres the grid on the origin by its full width: with a side of 23, column 0 is at -46 and
    // column 22 at 42.
    Vector3 at(int column, int row) const
    {
        return Vector3(float(column) * spacing - float(side) * spacing / 2, 0.6f,
                       float(row) * spacing - float(side) * spacing / 2);
    }

    static constexpr float spacing = 4;
    const int side;
    MemoryFiles files;
    Quiet quiet;
    IVrell3D *engine = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    IVrell3D_Model *crate = nullptr;
    std::vector<Vector3> origins, directions;
};

void ShortTerrainRay(benchmark::State &state)
{
    // Built before the loop, so making the crates is not in the time.
    CrateField field(int(state.range(0)));
    size_t k = 0;
    int hits = 0;
    for (auto _ : state)
    {
        Vrell3D_TerrainTrace trace;
        // Goes round the 64 prepared rays, so the result is an average over many places and not
        // one lucky ray.
        field.terrain->traceRay(field.origins[k % 64], field.directions[k % 64], 10, trace);
        hits += trace.objectHits;
        ++k;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["objects"] = double(state.range(0));
}

void NearestTerrainObject(benchmark::State &state)
{
    CrateField field(int(state.range(0)));
    size_t k = 0;
    int found = 0;
    for (auto _ : state)
    {
        int model = -1, instance = -1;
        found += field.terrain->findNearestInstance(field.origins[k % 64], 5, model, instance);
        ++k;
    }
    // Uses the sum, so the compiler cannot drop the searches as having no effect.
    benchmark::DoNotOptimize(found);
    state.counters["objects"] = double(state.range(0));
}

BENCHMARK(ShortTerrainRay)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(NearestTerrainObject)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
} // namespace

BENCHMARK_MAIN();
