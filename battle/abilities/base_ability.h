// Base of the called-in strikes of variant "BaseA": target set-up, staggered launches from the launch points,
// level scaling from the tables, and the end of the strike 3 s after its first projectile lands.
#pragma once

#include <functional>
#include <vector>

#include "battle/abilities/ability_types.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/tasks.h"

class BaseAbility : public pf::Component {
public:
    // Authored on the ability's template.
    const pf::Template* Bullet = nullptr;                   // the projectile, carrying a BaseBullet
    std::vector<pf::Handle<pf::Transform>> bulletPosList;   // launch points, in launch order
    float RotateSpeed = 1;                                  // slerp factor per second toward the target
    float MoveSpeed = 2;                                    // flight speed, units per second
    float FlyHieght = 15;                                   // height the level places a bomber or fighter at
    float ShootInterval = 0.3f;                             // seconds between successive launch points
    float CameraDelayFollowTime = 1.3f;                     // seconds the camera watches before it follows
    float FollowDis = 22;                                   // units from the first target where the chase ends

    // Run-time state, read by the camera's ability view and the level controller.
    AbilityType abilitType = AbilityType::Bomber;
    float damage = 50;        // of each projectile, scaled on the first frame
    float damagerange = 10;   // blast radius of each projectile, scaled on the first frame
    pf::Vector3 targetPos;    // current destination
    pf::Handle<pf::Transform> target;
    bool isMove = false;
    pf::Vector3 OldTargetPos;  // the target's position when the strike was ordered
    bool isChangeTarget = false;
    std::vector<pf::Handle<pf::GameObject>> bulletList;  // element 0 is the first projectile
    std::function<void(bool)> callback;                  // the level controller's, called once
    bool CameraIsFollowAbility = false;
    pf::Vector3 targetPos1;  // the fighter's second target

    virtual void SetTarget(pf::Transform* _target, std::function<void(bool)> _callback);
    virtual void PlaySoundFly() {}
    virtual void PlaySoundShoot() {}
    virtual void ShootBomb();
    // The first projectile's arrival: the strike ends 3 s later.
    virtual void BulletArriveTarget() {}
    void Shoot(int index, pf::Vector3 _targetPos);

    // Whether the strike's end is still to come (its 3 s wait is running).
    bool endPending() const { return endPending_; }
    static constexpr float StrikeEndDelay = 3.0f;  // seconds from the first landing to the end
    // The end steps: the HUD's charge restarts and its controls return, the camera goes back to the overlook.
    static void EndStrike();

protected:
    void OnDestroy() override;
    // The first frame's scaling by the kind's table row and upgrade level.
    void ScaleFromTables(const char* name);
    // Turn at once to a level heading toward the point.
    void FaceLevel(pf::Vector3 point);
    // One frame of level flight: slerp and move toward the target point at the own height; the distance left.
    float FlyStep(float dt);
    // Launch or, without a projectile template, report false once.
    void ShootOrReport();
    // Writes the arrival line, then ends the strike after 3 s (or at once when the object dies first).
    void ScheduleEnd(const char* kindName, std::function<void()> after = {});
    // The driver event "strike" with this state.
    void Emit(const char* state) const;
    // The way out: 100 units ahead.
    void ExitPoint();

    pf::Vector3 StartPosition;

private:
    void RunEnd();
    pf::TaskHandle endTimer_;
    bool endPending_ = false;
    bool endDone_ = false;
};

// Finds the ability component on an object (any kind); none when it has none.
BaseAbility* FindAbility(const pf::GameObject* go);
