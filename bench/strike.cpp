// A "BaseA" battle frame during a called-in strike: level 3 with every unit fighting (as in bench_battle) while
// the bomber, the fighter and the rocket-missile vehicle are called in one after the other, each as soon as the
// last one has ended. Only frames with a strike under way are timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "battle/abilities/base_ability.h"
#include "battle/camera/camera_control.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

bool StrikeUnderWay(pf::Engine& e) {
    for (pf::GameObject* root : e.scene()->GetRootGameObjects())
        if (FindAbility(root)) return true;
    CameraControl* cam = CameraControl::intance.get();
    return cam && cam->IsAbilityConduct;
}

}  // namespace

static void BM_BaseAStrikeFrame(benchmark::State& state) {
    pf::LogCapture quiet;
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    DataManager::ResetForTests();
    KrelmoAdManager::ResetForTests();
    ReportManager::ResetForTests();
    Constant& c = Constant::Instance();
    c.GatherWeaponAttributes();
    c.CurLevel = 3;
    c.ABVersion = "BaseA";
    c.HasAbility = {0, 1, 2};
    pf::Random::InitState(3);
    pf::EngineOptions o;
    o.assetsDir = pf::Resources::DefaultAssetsDir();
    auto engine = std::make_unique<pf::Engine>(o);
    engine->LoadSceneNow("Lv3");
    for (int i = 0; i < 2; ++i) engine->Step(kDt);
    ViewManager::instance->StartGame();
    std::vector<std::pair<pf::Handle<BaseUnit>, pf::Vector3>> starts;
    for (auto& h : LevelManager::Instance->ListEnemyControl)
        if (BaseUnit* u = h.get()) {
            u->aiState = AIState::Move;
            u->AttackRange = 20;
            u->WarningRange = 200;
            u->Hp = 1e9f;
            starts.emplace_back(h, u->transform()->position());
        }
    for (int i = 0; i < 120; ++i) engine->Step(kDt);  // into the fight
    pf::EventCapture events;
    std::vector<double> ms;
    long frame = 0;
    int next = 0;
    const int kinds[] = {0, 2, 1};  // bomber, fighter, rocket missile (the rows' ids)
    for (auto _ : state) {
        if (frame++ % 600 == 599)
            for (auto& [h, p] : starts)
                if (BaseUnit* u = h.get()) u->transform()->SetPosition(p);
        if (!StrikeUnderWay(*engine) && !LevelManager::Instance->ListTask.empty()) {
            c.CurUseAbility = kinds[next++ % 3];
            LevelManager::Instance->CreateAbilityObj(LevelManager::Instance->ListTask[0]->gameObject());
        }
        const auto t0 = Clock::now();
        engine->Step(kDt);
        const double took = Ms(t0, Clock::now());
        if (StrikeUnderWay(*engine)) ms.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    }
    int ended = 0;
    for (const pf::Json& e : events.of("strike")) ended += e["state"] == "ended";
    state.counters["strikes_ended"] = ended;
    state.counters["unit_shots"] = events.count("unitShot");
    state.counters["blasts"] = events.count("explosion");
}
BENCHMARK(BM_BaseAStrikeFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);
BENCHMARK_MAIN();
