/*
 * Flies a projectile to its aim point and deals its damage once. SetBullet arms it by setting
 * isMove; Update then moves it according to its type until it arrives, unless a trigger contact
 * with a "Body" stops it sooner. Both ways meet in Explode, where exploded_ shuts out a second
 * explosion before the effect, the damage and the strike's callback run in that order.
 */
#include "battle/abilities/bullet_ctr.h"

#include "battle/level_manager.h"
#include "battle/units/base_unit.h"
#include "battle/weapon/physics_util.h"
#include "core/audio_manager.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

PF_COMPONENT(BulletCtr) {
    r.Field("BoomEffect", &BaseBullet::BoomEffect);
    r.Field("DamageRange", &BaseBullet::DamageRange);
    r.Field("Damage", &BaseBullet::Damage);
    r.Field("MoveSpeed", &BaseBullet::MoveSpeed);
    r.Field("RotateSpeed", &BaseBullet::RotateSpeed);
    r.Field("gravity", &BulletCtr::gravity);
    r.Field("hight", &BulletCtr::hight);
}

namespace {
void Look(pf::Transform* t, Vector3 at) {
    const Vector3 d = at - t->position();
    if (d.sqrMagnitude() > 1e-10f) t->SetRotation(Quaternion::LookRotation(d));
}
}  // namespace

void BulletCtr::SetBullet(Vector3 _targetPos, pf::Transform* _target, float damagerange, float damage,
                          AbilityType _type, std::function<void()> _callback) {
    targetPos = _targetPos;
    target = _target;
    DamageRange = damagerange;
    Damage = damage;
    type = _type;
    callback = std::move(_callback);
    pf::Transform* me = transform();
    if (type == AbilityType::Fighter) {
        Look(me, targetPos);
    } else if (type == AbilityType::Missile) {
        // The arc is integrated in m_position from here on, so start and velocity must be set
        // before isMove lets Update run. A bomb needs no such set-up, as Update turns it toward
        // the aim point itself.
        m_position = me->position();
        velocity = PhysicsUtil::GetParabolaInitVelocity(m_position, targetPos, gravity, hight, 0).SpeedVector;
        Look(me, PhysicsUtil::GetParabolaNextPosition(m_position, velocity, gravity, pf::Time::deltaTime()));
    }
    isMove = true;
}

void BulletCtr::Update() {
    if (!isMove || exploded_) return;
    const float dt = pf::Time::deltaTime();
    pf::Transform* me = transform();
    bool arrived = false;
    switch (type) {
        case AbilityType::Bomber:
            Look(me, targetPos);
            me->SetPosition(Vector3::MoveTowards(me->position(), targetPos, MoveSpeed * dt));
            arrived = Vector3::Distance(me->position(), targetPos) < 0.1f;
            break;
        case AbilityType::Fighter: {
            const Vector3 d = targetPos - me->position();
            if (d.sqrMagnitude() > 1e-10f)
                me->SetRotation(Quaternion::Slerp(me->rotation(), Quaternion::LookRotation(d), RotateSpeed * dt));
            me->SetPosition(Vector3::MoveTowards(me->position(), targetPos, MoveSpeed * dt));
            arrived = Vector3::Distance(me->position(), targetPos) < 0.1f;
            break;
        }
        case AbilityType::Missile:
            // This step takes the velocity from before the frame's gravity, the look-ahead below
            // the one after it, so the nose points along the next piece of the arc.
            m_position = PhysicsUtil::GetParabolaNextPosition(m_position, velocity, gravity, dt);
            me->SetPosition(m_position);
            velocity.y += gravity * dt;
            Look(me, PhysicsUtil::GetParabolaNextPosition(m_position, velocity, gravity, dt));
            // The height test catches a rocket whose step jumps over the 0.1 radius: at 30 units
            // per second and 60 frames a second it covers 0.5 units a frame.
            arrived = Vector3::Distance(m_position, targetPos) < 0.1f || m_position.y < targetPos.y;
            break;
    }
    if (arrived) Explode(nullptr);
}

void BulletCtr::OnTriggerEnter(pf::Collider* other) {
    if (other) OnContact(other->gameObject());
}

void BulletCtr::OnContact(pf::GameObject* other) {
    // One explosion only: a second "Body" on the way is ignored.
    if (exploded_ || !isMove || !other || other->name != "Body") return;
    pf::Log("gameObject.name ========" + other->name);
    Explode(other);
}

void BulletCtr::Explode(pf::GameObject* struck) {
    exploded_ = true;
    isMove = false;
    CreateBoomEffect();
    MakeDamage(struck);
    if (callback) {
        auto cb = std::move(callback);
        callback = nullptr;
        cb();
    }
    // The projectile disappears at once, while the explosion effect, an object of its own, stays
    // visible.
    gameObject()->SetActive(false);
    pf::Destroy(gameObject(), 6.0f);
}

void BulletCtr::CreateBoomEffect() {
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes("BoomHit");
    if (BoomEffect) pf::Instantiate(BoomEffect, transform()->position() + Vector3{0, 0.2f, 0}, Quaternion::identity());
}

void BulletCtr::MakeDamage(pf::GameObject* _gameObject) {
    // The struck body may sit below its unit, hence the search through the parents. Without a
    // struck unit, the ordered target takes the direct hit if it still exists.
    BaseUnit* unit = _gameObject ? _gameObject->GetComponentInParent<BaseUnit>() : nullptr;
    if (!unit)
        if (pf::Transform* t = target.get()) unit = t->gameObject()->GetComponent<BaseUnit>();
    const Vector3 at = transform()->position();
    // Taken before the direct hit: should that remove the unit, the handle gives null to the area
    // damage instead of a dangling pointer.
    pf::Handle<BaseUnit> struck(unit);
    if (unit) unit->MakeDamage(Damage, at, targetPos, false);
    if (LevelManager* lm = LevelManager::Instance.get())
        lm->MakeDamage(struck.get(), at, DamageRange, Damage, targetPos, true);
}
