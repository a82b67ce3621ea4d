// A "BaseA" battle frame during a called-in strike: level 3's first root with every unit fighting (as in
// bench_battle) while the bomber, the fighter and the rocket-missile vehicle are called in one after the other,
// each at the first target as soon as the last one has ended. Only frames with a strike under way are timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/abilities/base_ability.h"
#include "battle/camera/camera_control.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "bench/battle_bench.h"
#include "core/constant.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"

namespace {

BaseAbility* Ability(pf::Engine& e) {
    for (pf::GameObject* root : e.scene()->GetRootGameObjects())
        if (BaseAbility* a = FindAbility(root)) return a;
    return nullptr;
}

bool StrikeUnderWay(pf::Engine& e) {
    CameraControl* cam = CameraControl::intance.get();
    return Ability(e) || (cam && cam->IsAbilityConduct);
}

}  // namespace

static void BM_BaseAStrikeFrame(benchmark::State& state) {
    pf::LogCapture quiet;
    auto engine = bench::LoadLevel("Lv3", 3, [](Constant& c) { c.HasAbility = {0, 1, 2}; });
    Constant& c = Constant::Instance();
    // Level 3's first root, the fullest fight, played as "BaseA" from here on (the HUD's charge runs too).
    c.ABVersion = "BaseA";
    ViewManager::instance->StartGame();
    bench::EndlessFight fight;
    for (int i = 0; i < 120; ++i) engine->Step(bench::kDt);  // into the fight
    pf::EventCapture events;
    std::vector<double> ms;
    long frame = 0;
    int next = 0;
    const int kinds[] = {0, 2, 1};  // bomber, fighter, rocket missile (the rows' ids)
    for (auto _ : state) {
        fight.Frame(frame++);
        if (!StrikeUnderWay(*engine) && !LevelManager::Instance->ListTask.empty()) {
            c.CurUseAbility = kinds[next++ % 3];
            LevelManager::Instance->CreateAbilityObj(LevelManager::Instance->ListTask[0]->gameObject());
        }
        // The blasts still query the world, but too small to stop the units for good (a weapon-grade blast
        // takes a quarter of a unit's health at least), so the fight goes on for as long as it is timed.
        if (BaseAbility* a = Ability(*engine)) a->damagerange = 0.05f;
        const auto t0 = bench::Clock::now();
        engine->Step(bench::kDt);
        const double took = bench::Ms(t0, bench::Clock::now());
        if (StrikeUnderWay(*engine)) ms.push_back(took);
    }
    bench::Report(state, ms);
    int ended = 0;
    for (const pf::Json& e : events.of("strike")) ended += e["state"] == "ended";
    state.counters["strikes_ended"] = ended;
    state.counters["unit_shots"] = events.count("unitShot");
    state.counters["blasts"] = events.count("explosion");
}
BENCHMARK(BM_BaseAStrikeFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);
BENCHMARK_MAIN();
