// A cloud system of 10,000 live particles with gravity and drag, ticked
// 1,000 times, against plain loops doing the same motion, ageing and forces
// (the engine's fields and its exp drag) over a plain vector of the
// particles: one pass for each step, and one fused pass doing all three per
// particle, the yardstick; particles updated per ms.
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
// Times the same particle update done by the engine's cloud system and by two plain loops, and
// reports each as particles per millisecond. The system is built from a script text, filled by one
// untimed tick and then ticked; the loops start from a fresh vector built outside the timing. The
// work per iteration is equal, particleCount times tickCount updates, which makes the three rates
// comparable. The constants for the loops and the values in the script therefore have to change
// together.
constexpr int particleCount = 10000;
constexpr int tickCount = 1000;
// Used only by the plain loops. They must match the gravity and factor entries in effectText.
constexpr float gravity = 9.81f, drag = 0.02f;

// The rate is far above the pool size so that a single tick can fill the pool, and max_particles
// must equal particleCount, which systemTicks() checks. The long life keeps particles from
// expiring during the run.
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
        // Creating the instance and filling its pool stay out of the timing, so the measured ticks
        // all begin with a populated system.
        state.PauseTiming();
        std::shared_ptr<particle::ParticleEffect> effect = manager.addEffectInstance(id);
        // The reference is into an object owned by the effect, so it must not be used after
        // effect.reset().
        particle::ParticleSystem &system = *effect->getSystem(0);
        system.tick(nullptr); // fills the pool
        state.ResumeTiming();
        for (int i = 0; i < tickCount; ++i)
            system.tick(nullptr);
        benchmark::DoNotOptimize(system.getParticles().data());
        // The rate below is computed from particleCount, not from the real count, so a pool of
        // another size would report a wrong figure.
        if (system.getParticleCount() != particleCount)
            state.SkipWithError("the pool did not stay full");
        state.PauseTiming();
        manager.tick();
        effect.reset();
        state.ResumeTiming();
    }
    // Each iteration counts 10,000 * 1,000 = 10 million updates. The library divides by seconds,
    // and the later division by 1000 turns that into milliseconds: 10 million in 50 ms is 200
    // million a second, shown as 200,000.
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}

// The fields the engine's update touches, and its drag: v x (1 - c)^|v| as
// exp(|v| ln(1 - c)).
struct PlainParticle
{
    bool alive;
    // plainParticles() fills these by position, so a change of order here must be made there too.
    float x, y, z, ox, oy, oz, vx, vy, vz, age, life, angle, spin, frame, frameSpeed;
};
// ln(0.98), about -0.0202, computed once so that each particle costs one exp and no power.
const float logKeep = std::log(1.0f - drag);
constexpr float originX = 0, originY = 0, originZ = 0;

std::vector<PlainParticle> plainParticles()
{
    std::vector<PlainParticle> particles(particleCount);
    for (int i = 0; i < particleCount; ++i)
    {
        const float x = float(i % 100) * 0.1f, z = float(i / 100) * 0.1f;
        // A grid of 100 by 100 with steps of 0.1: i = 1234 lands at x 3.4, z 1.2. The upward speed
        // of 5 is the script's launch speed of 330 divided by 66.
        particles[size_t(i)] = {true, x, 0, z, x, 0, z, 0, 5, 0, 0, 100000, 0, 0.01f, 0, 0.5f};
    }
    return particles;
}

void dragOne(PlainParticle &p)
{
    // At speed 5 the factor is 0.98^5, about 0.904, so 5 becomes 4.52. At rest it is 1, and it
    // stays positive, so drag slows a particle without turning it round.
    const float keep = std::exp(std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz) * logKeep);
    p.vx *= keep;
    p.vy *= keep;
    p.vz *= keep;
}

// Motion and ageing, then gravity, then drag, each in a pass of its own.
void naiveTicks(benchmark::State &state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PlainParticle> particles = plainParticles();
        int live = particleCount;
        state.ResumeTiming();
        for (int tick = 0; tick < tickCount; ++tick)
        {
            for (PlainParticle &p : particles)
            {
                if (!p.alive)
                    continue;
                // A thousand steps of 1/66 add up to about 15.2, far below the life of 100000, so
                // the expiry branch is tested but not taken.
                p.age += 1.0f / 66.0f;
                if (p.age >= p.life)
                {
                    p.alive = false;
                    --live;
                    continue;
                }
                p.x += p.vx;
                p.y += p.vy;
                p.z += p.vz;
                p.ox = originX;
                p.oy = originY;
                p.oz = originZ;
                p.angle += p.spin;
                p.frame += p.frameSpeed;
            }
            // Gravity acts on velocity after the move, so it shows in the position one tick later.
            // It also comes before drag, an order fusedTicks() repeats.
            for (PlainParticle &p : particles)
                if (p.alive)
                    p.vy -= gravity / 66.0f;
            for (PlainParticle &p : particles)
                if (p.alive)
                    dragOne(p);
        }
        benchmark::DoNotOptimize(particles.data());
        // Keeps the live count observable, so the compiler cannot drop the bookkeeping of expiry.
        benchmark::DoNotOptimize(live);
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}
// The same update in one pass over each particle: the yardstick of the
// system's tick.
void fusedTicks(benchmark::State &state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PlainParticle> particles = plainParticles();
        int live = particleCount;
        state.ResumeTiming();
        // Particles do not affect each other, so finishing all steps for one before the next gives
        // the same motion as the separate passes, with one walk over the vector per tick instead
        // of three.
        for (int tick = 0; tick < tickCount; ++tick)
            for (PlainParticle &p : particles)
            {
                if (!p.alive)
                    continue;
                p.age += 1.0f / 66.0f;
                if (p.age >= p.life)
                {
                    p.alive = false;
                    --live;
                    continue;
                }
                p.x += p.vx;
                p.y += p.vy;
                p.z += p.vz;
                p.ox = originX;
                p.oy = originY;
                p.oz = originZ;
                p.angle += p.spin;
                p.frame += p.frameSpeed;
                p.vy -= gravity / 66.0f;
                dragOne(p);
            }
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(live);
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(particleCount) * tickCount * state.iterations(),
                                                            benchmark::Counter::kIsRate);
    state.counters["particles_per_ms"].value /= 1000.0;
}
} // namespace

// Wall time is also what the particles_per_ms rate is divided by.
BENCHMARK(systemTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(naiveTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fusedTicks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
