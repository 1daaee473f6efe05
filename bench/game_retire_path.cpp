// The whole path a combat end pays to retire every unit of two sides of 500
// to 16,000 units in a running game: each unit retired as combat end does
// (UnitSpawner::retireUnit, every removal listener of the game told), then
// the safe point that deletes them. Each unit has a target, a seen enemy, a
// hit-by and a noise unit on the other side and a script process's
// registers naming it and an enemy; every fourth a trigger area listened to
// by two others, every eighth an item in use and a recorded animation. The
// time per unit stays flat when each holder's removal costs what it touches;
// each round starts from caches that hold none of it (ColdCaches.h).
#include "ani/Ani.h"
#include "game/Game.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemProgress.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitSpawner.h"
#include "units/UnitType.h"

#include "ColdCaches.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace game;

namespace
{

// The game writes its logs where it runs: a directory of the benchmark's own.
void enterOwnDirectory()
{
    namespace fs = std::filesystem;
    static const fs::path dir = []
    {
        fs::path made = fs::temp_directory_path() / ("varn_bench_retire_" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    fs::current_path(dir);
}

void retirePath(benchmark::State &state)
{
    enterOwnDirectory();
    const int count = int(state.range(0));
    ArmorUnitType type;
    type.setData("name", "Soldier");
    type.setData("permanentplayerunit", "0");
    auto game = std::make_unique<Game>();
    game->newGame(false);
    game->setInCombat(true);
    GameScripting *scripting = game->getGameScripting();
    UnitList *list = game->getUnitList();
    ItemList *itemList = game->getItemList();
    for (auto _ : state)
    {
        state.PauseTiming();
        scripting->setUnitAreaExtent(512.0f, 512.0f);
        std::vector<Unit *> units;
        std::vector<std::unique_ptr<GameScriptData>> processes;
        std::vector<std::unique_ptr<Item>> items;
        for (int i = 0; i < count; i++)
        {
            Unit *unit = new ArmorUnit(i % 2);
            unit->setUnitType(&type);
            unit->setActive(true);
            unit->setPosition(Vector3(float(i % 64), 0.0f, float(i / 64)));
            list->addUnit(unit);
            units.push_back(unit);
        }
        for (int i = 0; i < count; i++)
        {
            Unit &unit = *units[size_t(i)];
            Unit *enemy = units[size_t((i * 7 + 1) % count)];
            unit.getTargeting().setTargetUnit(enemy);
            unit.setSeenEnemy(enemy);
            unit.setHitByUnit(units[size_t((i + 3) % count)], nullptr);
            unit.setNoiseByUnit(units[size_t((i * 13 + 5) % count)]);
            processes.push_back(std::make_unique<GameScriptData>());
            processes.back()->unit = &unit;
            processes.back()->originalUnit = &unit;
            processes.back()->eventUnit = enemy;
            if (i % 4 == 0)
                scripting->setUnitArea(&unit, unit.getPosition(), 5.0f, 12,
                                       {units[size_t((i + 1) % count)], units[size_t((i + 2) % count)]});
            if (i % 8 == 0)
            {
                items.push_back(std::make_unique<Item>(0));
                items.back()->getOrCreateProgress()->setUnit(&unit);
                itemList->items.push_back(items.back().get());
                AniManager::getInstance()->createAni(&unit);
            }
        }
        bench::coolCaches();
        state.ResumeTiming();
        for (Unit *unit : units)
            UnitSpawner::retireUnit(*game, *unit);
        game->deleteRetiredObjects();
        state.PauseTiming();
        itemList->items.clear();
        items.clear();
        processes.clear();
        state.ResumeTiming();
    }
    state.counters["time_per_unit"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    game->cleanup();
}

} // namespace

// Rounds fixed by size, about the same units retired in each: cooling the
// caches before every round is not measured.
BENCHMARK(retirePath)->Arg(500)->Iterations(64)->Unit(benchmark::kMillisecond);
BENCHMARK(retirePath)->Arg(1000)->Iterations(32)->Unit(benchmark::kMillisecond);
BENCHMARK(retirePath)->Arg(2000)->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(retirePath)->Arg(4000)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(retirePath)->Arg(16000)->Iterations(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
