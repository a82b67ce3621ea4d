// Flow-field bake, and beside Boost Graph's Dijkstra on the same grid in the same run; path queries on the runtime grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "flowfield/flow_baker.h"
#include "flowfield/flow_field_agent.h"
#include "flowfield/flow_field_pathfinding.h"
#include "flowfield/flow_grid.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "tests/flowfield/grid_dijkstra.h"
#include "tests/flowfield/grid_maps.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The values index kKindNames and travel as benchmark arguments, so the enum and the name table
// must keep the same order.
enum Kind { kOpen = 0, kBlocks20 = 1, kMaze = 2 };
const char* const kKindNames[] = {"open", "blocks20", "maze"};

gridmaps::GridMap MakeMap(int kind, int size, int goals) {
    // The maze's size | 1 sets the lowest bit, making an even side odd: 256 becomes 257, while 257
    // stays as it is. The seeds are fixed, so a given kind and size builds from the same seed in
    // each run.
    gridmaps::GridMap m = kind == kOpen ? gridmaps::Open(size, size)
                        : kind == kBlocks20 ? gridmaps::RandomBlocks(size, size, 0.20, 1234)
                                            : gridmaps::Maze(size | 1, size | 1, 1234);
    // One goal goes in the centre and more are placed from a fixed seed. With 0 goals the map is
    // left as generated, which is what the path and agent benchmarks ask for.
    if (goals == 1) gridmaps::AddCentreGoal(m);
    else if (goals > 1) gridmaps::AddGoals(m, goals, 77);
    return m;
}

void BM_Bake(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), goals = static_cast<int>(state.range(1));
    const int kind = static_cast<int>(state.range(2));
    const gridmaps::GridMap m = MakeMap(kind, size, goals);
    const pf::Texture2D map = gridmaps::ToTexture(m);
    FlowBaker baker;
    // The best time starts at a huge value so that the first iteration replaces it.
    double total = 0, best = 1e300;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Reading the picture is inside the timed span, so bake_ms covers both steps. The map must
        // be read before its weights are set.
        baker.ReadMap(map);
        auto field = baker.SetWeight(true);
        benchmark::DoNotOptimize(field);
        const double ms = Ms(Clock::now() - t0);
        total += ms;
        best = std::min(best, ms);
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["bake_ms"] = mean;
    state.counters["bake_best_ms"] = best;
    // Taken from the last bake only, not averaged over iterations. A value of 1 means as many
    // enqueues as the map has cells, which is 65,536 at size 256.
    state.counters["enqueued/cell"] = static_cast<double>(baker.lastEnqueued()) / (static_cast<double>(size) * size);
    state.SetLabel(std::string(kKindNames[kind]) + ", " + std::to_string(goals) + " goal" + (goals > 1 ? "s" : ""));
}

// The same work both ways, timed over the same span: from the map as each side reads it (the picture for the
// baker, the cell grid for Boost) to every cell's cost and its step back towards the nearest goal. Boost's span
// builds its graph from the cells, as the baker's reads its grid from the picture.
void BM_BakeBesideBoost(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), goals = static_cast<int>(state.range(1));
    const int kind = static_cast<int>(state.range(2));
    const gridmaps::GridMap m = MakeMap(kind, size, goals);
    const pf::Texture2D map = gridmaps::ToTexture(m);
    FlowBaker baker;
    // Each side takes its own start time and returns seconds. The baker is one object reused from
    // call to call, while the Boost side constructs its graph object anew inside its span.
    auto bake = [&] {
        const auto t0 = Clock::now();
        baker.ReadMap(map);
        benchmark::DoNotOptimize(baker.SetWeight(false));
        return bench::Seconds(t0);
    };
    auto boost = [&] {
        const auto t0 = Clock::now();
        gridmaps::GridDijkstra oracle(m);
        benchmark::DoNotOptimize(oracle.Run().data());
        return bench::Seconds(t0);
    };
    bench::SideBySide(state, "bake", bake, "boost", boost);
    state.SetLabel(std::string(kKindNames[kind]) + ", " + std::to_string(goals) + " goal" + (goals > 1 ? "s" : ""));
}

