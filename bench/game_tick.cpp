// One game tick, in unpaused combat and out of it, of an empty game and of
// one with 2,000 game objects in the registry: the tick's own cost, for
// watching it grow as subsystems join it.
#include "game/Game.h"
#include "game/GameObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

struct Registered final : game::GameObject
{
    int getGameObjectKind() const override { return 1; }
    const char *getTypeText() const override { return "Registered"; }
};

void tick(benchmark::State &state)
{
    const bool inCombat = state.range(0) != 0;
    const int objects = int(state.range(1));
    game::Game game;
    std::vector<std::unique_ptr<Registered>> registered;
    for (int i = 0; i < objects; ++i)
        registered.push_back(std::make_unique<Registered>());
    game.newGame(false);
    game.setInCombat(inCombat);
    for (auto _ : state)
        game.run();
    benchmark::DoNotOptimize(game.getTickCount());
    registered.clear();
    game.cleanup();
}

} // namespace

BENCHMARK(tick)
    ->ArgNames({"combat", "objects"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 2000})
    ->Args({1, 2000});

BENCHMARK_MAIN();
