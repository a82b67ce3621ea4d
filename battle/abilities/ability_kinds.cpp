/*
 * Flies and fires the called-in strikes. Start has ScaleFromTables work out the damage, SetTarget
 * supplies targetPos and sets isMove, and from then on Update advances a small state machine:
 * approach, fire and, for the aircraft, leave. Firing goes through ShootOrReport, and the first
 * projectile's landing comes back as BulletArriveTarget, which schedules the strike's end.
 * targetPos steers both the flight and the aim, so ExitPoint can replace it after firing just
 * because the launches took their aim by value.
 */
#include "battle/abilities/ability_kinds.h"

#include "battle/camera/camera_control.h"
#include "battle/level_manager.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

namespace {
template <class T>
void AbilityFields(pf::FieldTable<T>& r) {
    r.Field("Bullet", &BaseAbility::Bullet);
    r.Field("bulletPosList", &BaseAbility::bulletPosList);
    r.Field("RotateSpeed", &BaseAbility::RotateSpeed);
    r.Field("MoveSpeed", &BaseAbility::MoveSpeed);
    r.Field("FlyHieght", &BaseAbility::FlyHieght);
    r.Field("ShootInterval", &BaseAbility::ShootInterval);
    r.Field("CameraDelayFollowTime", &BaseAbility::CameraDelayFollowTime);
    r.Field("FollowDis", &BaseAbility::FollowDis);
}

void Sound(const char* name) {
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes(name);
}
}  // namespace

PF_COMPONENT(BomberCtr) {
    AbilityFields(r);
    r.Field("distanceTarget", &BomberCtr::distanceTarget);
    r.Field("ReduceSpeed", &BomberCtr::ReduceSpeed);
}

PF_COMPONENT(FighterCtr) {
    AbilityFields(r);
    r.Field("ReduceSpeed", &FighterCtr::ReduceSpeed);
    r.Field("distanceCamera", &FighterCtr::distanceCamera);
    r.Field("ShootTime", &FighterCtr::ShootTime);
}

PF_COMPONENT(RocketMissileCtr) {
    AbilityFields(r);
    r.Field("Canon", &RocketMissileCtr::Canon);
    r.Field("RotateValue", &RocketMissileCtr::RotateValue);
    r.Field("angle", &RocketMissileCtr::angle);
    r.Field("ShootTime", &RocketMissileCtr::ShootTime);
}

// ---- Bomber

void BomberCtr::Start() {
    abilitType = AbilityType::Bomber;
    // abilitType has to be set before this call: the string selects the base damage row, the type
    // selects the upgrade table.
    ScaleFromTables("Bomber");
}

void BomberCtr::PlaySoundFly() { Sound("bomberfly"); }
void BomberCtr::PlaySoundShoot() { Sound("bomberbombing"); }
void BomberCtr::BulletArriveTarget() { ScheduleEnd("Bomber"); }

void BomberCtr::Update() {
    if (!isMove) return;
    // The level distance left after this frame's move. A state that changes targetPos sees the new
    // distance on the next frame.
    const float d = FlyStep(pf::Time::deltaTime());
    switch (bomberState) {
        case BomberState::ShootBefore:
            // With the defaults, bombing starts under 5 units from the point and the speed drops
            // from 2 to 1.6. The old speed is saved first because the product overwrites it.
            if (d < distanceTarget) {
                LastMoveSpeed = MoveSpeed;
                MoveSpeed *= ReduceSpeed;
                ShootOrReport();
                bomberState = BomberState::ShootIng;
            }
            break;
        case BomberState::ShootIng:
            if (d < 0.01f) {
                MoveSpeed = LastMoveSpeed;
                // Bombs still waiting for their launch delay keep the old aim, which Shoot
                // captured.
                ExitPoint();
                bomberState = BomberState::ShootAfter;
            }
            break;
        case BomberState::ShootAfter:
            if (d < 0.01f) {
                isMove = false;
                pf::Destroy(gameObject());
            }
            break;
    }
}

// ---- Fighter

void FighterCtr::Start() {
    abilitType = AbilityType::Fighter;
    ScaleFromTables("Fighter");
}

void FighterCtr::PlaySoundFly() { Sound("fighterfly"); }
void FighterCtr::PlaySoundShoot() { Sound("rocket"); }
void FighterCtr::BulletArriveTarget() { ScheduleEnd("Fighter"); }

