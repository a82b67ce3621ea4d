// The projectiles of the called-in strikes: bombs fly straight, the fighter's missiles turn as they fly, the
// vehicle's rockets fly a ballistic arc. Each explodes once, on arrival or on touching a unit's "Body".
#pragma once

#include <functional>

#include "battle/abilities/ability_types.h"
#include "platform/object.h"
#include "platform/resources.h"

class BaseBullet : public pf::Component {
public:
    // Authored on the projectile's template.
    const pf::Template* BoomEffect = nullptr;  // explosion effect
    float DamageRange = 10;                    // blast radius, units (the ability's replaces it)
    float Damage = 50;                         // damage (the ability's replaces it)
    float MoveSpeed = 30;                      // straight flight, units per second
    float RotateSpeed = 2;                     // slerp factor per second of a Fighter missile

    // Run-time state.
    pf::Vector3 targetPos;  // aim point
    bool isMove = false;
    pf::Handle<pf::Transform> target;  // the ability's target unit
    AbilityType type = AbilityType::Bomber;

    virtual void SetBullet(pf::Vector3 _targetPos, pf::Transform* _target, float damagerange, float damage,
                           AbilityType _type, std::function<void()> _callback) {}
};

class BulletCtr : public BaseBullet {
public:
    float gravity = -9.8f;  // of the ballistic flight
    float hight = 20;       // apex above the aim point of the ballistic flight

    std::function<void()> callback;  // the strike's arrival, first projectile only
    pf::Vector3 m_position;          // integrated position of the ballistic flight
    pf::Vector3 velocity;

    void SetBullet(pf::Vector3 _targetPos, pf::Transform* _target, float damagerange, float damage, AbilityType _type,
                   std::function<void()> _callback) override;
    void CreateBoomEffect();
    void MakeDamage(pf::GameObject* _gameObject);
    // A trigger contact with the object of another collider.
    void OnContact(pf::GameObject* other);
    bool exploded() const { return exploded_; }

protected:
    void Update() override;
    void OnTriggerEnter(pf::Collider* other) override;

private:
    void Explode(pf::GameObject* struck);
    bool exploded_ = false;
};
