// Battle figures: one frame of level 3 with every unit fighting, a frame of level 1 with a finger dragging and
// firing through the HUD, the headless win of level 1 by a scripted sequence of shells, and the same win
// played from the first press through the driver's script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/units/enemy_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/level_manager.h"
#include "battle/units/unit_nav.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "bench/battle_bench.h"
#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/log.h"

using bench::Clock;
using bench::kDt;
using bench::LoadLevel;
using bench::Ms;
using bench::Report;

// Every unit of level 3 fights for good: all see each other from afar and close in to shoot, none can die,
// and every ten seconds they are put back where they started, so the frame stays a full one (agents
// pursuing, bursts of shells in flight, trigger contacts, splashes) for as long as it is timed.
static void BM_Lv3Frame(benchmark::State& state) {
    pf::LogCapture quiet;
    auto engine = LoadLevel("Lv3", 3);
    ViewManager::instance->StartGame();
    bench::EndlessFight fight;
    for (int i = 0; i < 120; ++i) engine->Step(kDt);  // into the fight
    pf::EventCapture events;
    std::vector<double> ms;
    long frame = 0, moving = 0;
    for (auto _ : state) {
        fight.Frame(frame);
        if (frame++ % 300 == 0) WeaponControl::Current()->ShootRocket(pf::Vector3{0, 0, 20});
        const auto t0 = Clock::now();
        engine->Step(kDt);
        ms.push_back(Ms(t0, Clock::now()));
        for (auto& h : LevelManager::Instance->ListEnemyControl)
            if (BaseUnit* u = h.get()) moving += UnitNav::Velocity(u->gameObject()).sqrMagnitude() > 0;
    }
    Report(state, ms);
    // What the frames held: unit shells fired, and units walking in an average frame.
    state.counters["unit_shots"] = events.count("unitShot");
    state.counters["walking"] = static_cast<double>(moving) / static_cast<double>(std::max(frame, 1L));
}
BENCHMARK(BM_Lv3Frame)->Unit(benchmark::kMillisecond)->Iterations(3000);

// A finger on level 1's drag area: pressed, moved every frame for a second, released (a shot), and again once
// the controls are back.
static void BM_Lv1DragAndFireFrame(benchmark::State& state) {
    pf::LogCapture quiet;
    auto engine = LoadLevel("Lv1", 1);
    for (auto& h : LevelManager::Instance->ListEnemyControl)
        if (BaseUnit* u = h.get()) u->Hp = 1e9f;  // stray shots must not end the level
    std::vector<double> ms;
    long frame = 0;
    for (auto _ : state) {
        const int phase = static_cast<int>(frame++ % 600);
        const float x = 540.0f + static_cast<float>(phase % 120);
        if (phase == 0) pf::Input::InjectPointerDown({540, 700});
        else if (phase < 60) pf::Input::InjectPointerMove({x, 700.0f + static_cast<float>(phase)});
        else if (phase == 60) pf::Input::InjectPointerUp({x, 760});
        if (ViewManager::instance->gameViewUI->BulletNumber < 2) ViewManager::instance->gameViewUI->BulletNumber = 10;
        const auto t0 = Clock::now();
        engine->Step(kDt);
        ms.push_back(Ms(t0, Clock::now()));
    }
    Report(state, ms);
}
BENCHMARK(BM_Lv1DragAndFireFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);

// The win of level 1 by shells ordered straight at the targets (the HUD's fire order, without the finger).
static void BM_Lv1ScriptedWin(benchmark::State& state) {
    pf::LogCapture quiet;
    double game = 0, wall = 0;
    for (auto _ : state) {
        auto engine = LoadLevel("Lv1", 1);
        const auto t0 = Clock::now();
        int frames = 0;
        for (const char* name : {"Soldier_1", "Soldier_2", "Tank_1"}) {
            pf::GameObject* go = engine->scene()->FindObject(name, true);
            auto* u = go->GetComponent<EnemyControl>();
            for (int shot = 0; shot < 6 && !u->isDeath; ++shot) {
                WeaponControl::Current()->ShootRocket(go->transform()->position());
                for (int i = 0; i < 360 && !u->isDeath; ++i, ++frames) engine->Step(kDt);
            }
        }
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += frames * static_cast<double>(kDt);
        if (Constant::Instance().GameState != _GameState::Over) state.SkipWithError("level not won");
        engine.reset();
    }
    state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_Lv1ScriptedWin)->Unit(benchmark::kMillisecond)->Iterations(5);

// The win of level 1 played through the driver's script from the first press: the finger aims the
// crosshair at each target and lets each shot go, as a player would.
static void BM_Lv1ScriptedWinFromFirstPress(benchmark::State& state) {
    pf::LogCapture quiet;
    double game = 0, wall = 0;
    for (auto _ : state) {
        bench::ResetGame(1);
        pf::RunSettings s;
        s.headless = true;
        s.memoryPrefs = true;
        s.scene = "Lv1";
        s.assetsDir = pf::Resources::DefaultAssetsDir();
        s.seconds = 120;
        s.scriptText = "aim Soldier_1\nfire\naim Soldier_2\nfire\n";
        for (int i = 0; i < 4; ++i) s.scriptText += "aim Tank_1\nfire\n";
        pf::Driver d(s);
        std::string err;
        if (!d.Start(err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        const auto t0 = Clock::now();
        long frames = 0;
        while (Constant::Instance().GameState != _GameState::Over && d.Frame()) ++frames;
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += frames * static_cast<double>(kDt);
        if (Constant::Instance().GameState != _GameState::Over) state.SkipWithError("level not won");
    }
    state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_Lv1ScriptedWinFromFirstPress)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
