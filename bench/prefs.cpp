// One end-of-frame commit of a store the size the game keeps: the JSON record plus a few scalars.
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

}  // namespace

BENCHMARK_MAIN();
