// Start-up as a player sees it: headless, the SDK answering at once (--sdk-init 0), from the first scene
// through "Load" to the first playable scene, with the real assets and a preference folder on disk.
// The time runs from making the driver to the end of the level's first frame. Target: 0.2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/driver/driver.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

bool SceneLoaded(const pf::Driver& d, const std::string& name) {
    for (const auto& e : d.events())
        if (e["type"] == "scene" && e["name"] == name) return true;
    return false;
}

// 0: the first launch (no preferences yet); 1: a later launch over the folder the first one left.
void BM_StartUpToFirstLevel(benchmark::State& state) {
    pf::SetLogEcho(false);
    const fs::path folder = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
    const bool later = state.range(0) == 1;
    fs::remove_all(folder);
    long frames = 0;
    for (auto _ : state) {
        if (!later) {
            state.PauseTiming();
            fs::remove_all(folder);
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        pf::RunSettings s;
        s.headless = true;
        s.keepEvents = true;
        s.dataDir = folder.string();
        s.assetsDir = pf::Resources::DefaultAssetsDir();
        s.extra = {{"--sdk-init", "0"}};
        pf::Driver driver(s);
        std::string error;
        if (!driver.Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        while (!SceneLoaded(driver, "Lv1") && driver.engine().frameCount() < 600 && driver.Frame()) {
        }
        driver.Frame();  // the level's first frame: its set-up
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
        if (!SceneLoaded(driver, "Lv1")) {
            state.SkipWithError("Lv1 was not reached");
            break;
        }
        frames = driver.engine().frameCount();
    }
    state.counters["frames"] = static_cast<double>(frames);
    fs::remove_all(folder);
}
BENCHMARK(BM_StartUpToFirstLevel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
