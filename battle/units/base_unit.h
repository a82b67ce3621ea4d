// Base of every battle unit with hit points: side, role, body kind, damage and attack timing, and the
// four operations through which the battle reaches any unit without knowing its kind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/units/unit_types.h"
#include "platform/animator.h"
#include "platform/object.h"

class HpUI;

class BaseUnit : public pf::Component {
public:
    pf::Handle<pf::GameObject> HpImg;
    pf::Handle<pf::GameObject> ArrowImg;
    std::vector<std::string> animNames;
    std::string AniState = "None";
    bool isDeath = false;
    float Hp = 100;
    float Damage = 20;
    CampType campType = CampType::Enemy;
    EnemyCampType enemyCampType = EnemyCampType::Enemy;
    UnitCampType unitCampType = UnitCampType::Tank;
    AIState aiState = AIState::Idle;
    float AttackInterval = 2;
    float AttackAccumulator = 6;
    std::vector<int> AttackNumber{1, 3};
    float AttackRange = 20;
    float WarningRange = 20;
    float RandomRange = 4;
    float DelayBoomTime = 0.3f;
    float SelfBoomDamage = 1000;
    bool SelfBoom_IsOnlyRoleUnit = false;
    float DelayTimeAttack = 0.5f;
    float SelfBoomRange = 10;
    bool isAttack = true;
    bool isSelfBoom = false;
    std::vector<pf::Handle<pf::GameObject>> HurtEffectList;
    std::vector<float> HurtValueShowEft;
    std::vector<pf::Vector3> vertexs;
    std::string UnitName = "None";

    virtual void MakeDamage(float damage, pf::Vector3 pos, pf::Vector3 targetpos, bool isWeapon) {}
    virtual void SetHpUIShow(bool type) {}
    virtual void SetKuangSize(pf::Vector2 _KuangSize) {}
    virtual void SetActorState(pf::Vector3 position, pf::Vector3 centre) {}

    // Gives the unit its damage and sets it moving 0.8 s later (spawned army units).
    void SetDamage(float damage);
    // At death, when the unit explodes by itself: after DelayBoomTime, the effect at its position and a blast of
    // SelfBoomDamage over SelfBoomRange (persons only when SelfBoom_IsOnlyRoleUnit).
    void ScheduleSelfBoom(const pf::Template* effect);
    // The perfect-hit test: the aim point strictly inside the middle 40 % of the "Body" box in x and z.
    bool CheckDamageValue(pf::Vector3 centerPos);
    // The same test against given world bounds of the hit box (what CheckDamageValue measures).
    bool CheckDamageValueInBounds(pf::Vector3 centerPos, const pf::Bounds& body);
    // A weapon hit that would not kill is held between DamageMinRatio and DamageMaxRatio of the full hit points.
    static float ClampWeaponHit(float damage, float hp, float totalHp);
    // Whether the unit's animator has the clip (animNames).
    bool HasClip(const std::string& name) const;

protected:
    // A hit on the unit's health bar: the bar shows its fill in place of its aim frame; none without a bar.
    HpUI* RevealHitBar();
    // 1.4 s later, while the unit and its bar last: the aim frame returns, the fill and the bar hide.
    void HideHitBarLater();
    // Every unit's animation request: a request for the state already playing is ignored and its completion
    // not run; without the clip the completion runs at once.
    void PlayUnitAnimation(pf::Animator* animator, const std::string& name, const std::string& state,
                           std::function<void()> action, float factor);
};

// World-space bounds of the box collider on a unit's hit box; false when it has none.
bool BodyBoxBounds(pf::GameObject* body, pf::Bounds& out);

// The shared fields, for the field tables of the subclasses.
template <class T>
void BaseUnitFields(pf::FieldTable<T>& r) {
    r.Field("HpImg", &BaseUnit::HpImg);
    r.Field("ArrowImg", &BaseUnit::ArrowImg);
    r.Field("animNames", &BaseUnit::animNames);
    r.Field("AniState", &BaseUnit::AniState);
    r.Field("isDeath", &BaseUnit::isDeath);
    r.Field("Hp", &BaseUnit::Hp);
    r.Field("Damage", &BaseUnit::Damage);
    r.Field("campType", &BaseUnit::campType);
    r.Field("enemyCampType", &BaseUnit::enemyCampType);
    r.Field("unitCampType", &BaseUnit::unitCampType);
    r.Field("aiState", &BaseUnit::aiState);
    r.Field("AttackInterval", &BaseUnit::AttackInterval);
    r.Field("AttackAccumulator", &BaseUnit::AttackAccumulator);
    r.Field("AttackNumber", &BaseUnit::AttackNumber);
    r.Field("AttackRange", &BaseUnit::AttackRange);
    r.Field("WarningRange", &BaseUnit::WarningRange);
    r.Field("RandomRange", &BaseUnit::RandomRange);
    r.Field("DelayBoomTime", &BaseUnit::DelayBoomTime);
    r.Field("SelfBoomDamage", &BaseUnit::SelfBoomDamage);
    r.Field("SelfBoom_IsOnlyRoleUnit", &BaseUnit::SelfBoom_IsOnlyRoleUnit);
    r.Field("DelayTimeAttack", &BaseUnit::DelayTimeAttack);
    r.Field("SelfBoomRange", &BaseUnit::SelfBoomRange);
    r.Field("isAttack", &BaseUnit::isAttack);
    r.Field("isSelfBoom", &BaseUnit::isSelfBoom);
    r.Field("HurtEffectList", &BaseUnit::HurtEffectList);
    r.Field("HurtValueShowEft", &BaseUnit::HurtValueShowEft);
    r.Field("vertexs", &BaseUnit::vertexs);
    r.Field("UnitName", &BaseUnit::UnitName);
}
