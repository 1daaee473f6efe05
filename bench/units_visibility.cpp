// The line-of-sight pass over 50, 200 and 800 units, half a side, on the same
// field: one updater tick and a whole pass against a naive pass that does the
// same work plainly. The naive pass drops the pairs out of range (the sight
// range, shortened for a still target as the raiders' side sees it) and out of
// the field of view before it casts a ray, as the game's pass does; both count
// the rays they cast.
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
    explicit Battlefield(int count)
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
        for (int i = 0; i < count; i++)
        {
            units.push_back(std::make_unique<ArmorUnit>(i < count / 2 ? 0 : 1));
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

// Each field a static of its own, made on first use: it goes before the
// lists' storage it was made with when the program ends.
template <int count> Battlefield &fieldOf()
{
    static Battlefield f(count);
    return f;
}

Battlefield &field(int count)
{
    return count <= 50 ? fieldOf<50>() : count <= 200 ? fieldOf<200>() : fieldOf<800>();
}

// Plain records of what the pass reads, made once as a plain program keeps them.
struct PlainUnit
{
    Vector3 eye;
    float facingX, facingZ; // the heading on the ground
    int owner;
    bool still;
};

void BM_NaivePass(benchmark::State &state)
{
    Battlefield &f = field(int(state.range(0)));
    std::vector<PlainUnit> plain;
    for (auto &u : f.units)
    {
        const float heading = u->getRotation().y * 0.017453292f;
        const Vector3 &v = u->getVelocity();
        plain.push_back({u->getPosition() + Vector3(0, f.type.getValues().eyeheight, 0), -std::sin(heading),
                         -std::cos(heading), u->getOwner(), v.x == 0.0f && v.z == 0.0f});
    }
    const float range = float(f.type.getValues().visionrange);
    const float cosHalf = std::cos(float(f.type.getValues().visionfov) * 0.5f * 0.017453292f);
    long long rays = 0;
    for (auto _ : state)
    {
        int seen = 0;
        for (const PlainUnit &seer : plain)
            for (const PlainUnit &target : plain)
            {
                if (seer.owner == target.owner)
                    continue;
                const float reach = seer.owner != 0 && target.still ? range * 0.9f : range;
                const Vector3 delta = target.eye - seer.eye;
                const float flat2 = delta.x * delta.x + delta.z * delta.z;
                const float d2 = flat2 + delta.y * delta.y;
                if (d2 >= reach * reach)
                    continue;
                const float ahead = delta.x * seer.facingX + delta.z * seer.facingZ;
                if (ahead < cosHalf * std::sqrt(flat2))
                    continue;
                const float d = std::sqrt(d2);
                ++rays;
                seen += !f.world.isSightBlocked(seer.eye, delta * (1.0f / d), d);
            }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["rays_per_pass"] = double(rays) / double(state.iterations());
}
BENCHMARK(BM_NaivePass)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_UpdaterTick(benchmark::State &state)
{
    Battlefield &f = field(int(state.range(0)));
    for (auto _ : state)
        f.updater.run();
}
BENCHMARK(BM_UpdaterTick)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_UpdaterWholePass(benchmark::State &state)
{
    Battlefield &f = field(int(state.range(0)));
    const long long raysBefore = f.updater.getRayCount();
    for (auto _ : state)
    {
        const int passes = f.updater.getPassCount();
        while (f.updater.getPassCount() == passes)
            f.updater.step();
    }
    state.counters["rays_per_pass"] = double(f.updater.getRayCount() - raysBefore) / double(state.iterations());
}
BENCHMARK(BM_UpdaterWholePass)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