// Two kinds, three sizes and two goal counts give 12 runs; mazes are not among them. The order
// {size, goals, kind} must match the state.range(0), (1) and (2) that both bake benchmarks read.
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
    // Cells are turned into grid points before the timing starts, so a query's time holds the
    // search alone. The two picks are independent, so start and end may be the same cell.
    for (int i = 0; i < queries; ++i) {
        auto a = cells[pick(rng)], b = cells[pick(rng)];
        pairs.push_back({grid.GetPoint(a.first, a.second), grid.GetPoint(b.first, b.second)});
    }
    std::vector<double> us(queries);
    double expanded = 0, found = 0, length = 0;
    for (auto _ : state) {
        // The totals restart with each pass and the slots of us are overwritten, so the counters
        // describe the last pass and are divided by queries, not by iterations.
        expanded = found = length = 0;
        for (int i = 0; i < queries; ++i) {
            auto t0 = Clock::now();
            std::vector<Point*> path = grid.FindPath(pairs[i].first, pairs[i].second);
            us[i] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            expanded += grid.lastExpanded();
            // An empty path counts as not found; it also adds nothing to the length.
            found += !path.empty();
            length += static_cast<double>(path.size());
        }
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = sum / queries;
    // With 10,000 sorted times, the median is element 5,000 and the 95th percentile element 9,500.
    state.counters["p50_us"] = sorted[queries / 2];
    state.counters["p95_us"] = sorted[queries * 95 / 100];
    state.counters["max_us"] = sorted.back();
    state.counters["expanded"] = expanded / queries;
    state.counters["found%"] = 100.0 * found / queries;
    // Averaged over the found paths only, with 0 reported when there are none, to avoid dividing
    // by zero.
    state.counters["cells/path"] = found > 0 ? length / found : 0;
    state.SetLabel(kKindNames[kind]);
}

