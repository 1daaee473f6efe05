// A flashlight cone answering 200 light queries a tick (its 8 sector rays,
// cast once each per placement) against one ray per query.
#include "items/Flashlight.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace game;

namespace
{

constexpr int queriesPerTick = 200;
constexpr float coneAngle = 40.0f;
constexpr float coneRange = 20.0f;

// Rays march over a rolling height field, as terrain traces do: the hit
// distance, or -1 without a hit.
float marchRay(const Vector3 &origin, const Vector3 &direction, float range)
{
    for (float t = 0.0f; t < range; t += 0.05f)
    {
        const float x = origin.x + direction.x * t, z = origin.z + direction.z * t;
        const float ground = 1.2f * std::sin(x * 0.05f) * std::cos(z * 0.07f) - 1.5f;
        if (origin.y + direction.y * t < ground)
            return t;
    }
    return -1.0f;
}

// Points spread over the cone's reach and width, as units around a player.
std::vector<Vector3> queryPoints()
{
    std::vector<Vector3> points;
    unsigned seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < queriesPerTick; i++)
    {
        const float distance = 1.0f + next() * (coneRange - 1.5f);
        const float angle = (next() - 0.5f) * coneAngle * 0.017453292f;
        points.emplace_back(std::sin(angle) * distance, 0.0f, std::cos(angle) * distance);
    }
    return points;
}

const FlashlightCone::RayTest ray = marchRay;

void BM_ConeSectors(benchmark::State &state)
{
    const std::vector<Vector3> points = queryPoints();
    FlashlightCone cone(coneAngle, coneRange, nullptr);
    for (auto _ : state)
    {
        // A tick: the flashlight moves, then the AI asks.
        cone.setPositionAndDirection(Vector3(), Vector3(0.0f, 0.0f, 1.0f));
        float sum = 0.0f;
        for (const Vector3 &point : points)
            sum += cone.getLightAmount(point, ray, 0.5f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * queriesPerTick);
}
BENCHMARK(BM_ConeSectors);

void BM_RayPerQuery(benchmark::State &state)
{
    const std::vector<Vector3> points = queryPoints();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const Vector3 &point : points)
        {
            const Vector3 origin(0.0f, 0.5f, 0.0f);
            Vector3 towards = Vector3(point.x, 0.0f, point.z);
            const float distance = towards.getLength();
            towards = towards * (1.0f / distance);
            const float hit = marchRay(origin, towards, coneRange);
            if (hit < 0.0f || hit >= distance)
                sum += 1.0f - distance / coneRange;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * queriesPerTick);
}
BENCHMARK(BM_RayPerQuery);

} // namespace

BENCHMARK_MAIN();
