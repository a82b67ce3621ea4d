/*
 * Flies a shell from launch to blast. SetTarget fixes the damage, gravity and radius and ends in
 * Launch, which solves the arc and sets isMove; from then on Update moves the shell, steers the
 * camera for shells of CampType::Null and tests for arrival. Arrival in Update and a hit in
 * OnContact both set IsOver and end in CreateRocketBoom, which deals the damage, plays the effects
 * and removes the object. What moves is the parent transform when there is one, while this
 * component's own transform takes the pitch.
 */
#include "battle/weapon/rocket.h"

#include <algorithm>
#include <cmath>

#include "battle/units/base_unit.h"
#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/level_manager.h"
#include "battle/weapon/physics_util.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/data_manager.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/physics/collider.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/time.h"

using pf::GameObject;
using pf::Transform;
using pf::Vector3;

PF_COMPONENT(Rocket) {
    r.Field("MoveSpeed", &Rocket::MoveSpeed);
    r.Field("FollewGbj", &Rocket::FollewGbj);
    r.Field("minDistance", &Rocket::minDistance);
    r.Field("DelayCameraFollew", &Rocket::DelayCameraFollew);
    r.Field("DamageValue", &Rocket::DamageValue);
    r.Field("Speed", &Rocket::Speed);
    r.Field("hight", &Rocket::hight);
    r.Field("gravity", &Rocket::gravity);
    r.Field("IntervalTime", &Rocket::IntervalTime);
    r.Field("HightScale", &Rocket::HightScale);
    r.Field("RotateTransform", &Rocket::RotateTransform);
    r.Field("RotateAddValue", &Rocket::RotateAddValue);
    r.Field("isCurve", &Rocket::isCurve);
    r.Field("campType", &Rocket::campType);
    r.Field("isBoom", &Rocket::isBoom);
    r.Field("boomClip", &Rocket::boomClip);
    r.Field("boomEffect", &Rocket::boomEffect);
    r.Field("PrintEffrct", &Rocket::PrintEffrct);
    r.Field("AffectRange", &Rocket::AffectRange);
    r.Field("m_Radius", &Rocket::m_Radius);
}

namespace {
BaseUnit* UnitOf(GameObject* go) { return go ? go->GetComponentInParent<BaseUnit>() : nullptr; }

// Levels count from 1 and are held to the table: with 5 rows, level 0 reads the first and level 9
// the last. rows must not be empty, which SetTarget checks through haveRows.
const BulletAdditionData& Row(const std::vector<BulletAdditionData>& rows, int level) {
    return rows[std::clamp(level, 1, static_cast<int>(rows.size())) - 1];
}

void LookKeepYaw(Transform* t, Vector3 p) {
    t->LookAt(p);
    const Vector3 e = t->eulerAngles();
    t->SetEulerAngles({0, e.y, 0});
}
}  // namespace

// Gives the transform that is moved: the parent, or this one when there is no parent. It looks it
// up itself when the handle is dead, so SetTarget can use it before Start has run.
Transform* Rocket::Self() {
    if (!SelfTransform.alive()) {
        Transform* parent = transform()->parent();
        SelfTransform = parent ? parent : transform();
    }
    return SelfTransform.get();
}

void Rocket::Start() {
    Transform* parent = transform()->parent();
    SelfTransform = parent ? parent : transform();
    // A shell launched before Start already has its m_position from Launch, so only a resting one
    // takes it here.
    if (!isMove) m_position = SelfTransform->position();
}

float Rocket::RangedRadius(float range, float addValue) {
    const double hundredths = static_cast<double>(range) * (1.0 + static_cast<double>(addValue)) * 100.0;
    return static_cast<float>(std::floor(hundredths + 1e-3) / 100.0);
}

