// Start-up as a player sees it: headless, from the first scene through "Load" to the first playable scene, with
// the real assets and a preference folder on disk. In the process: from making the driver to the end of the
// level's first frame (target 0.2 s). As a whole process: the game started (fork and exec) and run to the
// end of that frame, until it has exited (target 40 ms), with the SDK answering at once and as it does by
// default (after a second of frames).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

extern "C" char** environ;

// Runs the game with ARGS, its output thrown away; the exit status, or -1 when it did not start or end.
int RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(ARTILLERY_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, ARTILLERY_BINARY, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the event log's last scene is "Lv1" and its first frame ran ("gameStart").
bool EndsAtFirstLevel(const std::string& events, std::string& why) {
    std::ifstream in(events);
    bool level = false, started = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"type\":\"scene\"") != std::string::npos) level = line.find("\"name\":\"Lv1\"") != std::string::npos;
        if (line.find("\"type\":\"gameStart\"") != std::string::npos) started = level;
    }
    if (!level) why = "the run did not end in Lv1";
    else if (!started) why = "the run ended before Lv1's first frame";
    return level && started;
}

// 0: the SDK answers at once (--sdk-init 0); 1: the default, after a second of frames. The frames are those
// up to and including the level's first one. Each run keeps its progress in a fresh temporary folder, as a
// headless run does; the navigation cache (in the user's cache folder) is warm from the check run.
void BM_ProcessToFirstLevel(benchmark::State& state) {
    const bool sdkAtOnce = state.range(0) == 0;
    std::vector<std::string> args{"--headless", "--frames", sdkAtOnce ? "3" : "62"};
    if (sdkAtOnce) args.insert(args.end(), {"--sdk-init", "0"});
    // One run outside the timer shows that these frames end in the level, and fills the navigation cache.
    const fs::path events = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()) + ".jsonl");
    std::vector<std::string> checked = args;
    checked.insert(checked.end(), {"--events", events.string()});
    std::string why;
    const int status = RunGame(checked);
    const bool ok = status == 0 && EndsAtFirstLevel(events.string(), why);
    fs::remove(events);
    if (!ok) {
        state.SkipWithError(status != 0 ? ("the game exited with " + std::to_string(status)).c_str() : why.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int st = RunGame(args);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (st != 0) {
            state.SkipWithError(("the game exited with " + std::to_string(st)).c_str());
            break;
        }
        state.SetIterationTime(wall);
        ms.push_back(wall * 1e3);
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_ProcessToFirstLevel)->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
