// Retiring every unit of two sides of 500 to 4,000 units, as a combat end or
// a script that deactivates many units does: each unit has a target, a seen
// enemy, a hit-by and a noise unit on the other side, and the unit list
// tells the reference forgetter of each removal. The units leave in list
// order, or scattered over the lists as a script picks them, from caches
// that hold none of them (ColdCaches.h). The time per unit stays flat when
// a removal costs what it touches.
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitReferenceForgetter.h"
#include "units/UnitType.h"

#include "ColdCaches.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace game;

namespace
{

// Every unit once; a stride prime to the count scatters them.
void retire(benchmark::State &state, int stride)
{
    const int count = int(state.range(0));
    ArmorUnitType type;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            UnitList list;
            UnitReferenceForgetter forgetter(list, nullptr);
            list.addRemovalListener(&forgetter);
            std::vector<std::unique_ptr<ArmorUnit>> units;
            for (int i = 0; i < count; i++)
            {
                units.push_back(std::make_unique<ArmorUnit>(i % 2));
                units.back()->setUnitType(&type);
                units.back()->setActive(true);
                units.back()->setPosition(Vector3(float(i % 64), 0.0f, float(i / 64)));
                list.addUnit(units.back().get());
            }
            for (int i = 0; i < count; i++)
            {
                Unit &unit = *units[size_t(i)];
                Unit *enemy = units[size_t((i * 7 + 1) % count)].get();
                unit.getTargeting().setTargetUnit(enemy);
                unit.setSeenEnemy(enemy);
                unit.setHitByUnit(units[size_t((i + 3) % count)].get(), nullptr);
                unit.setNoiseByUnit(units[size_t((i * 13 + 5) % count)].get());
            }
            bench::coolCaches();
            state.ResumeTiming();
            for (int i = 0; i < count; i++)
                list.removeUnit(units[size_t(i) * size_t(stride) % size_t(count)].get());
            state.PauseTiming();
            list.removeRemovalListener(&forgetter);
        }
        state.ResumeTiming();
    }
    state.counters["time_per_unit"] =
        benchmark::Counter(double(count) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void retireAll(benchmark::State &state)
{
    retire(state, 1);
}

void retireAllScattered(benchmark::State &state)
{
    retire(state, 7919);
}

} // namespace

// Rounds fixed by size, about the same units retired in each: cooling the
// caches before every round is not measured, and would otherwise be paid
// thousands of times for the small games.
#define RETIRE_SIZES(function)                                                                                     \
    BENCHMARK(function)->Arg(500)->Iterations(64)->Unit(benchmark::kMillisecond);                                  \
    BENCHMARK(function)->Arg(1000)->Iterations(32)->Unit(benchmark::kMillisecond);                                 \
    BENCHMARK(function)->Arg(2000)->Iterations(16)->Unit(benchmark::kMillisecond);                                 \
    BENCHMARK(function)->Arg(4000)->Iterations(8)->Unit(benchmark::kMillisecond);                                  \
    BENCHMARK(function)->Arg(16000)->Iterations(4)->Unit(benchmark::kMillisecond)

RETIRE_SIZES(retireAll);
RETIRE_SIZES(retireAllScattered);

BENCHMARK_MAIN();
