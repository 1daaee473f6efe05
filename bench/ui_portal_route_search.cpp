// The map's portal route search over fully linked layers, every layer with a
// portal to every other: the search that drops routes once they cost as much
// as the best found, against walking every chain (the way it used to run on
// each portal and layer change; 3.8 s at ten layers).
#include "ui/MapObjectives.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

ui::MapPortalTable linkedLayers(int layers)
{
    std::mt19937 random(12);
    std::uniform_real_distribution<float> coordinate(0.0f, 500.0f);
    ui::MapPortalTable table;
    for (int from = 0; from < layers; ++from)
        for (int to = 0; to < layers; ++to)
            if (from != to)
                table["layer" + std::to_string(from)].push_back({coordinate(random), coordinate(random),
                                                                 "layer" + std::to_string(to), coordinate(random),
                                                                 coordinate(random)});
    return table;
}

// The yardstick: every chain that enters no layer twice, copied at each step.
void everyChain(const ui::MapPortalTable &table, const std::string &target, ui::MapPortalRoute route,
                std::vector<ui::MapPortalRoute> &routes)
{
    const std::string &layer = route.portals.empty() ? std::string("layer0") : route.portals.back()->toLayer;
    const float px = route.portals.empty() ? 0.0f : route.portals.back()->destinationX;
    const float pz = route.portals.empty() ? 0.0f : route.portals.back()->destinationZ;
    const auto found = table.find(layer);
    if (found == table.end())
        return;
    for (const ui::MapPortal &p : found->second)
    {
        if (p.toLayer == "layer0" ||
            std::any_of(route.portals.begin(), route.portals.end(),
                        [&](const ui::MapPortal *taken) { return taken->toLayer == p.toLayer; }))
            continue;
        ui::MapPortalRoute next = route;
        next.cost += (px - p.originX) * (px - p.originX) + (pz - p.originZ) * (pz - p.originZ);
        next.portals.push_back(&p);
        if (p.toLayer == target)
            routes.push_back(std::move(next));
        else
            everyChain(table, target, std::move(next), routes);
    }
}

void prunedSearch(benchmark::State &state)
{
    const int layers = int(state.range(0));
    const ui::MapPortalTable table = linkedLayers(layers);
    const std::string target = "layer" + std::to_string(layers - 1);
    for (auto _ : state)
    {
        ui::MapPortalSearch search(table, "layer0", 0, 0, target, 250, 250);
        search.search();
        benchmark::DoNotOptimize(search.getResultX());
    }
}
BENCHMARK(prunedSearch)->DenseRange(4, 10, 2)->Unit(benchmark::kMicrosecond);

// A target layer no portal leads to: the search learns it before walking.
void unreachableTarget(benchmark::State &state)
{
    const int layers = int(state.range(0));
    const ui::MapPortalTable table = linkedLayers(layers);
    for (auto _ : state)
    {
        ui::MapPortalSearch search(table, "layer0", 0, 0, "nowhere", 250, 250);
        search.search();
        benchmark::DoNotOptimize(search.getResultX());
    }
}
BENCHMARK(unreachableTarget)->DenseRange(4, 10, 2)->Unit(benchmark::kMicrosecond);

void everyChainWalked(benchmark::State &state)
{
    const int layers = int(state.range(0));
    const ui::MapPortalTable table = linkedLayers(layers);
    const std::string target = "layer" + std::to_string(layers - 1);
    for (auto _ : state)
    {
        std::vector<ui::MapPortalRoute> routes;
        everyChain(table, target, ui::MapPortalRoute(), routes);
        benchmark::DoNotOptimize(routes.data());
    }
}
BENCHMARK(everyChainWalked)->DenseRange(4, 8, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