// Agents in two crossing streams (left to right, bottom to top) over a 256 x 256 map with 20 % blocks,
// sent back when they arrive, for 60 s of game time at 60 frames a second.
void BM_Agents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int size = 256, frames = 60 * 60;
    const float dt = 1.0f / 60.0f;
    pf::SetLogEcho(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_flowfield_assets";
    std::filesystem::create_directories(dir / "Scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["Flow"]})";
    std::ofstream(dir / "Scenes" / "Flow.json") << R"({"objects": []})";
    const gridmaps::GridMap m = MakeMap(kBlocks20, size, 0);

    double frameMsTotal = 0, worstFrame = 0, arrivals = 0, searches = 0, leaked = 0, agentMs = 0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        pf::EngineOptions options;
        options.assetsDir = dir.string();
        auto engine = std::make_unique<pf::Engine>(options);
        engine->LoadSceneNow("Flow");
        pf::GameObject* gridObject = pf::GameObject::Create("Grid");
        auto* grid = gridObject->AddComponent<FlowFieldPathfinding>();
        grid->Grid = {0, 0};
        // The map and offset are set before the step below, so the component has them by its first
        // full frame. The walkers are created only after that step.
        grid->map = std::make_shared<pf::Texture2D>(gridmaps::ToTexture(m));
        engine->Step(dt);

        std::mt19937 rng(99);
        std::uniform_int_distribution<int> along(0, size - 1), band(0, 15);
        // Searches squares of growing radius r around (x, y) and returns the first walkable cell,
        // or the cell itself if none turns up. If (3, 7) is blocked, r = 1 tries (2, 6), then (2,
        // 7), and so on up to (4, 8). Coordinates can run past the map's edge, so walkable must
        // answer for those too. Two walkers may be given the same cell.
        auto freeNear = [&](int x, int y) {
            for (int r = 0; r < size; ++r)
                for (int dx = -r; dx <= r; ++dx)
                    for (int dy = -r; dy <= r; ++dy)
                        if (m.walkable(x + dx, y + dy))
                            return pf::Vector3(static_cast<float>(x + dx), 0, static_cast<float>(y + dy));
            return pf::Vector3(static_cast<float>(x), 0, static_cast<float>(y));
        };
        // The agent pointer is borrowed from the engine's scene and must not be used after the
        // engine is reset. toB says which end the walker is heading for now.
        struct Walker {
            FlowFieldAgent* agent;
            pf::Vector3 a, b;
            bool toB = true;
        };
        std::vector<Walker> walkers;
        for (int i = 0; i < count; ++i) {
            // Even indices cross from left to right and odd ones from bottom to top, so 128
            // walkers make two streams of 64.
            const bool horizontal = i % 2 == 0;
            // Starts are drawn from 0 to 15 and ends from 240 to 255, so each walker has nearly
            // the whole map to cross.
            const int lane = along(rng), start = band(rng), end = size - 1 - band(rng);
            const pf::Vector3 a = horizontal ? freeNear(start, lane) : freeNear(lane, start);
            const pf::Vector3 b = horizontal ? freeNear(end, lane) : freeNear(lane, end);
            pf::GameObject* go = pf::GameObject::Create("Walker");
            go->transform()->SetPosition(a);
            walkers.push_back({go->AddComponent<FlowFieldAgent>(), a, b});
        }
        // Noted before the first targets are set, so the difference taken at the end counts only
        // this run's searches.
        const uint64_t searchesBefore = grid->grid().searchCount();
        state.ResumeTiming();

        auto t0 = Clock::now();
        for (Walker& w : walkers) w.agent->SetMoveTarget(w.b, 10.0f, 10, 10);
        for (int f = 0; f < frames; ++f) {
            auto f0 = Clock::now();
            for (Walker& w : walkers) {
                // Agents are updated by hand here, which lets their cost be timed apart from the
                // engine's frame below.
                w.agent->myUpdate(dt);
                if (w.agent->IsEnd()) {
                    arrivals += 1;
                    // The flag flips before the target is chosen: a walker that has just reached b
                    // gets false and is sent back to a.
                    w.toB = !w.toB;
                    w.agent->SetMoveTarget(w.toB ? w.b : w.a, 10.0f, 10, 10);
                }
            }
            const double ms = Ms(Clock::now() - f0);
            frameMs.push_back(ms);
            frameMsTotal += ms;
            worstFrame = std::max(worstFrame, ms);
            // Comes after the frame's time is taken, so the frame figures cover the agents alone.
            // The engine's step still counts in agentMs, and so in x_realtime.
            engine->Step(dt);
        }
        agentMs += Ms(Clock::now() - t0);

        state.PauseTiming();
        searches += static_cast<double>(grid->grid().searchCount() - searchesBefore);
        // A set, so a cell held by two walkers counts once. The leak is the reserved cells less
        // these: 130 reserved and 128 held gives 2. This must be worked out before the engine is
        // reset, since the grid and agents go with it.
        std::set<const Point*> held;
        for (Walker& w : walkers)
            for (const Point* p : w.agent->heldCells()) held.insert(p);
        leaked += grid->grid().ReservedCellCount() - static_cast<int>(held.size());
        engine.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["frame_mean_ms"] = frameMsTotal / (runs * frames);
    state.counters["frame_p95_ms"] = frameMs[frameMs.size() * 95 / 100];
    state.counters["frame_max_ms"] = worstFrame;
    state.counters["searches/frame"] = searches / (runs * frames);
    state.counters["arrivals"] = arrivals / runs;
    state.counters["leaked_cells"] = leaked / runs;
    // Game time over wall time for one run: 60 s of play finished in 6,000 ms gives 10.
    state.counters["x_realtime"] = 60.0 * 1000.0 / (agentMs / runs);
}

}  // namespace

BENCHMARK(BM_Agents)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bake)->Apply(BakeArgs);
// Manual time makes the library use the time it is handed for each iteration instead of its own
// clock.
BENCHMARK(BM_BakeBesideBoost)->Apply(BakeArgs)->UseManualTime()->MinTime(3);
BENCHMARK(BM_FindPath10k)->Arg(kOpen)->Arg(kBlocks20)->Arg(kMaze)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
