/*
 * Measures task roots by playing them without a player at a fixed 60 frames per game second.
 * MeasureScene collects trials from RootsToPlay, merges them by root name and hands the hardest
 * one to PlayRoot, which fires at NextTarget's choice, aimed through Lead, and reads the outcome
 * from captured events. The game's singletons are shared between trials, so PlayRoot resets them
 * and writes the trial's settings before it builds an engine. RootsToPlay resets Constant too, so
 * settings made there earlier are lost.
 */
#include "battle/levels/level_trial.h"

#include <algorithm>
#include <memory>

#include "battle/level_manager.h"
#include "battle/units/carrier_ctr.h"
#include "battle/units/npc_path.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kShellLimit = 12;  // game seconds a shell may take to land or be shot down
constexpr float kSettle = 0.6f;    // after a blast: deaths and the level's end are booked

// The list is returned by reference because the caller appends to it; "BaseD" falls through to the
// plain one.
std::vector<FetchLevelData>& PlayedList(Constant& c, const std::string& variant) {
    if (variant == "BaseA") return c.LoopEdLevel_A;
    if (variant == "BaseB") return c.LoopEdLevel_B;
    return c.LoopEdLevel;
}

const std::vector<FetchLevelData>& Table(const Constant& c, const std::string& variant) {
    if (variant == "BaseA") return c.fetchLevelData_A;
    if (variant == "BaseB") return c.fetchLevelData_B;
    return c.fetchLevelData;
}

}  // namespace

// A living carrier ends the scan at once, while `first` keeps the earliest other living unit as
// fallback. Null means nobody is alive in the list now, which PlayRoot treats as a reason to wait.
BaseUnit* NextTarget(LevelManager* lm) {
    BaseUnit* first = nullptr;
    for (auto& h : lm->ListTask) {
        BaseUnit* u = h.get();
        if (!u || u->isDeath) continue;
        if (u->gameObject()->GetComponent<CarrierCtr>()) return u;
        if (!first) first = u;
    }
    return first;
}

// Spends the distance covered in `seconds` waypoint by waypoint. At speed 2 for 4.5 seconds, 9
// units are left; a waypoint 4 away leaves 5, and if the next is 10 away the aim is halfway along
// that leg.
pf::Vector3 Lead(BaseUnit* u, float seconds) {
    pf::Vector3 at = u->transform()->position();
    NpcPath* path = u->gameObject()->GetComponent<NpcPath>();
    pf::NavMeshAgent* agent = u->gameObject()->GetComponent<pf::NavMeshAgent>();
    if (!agent) return at;
    // Without a route being walked, the present velocity is extended in a straight line.
    if (!path || !path->isMove || path->Paths.empty()) return at + agent->velocity() * seconds;
    float left = agent->velocity().magnitude() * seconds;
    if (left <= 0) return at;
    const int n = static_cast<int>(path->Paths.size());
    int i = std::clamp(path->pathIndex(), 0, n - 1);
    // The hop limit ends a looped route whose waypoints coincide, where `left` would never shrink.
    for (int hops = 0; hops < 4 * n && left > 0; ++hops) {
        pf::GameObject* p = path->Paths[i].get();
        if (!p) break;
        pf::Vector3 to = p->transform()->position();
        // Keeping the unit's own height makes the leg length horizontal.
        to.y = at.y;
        const float d = (to - at).magnitude();
        // `left` is above zero here, so `d` is too and the division is defined.
        if (d >= left) return at + (to - at) * (left / d);
        left -= d;
        at = to;
        if (++i >= n) {
            if (!path->isLoop) return at;
            i = 0;
        }
    }
    return at;
}

