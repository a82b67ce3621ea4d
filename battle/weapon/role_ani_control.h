// The weapon's crew figure: plays its firing state, reports when that part is done, returns to idle.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/object.h"

class RoleAniControl : public pf::Component {
public:
    pf::Handle<pf::Animator> animator;
    std::vector<std::string> animNames;
    std::string AniNameIdle = "Idle";
    std::string AniNameShoot = "Shoot";
    pf::Handle<pf::Transform> Bullet;
    pf::Handle<pf::Animator> BulletAnimator;
    std::string AniNameIdle_Bullet = "Idle";
    std::string AniNameShoot_Bullet = "Shoot";
    float RoleDelayTime = 0.8f;

    void PlayAnimation(const std::string& _name, const std::string& _bulletName, std::function<void()> action);

protected:
    void Start() override;
};
