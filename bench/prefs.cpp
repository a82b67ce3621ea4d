// One end-of-frame commit of a store the size the game keeps (the JSON record plus a few scalars), and a store
// of 1 MB (20,000 keys) read at start-up and committed: both must stay linear in the store's size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"

namespace {

void BM_CommitRecordStore(benchmark::State& state) {
    std::string dir = "/tmp/bench_prefs_XXXXXX";
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        pf::PrefStore store(dir);
        std::string record;
        while (record.size() < 15 * 1024) record += "{\"Index\":3,\"IsNew\":true,\"Name\":\"Mortar \\\"Mk\\\"\"},";
        store.SetString("JsonData", record);
        store.SetInt("Currency", 1200);
        store.SetInt("Gold", 350);
        store.SetFloat("MusicVolume", 0.75f);
        store.Commit();
        int frame = 0;
        for (auto _ : state) {
            store.SetInt("Gold", ++frame);  // something changed this frame
            if (!store.Commit()) state.SkipWithError("commit failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommitRecordStore)->Unit(benchmark::kMicrosecond);

// A folder holding a store of about 1 MB: KEYS entries of ints, floats and strings.
std::string MakeLargeStore(int keys) {
    std::string dir = "/tmp/bench_prefs_XXXXXX";
    if (!mkdtemp(dir.data())) return "";
    pf::PrefStore store(dir);
    for (int i = 0; i < keys; ++i) {
        const std::string key = "Key" + std::to_string(i);
        if (i % 3 == 0) store.SetInt(key, i);
        else if (i % 3 == 1) store.SetFloat(key, static_cast<float>(i) * 0.25f);
        else store.SetString(key, "value of " + key);
    }
    store.Commit();
    return dir;
}

// Target: a 1 MB store ready (read and checked) in under 50 ms.
void BM_LoadLargeStore(benchmark::State& state) {
    const std::string dir = MakeLargeStore(static_cast<int>(state.range(0)));
    if (dir.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    for (auto _ : state) {
        pf::PrefStore store(dir);
        benchmark::DoNotOptimize(store.GetInt("Key0"));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "/prefs.json"));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadLargeStore)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CommitLargeStore(benchmark::State& state) {
    const std::string dir = MakeLargeStore(static_cast<int>(state.range(0)));
    if (dir.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    {
        pf::PrefStore store(dir);
        int frame = 0;
        for (auto _ : state) {
            store.SetInt("Gold", ++frame);
            if (!store.Commit()) state.SkipWithError("commit failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommitLargeStore)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
