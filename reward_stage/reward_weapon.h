// The player's gun on the stage camera: a stream of bullets at the screen centre while the finger is on the
// drag area, and the player's hit points, which the NPCs' shots lower (nothing ends the stage).
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace pf {
class Animator;
class Template;
}  // namespace pf

class RewardWeapon : public pf::Component {
public:
    float Hp = 1000;
    const pf::Template* bullet = nullptr;
    pf::Handle<pf::GameObject> ShootNode;
    float LaunchInterval = 0.1f;
    float HitAddPower = 0.05f;
    float Damage = 1;
    float HeadDamage = 1000;
    const pf::Template* FireTx = nullptr;
    float Power = 0;
    pf::Handle<pf::GameObject> Body;
    float timelaunchinterval = 0;
    // Body, published for the NPCs.
    static inline pf::Handle<pf::GameObject> Body_;
    bool IsOpenFire = false;
    float InitHp = 0;
    pf::Handle<pf::GameObject> weapon;
    pf::Handle<pf::Animator> weaponanimator;

    void Shoot();
    void AddHit();
    void StartPower();
    void ReDamage(float damage);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