// Changes gravity in place, so a second call on the same shell would scale it again. These changes
// must come before Launch, which solves the arc from gravity; a stronger pull means a shorter
// flight over the same apex.
void Rocket::SetTarget(Vector3 target, float damage, const pf::AudioClip* _audioClip, const pf::Template* BoomEffect,
                       float _AffectRange, float DamageRange) {
    const Constant& c = Constant::Instance();
    const DataManager& dm = DataManager::Instance();
    Transform* self = Self();
    const int w = c.CurUseWeapon;
    const bool haveRows = w >= 0 && w < static_cast<int>(c.ammoDatas.size()) &&
                          w < static_cast<int>(c.AllWeaponAttribute.size()) && !c.AllWeaponAttribute[w].empty();
    const std::vector<BulletAdditionData>* U = haveRows ? &c.AllWeaponAttribute[w] : nullptr;
    const AmmoData* A = haveRows ? &c.ammoDatas[w] : nullptr;
    // The level add-on is applied first and the boost works on the raised figure: 100 with an
    // add-on of 0.2 is 120, and a boost of 0.5 would make it 180.
    if (U) damage = damage * (1 + Row(*U, A->PowerLevel).bulletPowerAddValue);
    if (dm.IsAddAddBulletDamage) damage += damage * Constant::AddBulletDamage;
    // The speed boost replaces the level's add-on rather than stacking with it.
    if (dm.IsAddMaxBulletSpeed) {
        gravity += c.MaxSpeedV * gravity;
        AddSpeedTx();
    } else if (U) {
        gravity += Row(*U, A->SpeedLevel).bulletSpeedAddValue * gravity;
    }
    if (dm.IsAddAddBulletDamage) AddShanghai();
    // Caps the pull: -40 with an add-on of 0.5 would be -60 and is held at -50.
    if (gravity < -50) gravity = -50;
    targetPos = target;
    DamageValue = damage;
    boomClip = _audioClip;
    boomEffect = BoomEffect;
    distanceToTarget = Vector3::Distance(self->position(), targetPos);
    AffectRange = _AffectRange;
    float R = DamageRange;
    if ((c.ABVersion == "BaseA" || c.ABVersion == "BaseB") && U) {
        R = RangedRadius(DamageRange, Row(*U, A->RangeLevel).RangeAddValue);
    }
    m_Radius = R;
    pf::Log("m_Radius ================" + pf::NumText(R));
    Launch();
}

// Reads no level tables and leaves gravity as set on the component; campType decides later whom
// the shell can hit and which branch of CreateRocketBoom it takes.
void Rocket::SetTarget(Vector3 target, float damage, float _radius, CampType _campType,
                       const pf::AudioClip* _audioClip, const pf::Template* BoomEffect, bool _isCurve, bool _isBoom) {
    if (DataManager::Instance().IsAddAddBulletDamage) {
        damage += damage * Constant::AddBulletDamage;
        AddSpeedTx();
        AddShanghai();
    }
    targetPos = target;
    DamageValue = damage;
    m_Radius = _radius;
    isCurve = _isCurve;
    campType = _campType;
    isBoom = _isBoom;
    boomClip = _audioClip;
    boomEffect = BoomEffect;
    distanceToTarget = Vector3::Distance(Self()->position(), targetPos);
    Launch();
}

// Needs targetPos, distanceToTarget and gravity set first. The apex offset is at least 12: at 100
// units and a HightScale of 3.24 it is floor(30.86) = 30, while at 30 units the 9 is lifted to 12.
void Rocket::Launch() {
    Transform* self = Self();
    hight = std::max(12.0f, std::floor(distanceToTarget / HightScale));
    m_position = self->position();
    StartPosition = m_position;
    const PhysicsData d = PhysicsUtil::GetParabolaInitVelocity(m_position, targetPos, gravity, hight, 0);
    velocity = d.SpeedVector;
    TotalTime = d.TotalTime;
    SpeedV_Move = d.SpeedV;
    FaceAhead(Speed * pf::Time::deltaTime());
    isMove = true;
}

void Rocket::FaceAhead(float s) {
    const Vector3 ahead{m_position.x + velocity.x * s, m_position.y + s * (velocity.y + gravity * s),
                        m_position.z + velocity.z * s};
    transform()->LookAt(ahead);
    if (Transform* parent = transform()->parent()) LookKeepYaw(parent, ahead);
}

