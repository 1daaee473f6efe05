// A frame of the OpenGL renderer (offscreen, 640 x 480) over textured ground
// with 200 crates, as a mission's camera sees it: without shadow lights,
// with one and with the four the light manager hands out at most, each
// light's rectangle 20 x 20 units. Goal: one shadow light costs at most a
// third of the frame without, four at most the frame again. With the
// rasteriser on one thread (LP_NUM_THREADS=0, Debug build, a loaded
// machine): 42 ms without, 42 ms with one light, 53 ms with four; on its
// own threads the switch of framebuffers it waits on adds to that under
// load.
#include "../tests/core/MemoryFileSource.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{

// A 4 x 4 texture of one colour.
IVrell3D_Texture *solid(IVrell3D *engine, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    IVrell3D_Texture *texture = engine->createTexture(4, 4, 0);
    texture->uploadRGBA(pixels.data(), 4, 4);
    return texture;
}

struct Stage
{
    Stage()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("VARN_RENDERER", "gl", 1);
        vrell::ModelFile box;
        box.materials.push_back(vrell::ModelFileMaterial());
        box.objects.push_back(vrell::makeBoxObject("Box", Vector3(0.8f, 1.2f, 0.8f), 0));
        std::vector<uint8_t> bytes;
        vrell::writeModelFile(box, bytes);
        files.files["crate.v3d"] = std::vector<unsigned char>(bytes.begin(), bytes.end());
        engine = IVrell3D::Create_Vrell3D_Interface(false, &files, nullptr);
        rendered = engine->createWindowedRenderer(640, 480, false);
        if (!rendered)
            return;
        scene = engine->getScene();
        IVrell3D_Camera *camera = scene->getCamera();
        camera->setPosition(0, 22, -18);
        camera->setTarget(0, 0, 0);
        camera->setRange(200);
        terrain = engine->createTerrain(8);
        std::vector<uint16_t> flat(33 * 33, 0);
        terrain->initialize(flat.data(), 33, 33, Vector3(64, 8, 64), 8, nullptr, 8, 8);
        terrain->build();
        terrain->setLightmapColor({1, 1, 1});
        ground = solid(engine, 140, 150, 120);
        weights = solid(engine, 255, 255, 255);
        const int layer = terrain->addTexture(ground);
        for (int block = 0; block < terrain->getBlockCount(); ++block)
            terrain->addBlendTexture(block, weights, layer, -1);
        scene->addTerrain(terrain);
        crate = engine->createModel();
        crate->loadFile("crate.v3d");
        std::mt19937 random(5);
        std::uniform_real_distribution<float> place(-30, 30);
        for (int k = 0; k < 200; ++k)
        {
            IVrell3D_Model *copy = crate->clone();
            copy->setPosition(Vector3(place(random), 0.6f, place(random)));
            scene->addModel(copy);
            crates.push_back(copy);
        }
        const float at[4][2] = {{0, 0}, {-12, 6}, {12, 6}, {0, 14}};
        for (const auto &place : at)
        {
            std::shared_ptr<IVrell3D_Spot> light = terrain->getRenderer()->createShadowLight();
            light->setPosition(Vector3(place[0], 7, place[1]));
            light->setDirection(Vector3(0, -1, 0));
            light->setShadowRectangle(-10, -10, 10, 10, 7);
            light->setFade(0.2f, 0.2f, 0.2f, 0.8f);
            lights.push_back(light);
        }
        // The first frames build the programs.
        for (auto &light : lights)
            light->setEnabled(true);
        scene->render(false);
        scene->render(false);
    }
    ~Stage()
    {
        lights.clear();
        for (IVrell3D_Model *copy : crates)
            copy->release();
        if (crate != nullptr)
            crate->release();
        if (terrain != nullptr)
            terrain->release();
        if (ground != nullptr)
            ground->release();
        if (weights != nullptr)
            weights->release();
        engine->release();
    }
    MemoryFiles files;
    IVrell3D *engine = nullptr;
    IVrell3D_Scene *scene = nullptr;
    IVrell3D_Terrain *terrain = nullptr;
    IVrell3D_Texture *ground = nullptr, *weights = nullptr;
    IVrell3D_Model *crate = nullptr;
    std::vector<IVrell3D_Model *> crates;
    std::vector<std::shared_ptr<IVrell3D_Spot>> lights;
    bool rendered = false;
};

Stage &stage()
{
    static Stage s;
    return s;
}

void frame(benchmark::State &state)
{
    Stage &s = stage();
    if (!s.rendered)
    {
        state.SkipWithError("no OpenGL renderer");
        return;
    }
    const int shadowLights = int(state.range(0));
    for (size_t i = 0; i < s.lights.size(); ++i)
        s.lights[i]->setEnabled(int(i) < shadowLights);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.scene->render(false));
    state.counters["shadow lights"] = shadowLights;
}

} // namespace

BENCHMARK(frame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
