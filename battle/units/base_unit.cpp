/*
 * Turns requests from the battle into delayed or conditional effects on one unit: spawn damage,
 * self-explosion, health-bar display, animation changes and the perfect-hit test. Delayed work
 * captures a handle instead of a raw pointer and looks the unit up again when it fires, because
 * the unit may have been destroyed meanwhile. Subclasses supply the animator, the clip names and
 * the damage handling, and call these helpers from there.
 */
#include "battle/units/base_unit.h"

#include <algorithm>

#include "battle/anim_play.h"
#include "battle/level_manager.h"
#include "battle/units/unit_ui.h"
#include "core/constant.h"
#include "platform/registry.h"

using pf::Vector3;

const char* CampName(CampType c) {
    switch (c) {
        case CampType::Null: return "Null";
        case CampType::Enemy: return "Enemy";
        case CampType::Friend: return "Friend";
    }
    return "?";
}

// The table is indexed by the enum's numeric value, so its order must follow the enum; a value
// outside 0 to 4 gives "?".
const char* RoleName(EnemyCampType r) {
    static const char* names[] = {"Action", "Enemy", "Hostage", "Dynamite", "Boss"};
    const int i = static_cast<int>(r);
    return i >= 0 && i < 5 ? names[i] : "?";
}

const char* BodyName(UnitCampType b) {
    static const char* names[] = {"Tank", "Person", "Car", "BoomObj", "Army"};
    const int i = static_cast<int>(b);
    return i >= 0 && i < 5 ? names[i] : "?";
}

// The late write replaces whatever Damage holds at that moment, including a value a subclass
// scaled in its Start.
void BaseUnit::SetDamage(float damage) {
    StartDelay(0.8f, [self = pf::Handle<BaseUnit>(this), damage] {
        if (BaseUnit* u = self.get()) {
            u->aiState = AIState::Move;
            u->Damage = damage;
        }
    });
}

void BaseUnit::ScheduleSelfBoom(const pf::Template* effect) {
    if (!isSelfBoom) return;
    pf::Handle<BaseUnit> self(this);
    StartDelay(DelayBoomTime, [self, effect] {
        BaseUnit* u = self.get();
        if (!u) return;
        // Position, range and damage are read when the delay ends, so a unit that moved after
        // dying explodes where it is now.
        const Vector3 at = u->transform()->position();
        if (effect) pf::Instantiate(effect, at, pf::Quaternion::identity());
        if (LevelManager* lm = LevelManager::Instance.get())
            lm->BoomCheckUnit(at, u->SelfBoomRange, u->SelfBoomDamage, u->SelfBoom_IsOnlyRoleUnit);
    });
}

// With ratios of 0.1 and 0.5 and 100 total points, a hit of 2 becomes 10 and a hit of 70 on 80
// remaining points becomes 50. The lower limit ignores hp, so a raised hit can still kill a nearly
// dead unit.
float BaseUnit::ClampWeaponHit(float damage, float hp, float totalHp) {
    if (damage >= hp) return damage;
    const Constant& c = Constant::Instance();
    return std::max(std::min(damage, c.DamageMaxRatio * totalHp), c.DamageMinRatio * totalHp);
}

HpUI* BaseUnit::RevealHitBar() {
    HpUI* bar = BarOf(HpImg);
    if (!bar) return nullptr;
    Show(HpImg, true);
    Show(bar->aim, false);
    Show(bar->proground, true);
    Show(bar->greenPro, true);
    Show(bar->progress, true);
    return bar;
}

void BaseUnit::HideHitBarLater() {
    StartDelay(1.4f, [self = pf::Handle<BaseUnit>(this)] {
        BaseUnit* u = self.get();
        HpUI* b = u ? BarOf(u->HpImg) : nullptr;
        if (!b) return;  // the bar went with the unit's death
        Show(b->aim, true);
        Show(b->proground, false);
        Show(b->greenPro, false);
        Show(b->progress, false);
        Show(u->HpImg, false);
    });
}

bool BaseUnit::HasClip(const std::string& name) const {
    return std::find(animNames.begin(), animNames.end(), name) != animNames.end();
}

void BaseUnit::PlayUnitAnimation(pf::Animator* animator, const std::string& name, const std::string& state,
                                 std::function<void()> action, float factor) {
    if (state == AniState) return;
    // The state is recorded before the clip check, so a repeated request is dropped even when the
    // clip was missing.
    AniState = state;
    if (!HasClip(name)) {
        if (action) action();
        return;
    }
    PlayAnimState(animator, name, std::move(action), factor);
}

bool BaseUnit::CheckDamageValue(Vector3 centerPos) {
    // An aim point at the origin counts as no aim point.
    if (centerPos.sqrMagnitude() < 1e-10f) return false;
    vertexs.clear();
    pf::Transform* body = transform()->Find("Body");
    if (!body || unitCampType == UnitCampType::Person) return false;
    pf::Bounds b;
    // A hit box that is not a box can never be hit perfectly.
    if (!BodyBoxBounds(body->gameObject(), b)) return false;
    return CheckDamageValueInBounds(centerPos, b);
}

bool BaseUnit::CheckDamageValueInBounds(Vector3 centerPos, const pf::Bounds& bounds) {
    if (centerPos.sqrMagnitude() < 1e-10f) return false;
    vertexs.clear();
    const Vector3 mn = bounds.min(), mx = bounds.max();
    // The rectangle is laid at the aim point's own height, so only x and z decide the result.
    const float y = centerPos.y;
    const Vector3 a{mn.x, y, mn.z}, bx{mx.x, y, mn.z}, az{mn.x, y, mx.z};
    const Vector3 x3 = LevelManager::GetBetweenPoint(a, bx, 0.3f);
    const Vector3 x7 = LevelManager::GetBetweenPoint(a, bx, 0.7f);
    const Vector3 z3 = LevelManager::GetBetweenPoint(a, az, 0.3f);
    const Vector3 z7 = LevelManager::GetBetweenPoint(a, az, 0.7f);
    // The corners go round the rectangle in order, as a polygon outline needs. A box from 0 to 10
    // in x and 0 to 20 in z gives x 3 and 7, z 6 and 14.
    vertexs.push_back({x3.x, y, z3.z});
    vertexs.push_back({x3.x, y, z7.z});
    vertexs.push_back({x7.x, y, z7.z});
    vertexs.push_back({x7.x, y, z3.z});
    return LevelManager::IsInside(centerPos, vertexs);
}

