// Turns a tank's turret toward the unit's current target and back to the front without one. Looks only:
// the shell still leaves from the unit's muzzle point along the unit's own aim, so no rule of play moves.
#pragma once

#include "platform/object.h"

class EnemyControl;

class TurretAim : public pf::Component {
public:
    float turnSpeed = 90.0f;  // degrees per second of game time

    // The turret's yaw relative to the unit's front, in degrees.
    float yaw() const { return yaw_; }

protected:
    void Start() override;
    void Update() override;

private:
    pf::Handle<EnemyControl> unit_;
    pf::Quaternion home_;
    float yaw_ = 0.0f;
};
