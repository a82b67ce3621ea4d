/*
 * Sets up a level and answers the battle's questions about its units. Start first lets initData
 * pick and activate one task root, which decides the two side objects that Start then walks to
 * fill the unit lists and counts. The ammunition is settled in the same pass, then the weapon is
 * made and the game may be started. During play the strike, army and search methods read those
 * lists and the child nodes cached in Awake. The lists hold handles, so each use checks that the
 * unit still exists.
 */
#include "battle/level_manager.h"

#include <algorithm>
#include <cmath>

#include "battle/abilities/base_ability.h"
#include "battle/camera/camera_control.h"
#include "battle/config_data.h"
#include "battle/hud/game_view_ui.h"
#include "battle/units/base_army.h"
#include "battle/units/npc_path.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/registry.h"

using pf::GameObject;
using pf::Handle;
using pf::Vector3;

PF_COMPONENT(LevelManager) {
    r.Field("isShowDrop", &LevelManager::isShowDrop);
    r.Field("Btn", &LevelManager::Btn);
    r.Field("MayAttackObj", &LevelManager::MayAttackObj);
    r.Field("TaskObj", &LevelManager::TaskObj);
    r.Field("LevelTip", &LevelManager::LevelTip);
    r.Field("LevelBulletNum", &LevelManager::LevelBulletNum);
    r.Field("DelayTimeBack", &LevelManager::DelayTimeBack);
    r.Field("TotalTaskList", &LevelManager::TotalTaskList);
    r.Field("TotalTaskListA", &LevelManager::TotalTaskListA);
    r.Field("TotalTaskListB", &LevelManager::TotalTaskListB);
    r.Field("TaskName", &LevelManager::TaskName);
}

namespace {
// Looks one level down only and returns the first child with that name, or null, so an object of
// the same name deeper in the tree is not picked up by mistake.
GameObject* DirectChild(pf::Transform* t, const char* name) {
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i)->gameObject();
    return nullptr;
}

// The one test for a unit that must be killed to win. Start and initData both use it, so the
// target count and the ammunition formula agree on what a target is; hostages and bystanders of
// the enemy camp fail it.
bool IsTarget(const BaseUnit* u) {
    return u->campType == CampType::Enemy &&
           (u->enemyCampType == EnemyCampType::Enemy || u->enemyCampType == EnemyCampType::Boss);
}

// The equipped weapon's ammunition row, with the saved id and level kept inside the tables.
const BulletAdditionData* AmmoRow(const Constant& c, int levelOf(const AmmoData&)) {
    const int w = c.CurUseWeapon;
    if (w < 0 || w >= static_cast<int>(c.AllWeaponAttribute.size()) || w >= static_cast<int>(c.ammoDatas.size()))
        return nullptr;
    const auto& rows = c.AllWeaponAttribute[w];
    // This has to come before the clamp, whose upper bound would otherwise be 0, below its lower
    // bound of 1, which std::clamp does not allow.
    if (rows.empty()) return nullptr;
    // Levels count from 1 and rows from 0. With five rows, a saved level of 7 becomes 5 and reads
    // rows[4], while a saved 0 becomes 1 and reads rows[0].
    const int level = std::clamp(levelOf(c.ammoDatas[w]), 1, static_cast<int>(rows.size()));
    return &rows[level - 1];
}
}  // namespace

// A node missing from the scene leaves its handle empty; the strike and army methods test for that
// when they need the node.
void LevelManager::Awake() {
    Instance = this;
    BomberNode = DirectChild(transform(), "BomberNode");
    FighterNode = DirectChild(transform(), "FighterNode");
    RocketMissileNode = DirectChild(transform(), "RocketMissileNode");
    ArmyArmedNode = DirectChild(transform(), "ArmyArmed");
    ArmyTankNode = DirectChild(transform(), "ArmyTank");
    ArmyAircraftNode = DirectChild(transform(), "ArmyAircraft");
}

