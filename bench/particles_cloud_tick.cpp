// A cloud system of 10,000 live particles with gravity and drag, ticked
// 1,000 times, against plain loops doing the same motion, ageing and forces
// over a plain vector of the particles: one pass for each step, and one
// fused pass doing all three per particle; particles updated per ms.
#include "core/Parser.h"
#include "core/Timer.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleSystem.h"
#include "sound/SoundMaterialParser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int particleCount = 10000;
constexpr int tickCount = 1000;
constexpr float gravity = 9.81f, drag = 0.02f;

const char *effectText = R"(effect
{
num_systems = 1
system0
{
class = cloud
shape = box
box_min = -5,0,-5
box_max = 5,2,5
emit_rate = 66000000
max_particles = 10000
particle_life = 100000
launch_speed = 330
default_direction = 0,1,0
num_forces = 2
force0
{
class = gravity
gravity = 9.81
}
force1
{
class = drag
factor = 0.02
}
}
}
)";

void systemTicks(benchmark::State &state)
{
    Randomizer::getInstance()->seed(1);
    particle::ParticleEffectManager manager(nullptr, nullptr, std::make_unique<sfx::SoundMaterialParser>(""));
    norquell::editor::Parser parser(false, false);
    parser.readText(effectText);
    const int id = manager.loadParticleEffect(parser, "bench");
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shared_ptr<particle::ParticleEffect> effect = manager.addEffectInstance(id);
        particle::ParticleSystem &system = *effect->getSystem(0);
        system.tick(nullptr); // fills the pool
        state.ResumeTiming();
        for (int i = 0; i < tickCount; ++i)
            system.tick(nullptr);
        benchmark::DoNotOptimize(system.getParticles().data());
        if (system.getParticleCount() != particleCount)
            state.SkipWithError("the pool did not stay full");
        state.PauseTiming();
        manager.tick();
        effect.reset();
        state.ResumeTiming();
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}

struct PlainParticle
{
    float x, y, z, vx, vy, vz, age, life;
    bool alive;
};

void naiveTicks(benchmark::State &state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PlainParticle> particles(particleCount);
        for (int i = 0; i < particleCount; ++i)
            particles[size_t(i)] = {float(i % 100) * 0.1f, 0, float(i / 100) * 0.1f, 0, 5, 0, 0, 100000, true};
        state.ResumeTiming();
        for (int tick = 0; tick < tickCount; ++tick)
        {
            for (PlainParticle &p : particles)
            {
                if (!p.alive)
                    continue;
                p.age += 1.0f / 66.0f;
                if (p.age >= p.life)
                {
                    p.alive = false;
                    continue;
                }
                p.x += p.vx;
                p.y += p.vy;
                p.z += p.vz;
            }
            for (PlainParticle &p : particles)
                if (p.alive)
                    p.vy -= gravity / 66.0f;
            for (PlainParticle &p : particles)
            {
                if (!p.alive)
                    continue;
                const float keep = std::pow(1.0f - drag, std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz));
                p.vx *= keep;
                p.vy *= keep;
                p.vz *= keep;
            }
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}
// The same update in one pass over each particle.
void fusedTicks(benchmark::State &state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PlainParticle> particles(particleCount);
        for (int i = 0; i < particleCount; ++i)
            particles[size_t(i)] = {float(i % 100) * 0.1f, 0, float(i / 100) * 0.1f, 0, 5, 0, 0, 100000, true};
        state.ResumeTiming();
        for (int tick = 0; tick < tickCount; ++tick)
            for (PlainParticle &p : particles)
            {
                if (!p.alive)
                    continue;
                p.age += 1.0f / 66.0f;
                if (p.age >= p.life)
                {
                    p.alive = false;
                    continue;
                }
                p.x += p.vx;
                p.y += p.vy;
                p.z += p.vz;
                p.vy -= gravity / 66.0f;
                const float keep = std::pow(1.0f - drag, std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz));
                p.vx *= keep;
                p.vy *= keep;
                p.vz *= keep;
            }
        benchmark::DoNotOptimize(particles.data());
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}
} // namespace

BENCHMARK(systemTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(naiveTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fusedTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
