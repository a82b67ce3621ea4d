// Blasts, death bookkeeping and the win and loss rules of the level controller.
#include <algorithm>
#include <cmath>

#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/level_manager.h"
#include "battle/level_physics.h"
#include "battle/units/unit_ui.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/report_manager.h"
#include "platform/events.h"

using pf::GameObject;
using pf::Handle;
using pf::Vector3;

namespace {
// Distance on the ground plane, with height ignored: (3, 5, 4) is 5 away from the origin.
float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Removes the first entry for the unit and tells whether there was one. ClearListControl uses that
// answer to decide whether a death still has to be counted.
bool RemoveFrom(std::vector<Handle<BaseUnit>>& list, BaseUnit* u) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == u) {
            list.erase(it);
            return true;
        }
    return false;
}

// The units of a list that are still alive, so a death inside the loop cannot shift it.
std::vector<Handle<BaseUnit>> Snapshot(const std::vector<Handle<BaseUnit>>& list) { return list; }

// Reads names through plain pointers, so callers send the event before they deal damage, while the
// units are sure to exist. A unit found twice is named twice.
void EmitExplosion(const char* source, Vector3 c, float r, float damage, BaseUnit* direct,
                   const std::vector<BaseUnit*>& hit) {
    if (!pf::Events::listening()) return;
    pf::Json names = pf::Json::array();
    for (BaseUnit* u : hit) names.push_back(u->gameObject()->name);
    pf::Json f{{"source", source}, {"centre", {c.x, c.y, c.z}}, {"radius", r}, {"damage", damage}, {"units", names}};
    f["direct"] = direct ? pf::Json(direct->gameObject()->name) : pf::Json(nullptr);
    pf::Events::Emit("explosion", f);
}

}  // namespace

// Maps each object the blast sees to the unit above it and leaves out m_control. A unit with two
// such objects is listed twice, and MakeDamage then damages it twice.
void LevelManager::CollectSeenUnits(BaseUnit* m_control, Vector3 centre, float radius, std::vector<BaseUnit*>& out) {
    for (GameObject* go : BlastVisibleObjects(centre, radius)) {
        BaseUnit* u = go->GetComponentInParent<BaseUnit>();
        if (u && u != m_control) out.push_back(u);
    }
}

// Damages what the blast can see around the centre. If it sees no unit and none was hit directly,
// a second, looser search decides between a hit and a miss. A direct hit passed as m_control rules
// out a miss, but that unit gets no damage here.
void LevelManager::MakeDamage(BaseUnit* m_control, Vector3 centerPos, float m_Radius, float damage, Vector3 targetpos,
                              bool isAbility) {
    if (ListEnemyControl.empty()) return;
    // Lifts a centre that lies below the ground to just above it before the visibility query and
    // the height test use it.
    if (centerPos.y < 0) centerPos.y = 0.1f;
    std::vector<BaseUnit*> hit;
    CollectSeenUnits(m_control, centerPos, m_Radius, hit);
    if (hit.empty() && !m_control) {
        for (auto& h : ListEnemyControl) {
            BaseUnit* u = h.get();
            if (!u) continue;
            const Vector3 p = u->transform()->position();
            // No line of sight is needed here, but the heights must be within 1. For radius 5 and
            // centre (0, 0.1, 0), a unit at (3, 0.5, 0) is hit, while one at (3, 4, 0) on a roof
            // is not.
            if (Flat(p, centerPos) < m_Radius && std::fabs(p.y - centerPos.y) < 1) hit.push_back(u);
        }
        if (hit.empty()) {
            EmitExplosion("blast", centerPos, m_Radius, damage, m_control, hit);
            if (GameViewUI* hud = Hud()) hud->ShowMissRange();
            pf::Events::Emit("miss", {{"centre", {centerPos.x, centerPos.y, centerPos.z}}});
            return;
        }
    }
    EmitExplosion("blast", centerPos, m_Radius, damage, m_control, hit);
    // Damage to one unit may destroy another that is still waiting in this list. Handles turn
    // empty in that case, where plain pointers would dangle.
    std::vector<Handle<BaseUnit>> handles(hit.begin(), hit.end());
    for (auto& h : handles) {
        BaseUnit* u = h.get();
        if (!u) continue;
        // Strikes spare hostages. Other blasts, such as those from Restore, do not.
        if (isAbility && u->enemyCampType == EnemyCampType::Hostage) continue;
        u->MakeDamage(damage, centerPos, targetpos, true);
    }
}

// The splash form: it takes the units that the given camp fights, by ground distance and without a
// line of sight. Hits are gathered before any damage is dealt, since a death can shorten the very
// list being walked.
void LevelManager::MakeDamage(BaseUnit* m_control, Vector3 centerPos, float m_Radius, float damage,
                              CampType _campType) {
    const std::vector<Handle<BaseUnit>>* list =
        _campType == CampType::Friend ? &ListTask : _campType == CampType::Enemy ? &ListMayAttack : nullptr;
    if (!list || list->empty()) return;
    std::vector<BaseUnit*> hit;
    for (auto& h : *list) {
        BaseUnit* u = h.get();
        if (u && u != m_control && Flat(u->transform()->position(), centerPos) < m_Radius) hit.push_back(u);
    }
    EmitExplosion("splash", centerPos, m_Radius, damage, m_control, hit);
    std::vector<Handle<BaseUnit>> handles(hit.begin(), hit.end());
    for (auto& h : handles)
        if (BaseUnit* u = h.get()) u->MakeDamage(damage, Vector3::zero(), Vector3::zero(), false);
}

