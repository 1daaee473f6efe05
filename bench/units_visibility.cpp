// The line-of-sight pass over 200 units, 100 a side: one updater tick and a
// whole pass against a naive pass that casts one ray for every seer and
// every candidate.
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "units/UnitVisibility.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace game;

namespace
{

// Rays march over a rolling height field, as terrain traces do.
bool marchBlocked(const Vector3 &origin, const Vector3 &direction, float range)
{
    for (float t = 0.0f; t < range; t += 0.25f)
    {
        const float x = origin.x + direction.x * t, z = origin.z + direction.z * t;
        const float ground = 1.2f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
        if (origin.y + direction.y * t < ground)
            return true;
    }
    return false;
}

class BenchWorld : public IVisibilityWorld
{
  public:
    UnitList *getUnits() const override { return const_cast<UnitList *>(&list); }
    bool isHostile(int player, int other) const override { return player != other; }
    int getLocalPlayer() const override { return 0; }
    bool isSightBlocked(const Vector3 &origin, const Vector3 &direction, float range) override
    {
        return marchBlocked(origin, direction, range);
    }
    bool isInsideMap(const Vector3 &) const override { return true; }
    bool isInBuilding(const Vector3 &) const override { return false; }
    bool isShowAllUnits() const override { return false; }
    bool isTopdownShooter() const override { return false; }
    Unit *getFirstPersonUnit(int) const override { return nullptr; }
    bool isFirstPersonView(int) const override { return false; }
    void requestCombatWindowUpdate(int) override {}
    void notifyUnitSpotted(int, Unit *) override {}
    void notifyUnitLost(int, Unit *) override {}
    void hideVisualObject(Unit *) override {}
    UnitList list;
};

struct Battlefield
{
    Battlefield()
    {
        UnitTypeValues &v = type.getValues();
        v.visionrange = 40;
        v.visionfov = 120;
        v.eyeheight = 1.7f;
        unsigned seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return float((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < 200; i++)
        {
            units.push_back(std::make_unique<ArmorUnit>(i < 100 ? 0 : 1));
            Unit &u = *units.back();
            u.setUnitType(&type);
            u.setActive(true);
            u.setPosition(Vector3(next() * 300.0f - 150.0f, 0.0f, next() * 300.0f - 150.0f));
            u.setRotation(0, next() * 360.0f, 0);
            world.list.addUnit(&u);
        }
        updater.reset();
    }
    ~Battlefield()
    {
        for (auto &u : units)
            world.list.removeUnit(u.get());
    }
    BenchWorld world;
    ArmorUnitType type;
    std::vector<std::unique_ptr<Unit>> units;
    UnitVisibilityUpdater updater{&world};
};

Battlefield &field()
{
    static Battlefield f;
    return f;
}

void BM_NaivePass(benchmark::State &state)
{
    Battlefield &f = field();
    for (auto _ : state)
    {
        int seen = 0;
        for (auto &seer : f.units)
            for (auto &target : f.units)
            {
                if (seer->getOwner() == target->getOwner())
                    continue;
                const Vector3 from = seer->getPosition() + Vector3(0, 1.7f, 0);
                const Vector3 to = target->getPosition() + Vector3(0, 1.7f, 0);
                const float d = from.getDistanceTo(to);
                seen += !f.world.isSightBlocked(from, (to - from).getNormalized(), d);
            }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_NaivePass)->Unit(benchmark::kMicrosecond);

void BM_UpdaterTick(benchmark::State &state)
{
    Battlefield &f = field();
    for (auto _ : state)
        f.updater.run();
}
BENCHMARK(BM_UpdaterTick)->Unit(benchmark::kMicrosecond);

void BM_UpdaterWholePass(benchmark::State &state)
{
    Battlefield &f = field();
    for (auto _ : state)
    {
        const int passes = f.updater.getPassCount();
        while (f.updater.getPassCount() == passes)
            f.updater.step();
    }
}
BENCHMARK(BM_UpdaterWholePass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
