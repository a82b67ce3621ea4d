// A soak: one headless run, in one process, from the normal start-up through levels one after another, won and
// lost in turn, for more than an hour of game time, over a preference folder on disk. It reports the resident
// memory once every level has been played, half-way and at the end (target: flat within 5 %), and the size of
// the store the run left.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/level_manager.h"
#include "battle/units/base_unit.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/driver/driver.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Kills through the level's own blasts: its targets (a win) or its hostages (a loss).
void Blast(bool hostages) {
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm) return;
    const auto& list = hostages ? lm->ListEnemyControl : lm->ListTask;
    for (auto& h : std::vector<pf::Handle<BaseUnit>>(list)) {
        BaseUnit* u = h.get();
        if (!u || u->isDeath || (hostages && u->enemyCampType != EnemyCampType::Hostage)) continue;
        const pf::Vector3 at = u->transform()->position();
        lm->MakeDamage(nullptr, at, 0.5f, 1e7f, at, false);
    }
}

struct Round {
    const char* scene;
    int level;
    bool win;
};
// Levels 2 and 3 hold hostages, so they can be lost.
const Round kRounds[] = {{"Lv1", 1, true}, {"Lv2", 2, false}, {"Lv2", 2, true}, {"Lv3", 3, false}, {"Lv3", 3, true}};
constexpr int kCycle = sizeof kRounds / sizeof kRounds[0];

void BM_SoakWinAndLoseAnHour(benchmark::State& state) {
    pf::SetLogEcho(false);
    const fs::path folder = fs::temp_directory_path() / ("bench_soak_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const double gameSeconds = 3900;  // 65 minutes
    for (auto _ : state) {
        Constant::ResetForTests();
        ConstantConfig::ResetForTests();
        DataManager::ResetForTests();
        pf::RunSettings s;
        s.headless = true;
        s.dataDir = folder.string();
        s.assetsDir = pf::Resources::DefaultAssetsDir();
        s.eventsFile = "/dev/null";
        s.extra = {{"--sdk-init", "0"}};
        pf::Driver d(s);
        std::string error;
        if (!d.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The normal start-up first: the first launch's record, "Load", then level 1.
        while (d.engine().scene() && d.engine().scene()->name() != "Lv1" && d.engine().frameCount() < 600) d.Frame();
        int ends = 0, wins = 0, rounds = 0, stuck = 0;
        const int endId = pf::Events::AddSink([&](const pf::Json& e) {
            if (e["type"] != "levelEnd") return;
            ++ends;
            wins += e["win"].get<bool>();
        });
        double startMb = 0, firstMb = 0, midMb = 0;
        const auto t0 = std::chrono::steady_clock::now();
        while (d.engine().time() < gameSeconds) {
            const Round& r = kRounds[rounds % kCycle];
            Constant::Instance().CurLevel = r.level;
            if (rounds > 0) d.engine().RequestLoad(r.scene);
            d.Frame();
            if (ViewManager::instance) ViewManager::instance->StartGame();
            const int before = ends;
            // One second of play, the blast, then up to a minute for the level to end and five seconds of its
            // end screen.
            for (int f = 0; f < 60; ++f) d.Frame();
            Blast(!r.win);
            for (int f = 0; f < 60 * 60 && ends == before; ++f) d.Frame();
            stuck += ends == before;
            for (int f = 0; f < 5 * 60; ++f) d.Frame();
            // The start is taken once every level has been played once: what the first loads of each level
            // keep (templates, meshes, clips) is not growth.
            if (++rounds == kCycle) startMb = ResidentMb();
            if (rounds == 1) firstMb = ResidentMb();
            if (midMb == 0 && d.engine().time() >= gameSeconds / 2) midMb = ResidentMb();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pf::Events::RemoveSink(endId);
        const double endMb = ResidentMb();
        std::error_code ec;
        state.counters["rss_first_level_mb"] = firstMb;
        state.counters["rss_start_mb"] = startMb;
        state.counters["rss_half_way_mb"] = midMb;
        state.counters["rss_end_mb"] = endMb;
        state.counters["rss_growth_%"] = 100.0 * (endMb - startMb) / startMb;
        state.counters["store_bytes"] = static_cast<double>(fs::file_size(folder / "prefs.json", ec));
        state.counters["game_s"] = d.engine().time();
        state.counters["game_s_per_wall_s"] = d.engine().time() / wall;
        state.counters["levels"] = rounds;
        state.counters["won"] = wins;
        state.counters["lost"] = ends - wins;
        state.counters["unended"] = stuck;
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_SoakWinAndLoseAnHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
