// One tick of 200 scripts each asking for the closest hostile unit among 500
// units (250 a side) through the command dispatcher, against the same search
// over a plain vector of positions and owners that reads hostility once a
// search, as a plain program would.
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "script/ScriptManager.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace game;

namespace
{

// Both benchmarks answer the same 200 questions from one World, built on first use and then
// shared, so neither pays for the setup inside its timed loop. Units alternate between owners 0
// and 1, and each script sits on a unit of owner 0, so a search has 250 hostile candidates. One
// benchmark sends each question through runSingleCommandWithData and reads the answer from the
// script's data; the other scans a flat copy of positions and owners made before timing starts.
constexpr int unitCount = 500;
constexpr int scriptCount = 200;
constexpr int setClosestHostileUnit = 50;

struct World
{
    // Declared before game because the units keep a pointer to it: members are destroyed in
    // reverse order, so the type outlives the game.
    ArmorUnitType type;
    std::unique_ptr<Game> game;
    std::vector<Unit *> units;
    std::vector<std::unique_ptr<GameScriptData>> scripts;

    World()
    {
        Logger::getInstance()->setLogLevel(1);
        type.setData("name", "Bench");
        game = std::make_unique<Game>();
        // Player 0 is hostile to 1, 2 and 3 and they to it, but not to one another: (0, 1) gives
        // true, (1, 2) and (0, 0) give false.
        for (int a = 0; a < 4; a++)
            for (int b = 0; b < 4; b++)
                game->setHostile(a, b, (a == 0) != (b == 0));
        // The fixed seed gives the same layout on each run, so timings can be compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
        for (int i = 0; i < unitCount; i++)
        {
            Unit *unit = new ArmorUnit(i % 2);
            unit->setUnitType(&type);
            unit->setPosition(Vector3(coordinate(random), 0.0f, coordinate(random)));
            unit->setActive(true);
            game->getUnitList()->addUnit(unit);
            units.push_back(unit);
        }
        for (int i = 0; i < scriptCount; i++)
        {
            auto data = std::make_unique<GameScriptData>();
            // Even indices 0 to 398 pick units of owner 0, matching the player set below.
            data->unit = data->originalUnit = units[size_t(i * 2)];
            data->position = data->unit->getPosition();
            data->player = 0;
            scripts.push_back(std::move(data));
        }
    }
};

World &world()
{
    static World instance;
    return instance;
}

void ScriptsThroughTheDispatcher(benchmark::State &state)
{
    World &w = world();
    GameScripting *scripting = w.game->getGameScripting();
    for (auto _ : state)
        for (auto &data : w.scripts)
        {
            int value = 0, secondary = 0;
            // The command leaves its answer in unit, so without this reset the next round would
            // start from the unit found last time.
            data->unit = data->originalUnit;
            scripting->runSingleCommandWithData(setClosestHostileUnit, 0, nullptr, &value, &secondary, data.get());
            Unit *found = data->unit;
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * scriptCount);
}

struct PlainUnit
{
    Vector3 position;
    int owner;
};

void PlainVectorSearch(benchmark::State &state)
{
    World &w = world();
    std::vector<PlainUnit> plain;
    for (Unit *unit : w.units)
        plain.push_back({unit->getPosition(), unit->getOwner()});
    for (auto _ : state)
        for (auto &data : w.scripts)
        {
            // Hostility read once a search, for each of the four owners.
            bool hostile[4];
            for (int owner = 0; owner < 4; owner++)
                hostile[owner] = w.game->isHostile(data->player, owner);
            const PlainUnit *best = nullptr;
            float bestDistance = 0.0f;
            for (const PlainUnit &unit : plain)
            {
                // The range test comes first because owner indexes the four-entry array.
                if (unit.owner < 0 || unit.owner >= 4 || !hostile[unit.owner])
                    continue;
                const Vector3 d = unit.position - data->position;
                // The squared distance orders units as the real one does, so no root is needed:
                // offsets (3, 0, 4) give 25.
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                // The null test takes the first hostile unit whatever its distance; on a tie the
                // earlier unit stays.
                if (best == nullptr || distance < bestDistance)
                {
                    best = &unit;
                    bestDistance = distance;
                }
            }
            benchmark::DoNotOptimize(best);
        }
    // Counts searches, not rounds, so the reported rate is searches per second.
    state.SetItemsProcessed(state.iterations() * scriptCount);
}

} // namespace

BENCHMARK(ScriptsThroughTheDispatcher)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainVectorSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
