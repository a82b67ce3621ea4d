// One battle frame of level 3 with every unit active, and a scripted headless win of level 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "battle/enemy_control.h"
#include "battle/level_manager.h"
#include "battle/view_manager.h"
#include "battle/weapon_control.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace {
std::unique_ptr<pf::Engine> LoadLevel(const char* scene, int level) {
    Constant::ResetForTests();
    DataManager::ResetForTests();
    Constant::Instance().GatherWeaponAttributes();
    Constant::Instance().CurLevel = level;
    pf::Random::InitState(3);
    pf::EngineOptions o;
    o.assetsDir = pf::Resources::DefaultAssetsDir();
    auto e = std::make_unique<pf::Engine>(o);
    e->LoadSceneNow(scene);
    for (int i = 0; i < 2; ++i) e->Step(1.0f / 60);
    return e;
}
}  // namespace

static void BM_Lv3Frame(benchmark::State& state) {
    auto engine = LoadLevel("Lv3", 3);
    ViewManager::instance->StartGame();
    for (auto& h : LevelManager::Instance->ListEnemyControl)
        if (BaseUnit* u = h.get()) u->aiState = AIState::Move;
    WeaponControl::Current()->ShootRocket(pf::Vector3{0, 0, 20});
    for (auto _ : state) engine->Step(1.0f / 60);
}
BENCHMARK(BM_Lv3Frame)->Unit(benchmark::kMillisecond);

static void BM_Lv1ScriptedWin(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        auto engine = LoadLevel("Lv1", 1);
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        for (const char* name : {"Soldier_1", "Soldier_2", "Tank_1"}) {
            pf::GameObject* go = engine->scene()->FindObject(name, true);
            auto* u = go->GetComponent<EnemyControl>();
            for (int shot = 0; shot < 6 && !u->isDeath; ++shot) {
                WeaponControl::Current()->ShootRocket(go->transform()->position());
                for (int i = 0; i < 360; ++i, ++frames) engine->Step(1.0f / 60);
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += frames / 60.0;
        if (Constant::Instance().GameState != _GameState::Over) state.SkipWithError("level not won");
    }
    state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_Lv1ScriptedWin)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
