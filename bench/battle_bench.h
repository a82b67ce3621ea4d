// The set-up the battle benchmarks share: a level loaded headless from a fresh record, its units made to fight
// for as long as it is timed, and the frame figures (median and 90th percentile) they report.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/level_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace bench {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60;

inline double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The game's singletons as a fresh launch at the level has them, with the same random draws every run.
inline void ResetGame(int level) {
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    DataManager::ResetForTests();
    KrelmoAdManager::ResetForTests();
    ReportManager::ResetForTests();
    Constant::Instance().GatherWeaponAttributes();
    Constant::Instance().CurLevel = level;
    pf::Random::InitState(3);
}

// The level scene after its first two frames; `record` changes the fresh record before the engine starts.
inline std::unique_ptr<pf::Engine> LoadLevel(const char* scene, int level,
                                             const std::function<void(Constant&)>& record = nullptr) {
    ResetGame(level);
    if (record) record(Constant::Instance());
    pf::EngineOptions o;
    o.assetsDir = pf::Resources::DefaultAssetsDir();
    auto e = std::make_unique<pf::Engine>(o);
    e->LoadSceneNow(scene);
    for (int i = 0; i < 2; ++i) e->Step(kDt);
    return e;
}

// Every listed unit fights for good: all see each other from afar and close in to shoot, none can die, and
// every ten seconds they are put back where they started, so each frame stays a full one.
class EndlessFight {
public:
    EndlessFight() {
        for (auto& h : LevelManager::Instance->ListEnemyControl)
            if (BaseUnit* u = h.get()) {
                u->aiState = AIState::Move;
                u->AttackRange = 20;
                u->WarningRange = 200;
                u->Hp = 1e9f;
                starts_.emplace_back(h, u->transform()->position());
            }
    }
    // Before the frame numbered `frame` (from 0).
    void Frame(long frame) {
        if (frame % 600 != 599) return;
        for (auto& [h, p] : starts_)
            if (BaseUnit* u = h.get()) u->transform()->SetPosition(p);
    }

private:
    std::vector<std::pair<pf::Handle<BaseUnit>, pf::Vector3>> starts_;
};

// Median and 90th percentile of the frames timed, in milliseconds.
inline void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

}  // namespace bench