void LevelManager::Start() {
    Constant& c = Constant::Instance();
    if (GameObject* b = Btn.get()) b->SetActive(isShowDrop);
    CurLevelEnemyNum = 0;
    // Must run before the two walks below, since it may replace MayAttackObj and TaskObj with the
    // children of the chosen task root.
    initData();
    // Comes after initData so that the weapon's own row wins over the bullet number of the task's
    // ConfigData. If no row is found, the earlier number stays.
    SetBulletNum();
    if (GameObject* side = MayAttackObj.get()) {
        for (int i = 0; i < side->transform()->childCount(); ++i) {
            GameObject* go = side->transform()->GetChild(i)->gameObject();
            BaseUnit* u = go->GetComponent<BaseUnit>();
            if (!go->activeSelf() || !u) continue;
            ListEnemyControl.push_back(u);
            if (u->enemyCampType == EnemyCampType::Hostage) {
                CurHostageNum += 1;
                // Remembered by handle as well as counted, so that ClearListControl can tell a
                // tallied hostage from one that never entered the count.
                countedHostages_.push_back(u);
            }
            if (u->enemyCampType == EnemyCampType::Enemy) ListMayAttack.push_back(u);
        }
    }
    if (GameObject* side = TaskObj.get()) {
        for (int i = 0; i < side->transform()->childCount(); ++i) {
            GameObject* go = side->transform()->GetChild(i)->gameObject();
            BaseUnit* u = go->GetComponent<BaseUnit>();
            if (!go->activeSelf() || !u) continue;
            // Only targets enter ListTask and the count, but each active unit on this side goes
            // into ListEnemyControl below, so blasts and the HP display reach the others too.
            if (IsTarget(u)) {
                ListTask.push_back(u);
                CurLevelEnemyNum += 1;
            }
            ListEnemyControl.push_back(u);
        }
    }
    // A retry changes the speed of path walkers among the targets and hostages. The extra bullets
    // are added here, after initData and SetBulletNum, because either of those could assign
    // LevelBulletNum anew and lose them.
    if (c.IsFailGame) {
        for (auto& h : ListTask)
            if (BaseUnit* u = h.get())
                if (NpcPath* p = u->GetComponent<NpcPath>()) p->SetMoveSpeed();
        for (auto& h : ListEnemyControl)
            if (BaseUnit* u = h.get(); u && u->enemyCampType == EnemyCampType::Hostage)
                if (NpcPath* p = u->GetComponent<NpcPath>()) p->SetMoveSpeed();
        if (c.ABVersion == "BaseD") LevelBulletNum += c.FailAddBulletNum;
    }
    CreateWeapon();
    // Taken once both walks are done. From here on the total only grows, through AddEnemyList,
    // while the current count also falls with each counted death.
    TotalEnemyNum = CurLevelEnemyNum;
    EmitUnits();
    if (c.CurLevel == 1 || c.CurLevel > c.OpenBuildLvl)
        if (ViewManager* vm = ViewManager::instance.get()) vm->StartGame();
}

// Reports the set-up as one event, and builds nothing when nobody listens. It runs after the
// walks, so the counts it sends are complete.
void LevelManager::EmitUnits() {
    if (!pf::Events::listening()) return;
    pf::Json units = pf::Json::array();
    for (auto& h : ListEnemyControl) {
        BaseUnit* u = h.get();
        if (!u) continue;
        const Vector3 p = u->transform()->position();
        units.push_back({{"name", u->gameObject()->name},
                         {"camp", CampName(u->campType)},
                         {"role", RoleName(u->enemyCampType)},
                         {"body", BodyName(u->unitCampType)},
                         {"position", {p.x, p.y, p.z}}});
    }
    pf::Events::Emit("units", {{"task", TaskName}, {"targets", CurLevelEnemyNum}, {"hostages", CurHostageNum},
                               {"units", units}});
}

