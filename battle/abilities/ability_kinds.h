// The three called-in strikes of variant "BaseA": the bomber, the fighter and the rocket-missile vehicle.
#pragma once

#include "battle/abilities/base_ability.h"

// The bomber: flies level to above its target, slows, drops its string of bombs and flies on out of the scene.
class BomberCtr : public BaseAbility {
public:
    float distanceTarget = 5;  // units short of the target point where the bombing starts
    float ReduceSpeed = 0.8f;  // speed factor while bombing

    BomberState bomberState = BomberState::ShootBefore;
    float LastMoveSpeed = 2;  // the speed before slowing

    void PlaySoundFly() override;
    void PlaySoundShoot() override;
    void BulletArriveTarget() override;

protected:
    void Awake() override { abilitType = AbilityType::Bomber; }
    void Start() override;
    void Update() override;
};

// The fighter: picks a second target near the first, fires a missile at each once the camera is close or after
// its delay, then flies on.
class FighterCtr : public BaseAbility {
public:
    float distanceTarget = 5;  // not read
    float ReduceSpeed = 0.3f;  // speed factor once it has fired
    float distanceCamera = 15; // fires when the camera is nearer than this
    float ShootTime = 3;       // or after this many seconds of flight

    FightState fightState = FightState::ShootBefore;
    bool IsShoot = false;
    float CurTime = 0;

    void SetTarget(pf::Transform* _target, std::function<void(bool)> _callback) override;
    void PlaySoundFly() override;
    void PlaySoundShoot() override;
    void ShootBomb() override;
    void BulletArriveTarget() override;

protected:
    void Awake() override { abilitType = AbilityType::Fighter; }
    void Start() override;
    void Update() override;

private:
    void Fire();
};

// The rocket-missile vehicle: stays put, turns to its target, tilts its launcher up and fires a salvo.
class RocketMissileCtr : public BaseAbility {
public:
    pf::Handle<pf::GameObject> Canon;  // the tilting launcher
    float RotateValue = 15;            // tilt speed, degrees per second
    float angle = -35;                 // tilt added to the launcher's local pitch
    float ShootTime = 2;               // seconds from the first frame to the salvo

    FightState fightState = FightState::ShootBefore;
    float CurTime = 0;
    pf::Vector3 localTarget, localStart;  // the launcher's local Euler angles
    bool isPlay = true;                   // tilting

    void PlaySoundShoot() override;
    void BulletArriveTarget() override;

protected:
    void Awake() override { abilitType = AbilityType::Missile; }
    void Start() override;
    void Update() override;
};
