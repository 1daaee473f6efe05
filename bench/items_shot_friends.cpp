// One shot's launch among the shooter's friends (500 to 4,000 units
// of its side near the muzzle, each left out of the shot's ray test): the
// cost should grow in step with the friends.
#include "game/GameRandom.h"
#include "items/Bullet.h"
#include "items/Projectile.h"
#include "items/ProjectileActor.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace game;

namespace
{

void BM_ShotAmongFriends(benchmark::State &state)
{
    const int friends = int(state.range(0));
    ArmorUnitType type;
    UnitList units;
    std::vector<std::unique_ptr<Unit>> owned;
    for (int i = 0; i <= friends; i++)
    {
        auto unit = std::make_unique<ArmorUnit>(0);
        unit->setUnitType(&type);
        // Types of their own, so only the side and the distance count.
        unit->setUnitTypeId(1000 + i);
        unit->setActive(true);
        unit->setPosition(Vector3(float(i % 40), 0.0f, float(i / 40)));
        units.addUnit(unit.get());
        owned.push_back(std::move(unit));
    }
    Unit *shooter = owned.front().get();
    Bullet bullet;
    bullet.setData("id", "B_Bench");
    bullet.setData("pathtype", "direct");
    bullet.setData("velocity", "60");
    ProjectileList list;
    GameRandom random;
    ProjectileActor actor(list, &units, random, nullptr);
    for (auto _ : state)
    {
        Projectile projectile(shooter, &bullet);
        actor.launchProjectile(shooter, nullptr, &projectile, &bullet, Vector3(0, 1.6f, 0), Vector3(0, 1.7f, 0),
                               Vector3(0, 1.7f, -30), Vector3(0, 0, -1), 30.0f, nullptr, 1.0f);
        benchmark::DoNotOptimize(projectile.getLifeTime());
    }
    state.SetComplexityN(friends);
    for (auto &unit : owned)
        units.removeUnit(unit.get());
}
BENCHMARK(BM_ShotAmongFriends)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