// Works in three steps: choose and activate a task root, derive the enemy names and bullet number
// from its target side, then destroy the roots that were not chosen. A scene without a task list
// keeps the side objects it was bound with and skips the first step.
void LevelManager::initData() {
    Constant& c = Constant::Instance();
    if (!TotalTaskList.empty()) {
        const std::vector<FetchLevelData>* loop = &c.LoopEdLevel;
        if (c.ABVersion == "BaseB") {
            // The variant's list replaces the common one only if it has entries, so a level built
            // without variant tasks still loads its ordinary task.
            if (!TotalTaskListB.empty()) TotalTaskList = TotalTaskListB;
            loop = &c.LoopEdLevel_B;
        } else if (c.ABVersion == "BaseA") {
            if (!TotalTaskListA.empty()) TotalTaskList = TotalTaskListA;
            loop = &c.LoopEdLevel_A;
        }
        const int count = static_cast<int>(TotalTaskList.size());
        // Index 0 stands for each level up to MaxLevel, and also for a list with a single root.
        // Past MaxLevel, the last entry of the variant's loop list names the root to use.
        int index = 0;
        if (c.CurLevel > c.MaxLevel && count > 1) {
            if (loop->empty()) {
                index = pf::Random::Range(1, count);
            } else {
                const FetchLevelData& last = loop->back();
                index = -1;
                for (int i = 0; i < count; ++i)
                    if (GameObject* g = TotalTaskList[i].get(); g && g->name == last.taskName) {
                        index = i;
                        break;
                    }
                // The name is not among the roots, so the error is logged and a random root is
                // used instead of leaving the level empty. The draw starts at 1, as it does for an
                // empty loop list.
                if (index < 0) {
                    pf::LogError(" Level: " + std::to_string(last.lvl) + " 未找到Task " + last.taskName);
                    index = pf::Random::Range(1, count);
                }
            }
        }
        if (GameObject* root = TotalTaskList[index].get()) {
            if (ConfigData* cfg = root->GetComponent<ConfigData>()) {
                LevelTip = cfg->LevelTip;
                LevelBulletNum = cfg->LevelBulletNum;
            }
            // Activation also protects this root: the last loop of the method destroys each root
            // that is still inactive.
            root->SetActive(true);
            MayAttackObj = DirectChild(root->transform(), "SelfAttackObj");
            TaskObj = DirectChild(root->transform(), "EnemyTaskObj");
            TaskName = root->name;
        }
    }
    if (GameObject* side = TaskObj.get()) {
        // LevelEnemy and KillNum are parallel: the same index holds a unit name and its kills.
        // They are cleared and grown together, and ClearListControl relies on that pairing.
        LevelEnemy.clear();
        KillNum.clear();
        int b = 0, n = 0;
        bool boss = false;
        for (int i = 0; i < side->transform()->childCount(); ++i) {
            GameObject* go = side->transform()->GetChild(i)->gameObject();
            BaseUnit* u = go->GetComponent<BaseUnit>();
            if (!u) continue;
            // Each name is listed once however many units share it, and the name "None" keeps a
            // unit out of the kill tally.
            if (u->UnitName != "None" &&
                std::find(LevelEnemy.begin(), LevelEnemy.end(), u->UnitName) == LevelEnemy.end()) {
                LevelEnemy.push_back(u->UnitName);
                KillNum.push_back(0);
            }
            // b counts the active targets; n below counts units that walk a live path at SpeedNorm
            // or faster, which earn extra bullets in the formula.
            if (go->activeSelf() && IsTarget(u)) ++b;
            if (NpcPath* p = go->GetComponent<NpcPath>();
                p && p->MoveSpeed >= c.SpeedNorm && p->isMove && p->PathParent.alive())
                ++n;
            if (u->enemyCampType == EnemyCampType::Boss) boss = true;
        }
        if (c.ABVersion == "BaseD") {
            const int L = c.CurLevel;
            const int m = L % 4;
            // The allowance per target shrinks as levels rise. Level 12 with b = 4, n = 1 and no
            // boss gives 14 + 0 + 2 = 16; level 25 with b = 3, n = 2 and a boss gives 10 + 1 + 2 +
            // 2 = 15. Up to level 10 the result is at least 10, so level 3 with one standing
            // target gets 10 instead of 8.
            const int base = L <= 20 ? 3 * b + 2 * n : (L <= 35 ? 2 * b + 2 * n : b + 2 * n);
            float num = static_cast<float>(base + m + 2 + (boss ? 2 : 0));
            if (L <= 10 && num < 10) num = 10;
            LevelBulletNum = num;
            pf::Log("LevelBulletNum" + pf::NumText(LevelBulletNum));
        }
    }
    for (auto& h : TotalTaskList)
        if (GameObject* g = h.get(); g && !g->activeSelf()) pf::Destroy(g);
}