TrialResult PlayRoot(const std::string& assetsDir, const RootTrial& t) {
    TrialResult r;
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
    DataManager::ResetForTests();
    Constant& c = Constant::Instance();
    c.GatherWeaponAttributes();
    // A fixed seed gives repeated trials the same starting random state.
    pf::Random::InitState(11);
    c.ABVersion = t.variant;
    c.CurLevel = t.level;
    c.CurUseWeapon = t.weapon;
    c.IsFailGame = t.retry;
    // Past MaxLevel the level is a looped one, so the wanted scene and root are put in the
    // variant's played list before the engine starts.
    if (t.level > c.MaxLevel) PlayedList(c, t.variant).push_back({t.scene, t.root});

    // Both captures are declared before the engine, so they record its start-up and are destroyed
    // after it.
    pf::LogCapture log;
    pf::EventCapture events;
    pf::EngineOptions o;
    o.assetsDir = assetsDir;
    auto engine = std::make_unique<pf::Engine>(o);
    auto step = [&](float seconds) {
        // Rounding to the nearest frame keeps a float quotient just below a whole number from
        // losing a frame: 0.1 seconds is 6 frames.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i, ++r.frames) engine->Step(kDt);
        r.gameSeconds += seconds;
    };
    auto collectErrors = [&] {
        for (const std::string& line : log.lines())
            if (line.find("未找到Task") != std::string::npos || line.find("error") != std::string::npos)
                r.errors.push_back(line);
    };
    if (!engine->LoadSceneNow("Lv" + std::to_string(t.scene))) {
        collectErrors();
        return r;
    }
    step(2 * kDt);
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm) return r;
    r.loaded = true;
    r.task = lm->TaskName;
    r.targets = static_cast<int>(lm->CurLevelEnemyNum);
    r.hostages = static_cast<int>(lm->CurHostageNum);
    r.shellsGiven = lm->LevelBulletNum;
    for (pf::GameObject* node : {lm->ArmyArmedNode.get(), lm->ArmyTankNode.get(), lm->ArmyAircraftNode.get()}) {
        pf::NavMeshHit hit;
        if (!node || !pf::NavMesh::SamplePosition(node->transform()->position(), hit, 0.5f)) r.armyOnMesh = false;
    }
    if (!t.play) {
        collectErrors();
        return r;
    }
    if (c.GameState != _GameState::Game)
        if (ViewManager* v = ViewManager::instance.get()) v->StartGame();
    step(0.5f);

    // Generous: the shells given decide whether the root is won; this only stops a root that cannot end.
    const int cap = static_cast<int>(r.shellsGiven) * 3 + 10;
    float flight = 4.5f;  // seconds from the order to the blast, learnt from each shell
    // Five shells given allow 25 shots. Waiting for a target uses no shell, so there the time
    // limit is what ends the loop.
    while (events.count("levelEnd") == 0 && r.shellsUsed < cap && r.gameSeconds < t.seconds) {
        lm = LevelManager::Instance.get();
        WeaponControl* w = WeaponControl::Current();
        BaseUnit* target = lm ? NextTarget(lm) : nullptr;
        if (!w || !target) {
            step(0.5f);  // a spawner still to release its wave, or the end on its way
            continue;
        }
        // Events before this index belong to earlier shells and must not count as this one's
        // landing.
        const size_t before = events.all().size();
        w->ShootRocket(Lead(target, flight));
        ++r.shellsUsed;
        for (float waited = 0; waited < kShellLimit; waited += 0.1f) {
            // Holds the wait before the current step: a landing seen after the fifth step gives
            // about 0.4 seconds. One seen after the first step leaves the old estimate.
            if (waited > 0) flight = waited;
            step(0.1f);
            bool landed = false;
            const auto& all = events.all();
            for (size_t i = before; i < all.size() && !landed; ++i) {
                const std::string type = all[i].value("type", "");
                landed = (type == "explosion" && all[i].value("source", "") == "blast") ||
                         (type == "intercept" && all[i].value("state", "") == "hit") || type == "levelEnd";
            }
            if (landed) break;
        }
        step(kSettle);
    }
    step(1.0f);
    for (const pf::Json& e : events.of("death"))
        if (e.value("role", "") == "Hostage") ++r.hostagesLost;
    if (!events.of("levelEnd").empty()) {
        const pf::Json e = events.of("levelEnd")[0];
        r.ended = true;
        r.win = e.value("win", false);
        r.failIndex = e.value("failIndex", -1);
    }
    collectErrors();
    return r;
}

std::vector<RootTrial> RootsToPlay(int scene, const std::string& variant) {
    Constant::ResetForTests();
    const Constant& c = Constant::Instance();
    std::vector<RootTrial> out;
    RootTrial first;
    first.scene = scene;
    first.root = "";
    first.level = scene;
    first.variant = variant;
    out.push_back(first);
    const auto& table = Table(c, variant);
    // Entries of other scenes are skipped but still count in `k`: with MaxLevel 30, the entry at
    // index 2 is played at level 33.
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k].lvl != scene) continue;
        RootTrial t = first;
        t.root = table[k].taskName;
        t.level = c.MaxLevel + static_cast<int>(k) + 1;
        out.push_back(t);
    }
    return out;
}

std::vector<RootReport> MeasureScene(const std::string& assetsDir, int scene) {
    std::vector<RootReport> out;
    // The reference points into `out`, so it is valid only until the next call that adds a report.
    // Level 0 lets the first real trial replace the blank one.
    auto find = [&](const std::string& root) -> RootReport& {
        for (RootReport& r : out)
            if (r.root == root) return r;
        out.push_back({});
        out.back().root = root;
        out.back().trial.level = 0;
        return out.back();
    };
    for (const char* variant : {"Base", "BaseA", "BaseB"}) {
        for (RootTrial t : RootsToPlay(scene, variant)) {
            // A set-up run learns the name of the root the controller picks, so it can merge with
            // looped entries of that name.
            if (t.root.empty()) {
                t.play = false;
                t.root = PlayRoot(assetsDir, t).task;
                t.play = true;
            }
            RootReport& r = find(t.root);
            // The padding spaces make whole words match; otherwise "Base" would be found inside
            // "BaseA".
            if ((" " + r.playedIn + " ").find(std::string(" ") + variant + " ") == std::string::npos)
                r.playedIn += (r.playedIn.empty() ? "" : " ") + std::string(variant);
            // On equal levels the earlier variant's trial stays.
            if (t.level > r.trial.level) r.trial = t;
            // "BaseD" plays the plain lists; its shells at the root's first play.
            if (std::string(variant) == "Base" && r.shellsD < 0) {
                RootTrial d = t;
                d.variant = "BaseD";
                d.play = false;
                const TrialResult dr = PlayRoot(assetsDir, d);
                // If "BaseD" picks another root, the value stays -1 and a later "Base" entry of
                // this root tries again.
                if (dr.task == t.root) r.shellsD = dr.shellsGiven;
            }
        }
    }
    // Played only now, when the highest level of each root is known.
    for (RootReport& r : out) r.result = PlayRoot(assetsDir, r.trial);
    return out;
}
