// The armed helicopter: flies level toward the nearest opponent it notices, closes to attack range and fires
// bursts of straight rockets, rotors spinning. It takes no damage; once idle it only hovers.
#pragma once

#include <vector>

#include "battle/units/base_unit.h"
#include "platform/resources.h"

class HelicopterCtr : public BaseUnit {
public:
    // Authored on the helicopter.
    pf::Handle<pf::GameObject> propellerBig;    // main rotor, spun about its local vertical axis
    pf::Handle<pf::GameObject> propellerSmall;  // tail rotor, spun about its local x axis the other way
    float pRetateSpeed = 10;                    // rotor turn per frame, degrees
    float RotateSpeed = 1;                      // slerp factor per second toward the target
    float MoveSpeed = 2;                        // flying speed, units per second
    const pf::Template* BulletObj = nullptr;    // the rocket (carries a Rocket)
    std::vector<pf::Handle<pf::GameObject>> ShootPosList;  // muzzle points; the first is used
    const pf::Template* ShootEffect = nullptr;  // muzzle flash

    void SearchTarget();
    void AttackTarget();
    void Attack_Shoot(pf::Vector3 aim);

    pf::GameObject* attackTarget() const { return _AttackTarget.get(); }
    int shotsLeftInBurst() const { return AttackTimeValue; }
    float pauseLeft() const { return curAccumulatorTime; }
    float bigRotor() const { return bigRetate; }
    float smallRotor() const { return smallRetate; }

protected:
    void Start() override;
    void Update() override;

private:
    // Turns toward the point taken at the own height, by the slerp factor; a point straight below keeps the turn.
    void TurnToward(pf::Vector3 point, float dt);
    float curAccumulatorTime = 0;
    pf::Handle<pf::GameObject> _AttackTarget;
    float curAttackTime = 0;
    int AttackTimeValue = 1;
    float bigRetate = 0, smallRetate = 0;
};