void LevelManager::SetBulletNum() {
    const Constant& c = Constant::Instance();
    // In this variant the number computed in initData stands, and the weapon's level has no say in
    // it.
    if (c.ABVersion == "BaseD") return;
    if (const BulletAdditionData* row = AmmoRow(c, [](const AmmoData& a) { return a.AmmoLevel; }))
        LevelBulletNum = static_cast<float>(row->ammoNum);
}

// Looks the weapon up by its Index in the variant's table, and falls back to the common table when
// that one has no such row. With no row or no prefab the level simply starts without a weapon.
void LevelManager::CreateWeapon() {
    const Constant& c = Constant::Instance();
    const bool tableA = c.ABVersion == "BaseA" || c.ABVersion == "BaseB";
    const std::vector<WeaponData>& rows = tableA ? ConstantConfig::Instance().weaponDatasA : c.weaponData;
    const WeaponData* row = nullptr;
    for (const auto& r : rows)
        if (r.Index == c.CurUseWeapon) {
            row = &r;
            break;
        }
    if (!row) {
        const int i = DataManager::GetWeaponIndex(c.weaponData, c.CurUseWeapon);
        if (i >= 0 && i < static_cast<int>(c.weaponData.size())) row = &c.weaponData[i];
    }
    if (!row) return;
    const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/" + row->ResPath);
    if (!t) return;
    GameObject* weapon = pf::Instantiate(t);
    if (CameraControl* cam = CameraControl::intance.get()) {
        cam->SetInitPosition(weapon);
    } else if (GameObject* spot = GameObject::Find("WeaponPosition")) {
        // Without the battle camera the weapon still stands at the level's weapon position.
        weapon->transform()->SetPositionAndRotation(spot->transform()->position(), spot->transform()->rotation());
    }
}

