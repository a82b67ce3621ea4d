// The player's bullets (straight flight, hurting the NPC they touch, a head hit far more) and the NPCs'
// shots at the player's body.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {
class Template;
}

class RewardBulletMove : public pf::Component {
public:
    static constexpr float kLifetime = 5.0f;

    float Speed = 10;
    float damage = 1;
    float headdamage = 100;
    const pf::Template* DiTx = nullptr;    // ground
    const pf::Template* TankTx = nullptr;  // a tank
    const pf::Template* NpcTx = nullptr;   // a soldier

    void OnTriggerEnter(pf::Collider* other) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Impact(const pf::Template* effect, const char* sound);
};

class RewardNpcBulletMove : public pf::Component {
public:
    enum class BulletType { Bullet, Cannon };
    static constexpr float kLifetime = 5.0f;
    static constexpr float kReach = 1.0f;

    float Speed = 10;
    float damage = 1;
    pf::Handle<pf::GameObject> Trget;
    BulletType bulletType = BulletType::Bullet;

protected:
    void Start() override;
    void Update() override;
};

PF_ENUM_NAMES(RewardNpcBulletMove::BulletType, "Bullet", "Cannon");
