// A scripted campaign: the whole game from its first launch, headless, as a player runs it: every level won
// by aiming a shell at each target in turn, the over screen's continue, the base scene's combat tab and
// start button to the next level, and on into the looped levels. Shared by the campaign test and benchmark.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/level_manager.h"
#include "battle/levels/level_trial.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "platform/driver/driver.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace campaign {

struct Level {
    std::string scene;
    int level = 0;           // Constant.CurLevel during play
    int weapon = 0;          // the equipped weapon
    std::string task;        // the root the controller chose
    float shellsGiven = 0;
    int shellsUsed = 0;
    bool won = false;
    double medianFrameMs = 0;  // wall time of the battle's frames
};

struct Result {
    std::vector<Level> levels;
    std::vector<std::string> scenes;   // every scene loaded, in order
    std::vector<std::string> errors;   // error lines logged ("未找到Task" among them)
    std::string failure;
    double wallSeconds = 0;
    int wins = 0, losses = 0;
};

namespace detail {

inline bool Click(const std::string& name) {
    pf::Vector2 at;
    std::string why;
    if (!pf::ResolveClickTarget(name, at, why)) return false;
    pf::Input::InjectPointerDown(at);
    pf::Input::InjectPointerUp(at);
    return true;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace detail

// group: the remote group ("Group A" gives "BaseA"; any other text "Base"). Stops after `wins` won levels,
// once the next scene has loaded.
inline Result Play(const std::string& group, int wins, const std::string& dataDir, double limitSeconds = 20000) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Result r;
    pf::RunSettings s;
    s.headless = true;
    s.dataDir = dataDir;
    s.seed = 1;
    s.seconds = limitSeconds;
    s.extra = {{"--remote", "abTest=\"" + group + "\""}, {"--video-delay", "0.5"}};
    pf::LogCapture log;
    pf::EventCapture events;
    pf::Driver d(s);
    std::string error;
    if (!d.Start(error)) {
        r.failure = error;
        return r;
    }
    const pf::Scene* seen = nullptr;
    Level* cur = nullptr;
    bool ended = false;
    size_t shotAt = 0;       // events seen when the shell in flight was ordered
    double waitUntil = 0;    // the driver's clock: no new order before it
    double inFlightSince = -1;
    float flight = 4.5f;     // seconds from an order to its blast, learnt from each shell
    double nextClick = 0;
    std::vector<double> frameMs;
    int stopAfterLoad = -1;
    while (true) {
        const auto t0 = Clock::now();
        if (!d.Frame()) break;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        pf::Scene* scene = d.engine().scene();
        const std::string name = scene ? scene->name() : "";
        if (scene != seen) {
            seen = scene;
            if (cur) cur->medianFrameMs = detail::Median(frameMs);
            frameMs.clear();
            cur = nullptr;
            ended = false;
            inFlightSince = -1;
            r.scenes.push_back(name);
            if (stopAfterLoad >= 0) break;
        }
        const Constant& c = Constant::Instance();
        LevelManager* lm = LevelManager::Instance.get();
        const bool level = name.rfind("Lv", 0) == 0 && lm;
        if (level && c.GameState == _GameState::Game && !ended && !cur) {
            r.levels.push_back({name, c.CurLevel, c.CurUseWeapon, lm->TaskName, lm->LevelBulletNum});
            cur = &r.levels.back();
        }
        // The level's end may come in the frame that leaves play: the events are read whatever the state.
        const auto& all = events.all();
        for (size_t i = shotAt; i < all.size(); ++i) {
            const std::string type = all[i].value("type", "");
            if (type == "levelEnd" && cur && !ended) {
                ended = true;
                cur->won = all[i].value("win", false);
                (cur->won ? r.wins : r.losses) += 1;
                if (r.wins >= wins) stopAfterLoad = 1;
            }
            if (inFlightSince >= 0 && ((type == "explosion" && all[i].value("source", "") == "blast") ||
                                       (type == "intercept" && all[i].value("state", "") == "hit"))) {
                flight = static_cast<float>(d.clock() - inFlightSince);
                inFlightSince = -1;
                waitUntil = d.clock() + 0.6;
            }
        }
        shotAt = all.size();
        if (level && c.GameState == _GameState::Game && !ended) {
            frameMs.push_back(ms);
            if (inFlightSince >= 0 && d.clock() - inFlightSince > 12) inFlightSince = -1;  // lost in the air
            WeaponControl* w = WeaponControl::Current();
            if (inFlightSince < 0 && d.clock() >= waitUntil && w) {
                if (BaseUnit* target = NextTarget(lm)) {
                    w->ShootRocket(Lead(target, flight));
                    ++cur->shellsUsed;
                    inFlightSince = d.clock();
                }
            }
            continue;
        }
        // Between battles: the over screen's continue (or its retry), a finished base's unlock screen, the
        // start button, the base's combat tab.
        if (d.clock() < nextClick) continue;
        for (const char* button : {"ContinueBtn", "LoseBtn", "BtnReward", "BtnContinue", "BtnStart", "BtnCombat"}) {
            if (detail::Click(button)) {
                nextClick = d.clock() + 0.5;
                break;
            }
        }
    }
    if (cur) cur->medianFrameMs = detail::Median(frameMs);
    d.RequestQuit();
    d.Finish();
    if (r.wins < wins && r.failure.empty()) r.failure = d.failure().empty() ? "ran out of time" : d.failure();
    for (const std::string& line : log.lines())
        if (line.find("未找到Task") != std::string::npos) r.errors.push_back(line);
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

}  // namespace campaign