// Finds the ability's row, makes its copy, places it by the scene node that belongs to its name,
// and hands it the target. The camera is told last, when the copy already stands in its place.
void LevelManager::CreateAbilityObj(GameObject* targetPos) {
    if (!targetPos) return;  // a strike at nothing is never called in
    const Constant& c = Constant::Instance();
    const auto& rows = ConstantConfig::Instance().abilityData;
    const AbilityData* row = nullptr;
    // There is no break, so the inner test keeps the first row with this index if several share
    // it. Only when none matches is the id tried as a position in the table.
    for (const auto& r : rows)
        if (r.index == c.CurUseAbility) row = row ? row : &r;
    if (!row && c.CurUseAbility >= 0 && c.CurUseAbility < static_cast<int>(rows.size())) row = &rows[c.CurUseAbility];
    if (!row) return;
    const pf::Template* t = pf::Resources::LoadTemplate(row->PrefabPath);
    if (!t) return;
    GameObject* copy = pf::Instantiate(t);
    BaseAbility* ability = FindAbility(copy);
    if (!ability) {
        pf::LogError("ability " + row->PrefabPath + " carries no BaseAbility");
        return;
    }
    GameObject* node = row->name == BomberName ? BomberNode.get()
                       : row->name == FighterName ? FighterNode.get()
                       : row->name == RocketMissileName ? RocketMissileNode.get() : nullptr;
    if (!node) return;
    // The camera point: the node's own for the bomber, the copy's for the others; the node without one.
    pf::Transform* camHolder = row->name == BomberName ? node->transform() : copy->transform();
    pf::Transform* camPoint = camHolder->Find("CameraPos");
    if (!camPoint) camPoint = node->transform();
    const Vector3 n = node->transform()->position();
    // The missile starts exactly at its node. The others take only x and z from the node and fly
    // at the height their own ability gives.
    if (row->name == RocketMissileName) copy->transform()->SetPosition(n);
    else copy->transform()->SetPosition({n.x, ability->FlyHieght, n.z});
    // The three completions alike: the camera follows the first projectile once it exists.
    Handle<BaseAbility> self(ability);
    ability->SetTarget(targetPos ? targetPos->transform() : nullptr, [self](bool isShoot) {
        BaseAbility* a = self.get();
        if (!a) return;
        if (!isShoot) {
            a->isChangeTarget = false;
            return;
        }
        // Without a projectile there is nothing to follow, and isChangeTarget is left as it was.
        if (a->bulletList.empty()) return;
        a->isChangeTarget = true;
        if (CameraControl* cam = CameraControl::intance.get())
            if (GameObject* first = a->bulletList[0].get()) cam->AgainSetTarget(first->transform());
    });
    if (CameraControl* cam = CameraControl::intance.get()) cam->SetAbilityConduct(copy->transform(), camPoint->position());
}

// Row lookup follows CreateAbilityObj: first match by index, then the id as a position. The copy
// is moved to its node before Create is called on it.
void LevelManager::CreateArmyObj() {
    const Constant& c = Constant::Instance();
    const auto& rows = ConstantConfig::Instance().armyData;
    const ArmyData* row = nullptr;
    for (const auto& r : rows)
        if (r.index == c.CurUseArmy) row = row ? row : &r;
    if (!row && c.CurUseArmy >= 0 && c.CurUseArmy < static_cast<int>(rows.size())) row = &rows[c.CurUseArmy];
    if (!row) return;
    const pf::Template* t = pf::Resources::LoadTemplate(row->PrefabPath);
    if (!t) return;
    GameObject* copy = pf::Instantiate(t);
    GameObject* node = row->name == ArmedName ? ArmyArmedNode.get()
                       : row->name == TankName ? ArmyTankNode.get()
                       : row->name == AircraftName ? ArmyAircraftNode.get() : nullptr;
    if (!node) return;
    copy->transform()->SetPosition(node->transform()->position());
    if (BaseArmy* army = copy->GetComponent<BaseArmy>()) army->Create();
}

// Returns the nearest living unit that the given camp shoots at: Friend searches ListTask, Enemy
// searches ListMayAttack, and other camps get null. The range is exclusive and measured in three
// dimensions. With units at 12, 8 and 20 and a range of 10, the one at 8 is returned; on a tie the
// earlier list entry wins.
GameObject* LevelManager::SearchTarget(CampType camptype, GameObject* unit, float attackRange) {
    const std::vector<Handle<BaseUnit>>* list =
        camptype == CampType::Friend ? &ListTask : camptype == CampType::Enemy ? &ListMayAttack : nullptr;
    if (!list || !unit) return nullptr;
    float best = 100000;
    GameObject* found = nullptr;
    const Vector3 p = unit->transform()->position();
    for (auto& h : *list) {
        BaseUnit* u = h.get();
        if (!u) continue;
        const float d = Vector3::Distance(u->transform()->position(), p);
        if (d < best && d < attackRange) {
            best = d;
            found = u->gameObject();
        }
    }
    return found;
}