// Restores the view, not health: it deals the blast at once, then brings back the buttons and
// changes the camera after DelayTimeBack seconds.
void LevelManager::Restore(BaseUnit* m_control, Vector3 centerPos, float m_Radius, float DamageValue,
                           Vector3 targetpos) {
    MakeDamage(m_control, centerPos, m_Radius, DamageValue, targetpos, false);
    StartDelay(DelayTimeBack, [] {
        // The state is read when the delay ends, so a game that finished meanwhile keeps its
        // buttons hidden while the camera still changes. In video mode neither happens.
        const Constant& c = Constant::Instance();
        if (c.IsVideoModel) return;
        if (c.GameState != _GameState::Over)
            if (GameViewUI* hud = Hud()) hud->ShowOrHideBtn(true);
        if (CameraControl* cam = CameraControl::intance.get()) cam->ChangeCamera();
    });
}

// Makes bystanders near a blast react. List and positions are read after the delay, so a unit that
// died in between is passed over.
void LevelManager::ActorAffectRange(Vector3 centerPos, float m_Radius) {
    Handle<LevelManager> self(this);
    StartDelay(0.05f, [self, centerPos, m_Radius] {
        LevelManager* lm = self.get();
        if (!lm) return;
        for (auto& h : Snapshot(lm->ListEnemyControl)) {
            BaseUnit* u = h.get();
            if (!u || u->campType != CampType::Enemy || u->enemyCampType != EnemyCampType::Action ||
                u->unitCampType != UnitCampType::Person)
                continue;
            const Vector3 p = u->transform()->position();
            // Both points are put at height 0, so the reaction depends only on the direction along
            // the ground.
            if (Flat(p, centerPos) < m_Radius) u->SetActorState({p.x, 0, p.z}, {centerPos.x, 0, centerPos.z});
        }
    });
}

// A unit's own explosion. Unlike the other blasts it measures distance in three dimensions, asks
// for no line of sight and reaches both camps; the flag limits it to persons.
void LevelManager::BoomCheckUnit(Vector3 pos, float disRange, float damage, bool SelfBoom_IsOnlyRoleUnit) {
    if (ListEnemyControl.empty()) return;
    std::vector<BaseUnit*> hit;
    for (auto& h : ListEnemyControl) {
        BaseUnit* u = h.get();
        if (!u || Vector3::Distance(u->transform()->position(), pos) >= disRange) continue;
        if (SelfBoom_IsOnlyRoleUnit && u->unitCampType != UnitCampType::Person) continue;
        hit.push_back(u);
    }
    EmitExplosion("self", pos, disRange, damage, nullptr, hit);
    std::vector<Handle<BaseUnit>> handles(hit.begin(), hit.end());
    for (auto& h : handles)
        if (BaseUnit* u = h.get()) u->MakeDamage(damage, Vector3::zero(), pos, false);
}

// Takes a dead unit out of the lists and applies the win and loss rules. The count falls only if
// the unit was still in the matching list, so reporting the same death twice cannot end the level
// early.
void LevelManager::ClearListControl(BaseUnit* item, CampType camptype, EnemyCampType _enemyCampType) {
    if (!item) return;
    pf::Events::Emit("death", {{"name", item->gameObject()->name},
                               {"camp", CampName(camptype)},
                               {"role", RoleName(_enemyCampType)}});
    if (!ListEnemyControl.empty()) RemoveFrom(ListEnemyControl, item);
    Constant& c = Constant::Instance();
    if (camptype == CampType::Friend) {
        if (_enemyCampType == EnemyCampType::Hostage) {
            // Only a hostage tallied at set-up counts down.
            if (RemoveFrom(countedHostages_, item)) {
                CurHostageNum -= 1;
                // Losing the last tallied hostage loses the level. A level that began without
                // hostages never gets here.
                if (CurHostageNum <= 0)
                    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(false, 1);
            }
        } else if (_enemyCampType == EnemyCampType::Enemy) {
            RemoveFrom(ListMayAttack, item);
        }
    } else if (camptype == CampType::Enemy) {
        if (_enemyCampType == EnemyCampType::Boss || _enemyCampType == EnemyCampType::Enemy) {
            // Only a unit counted as a target lowers the count.
            if (RemoveFrom(ListTask, item)) {
                CurLevelEnemyNum -= 1;
                if (GameViewUI* hud = Hud()) hud->ChangeTaskNum(CurLevelEnemyNum, TotalEnemyNum);
                if (c.CurLevel == 1) {
                    // With five targets, the first death leaves 4 and gives 1, the second gives 2.
                    // A target spawned in between raises both numbers and does not upset this.
                    const float killed = TotalEnemyNum - CurLevelEnemyNum;
                    if (killed == 1) ReportManager::Instance().ReportEvent("killOne");
                    else if (killed == 2) ReportManager::Instance().ReportEvent("killTwo");
                }
                if (CurLevelEnemyNum <= 0)
                    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(true, 0);
            }
        }
        // Kills by name are counted for the enemy camp in any role, not just for targets. A name
        // that initData did not list has no counter and is passed over.
        for (size_t i = 0; i < LevelEnemy.size(); ++i)
            if (LevelEnemy[i] == item->UnitName) {
                if (i < KillNum.size()) KillNum[i] += 1;
                break;
            }
    }
}

void LevelManager::CreatePrintEffrct(const pf::Template* PrintEffrct, Vector3 _position) {
    if (!PrintEffrct) return;
    // Keeps the mark at least 0.1 above the ground.
    _position.y = std::max(_position.y, 0.1f);
    GameObject* mark = pf::Instantiate(PrintEffrct, _position, pf::Quaternion::identity());
    Handle<GameObject> h(mark);
    // The mark is given 8 seconds plus the 0.1 of the delayed destroy. The handle covers a mark
    // that was removed before then.
    StartDelay(8.0f, [h] {
        if (GameObject* g = h.get()) pf::Destroy(g, 0.1f);
    });
}
