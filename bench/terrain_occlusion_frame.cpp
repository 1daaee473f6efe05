// A frame of 2,000 terrain object instances drawn by the OpenGL renderer
// (offscreen), once with the camera in an area that sees a quarter of the
// occlusion culler's cells, once with every instance drawn and once with
// none (what a frame costs besides its objects); and the area change itself
// (Terrain::updateOcclusionCulling) over all instances. Each frame reports
// the triangles it drew. Goals: the culled frame at most 0.4 of the full
// one, an area change under 0.05 of a frame.
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

using namespace game;

namespace
{

void write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// 64 x 64 units of flat ground with 2,000 crates, a culler of 10 x 10 cells
// of 8 units in which area 2 sees the 16 cells of the low x, low z quarter
// of the ground. The culler never hides what lies in its border cells, so
// it reaches one cell past the ground on every side: every crate lies in
// its inner rectangle, and a quarter of the cells holds a quarter of them.
struct World
{
    World()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "varn_bench_occlusion";
        std::filesystem::create_directories(dir / "m");
        std::filesystem::current_path(dir);
        norquell::filesystem::FilePackageManager::getInstance().addPackage(
            std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        GameOptionManager::getInstance()->load();
        vrell::ModelFile box;
        box.materials.push_back(vrell::ModelFileMaterial());
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(0.6f, 0.6f, 0.6f), 0));
        std::vector<unsigned char> boxBytes;
        vrell::writeModelFile(box, boxBytes);
        write("crate.v3d", std::vector<uint8_t>(boxBytes.begin(), boxBytes.end()));
        SceneFile scene;
        scene.width = scene.height = 33;
        scene.realSizeX = scene.realSizeZ = 64;
        scene.realHeight = 8;
        scene.heightmap.assign(33 * 33, 0);
        scene.fogs = {{"Default", FogParameters()}};
        write("m/scene.bin", writeSceneFile(scene, 8));
        ObjectFile objects;
        ObjectFileModel crate;
        crate.fileName = "crate.v3d";
        std::mt19937 random(3);
        std::uniform_real_distribution<float> place(-31, 31);
        for (int k = 0; k < 2000; ++k)
        {
            ObjectFileInstance o;
            o.x = place(random), o.z = place(random);
            crate.instances.push_back(o);
        }
        objects.models.push_back(crate);
        write("m/objects.bin", writeObjectFile(objects, 22));
        engine = IVrell3D::Create_Vrell3D_Interface(false, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    nullptr);
        rendered = engine->createWindowedRenderer(640, 480, false);
        scene3d = engine->getScene();
        terrain = std::make_unique<Terrain>(engine, scene3d, "m", &map, nullptr, nullptr);
        IVrell3D_Camera *camera = scene3d->getCamera();
        camera->setPosition(0, 90, -1);
        camera->setTarget(0, 0, 0);
        camera->setRange(500);
        culler = std::make_unique<GridOcclusionCuller>(80, 80, 10, 10);
        for (int r = 1; r < 9; ++r)
            for (int c = 1; c < 9; ++c)
                if (c < 5 && r < 5)
                    culler->addVisibility(c, r, 2);
    }
    ~World()
    {
        terrain.reset();
        engine->release();
    }
    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene3d = nullptr;
    bool rendered = false;
    GameMap map;
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<GridOcclusionCuller> culler;
};

World &world()
{
    static World w;
    return w;
}

void frame(benchmark::State &state, int areaMask)
{
    World &w = world();
    if (!w.rendered)
    {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    w.terrain->updateOcclusionCulling(w.culler.get(), areaMask);
    int triangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(triangles = w.scene3d->render(false));
    state.counters["triangles"] = triangles;
}

// Every cell is visible from area 1 (the cells' default area 0 bit is not
// it, so set it for all): every instance drawn.
void BM_FrameEveryInstance(benchmark::State &state)
{
    World &w = world();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            w.culler->addVisibility(c, r, 1);
    frame(state, 1);
}

void BM_FrameQuarterVisible(benchmark::State &state)
{
    frame(state, 2);
}

void BM_FrameNothingVisible(benchmark::State &state)
{
    frame(state, 4);
}

void BM_AreaChange(benchmark::State &state)
{
    World &w = world();
    int mask = 1;
    for (auto _ : state)
    {
        w.terrain->updateOcclusionCulling(w.culler.get(), mask);
        mask ^= 3;
    }
}

} // namespace

BENCHMARK(BM_FrameEveryInstance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameQuarterVisible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNothingVisible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaChange)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
