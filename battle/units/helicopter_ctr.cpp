/*
 * Drives the helicopter through states that Update dispatches on: Move looks for an opponent or
 * flies at the one held, Attack turns and fires, Idle does neither. SearchTarget and AttackTarget
 * hand over to each other through aiState and share _AttackTarget and curAccumulatorTime, the
 * pause between bursts. Attack_Shoot uses up AttackTimeValue shot by shot and starts that pause
 * with the last one.
 */
#include "battle/units/helicopter_ctr.h"

#include <cmath>

#include "battle/level_manager.h"
#include "battle/weapon/rocket.h"
#include "core/constant.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

PF_COMPONENT(HelicopterCtr) {
    BaseUnitFields(r);
    r.Field("propellerBig", &HelicopterCtr::propellerBig);
    r.Field("propellerSmall", &HelicopterCtr::propellerSmall);
    r.Field("pRetateSpeed", &HelicopterCtr::pRetateSpeed);
    r.Field("RotateSpeed", &HelicopterCtr::RotateSpeed);
    r.Field("MoveSpeed", &HelicopterCtr::MoveSpeed);
    r.Field("BulletObj", &HelicopterCtr::BulletObj);
    r.Field("ShootPosList", &HelicopterCtr::ShootPosList);
    r.Field("ShootEffect", &HelicopterCtr::ShootEffect);
}

namespace {
// The integer range leaves out its upper end, hence the + 1: {2, 4} gives 2, 3 or 4 shots. A
// single entry is a fixed count, and an empty list means 1.
int Burst(const std::vector<int>& n) {
    if (n.size() < 2) return n.empty() ? 1 : n[0];
    return pf::Random::Range(n[0], n[1] + 1);
}

// The target is gone once destroyed or dead.
BaseUnit* Alive(pf::GameObject* go) {
    BaseUnit* u = go ? go->GetComponent<BaseUnit>() : nullptr;
    return u && !u->isDeath ? u : nullptr;
}
}  // namespace

void HelicopterCtr::Start() {
    aiState = AIState::Move;
    AttackTimeValue = Burst(AttackNumber);
}

void HelicopterCtr::TurnToward(Vector3 point, float dt) {
    Vector3 d = point - transform()->position();
    d.y = 0;
    // Directly above or below the point no heading is left for LookRotation.
    if (d.sqrMagnitude() < 1e-10f) return;
    // Eases in: at RotateSpeed 1 and a frame of 0.02 s it covers 2% of the remaining angle.
    transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), Quaternion::LookRotation(d), RotateSpeed * dt));
}

void HelicopterCtr::Update() {
    if (Constant::Instance().GameState != _GameState::Game || isDeath) return;
    const float dt = pf::Time::deltaTime();
    if (aiState == AIState::Attack) {
        if (pf::GameObject* t = _AttackTarget.get()) TurnToward(t->transform()->position(), dt);
        AttackTarget();
    } else if (aiState == AIState::Move) {
        if (isAttack) SearchTarget();
    }
    // Idle is final: it hovers for the rest of the level.
    bigRetate = std::fmod(bigRetate + pRetateSpeed, 360.0f);
    if (pf::GameObject* p = propellerBig.get()) p->transform()->SetLocalEulerAngles({0, bigRetate, 0});
    smallRetate = std::fmod(smallRetate - pRetateSpeed, 360.0f);
    if (pf::GameObject* p = propellerSmall.get()) p->transform()->SetLocalEulerAngles({smallRetate, 0, 0});
}

void HelicopterCtr::SearchTarget() {
    if (!isAttack) return;
    const float dt = pf::Time::deltaTime();
    if (curAccumulatorTime > 0) curAccumulatorTime -= dt;
    if (pf::GameObject* t = _AttackTarget.get()) {
        pf::Transform* me = transform();
        Vector3 aim = t->transform()->position();
        // The aim is lifted to the helicopter's own height, so it neither climbs nor sinks, and
        // the distance below is a level one.
        aim.y = me->position().y;
        me->SetPosition(Vector3::MoveTowards(me->position(), aim, MoveSpeed * dt));
        TurnToward(aim, dt);
        const float d = Vector3::Distance(me->position(), aim);
        if (d < AttackRange) aiState = AIState::Attack;
        else if (d >= WarningRange) aiState = AIState::Idle;
        return;
    }
    // The pause holds back only the search for a new opponent; one already held is pursued above
    // while the pause runs down.
    if (curAccumulatorTime > 0) return;
    LevelManager* lm = LevelManager::Instance.get();
    pf::GameObject* found = lm ? lm->SearchTarget(campType, gameObject(), WarningRange) : nullptr;
    // A target found now is first flown at in the next frame. Finding none leads to Idle, which
    // this class does not leave again.
    if (found) _AttackTarget = found;
    else if (aiState != AIState::Idle) aiState = AIState::Idle;
}

void HelicopterCtr::AttackTarget() {
    pf::GameObject* t = _AttackTarget.get();
    // Clearing the pause along with the target lets SearchTarget look for the next opponent in the
    // following frame.
    if (!Alive(t)) {
        _AttackTarget.reset();
        curAccumulatorTime = 0;
        aiState = AIState::Move;
        return;
    }
    const float dt = pf::Time::deltaTime();
    curAccumulatorTime -= dt;
    // During the pause the shot timer stands still and the range is not checked, so the next burst
    // begins about one AttackInterval after the pause ends.
    if (curAccumulatorTime > 0) return;
    const Vector3 tp = t->transform()->position();
    curAttackTime += dt;
    if (curAttackTime >= AttackInterval) {
        curAttackTime = 0;
        // Scatters the aim over a level square: with the target at x 10 and RandomRange 2, x falls
        // between 8 and 12. The height stays exact.
        Attack_Shoot({pf::Random::Range(tp.x - RandomRange, tp.x + RandomRange), tp.y,
                      pf::Random::Range(tp.z - RandomRange, tp.z + RandomRange)});
    }
    const float d = Vector3::Distance(transform()->position(), tp);
    if (d > AttackRange && d < WarningRange) aiState = AIState::Move;
    else if (d > WarningRange) aiState = AIState::Idle;
}

void HelicopterCtr::Attack_Shoot(Vector3 aim) {
    AniState = "None";
    const int before = AttackTimeValue;
    AttackTimeValue -= 1;
    // Tests the count before this shot: a burst of 3 sees 3, 2, 1, and the third shot sets the
    // pause and draws the next burst, yet is still fired below.
    if (before <= 1) {
        curAccumulatorTime = AttackAccumulator;
        AttackTimeValue = Burst(AttackNumber);
    }
    pf::Transform* muzzle = !ShootPosList.empty() && ShootPosList[0] ? ShootPosList[0]->transform() : transform();
    // Sent before the rocket check, so a shot is reported even when no BulletObj is set.
    pf::Events::Emit("helicopterShot", {{"name", gameObject()->name},
                                        {"aim", {aim.x, aim.y, aim.z}},
                                        {"burstEnd", before <= 1}});
    if (!BulletObj) return;
    pf::GameObject* shell = pf::Instantiate(BulletObj, muzzle->position(), Quaternion::identity());
    shell->transform()->LookAt(aim);
    if (ShootEffect) pf::Instantiate(ShootEffect, muzzle->position(), Quaternion::identity());
    if (Rocket* r = shell->GetComponentInChildren<Rocket>(true))
        r->SetTarget(aim, Damage, 5, campType, nullptr, nullptr, false, false);
    // Bounds the life of a rocket that meets nothing.
    pf::Destroy(shell, 12.0f);
}
