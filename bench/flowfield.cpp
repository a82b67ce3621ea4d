// Flow-field bake beside Boost Graph's Dijkstra on the same grid, and path queries on the runtime grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "flowfield/flow_baker.h"
#include "flowfield/flow_grid.h"
#include "tests/flowfield/grid_dijkstra.h"
#include "tests/flowfield/grid_maps.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

enum Kind { kOpen = 0, kBlocks20 = 1, kMaze = 2 };
const char* const kKindNames[] = {"open", "blocks20", "maze"};

gridmaps::GridMap MakeMap(int kind, int size, int goals) {
    gridmaps::GridMap m = kind == kOpen ? gridmaps::Open(size, size)
                        : kind == kBlocks20 ? gridmaps::RandomBlocks(size, size, 0.20, 1234)
                                            : gridmaps::Maze(size | 1, size | 1, 1234);
    if (goals == 1) gridmaps::AddCentreGoal(m);
    else if (goals > 1) gridmaps::AddGoals(m, goals, 77);
    return m;
}

// Dijkstra's time per map, measured once (best of five) so every bake can be set beside it.
double DijkstraMs(int kind, int size, int goals) {
    static std::map<std::tuple<int, int, int>, double> cache;
    auto key = std::make_tuple(kind, size, goals);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    gridmaps::GridMap m = MakeMap(kind, size, goals);
    gridmaps::GridDijkstra oracle(m);
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(oracle.Run().data());
        best = std::min(best, Ms(Clock::now() - t0));
    }
    return cache[key] = best;
}

void BM_Bake(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), goals = static_cast<int>(state.range(1));
    const int kind = static_cast<int>(state.range(2));
    const gridmaps::GridMap m = MakeMap(kind, size, goals);
    const pf::Texture2D map = gridmaps::ToTexture(m);
    FlowBaker baker;
    double total = 0, best = 1e300;
    for (auto _ : state) {
        auto t0 = Clock::now();
        baker.ReadMap(map);
        auto field = baker.SetWeight(true);
        benchmark::DoNotOptimize(field);
        const double ms = Ms(Clock::now() - t0);
        total += ms;
        best = std::min(best, ms);
    }
    const double mean = total / static_cast<double>(state.iterations());
    const double dijkstra = DijkstraMs(kind, size, goals);
    state.counters["bake_ms"] = mean;
    state.counters["bake_best_ms"] = best;
    state.counters["dijkstra_ms"] = dijkstra;
    state.counters["bake/dijkstra"] = mean / dijkstra;
    state.counters["enqueued/cell"] = static_cast<double>(baker.lastEnqueued()) / (static_cast<double>(size) * size);
    state.SetLabel(std::string(kKindNames[kind]) + ", " + std::to_string(goals) + " goal" + (goals > 1 ? "s" : ""));
}

void BM_BoostDijkstra(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), goals = static_cast<int>(state.range(1));
    const int kind = static_cast<int>(state.range(2));
    const gridmaps::GridMap m = MakeMap(kind, size, goals);
    gridmaps::GridDijkstra oracle(m);
    for (auto _ : state) benchmark::DoNotOptimize(oracle.Run().data());
    state.SetLabel(std::string(kKindNames[kind]) + ", " + std::to_string(goals) + " goal" + (goals > 1 ? "s" : ""));
}

void BakeArgs(benchmark::internal::Benchmark* b) {
    for (int kind : {kOpen, kBlocks20})
        for (int size : {256, 512, 1024})
            for (int goals : {1, 100}) b->Args({size, goals, kind});
    b->Unit(benchmark::kMillisecond);
}

// 10,000 random queries between free cells on a 256 x 256 map, each timed on its own.
void BM_FindPath10k(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int size = 256, queries = 10000;
    const gridmaps::GridMap m = MakeMap(kind, size, 0);
    FlowGrid grid;
    grid.Build(gridmaps::ToTexture(m), pf::Vector3::zero(), {0, 0}, 1.0f);
    const auto cells = gridmaps::OpenCells(m, 5);
    std::mt19937 rng(17);
    std::uniform_int_distribution<size_t> pick(0, cells.size() - 1);
    std::vector<std::pair<Point*, Point*>> pairs;
    for (int i = 0; i < queries; ++i) {
        auto a = cells[pick(rng)], b = cells[pick(rng)];
        pairs.push_back({grid.GetPoint(a.first, a.second), grid.GetPoint(b.first, b.second)});
    }
    std::vector<double> us(queries);
    double expanded = 0, found = 0, length = 0;
    for (auto _ : state) {
        expanded = found = length = 0;
        for (int i = 0; i < queries; ++i) {
            auto t0 = Clock::now();
            std::vector<Point*> path = grid.FindPath(pairs[i].first, pairs[i].second);
            us[i] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            expanded += grid.lastExpanded();
            found += !path.empty();
            length += static_cast<double>(path.size());
        }
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = sum / queries;
    state.counters["p50_us"] = sorted[queries / 2];
    state.counters["p95_us"] = sorted[queries * 95 / 100];
    state.counters["max_us"] = sorted.back();
    state.counters["expanded"] = expanded / queries;
    state.counters["found%"] = 100.0 * found / queries;
    state.counters["cells/path"] = found > 0 ? length / found : 0;
    state.SetLabel(kKindNames[kind]);
}

}  // namespace

BENCHMARK(BM_Bake)->Apply(BakeArgs);
BENCHMARK(BM_BoostDijkstra)->Apply(BakeArgs);
BENCHMARK(BM_FindPath10k)->Arg(kOpen)->Arg(kBlocks20)->Arg(kMaze)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