void Rocket::AddSpeedTx() {
    if (Transform* tx = transform()->Find("tx"); tx && tx->childCount() > 0) tx->GetChild(0)->gameObject()->SetActive(true);
    if (Transform* tiny = transform()->Find("TinyExplosion")) tiny->gameObject()->SetActive(false);
}

// Swaps shell for the first child of pifu, or changes nothing if a part is absent, so the shell is
// not left without a figure. RotateTransform follows the swap so that Update spins the one on
// show.
void Rocket::AddShanghai() {
    Transform* shell = transform()->Find("shell");
    Transform* pifu = transform()->Find("pifu");
    if (!shell || !pifu || pifu->childCount() == 0) return;
    shell->gameObject()->SetActive(false);
    pifu->GetChild(0)->gameObject()->SetActive(true);
    RotateTransform = pifu->GetChild(0);
}

void Rocket::Update() {
    if (!isMove || IsOver || Constant::Instance().GameState != _GameState::Game) return;
    Transform* self = Self();
    const float t = pf::Time::deltaTime();
    if (Transform* spin = RotateTransform.get()) spin->Rotate({0, RotateAddValue, 0});
    if (isCurve) {
        MoveTimeV += t;
        TotalTime -= t;
        // The order matters: this step already counts the frame's gravity in the y speed, so
        // velocity.y must still hold its old value here and is updated only afterwards.
        m_position = PhysicsUtil::GetParabolaNextPosition(m_position, velocity, gravity, t);
        self->SetPosition(m_position);
        velocity.y += gravity * t;
        // setp is below 0 by default; a shell with setp 0 starts to drift by date, an
        // acceleration, once its vertical speed has dropped under the threshold.
        if (setp >= 0 && velocity.y < Constant::BulletLetter[2]) velocity = velocity + date * t;
        sometime += t;
        if (sometime > IntervalTime) {
            sometime = 0;
            if (LevelManager* lm = LevelManager::Instance.get()) lm->DrawLine(m_position);
        }
        const Vector3 ahead = m_position + Vector3{velocity.x * t, (velocity.y + gravity * t) * t, velocity.z * t};
        transform()->LookAt(ahead);
        if (Transform* parent = transform()->parent()) LookKeepYaw(parent, ahead);
    } else {
        const Vector3 p = self->position();
        const Vector3 to = targetPos - p;
        const float dist = to.magnitude();
        if (dist >= 0.00001f) {
            const float step = MoveSpeed * t;
            // A step that would pass the aim point lands on it, so a level shot cannot fly past for ever.
            self->SetPosition(step >= dist ? targetPos : p + to * (step / dist));
        }
        transform()->LookAt(targetPos);
    }
    // Only CampType::Null shells steer the camera. Near the target they report at once; farther
    // away DelayTime must first reach DelayCameraFollew. A negative minDistance rules out the near
    // case, as a distance is never below 0.
    if (campType == CampType::Null) {
        const float d = Vector3::Distance(self->position(), targetPos);
        CameraControl* cam = CameraControl::intance.get();
        if (d < minDistance) {
            IsStopMoveCamera = true;
            if (cam) cam->FollewRocket(FollewGbj.get(), self, true);
        } else {
            IsStopMoveCamera = false;
            DelayTime += t;
            if (DelayTime >= DelayCameraFollew && cam) cam->FollewRocket(FollewGbj.get(), self, false);
        }
    }
    const Vector3 now = self->position();
    // The height test catches a shell that steps over the 0.1 ring: at 30 units a second and 0.02
    // s a frame, one step is 0.6.
    if (Vector3::Distance(now, targetPos) <= 0.1f || now.y < targetPos.y) {
        isMove = false;
        IsOver = true;
        // No object was struck, so no unit takes a direct hit here.
        CreateRocketBoom(targetPos, nullptr);
        if (LevelManager* lm = LevelManager::Instance.get()) lm->CreatePrintEffrct(PrintEffrct, transform()->position());
    }
}

void Rocket::OnTriggerEnter(pf::Collider* other) {
    if (other) OnContact(other->gameObject());
}

