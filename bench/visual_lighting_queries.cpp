// 10,000 lighting queries among 300 point lights: the light manager's query
// (rectangle test, then at most five kept by insertion) against a naive one
// that measures every light and sorts those in reach.
#include "visual/lights/LightManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace game;

namespace
{

struct Field
{
    Field() : lights(nullptr, nullptr, nullptr, nullptr, nullptr)
    {
        unsigned seed = 4711;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return float((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < 300; i++)
        {
            PointLight light;
            light.position = Vector3(next() * 400 - 200, next() * 3, next() * 400 - 200);
            light.range = 4 + next() * 12;
            light.colour = LightColor(0.3f + next() * 0.7f, next(), next());
            light.minX = light.position.x - light.range;
            light.maxX = light.position.x + light.range;
            light.minZ = light.position.z - light.range;
            light.maxZ = light.position.z + light.range;
            lights.addPointLight(light);
        }
        for (int i = 0; i < 10000; i++)
            points.push_back(Vector3(next() * 400 - 200, 1, next() * 400 - 200));
    }
    LightManager lights;
    std::vector<Vector3> points;
};

Field &field()
{
    static Field f;
    return f;
}

// Every light measured; those in reach sorted by strength, earlier first
// among equals; the five strongest kept.
void naiveLighting(const LightManager &manager, const Vector3 &point, int16_t out[5])
{
    struct Candidate
    {
        float score;
        int index;
    };
    static std::vector<Candidate> inReach;
    inReach.clear();
    for (int i = 0; i < manager.getPointLightCount(); ++i)
    {
        const PointLight &light = *manager.getPointLight(i);
        const float distance = light.position.getDistanceTo(point);
        if (light.inUse == 0 || distance > light.range)
            continue;
        const float strength = std::max(light.colour.r, std::max(light.colour.g, light.colour.b)) *
                               (1 - distance / light.range);
        inReach.push_back({1 - strength, i});
    }
    std::stable_sort(inReach.begin(), inReach.end(),
                     [](const Candidate &a, const Candidate &b) { return a.score < b.score; });
    for (int i = 0; i < 5; ++i)
        out[i] = i < int(inReach.size()) ? int16_t(inReach[size_t(i)].index) : int16_t(-1);
}

// The lights that shine at the point (strength above 0) are the same, in
// the same order; the manager also fills free slots with lights whose
// rectangle holds the point but whose range does not reach it.
bool sameLightsChosen()
{
    Field &f = field();
    const auto shining = [&f](const int16_t indices[5], const Vector3 &point) {
        std::vector<int> kept;
        for (int i = 0; i < 5; ++i)
            if (indices[i] >= 0 &&
                f.lights.getPointLight(indices[i])->position.getDistanceTo(point) < f.lights.getPointLight(indices[i])->range)
                kept.push_back(indices[i]);
        return kept;
    };
    for (const Vector3 &point : f.points)
    {
        LightingResult result;
        f.lights.getLighting(point, result, 0, false, false, nullptr);
        int16_t naive[5];
        naiveLighting(f.lights, point, naive);
        if (shining(result.lightIndices, point) != shining(naive, point))
            return false;
    }
    return true;
}

void BM_LightManagerQuery(benchmark::State &state)
{
    Field &f = field();
    if (!sameLightsChosen())
    {
        state.SkipWithError("the two queries chose different lights");
        return;
    }
    for (auto _ : state)
        for (const Vector3 &point : f.points)
        {
            LightingResult result;
            benchmark::DoNotOptimize(f.lights.getLighting(point, result, 0, false, false, nullptr));
        }
}
BENCHMARK(BM_LightManagerQuery)->Unit(benchmark::kMillisecond);

void BM_NaiveQuery(benchmark::State &state)
{
    Field &f = field();
    for (auto _ : state)
        for (const Vector3 &point : f.points)
        {
            int16_t out[5];
            naiveLighting(f.lights, point, out);
            benchmark::DoNotOptimize(out);
        }
}
BENCHMARK(BM_NaiveQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
