/*
 * Releases waves of enemy units on a timer and registers each unit with the level. OnEnable pads
 * the wave lists, Start lets a strategy choose the template path, and Update counts time and
 * starts one wave at a time. CreateWave then schedules the units one by one, so a wave may still
 * be arriving while the timer for the next one runs.
 */
#include "battle/units/create_unit_ctr.h"

#include "battle/units/enemy_control.h"
#include "battle/level_manager.h"
#include "core/constant.h"
#include "core/static_utils.h"
#include "platform/events.h"
#include "platform/resources.h"
#include "platform/time.h"

using pf::GameObject;

PF_COMPONENT(CreateUnitCtr) {
    r.Field("unitType", &CreateUnitCtr::unitType);
    r.Field("CreateNumTime", &CreateUnitCtr::CreateNumTime);
    r.Field("CreateTimeInterval", &CreateUnitCtr::CreateTimeInterval);
    r.Field("CreateUnitNum", &CreateUnitCtr::CreateUnitNum);
    r.Field("ResPath", &CreateUnitCtr::ResPath);
}

void BM_UnitStrategy::UnitResUrl(CreateUnitCtr& ctr) { ctr.ResPath = "Prefabs/BM21Verde"; }
void TA_UnitStrategy::UnitResUrl(CreateUnitCtr& ctr) { ctr.ResPath = "Prefabs/TanqueAbramsMarron"; }

void CreateUnitCtr::OnEnable() {
    if (CreateNumTime <= 0) isCreate = false;
    // Only the timer restarts here; createIndex_ is kept, so a spawner enabled again goes on with
    // its next wave.
    CurTimeInterval = 0;
    // Waves without an authored delay come at once; waves without a count make nothing.
    while (static_cast<float>(CreateTimeInterval.size()) < CreateNumTime) CreateTimeInterval.push_back(0);
    while (static_cast<float>(CreateUnitNum.size()) < CreateNumTime) CreateUnitNum.push_back(0);
}

void CreateUnitCtr::Start() {
    DicCreateUnit["BM21Verde"] = std::make_shared<BM_UnitStrategy>();
    DicCreateUnit["TanqueAbramsMarron"] = std::make_shared<TA_UnitStrategy>();
    createUnitStrategyContext = CreateUnitStrategyContext();
    const std::string key = unitType == UnitType::BM21Verde ? "BM21Verde"
                            : unitType == UnitType::TanqueAbramsMarron ? "TanqueAbramsMarron" : "";
    // Both unit types have an entry in the map, so for them the strategy overwrites whatever
    // ResPath was set to. It must be done before CreateWave loads the template.
    if (auto it = DicCreateUnit.find(key); it != DicCreateUnit.end())
        createUnitStrategyContext.setUnitStrategy(it->second);
    createUnitStrategyContext.UnitResUrl(*this);
}

void CreateUnitCtr::Update() {
    if (Constant::Instance().GameState != _GameState::Game || !isCreate) return;
    if (createIndex_ >= static_cast<int>(CreateTimeInterval.size())) {
        isCreate = false;
        return;
    }
    // Time counts only during play. A delay runs from the release of the wave before, not from its
    // last unit, and a zero delay means the next frame.
    CurTimeInterval += pf::Time::deltaTime();
    if (CurTimeInterval < CreateTimeInterval[createIndex_]) return;
    CurTimeInterval = 0;
    CreateWave(createIndex_);
    // The wave count moves on only when a wave is released.
    createIndex_ += 1;
    if (CreateNumTime <= static_cast<float>(createIndex_)) isCreate = false;
}

void CreateUnitCtr::CreateWave(int wave) {
    const pf::Template* t = pf::Resources::LoadTemplate(ResPath);
    if (!t) return;
    const int count = wave < static_cast<int>(CreateUnitNum.size()) ? CreateUnitNum[wave] : 0;
    pf::Handle<CreateUnitCtr> self(this);
    for (int i = 0; i < count; ++i) {
        // Three units come at 0, 0.5 and 1 second. The spawner and the level are looked up again
        // each time, since either may be gone by then.
        StaticUtils::DelayToDo(this, static_cast<float>(i) * 0.5f, [self, t] {
            CreateUnitCtr* s = self.get();
            LevelManager* lm = LevelManager::Instance.get();
            if (!s || !lm) return;
            GameObject* unit = pf::Instantiate(t, lm->TaskObj ? lm->TaskObj->transform() : nullptr);
            unit->transform()->SetPosition(s->transform()->position());
            EnemyControl* e = unit->GetComponent<EnemyControl>();
            // A template that is not a ground unit cannot become a target.
            if (!e) {
                pf::Destroy(unit);
                return;
            }
            // The camp is set before the unit joins the level's list, and the event below reads
            // the level's counts after that.
            e->campType = CampType::Enemy;
            lm->AddEnemyList(e);
            const pf::Vector3 p = unit->transform()->position();
            pf::Events::Emit("spawn", {{"spawner", s->gameObject()->name}, {"name", unit->name},
                                       {"position", {p.x, p.y, p.z}}, {"targets", lm->CurLevelEnemyNum},
                                       {"total", lm->TotalEnemyNum}});
        });
    }
}
