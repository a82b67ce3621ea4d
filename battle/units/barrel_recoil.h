// Kicks a gun barrel back along its own axis each time the unit starts its attack, then eases it home. Looks
// only: it reads the unit's animator and moves nothing but the barrel it sits on.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/object.h"

class BarrelRecoil : public pf::Component {
public:
    float distance = 0.04f;   // how far back, in the parent's units
    float returnTime = 0.4f;  // seconds to ease home
    std::string state = "Attack";

protected:
    void Start() override;
    void Update() override;

private:
    pf::Handle<pf::Animator> animator_;
    pf::Vector3 home_;
    std::string lastState_;
    float lastTime_ = 0.0f;
    float left_ = 0.0f;
};
