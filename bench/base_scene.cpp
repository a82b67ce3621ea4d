// The base scene: loading "BaseMap1" with its screens and running its first frame (target 20 ms), and one
// build tick with its coins, bars and the reward widget's bar (target 0.05 ms).
#include <benchmark/benchmark.h>

#include "core/constant.h"
#include "core/data_manager.h"
#include "core/start_scene.h"
#include "menus/base/build_manager.h"
#include "menus/base/build_view_ui.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

std::unique_ptr<pf::Engine> Launch(float currency) {
    StartScene::ResetRun();
    pf::EngineOptions o;
    o.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    auto engine = std::make_unique<pf::Engine>(o);
    DataManager::Instance().InitLocalData();
    Constant::Instance().GatherWeaponAttributes();
    Constant::Instance().CurLevel = 4;
    Constant::Instance().CurrencyNumber = currency;
    Constant::CamPositionRotation = CamPos::Build;
    return engine;
}

void BM_BaseSceneLoadAndFirstFrame(benchmark::State& state) {
    pf::LogCapture quiet;
    auto engine = Launch(500);
    engine->LoadSceneNow("BaseMap1");  // templates cached: the cost of a visit, not of the first read
    engine->Step(1.0f / 60);
    for (auto _ : state) {
        engine->LoadSceneNow("BaseMap1");
        engine->Step(1.0f / 60);
    }
}
BENCHMARK(BM_BaseSceneLoadAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BuildTick(benchmark::State& state) {
    pf::LogCapture quiet;
    auto engine = Launch(1e9f);
    engine->LoadSceneNow("BaseMap1");
    engine->Step(1.0f / 60);
    engine->Step(1.0f / 60);
    BuildViewUI* view = BuildManager::Intance->buildViewUI.get();
    BuildData& bd = Constant::Instance().buildData;
    long n = 0;
    for (auto _ : state) {
        view->FloatCurrency();
        view->ChangeCurrency();
        if (++n % 10 == 0) {
            state.PauseTiming();
            // Keep ticking into the first house (a finished house would move on), and let the coins land.
            bd.buildNeedCurrency = 65;
            for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BuildTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
