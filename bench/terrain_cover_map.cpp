// The cover map of a 2048 x 2048 obstacle grid (a 256-cell map): the
// in-place sweep against a textbook queue-based breadth-first fill that
// gives the same cells, in the same run. The goal is at most 2 times the
// breadth-first fill's time, with no memory beyond the grids.
#include "terrain/CoverMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace
{

constexpr int side = 2048;

// Buildings, walls and scattered objects over open ground.
const std::vector<uint16_t> &obstacles()
{
    static const std::vector<uint16_t> grid = []
    {
        std::vector<uint16_t> cells(size_t(side) * side, 0);
        std::mt19937 random(7);
        auto box = [&](int x0, int y0, int w, int h)
        {
            for (int y = y0; y < y0 + h && y < side; ++y)
                for (int x = x0; x < x0 + w && x < side; ++x)
                    cells[size_t(x) + size_t(y) * side] = 100;
        };
        for (int k = 0; k < 120; ++k) // buildings
            box(int(random() % side), int(random() % side), 20 + int(random() % 60), 20 + int(random() % 60));
        for (int k = 0; k < 60; ++k) // walls
        {
            const bool across = random() % 2 == 0;
            const int length = 50 + int(random() % 300);
            box(int(random() % side), int(random() % side), across ? length : 2, across ? 2 : length);
        }
        for (int k = 0; k < 4000; ++k) // trees, crates, rocks
            box(int(random() % side), int(random() % side), 1 + int(random() % 4), 1 + int(random() % 4));
        return cells;
    }();
    return grid;
}

// The same cells as CoverMap::calculate, with the distances of a
// breadth-first search from every obstacle cell (8 neighbours; cells of 128
// and more are not expanded, as on the power-of-two path).
void breadthFirstCover(const std::vector<uint16_t> &obstacle, std::vector<uint16_t> &cells)
{
    std::vector<uint8_t> distance(obstacle.size(), 255);
    std::deque<uint32_t> queue;
    for (size_t i = 0; i < obstacle.size(); ++i)
        if (obstacle[i] != 0)
        {
            distance[i] = 0;
            queue.push_back(uint32_t(i));
        }
    while (!queue.empty())
    {
        const uint32_t at = queue.front();
        queue.pop_front();
        const int x = int(at % side), y = int(at / side), d = distance[at];
        if (d >= 128)
            continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= side || ny >= side)
                    continue;
                const size_t next = size_t(nx) + size_t(ny) * side;
                if (obstacle[next] == 0 && distance[next] > d + 1)
                {
                    distance[next] = uint8_t(d + 1);
                    queue.push_back(uint32_t(next));
                }
            }
    }
    cells.assign(obstacle.size(), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const size_t at = size_t(x) + size_t(y) * side;
            const int d = distance[at];
            int sides = 0, direction = 0;
            auto look = [&](size_t near, int sideBit, int code)
            {
                if (obstacle[near] != 0)
                    sides |= sideBit;
                if (distance[near] < d)
                    direction = code;
            };
            if (x > 0)
                look(at - 1, 0x1000, 6);
            if (x < side - 1)
                look(at + 1, 0x2000, 2);
            if (y > 0)
                look(at - side, 0x4000, 0);
            if (y < side - 1)
                look(at + side, 0x8000, 4);
            cells[at] = uint16_t(sides | d | direction << 8);
        }
}

void CoverMapCalculate(benchmark::State &state)
{
    const std::vector<uint16_t> &grid = obstacles();
    game::CoverMap cover(side, side);
    // Both give the same map.
    std::vector<uint16_t> expected;
    breadthFirstCover(grid, expected);
    cover.calculate(grid.data());
    if (!std::equal(expected.begin(), expected.end(), cover.getData()))
    {
        state.SkipWithError("the cover map differs from the breadth-first one");
        return;
    }
    for (auto _ : state)
    {
        cover.calculate(grid.data());
        benchmark::DoNotOptimize(cover.getData());
    }
}
BENCHMARK(CoverMapCalculate)->Unit(benchmark::kMillisecond);

void BreadthFirstFill(benchmark::State &state)
{
    const std::vector<uint16_t> &grid = obstacles();
    std::vector<uint16_t> cells;
    for (auto _ : state)
    {
        breadthFirstCover(grid, cells);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BreadthFirstFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