void FighterCtr::SetTarget(pf::Transform* _target, std::function<void(bool)> _callback) {
    // The second aim starts equal to the first, so without a neighbour in range both missiles are
    // sent to the same point. A null target leaves the earlier positions in place.
    if (_target) targetPos = targetPos1 = OldTargetPos = _target->position();
    target = _target;
    callback = std::move(_callback);
    // The nearest other target closer than the attack range takes the second missile.
    float a = Constant::Instance().FighterAttackRange;
    if (LevelManager* lm = LevelManager::Instance.get())
        for (const auto& h : lm->ListTask)
            if (BaseUnit* u = h.get()) {
                const float d = Vector3::Distance(u->transform()->position(), targetPos);
                // Distance 0 is the target itself and is passed over. Shrinking a keeps the
                // nearest: with a range of 20 and units at 0, 12, 7 and 15, a goes 20, 12, 7 and
                // the unit at 7 stays.
                if (d < a && d > 0) {
                    targetPos1 = u->transform()->position();
                    a = d;
                }
            }
    FaceLevel(targetPos);
    isMove = true;
    PlaySoundFly();
    Emit("called");
}

void FighterCtr::ShootBomb() {
    Vector3 aim[2] = {targetPos, targetPos1};
    if (bulletPosList.size() == 2 && bulletPosList[0] && bulletPosList[1]) {
        const Vector3 p0 = bulletPosList[0]->position(), p1 = bulletPosList[1]->position();
        if (Vector3::Distance(targetPos, p0) + Vector3::Distance(targetPos1, p1) <
            Vector3::Distance(targetPos, p1) + Vector3::Distance(targetPos1, p0))
            std::swap(aim[0], aim[1]);
    }
    for (int k = 0; k < static_cast<int>(bulletPosList.size()); ++k) Shoot(k, aim[k % 2]);
}

void FighterCtr::Fire() {
    IsShoot = true;
    ShootOrReport();
    MoveSpeed *= ReduceSpeed;
    fightState = FightState::ShootIng;
}

void FighterCtr::Update() {
    if (!isMove) return;
    const float dt = pf::Time::deltaTime();
    const float d = FlyStep(dt);
    switch (fightState) {
        case FightState::ShootBefore: {
            CurTime += dt;
            if (IsShoot) break;
            // Without a camera the delay alone decides. A fighter that reaches its target before
            // it may fire stays above it, since FlyStep moves no further, until CurTime passes
            // ShootTime.
            CameraControl* cam = CameraControl::intance.get();
            if (cam && Vector3::Distance(cam->transform()->position(), transform()->position()) < distanceCamera)
                Fire();
            else if (CurTime > ShootTime)
                Fire();
            break;
        }
        case FightState::ShootIng:
            if (d < 10) {
                ExitPoint();
                fightState = FightState::ShootAfter;
            }
            break;
        case FightState::ShootAfter:
            if (d < 0.01f) {
                isMove = false;
                pf::Destroy(gameObject());
            }
            break;
    }
}

// ---- Rocket-missile vehicle

void RocketMissileCtr::Start() {
    abilitType = AbilityType::Missile;
    ScaleFromTables("RocketMissile");
    if (pf::GameObject* c = Canon.get()) {
        localStart = c->transform()->localEulerAngles();
        localTarget = localStart;
        // The default -35 lowers the pitch value, and Update steps localStart.x down to it. A
        // positive angle would put the goal above the start, and the first step would snap
        // straight to it.
        localTarget.x += angle;
    }
    isPlay = true;
}

void RocketMissileCtr::PlaySoundShoot() { Sound("rocket"); }

void RocketMissileCtr::BulletArriveTarget() {
    pf::Handle<pf::GameObject> self(gameObject());
    // The vehicle does not fly out of the scene, so its removal is passed along to run after the
    // end steps. The handle covers an object that is gone by then.
    ScheduleEnd("Missile", [self] {
        if (pf::GameObject* g = self.get()) pf::Destroy(g);
    });
}

void RocketMissileCtr::Update() {
    if (!isMove) return;
    const float dt = pf::Time::deltaTime();
    pf::Transform* me = transform();
    Vector3 d = targetPos - me->position();
    d.y = 0;
    if (d.sqrMagnitude() > 1e-10f)
        me->SetRotation(Quaternion::Slerp(me->rotation(), Quaternion::LookRotation(d), RotateSpeed * dt));
    if (isPlay)
        if (pf::GameObject* c = Canon.get()) {
            // Tilt and salvo run on separate clocks. With the defaults, 35 degrees at 15 per
            // second take about 2.3 s, while the salvo is ordered just after 2 s, with the
            // launcher about 30 degrees up.
            localStart.x -= RotateValue * dt;
            if (localStart.x < localTarget.x) {
                isPlay = false;
                c->transform()->SetLocalEulerAngles(localTarget);
            } else {
                c->transform()->SetLocalEulerAngles(localStart);
            }
        }
    if (fightState == FightState::ShootBefore) {
        CurTime += dt;
        if (CurTime > ShootTime) {
            ShootOrReport();
            fightState = FightState::ShootIng;
        }
    }
}
