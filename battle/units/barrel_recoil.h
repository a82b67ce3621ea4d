// Kicks a gun barrel back along its own axis each time the unit attacks, then eases it home. Looks only: it
// reads the unit's animator (and, with atShot, the unit's DelayTimeAttack) and moves nothing but its barrel.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/object.h"

class BaseUnit;

class BarrelRecoil : public pf::Component {
public:
    float distance = 0.04f;   // how far back, in the parent's units
    float returnTime = 0.4f;  // seconds to ease home
    std::string state = "Attack";
    // Kick when the shell leaves (DelayTimeAttack into the attack) rather than as the attack starts.
    bool atShot = false;

protected:
    void Start() override;
    void Update() override;

private:
    pf::Handle<pf::Animator> animator_;
    pf::Handle<BaseUnit> unit_;
    pf::Vector3 home_;
    std::string lastState_;
    float lastTime_ = 0.0f;
    float left_ = 0.0f;
    bool armed_ = false;  // an attack under way whose kick is still to come
};