// IsOver lets a shell explode once, however many colliders it touches. House and Water stop a
// shell of either side; a Body stops it only if its unit is of another side, and otherwise the
// shell flies on.
void Rocket::OnContact(GameObject* other) {
    if (IsOver || !other) return;
    if (other->name == "House" || other->name == "Water") {
        IsOver = true;
        isMove = false;
        CreateRocketBoom(Self()->position(), other);
        return;
    }
    if (other->name != "Body") return;
    BaseUnit* u = UnitOf(other);
    if (u && u->campType != campType) {
        IsOver = true;
        isMove = false;
        CreateRocketBoom(Self()->position(), other);
    }
    // Reached for a Body of the shell's own side as well; the mark is laid at height 0.1 whatever
    // the shell's height.
    if (LevelManager* lm = LevelManager::Instance.get()) {
        const Vector3 p = transform()->position();
        lm->CreatePrintEffrct(PrintEffrct, {p.x, 0.1f, p.z});
    }
}

void Rocket::PlayBoomClip() {
    if (boomClip)
        if (AudioManager* a = AudioManager::instance()) a->AudioPlay(boomClip);
}

void Rocket::CreateRocketBoom(Vector3 _targetPos, GameObject* struck) {
    Transform* self = Self();
    const Vector3 centre = self->position();
    // The struck unit on the object or any ancestor, as the contact test finds it.
    BaseUnit* unit = UnitOf(struck);
    LevelManager* lm = LevelManager::Instance.get();
    // Held by handle and fetched anew before each use, in case the damage call removes the unit.
    pf::Handle<BaseUnit> unitH(unit);
    if (campType == CampType::Null) {
        MoveTimeV = 0;
        if (isBoom) {
            PlayBoomClip();
            if (struck && struck->name == "Water") {
                if (const pf::Template* w = pf::Resources::LoadTemplate("Prefabs/Tx/tx_water"))
                    pf::Destroy(pf::Instantiate(w, _targetPos, pf::Quaternion::identity()), 2.0f);
            } else if (boomEffect) {
                pf::Instantiate(boomEffect, _targetPos, pf::Quaternion::identity());
            }
            if (BaseUnit* u = unitH.get()) u->MakeDamage(DamageValue, centre, targetPos, true);
            if (lm) {
                lm->Restore(unitH.get(), centre, m_Radius, DamageValue, targetPos);
                lm->ActorAffectRange(centre, AffectRange);
            }
        } else {
            if (BaseUnit* u = unitH.get()) u->MakeDamage(DamageValue, centre, targetPos, true);
            if (lm) lm->ActorAffectRange(centre, AffectRange);
            // The 0.05 s runs out before the 0.1 s removal at the end, while this shell still
            // exists.
            StartDelay(0.05f, [] {
                if (Constant::Instance().IsVideoModel) return;
                if (ViewManager* vm = ViewManager::instance.get())
                    if (GameViewUI* hud = vm->gameViewUI.get()) hud->ShowOrHideBtn(true);
                if (CameraControl* cam = CameraControl::intance.get()) cam->ChangeCamera();
            });
        }
        // Done before CheckBulletNum, so the list no longer holds the exploding shell, although
        // its object stays for another 0.1 s.
        if (WeaponControl* wc = WeaponControl::Current()) {
            auto& list = wc->BulletList;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == self->gameObject()) {
                    list.erase(it);
                    break;
                }
        }
        if (ViewManager* vm = ViewManager::instance.get())
            if (GameViewUI* hud = vm->gameViewUI.get()) hud->CheckBulletNum();
    } else {
        // Without isBoom a shell of this branch harms just the unit it struck; the area damage,
        // sound and effect need isBoom.
        if (isBoom) PlayBoomClip();
        if (isBoom && boomEffect) pf::Instantiate(boomEffect, _targetPos, pf::Quaternion::identity());
        if (BaseUnit* u = unitH.get()) u->MakeDamage(DamageValue, centre, targetPos, false);
        if (isBoom && lm) lm->MakeDamage(unitH.get(), centre, m_Radius, DamageValue, campType);
    }
    pf::Destroy(self->gameObject(), 0.1f);
}
