// One save of progress as the game does it after a purchase or a level: the record written whole,
// then committed durably by the preference store (temp file, fsync, rename, fsync of the folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A well-played record: 360 looped levels played, every weapon owned and upgraded.
void PlayALot(Constant& c) {
    for (int round = 0; round < 2; ++round) {
        c.LoopEdLevel.insert(c.LoopEdLevel.end(), c.fetchLevelData.begin(), c.fetchLevelData.end());
        c.LoopEdLevel_A.insert(c.LoopEdLevel_A.end(), c.fetchLevelData_A.begin(), c.fetchLevelData_A.end());
        c.LoopEdLevel_B.insert(c.LoopEdLevel_B.end(), c.fetchLevelData_B.begin(), c.fetchLevelData_B.end());
    }
    for (int i = 1; i < 9; ++i) c.HasWeapon.push_back(i);
    for (auto& a : c.ammoDatas) a.PowerLevel = a.SpeedLevel = a.AmmoLevel = a.RangeLevel = 17;
    c.CurExp = 1234.5678f;
}

void BM_SaveData(benchmark::State& state) {
    pf::SetLogEcho(false);
    const fs::path folder = fs::temp_directory_path() / ("bench_save_data_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    pf::PlayerPrefs::Use(std::make_shared<pf::PrefStore>(folder.string()));
    DataManager::ResetForTests();
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    DataManager::Instance().InitLocalData();
    Constant& c = Constant::Instance();
    if (state.range(0) == 1) PlayALot(c);
    pf::PlayerPrefs::Save();

    for (auto _ : state) {
        c.CurrencyNumber += 1;  // a change each time, so the commit has something to write
        DataManager::Instance().SaveData();
        pf::PlayerPrefs::Save();
    }
    state.counters["record_bytes"] = static_cast<double>(pf::PlayerPrefs::GetString("JsonData").size());

    pf::PlayerPrefs::Use(std::make_shared<pf::PrefStore>());
    DataManager::ResetForTests();
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    fs::remove_all(folder);
}
// 0: a first-run record; 1: a well-played one.
BENCHMARK(BM_SaveData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
