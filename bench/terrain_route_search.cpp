// 200 route requests over a 512 x 512 obstacle grid with walls and boxes:
// the game's route search (Pathfind::findRoute) against Boost Graph's A*
// doing the same work, in the same run: the same even cells and step rules
// (8 neighbours, Euclidean steps), the same heuristic weight and the same
// limit of examined nodes, past which a route is refused. The goal is at
// most half of A*'s time per route with routes at most 1.3 times as long;
// each side counts the routes it found.
#include "core/Vector.h"
#include "terrain/Path.h"
#include "terrain/Pathfind.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace
{

// Lays out one random obstacle grid and 200 start and goal pairs, then sends the same pairs
// through two route searches. World feeds each blocked cell both to its own table and to the
// pathfinder; Lattice then turns that table into a graph for Boost, so both searches see the same
// obstacles. The shared data sits in function-local statics, built on first use and kept until
// exit. Boost's search reports its outcome by exception, which boostRoute turns into a bool and a
// point list.
constexpr int side = 512;        // obstacle cells
constexpr int lattice = side / 2; // the search's even cells a side
constexpr int routeCount = 200;
// Used by both searches. Above 1 the estimate can exceed the true distance, so fewer nodes are
// examined but a route may be longer than the shortest; hence the length counters beside the
// times.
constexpr float heuristicWeight = 2.1f;
constexpr int nodeLimit = 4000; // the search's limit at 100 percent

struct World
{
    // All zero, so the ground is flat. The pathfinder gets a raw pointer to this buffer; declared
    // before it, the buffer is destroyed after it.
    std::vector<uint16_t> heights = std::vector<uint16_t>(size_t(side / 2) * size_t(side / 2), 0);
    std::vector<uint8_t> blocked = std::vector<uint8_t>(size_t(side) * side, 0);
    game::Pathfind pathfind;
    // Start and goal of each request, in obstacle cells. Results are matched to requests by index,
    // so the order must stay fixed once built.
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> routes;

    World()
    {
        pathfind.setMapData(heights.data(), side / 2, side / 2, 2);
        pathfind.setHeuristicWeight(heuristicWeight);
        pathfind.setNodeLimitPercent(100);
        std::mt19937 random(11);
        auto box = [&](int x0, int y0, int w, int h)
        {
            // Boxes are clipped at the far edges only, as the origins drawn are never negative: x0
            // = 500 with w = 30 fills 500 to 511.
            for (int y = y0; y < y0 + h && y < side; ++y)
                for (int x = x0; x < x0 + w && x < side; ++x)
                    if (!blocked[size_t(x) + size_t(y) * side])
                    {
                        // Boxes overlap, so a cell is counted only the first time it is blocked.
                        // Otherwise the pathfinder's counts would drift from this table.
                        blocked[size_t(x) + size_t(y) * side] = 1;
                        pathfind.incrementObstacleCount(x, y);
                    }
        };
        for (int k = 0; k < 40; ++k) // walls
        {
            const bool across = random() % 2 == 0;
            const int length = 40 + int(random() % 160);
            // Steps are two cells long and test no odd cell between, so a wall must cover an even
            // row or column to stop them. Three cells do, as 101 to 103 covers 102, unless the
            // grid's edge clips the wall.
            box(int(random() % side), int(random() % side), across ? length : 3, across ? 3 : length);
        }
        for (int k = 0; k < 30; ++k) // buildings
            box(int(random() % side), int(random() % side), 10 + int(random() % 30), 10 + int(random() % 30));
        for (int k = 0; k < 600; ++k) // crates and rocks
            box(int(random() % side), int(random() % side), 2 + int(random() % 4), 2 + int(random() % 4));
        // Ends on free even cells, 100 to 400 cells apart.
        while (routes.size() < routeCount)
        {
            // Doubling a draw of 0 to 255 gives even cells from 0 to 510, so both ends fall on
            // lattice vertices.
            const int x0 = 2 * int(random() % lattice), y0 = 2 * int(random() % lattice);
            const int x1 = 2 * int(random() % lattice), y1 = 2 * int(random() % lattice);
            const float d = std::hypot(float(x1 - x0), float(y1 - y0));
            // The minimum distance also rules out equal ends. Nothing here tests that the ends are
            // connected, so a search may find no route for an accepted pair.
            if (isBlocked(x0, y0) || isBlocked(x1, y1) || d < 100 || d > 400)
                continue;
            routes.push_back({{x0, y0}, {x1, y1}});
        }
    }
    bool isBlocked(int x, int y) const
    {
        // The range tests come first and short-circuit, so callers may pass neighbours outside the
        // grid, such as -2 or 512; those count as blocked.
        return x < 0 || y < 0 || x >= side || y >= side || blocked[size_t(x) + size_t(y) * side] != 0;
    }
    // The search's step rule: no corner cutting past an occupied side.
    bool canStep(int x0, int y0, int x1, int y1) const
    {
        if (isBlocked(x1, y1))
            return false;
        // A diagonal from (10, 10) to (12, 12) also needs (12, 10) and (10, 12) free. A straight
        // step needs only its end.
        return x0 == x1 || y0 == y1 || (!isBlocked(x1, y0) && !isBlocked(x0, y1));
    }
};

World &world()
{
    static World w;
    return w;
}

// Zero for an empty or one-point list. Direction does not matter, so Boost's goal-to-start lists
// work too: (0, 0), (2, 0), (4, 2) gives about 4.83.
float pathLength(const std::vector<std::pair<int, int>> &points)
{
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(float(points[i].first - points[i - 1].first),
                             float(points[i].second - points[i - 1].second));
    return length;
}

// [SECTION] Boost Graph's A* over the even cells

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct Lattice
{
    // Blocked cells keep a vertex without edges, so a vertex number can be computed from its
    // coordinates.
    Graph graph{size_t(lattice) * lattice};
    Lattice()
    {
        const World &w = world();
        // Every cell adds its own outgoing edges, so a step open both ways becomes two directed
        // edges, of weight 2 or about 2.83. The start is tested separately because canStep looks
        // only at the end and the corners.
        for (int y = 0; y < side; y += 2)
            for (int x = 0; x < side; x += 2)
                for (int dy = -2; dy <= 2; dy += 2)
                    for (int dx = -2; dx <= 2; dx += 2)
                        if ((dx != 0 || dy != 0) && !w.isBlocked(x, y) && w.canStep(x, y, x + dx, y + dy))
                            boost::add_edge(vertex(x, y), vertex(x + dx, y + dy),
                                            std::hypot(float(dx), float(dy)), graph);
    }
    // Row by row over the even cells: (10, 4) gives 5 + 2 * 256 = 517, and 517 % 256 and 517 / 256
    // lead back to 5 and 2.
    static Vertex vertex(int x, int y) { return Vertex(size_t(x / 2) + size_t(y / 2) * lattice); }
};

// Thrown to leave astar_search, which otherwise runs until its queue is empty.
struct Found
{
};
struct Refused
{
};

// Stops at the goal, or past the node limit as the game's search does.
class GoalVisitor : public boost::default_astar_visitor
{
  public:
    // Boost passes visitors by value, so the count lives with the caller and all copies share it
    // through the pointer.
    GoalVisitor(Vertex goal, int &examined) : goal(goal), examined(&examined) {}
    void examine_vertex(Vertex v, const Graph &) const
    {
        // The limit is tested before the goal: the 4001st examined vertex is refused even if it is
        // the goal.
        if (++*examined > nodeLimit)
            throw Refused();
        if (v == goal)
            throw Found();
    }

  private:
    Vertex goal;
    int *examined;
};

class Euclidean : public boost::astar_heuristic<Graph, float>
{
  public:
    // Splits the goal into lattice column and row. For goal 517 the estimate from vertex 0 is 2.1
    // * 2 * hypot(5, 2), about 22.6, in the same cell units as the edge weights.
    explicit Euclidean(Vertex goal) : gx(int(goal % lattice)), gy(int(goal / lattice)) {}
    float operator()(Vertex v) const
    {
        // Lattice steps are two cells.
        return heuristicWeight * 2 * std::hypot(float(int(v % lattice) - gx), float(int(v / lattice) - gy));
    }

  private:
    int gx, gy;
};

// The caller lends parents and distances, one entry per vertex, to spare an allocation per route;
// astar_search resets both on each call. On success points runs from goal to start; on failure it
// is left as it was.
bool boostRoute(const Lattice &l, std::vector<Vertex> &parents, std::vector<float> &distances, int x0, int y0,
                int x1, int y1, std::vector<std::pair<int, int>> &points)
{
    const Vertex start = Lattice::vertex(x0, y0), goal = Lattice::vertex(x1, y1);
    int examined = 0;
    try
    {
        boost::astar_search(l.graph, start, Euclidean(goal),
                            boost::visitor(GoalVisitor(goal, examined))
                                .predecessor_map(parents.data())
                                .distance_map(distances.data()));
    }
    catch (const Found &)
    {
        points.clear();
        for (Vertex v = goal;; v = parents[v])
        {
            points.emplace_back(int(v % lattice) * 2, int(v / lattice) * 2);
            // A vertex that was never reached is its own parent, so the second test ends the walk
            // there too.
            if (v == start || parents[v] == v)
                break;
        }
        return true;
    }
    catch (const Refused &)
    {
    }
    // Reached after a refusal, and also when the search runs out of vertices without meeting the
    // goal.
    return false;
}

// A*'s route lengths, for the length ratio; 0 where it found none.
const std::vector<float> &boostLengths()
{
    // Computed once, on the first call, which comes after the timed loop of the pathfinder's
    // benchmark.
    static const std::vector<float> lengths = []
    {
        static const Lattice l;
        std::vector<Vertex> parents(size_t(lattice) * lattice);
        std::vector<float> distances(size_t(lattice) * lattice);
        std::vector<std::pair<int, int>> points;
        std::vector<float> out;
        for (const auto &[from, to] : world().routes)
            out.push_back(boostRoute(l, parents, distances, from.first, from.second, to.first, to.second, points)
                              ? pathLength(points)
                              : 0.0f);
        return out;
    }();
    return lengths;
}

// [SECTION] Benchmarks

void BM_PathfindFindRoute(benchmark::State &state)
{
    World &w = world();
    game::Path path;
    std::vector<float> lengths(w.routes.size(), 0.0f);
    int found = 0;
    for (auto _ : state)
    {
        // Reset each round, so the counter reports one pass over the routes, not the sum of all
        // rounds.
        found = 0;
        for (size_t k = 0; k < w.routes.size(); ++k)
        {
            const auto &[from, to] = w.routes[k];
            path = game::Path();
            if (w.pathfind.findRoute(path, from.first, from.second, to.first, to.second, 100000,
                                     Vector3(0, 0, 0), Vector3(0, 0, 0)))
            {
                // Timed along with the search; the Boost loop also builds its points and measures
                // them inside the timing.
                std::vector<std::pair<int, int>> points;
                for (int i = 0; i < path.getSize(); ++i)
                    points.emplace_back(path.getPointX(i), path.getPointY(i));
                lengths[k] = pathLength(points);
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    // Over the routes both searches found.
    double ours = 0, theirs = 0;
    int both = 0;
    for (size_t k = 0; k < lengths.size(); ++k)
    {
        if (lengths[k] > 0 && boostLengths()[k] > 0)
        {
            ours += lengths[k];
            theirs += boostLengths()[k];
            ++both;
        }
    }
    // Rate and invert together give seconds per route: 10 rounds of 200 routes in one second give
    // 0.0005, shown as 500u.
    state.counters["us_per_route"] =
        benchmark::Counter(double(routeCount) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    state.counters["found"] = found;
    // A ratio of sums, so long routes weigh more than short ones.
    state.counters["length_ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["both_found"] = both;
}
BENCHMARK(BM_PathfindFindRoute)->Unit(benchmark::kMillisecond);

void BM_BoostAstarSearch(benchmark::State &state)
{
    World &w = world();
    // Static because the library may call this function several times while it settles the
    // iteration count.
    static const Lattice l;
    std::vector<Vertex> parents(size_t(lattice) * lattice);
    std::vector<float> distances(size_t(lattice) * lattice);
    std::vector<std::pair<int, int>> points;
    int found = 0;
    double length = 0;
    for (auto _ : state)
    {
        found = 0;
        length = 0;
        for (const auto &[from, to] : w.routes)
            if (boostRoute(l, parents, distances, from.first, from.second, to.first, to.second, points))
            {
                length += pathLength(points);
                ++found;
            }
        benchmark::DoNotOptimize(found);
    }
    state.counters["us_per_route"] =
        benchmark::Counter(double(routeCount) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    state.counters["found"] = found;
    state.counters["mean_length"] = found > 0 ? length / found : 0;
}
BENCHMARK(BM_BoostAstarSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