// The range is infinite, but the starting best of 100000 in the other overload still bounds the
// search.
GameObject* LevelManager::SearchTarget(CampType camptype, GameObject* unit) {
    return SearchTarget(camptype, unit, INFINITY);
}

// For targets that appear after set-up. Both counts rise together, so the kills, total minus
// current, do not change: 5 of 8 becomes 6 of 9, still three killed. Being in ListTask is what
// later lets the death lower the count, so add each unit once.
void LevelManager::AddEnemyList(BaseUnit* e_control) {
    if (!e_control) return;
    CurLevelEnemyNum += 1;
    TotalEnemyNum += 1;
    ListTask.push_back(e_control);
    ListEnemyControl.push_back(e_control);
    if (ViewManager* vm = ViewManager::instance.get())
        if (GameViewUI* hud = vm->gameViewUI.get()) hud->ChangeTaskNum(CurLevelEnemyNum, TotalEnemyNum);
}

void LevelManager::SetHpUIShow(bool type) {
    // Walks a copy, so a unit that leaves the list during the call cannot disturb the loop.
    for (auto& h : std::vector<Handle<BaseUnit>>(ListEnemyControl))
        if (BaseUnit* u = h.get()) u->SetHpUIShow(type);
}

void LevelManager::SetKuangSize(pf::Vector2 size) {
    for (auto& h : std::vector<Handle<BaseUnit>>(ListEnemyControl))
        if (BaseUnit* u = h.get()) u->SetKuangSize(size);
}

void LevelManager::DrawLine(Vector3 m_position) {
    if (!isShowDrop) return;
    if (const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/Sphere"))
        ListLine.push_back(pf::Instantiate(t, m_position, pf::Quaternion::identity()));
}

void LevelManager::ClearLine() {
    while (!ListLine.empty()) {
        // A marker that was already destroyed elsewhere has an empty handle and is only dropped
        // from the list.
        if (GameObject* g = ListLine.front().get()) pf::Destroy(g);
        ListLine.erase(ListLine.begin());
    }
}

// The percentage is a fraction and is not clamped: 0.25 between x = 0 and x = 10 gives 2.5, and
// 1.5 gives 15, beyond the end. Points closer than 1e-5 give the start.
Vector3 LevelManager::GetBetweenPoint(Vector3 start, Vector3 end, float percent) {
    const float d = Vector3::Distance(start, end);
    if (d > 1e-5f) return start + (end - start) * percent;
    return start;
}

// Tests an upright rectangle in x and z, ignoring height. The corner order matters: v[0] holds the
// low x and z, v[1] the high z and v[3] the high x. Points on the border count as outside.
bool LevelManager::IsInside(Vector3 point, const std::vector<Vector3>& v) {
    if (v.size() < 4) return false;
    if (point.x <= v[0].x || point.x >= v[3].x || point.z >= v[1].z || point.z <= v[0].z) return false;
    return true;
}

// Draws a line along x through the point and counts the polygon edges it crosses on either side;
// an odd count means inside. In a square from 0 to 10, the point (3, 5) has one crossing on each
// side and is inside, while (12, 5) has two on the left and is outside.
bool LevelManager::PolygonIsContainPoint(Vector3 point, const std::vector<Vector3>& v) {
    int left = 0, right = 0;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 a = v[i], b = v[(i + 1) % n];
        const float lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
        // The half-open range counts a corner shared by a rising pair of edges once, not twice. It
        // also skips edges of constant z, so the division below never has a zero divisor.
        if (!(point.z >= lo && point.z < hi)) continue;
        if (a.x != b.x) {
            const float x = a.x + (point.z - a.z) * (b.x - a.x) / (b.z - a.z);
            if (x < point.x) ++left;
            else if (x > point.x) ++right;
        } else {
            if (a.x < point.x) ++left;
            else if (a.x > point.x) ++right;
        }
    }
    return (left % 2 == 1) || (right % 2 == 1);
}
