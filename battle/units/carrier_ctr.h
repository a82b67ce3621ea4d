// The shell-intercepting launcher: spins while idle, locks the player's shell when it is aimed within its
// radius, predicts a meeting point and shoots it down with an interceptor; reloads after its last tube.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/units/base_unit.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/resources.h"

class WeaponControl;

class CarrierCtr : public BaseUnit {
public:
    // The part that turns; when empty, the launcher's own transform turns.
    pf::Handle<pf::GameObject> Unitobj;
    // Tube nodes in firing order, each with its interceptor model as first child.
    std::vector<pf::Handle<pf::Transform>> LadeList;
    int LadeIndex = 0;
    // Reload dial on the HUD, created in the first UpdateMarkers that finds a HUD.
    pf::Handle<pf::GameObject> TimeImg;
    // Largest distance from launcher to aim point for a lock; also sizes the range cone.
    float radius = 5;
    float dir = 90;
    int segments = 50;
    // The locked shell. It empties by itself when the shell is destroyed, which Locked treats as a
    // lost target.
    pf::Handle<pf::Transform> target;
    float TotalHp = 100;
    pf::Handle<WeaponControl> weaponControl;
    bool isLockTarget = false;
    // Meeting point, computed once per lock and not corrected in flight.
    pf::Vector3 targetV3;
    bool isFollowTarget = false;
    pf::Handle<pf::Animator> animator;
    std::string AniNameIdle = "Idle", AniNameIdle2 = "Idle", AniNameIdle3 = "Idle";
    std::string AniNameMove = "Move";
    std::string AniNameAttack = "Attack";
    std::string AniNameDie = "Die";
    std::string AniNameRun = "Run";
    pf::Handle<pf::GameObject> bulletObj;
    // Interceptor speed in units per second; at 0 or less the travel time counts as 0.
    float MoveSpeed = 50;
    const pf::Template* BoomEffect_Far = nullptr;
    const pf::Template* BoomEffect = nullptr;
    const pf::Template* BurnEffrct = nullptr;
    const pf::Template* SelfBoomEffext = nullptr;
    bool isRotate = true;
    float _RotateSpeed = 1;
    float _RatateValue = 60;
    // Reload duration in seconds, counted from the launch of the last tube.
    float LoadMissileTime = 10;
    // Horizontal distance of the locked shell at which the warning sound plays.
    float OuterCircleRange = 25;
    const pf::AudioClip* EarlyClip = nullptr;
    const pf::AudioClip* ShootClip = nullptr;
    const pf::AudioClip* BoomClip = nullptr;
    float curLoadTime = 0;
    bool isLoadState = false;
    // True from launch until the lock is released.
    bool isHasBullet = false;
    float rotation = 0;
    float ratateValue = 0, rotateSpeed = 0;
    float follewTime = 0;
    pf::Handle<pf::GameObject> ShowObj;
    pf::Handle<pf::GameObject> HideObj;
    pf::Handle<pf::Transform> Plane_Cone;
    float CurTimeValue = 0;
    bool isPlayEarlyClip = true;
    float CerateBulletTime = 0.2f;
    // Number of prediction steps, not a height; a fraction rounds up, so 2.5 gives 3 steps.
    float LastHight = 18;
    // Interceptors in flight; entries may be dead, since each copy expires after 4 s.
    std::vector<pf::Handle<pf::GameObject>> ListBulletObj;
    float timeV = 0;
    // Seconds the interceptor needs to reach targetV3, plus any extra flight time of the shell.
    float MoveTime = 0;

    void MakeDamage(float damage, pf::Vector3 pos, pf::Vector3 targetpos, bool isWeapon) override;
    void SetHpUIShow(bool type) override;
    void SetKuangSize(pf::Vector2 _KuangSize) override;

    void FollowTarget();
    void CreateAndFollowBullet();
    void SetTarget(pf::Transform* _target, float _radius, float _dir);
    void PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                       float _DelayTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    pf::Transform* Turret();
    void UpdateMarkers();
    void Reload(float dt);
    void LockSearch();
    void Locked();
    void Predict(pf::GameObject* shell);
    void CreateRocket();
    void LaunchTube();
    void RocketFollowTarget(pf::Vector3 point);
    void Intercepted(pf::Vector3 at, float farDelay);
    void ClearBullet();
    void ReleaseLock();
    void Die();
    // These record that creation was attempted, so an empty handle does not cause a new request
    // every frame.
    bool timeMade_ = false;
    bool arrowMade_ = false;
};
