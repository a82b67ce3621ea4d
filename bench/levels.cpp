// Level figures: every root of levels 1 to 30 played headless by the measuring tool's scripted player (the
// table of docs/levels.md), and the whole campaign from the first launch through level 40 with the median
// wall time of each level's battle frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "battle/levels/level_trial.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tools/levels/campaign.h"

namespace {

void BM_EveryRootPlayed(benchmark::State& state) {
    pf::SetLogEcho(false);
    const std::string assets = pf::Resources::DefaultAssetsDir();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int roots = 0, won = 0, frames = 0;
        for (int scene = 1; scene <= 30; ++scene)
            for (const RootReport& r : MeasureScene(assets, scene)) {
                ++roots;
                won += r.result.Won() && r.result.task == r.root;
                frames += r.result.frames;
            }
        state.counters["roots"] = roots;
        state.counters["won"] = won;
        state.counters["frames"] = frames;
        state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(BM_EveryRootPlayed)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Campaign(benchmark::State& state) {
    pf::SetLogEcho(false);
    for (auto _ : state) {
        const campaign::Result r = campaign::Play("None", 40, "");
        double worst = 0;
        std::string at;
        for (const campaign::Level& l : r.levels)
            if (l.medianFrameMs > worst) {
                worst = l.medianFrameMs;
                at = l.scene;
            }
        state.counters["wins"] = r.wins;
        state.counters["wall_s"] = r.wallSeconds;
        state.counters["worst_level_median_frame_ms"] = worst;
        state.SetLabel("worst median frame in " + at + (r.failure.empty() ? "" : "; " + r.failure));
    }
}
BENCHMARK(BM_Campaign)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
