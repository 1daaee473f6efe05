// A model particle effect of 500 to 4,000 pieces made ready to run: the
// container model gets one engine object per pool entry, each showing a
// piece of the particle model, as every new debris effect in the game does.
// The time per particle stays flat when an object takes its mesh without a
// walk over the container's objects.
#include "core/FilePackageManager.h"
#include "core/Parser.h"
#include "core/Timer.h"
#include "particles/ModelParticleSystem.h"
#include "particles/ParticleEffect.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"
#include "sound/SoundMaterialParser.h"

#include "tests/core/MemoryPackage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Measures how long a model particle effect takes to set up, by pool size. A small model of two
// boxes is written to bytes and served from an in-memory package, so no file on disk is needed. An
// engine, a manager and a parsed effect script are then prepared untimed, and the loop creates one
// effect instance per iteration, checks its object count and tears it down with the clock stopped.
std::string debrisModel()
{
    vrell::ModelFile debris;
    debris.objects.push_back(vrell::makeBoxObject("chunk", Vector3(0.2f, 0.2f, 0.2f), -1));
    debris.objects.push_back(vrell::makeBoxObject("shard", Vector3(0.1f, 0.3f, 0.1f), -1));
    std::vector<uint8_t> bytes;
    vrell::writeModelFile(debris, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Discards engine messages, so printing them adds nothing to the measured time.
struct NoEngineLog : IVrell3D_Logger
{
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *) override {}
    void error(const char *) override {}
};

void spawnModelParticles(benchmark::State &state)
{
    const int count = int(state.range(0));
    // The library calls this function repeatedly, for each size and while choosing iteration
    // counts. The static makes the package once and registers it once.
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        created->files["Data/Models/debris.v3d"] = debrisModel();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    (void)package;
    // Set before the engine is created, replacing any value already in the environment.
    setenv("VARN_RENDERER", "null", 1);
    NoEngineLog engineLog;
    IVrell3D *engine =
        IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(), &engineLog);
    {
        // The inner block destroys the manager, which was given the engine and its scene, before
        // engine->release() runs.
        particle::ParticleEffectManager manager(engine, engine->getScene(),
                                                std::make_unique<sfx::SoundMaterialParser>(""));
        norquell::editor::Parser parser(false, false);
        parser.readText("effect\n{\nnum_systems = 1\nsystem0\n{\nclass = modelp\n"
                        "particle_model = Data/Models/debris.v3d\nemit_rate = 300\nmax_particles = " +
                        std::to_string(count) + "\n}\n}\n");
        const int id = manager.loadParticleEffect(parser, "bench");
        for (auto _ : state)
        {
            std::shared_ptr<particle::ParticleEffect> effect = manager.addEffectInstance(id);
            const auto &model = static_cast<particle::ModelParticleSystem &>(*effect->getSystem(0));
            // One container object per pool entry is what the time per particle is divided by, so
            // any other count would make the result meaningless.
            if (model.getContainer() == nullptr || model.getContainer()->getObjectCount() != count)
                state.SkipWithError("the pool was not made");
            state.PauseTiming();
            effect.reset();
            manager.tick();
            state.ResumeTiming();
        }
    }
    engine->release();
    // Inverting the rate gives seconds per particle: 4,000 pieces in 2 ms come out as 0.5
    // microseconds.
    state.counters["time_per_particle"] =
        benchmark::Counter(double(count) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Each size doubles the last, so a cost that grows with the container shows as a rising
// time_per_particle.
BENCHMARK(spawnModelParticles)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
