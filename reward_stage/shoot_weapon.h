// The artillery salvo: the battery's launchers each fire one shell on a ballistic arc around the aim point,
// and the camera rides the last shell until it is gone.
#pragma once

#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace pf {
class Template;
}
class ShootWeapon;

class ShootWeaponManage : public pf::Component {
public:
    static constexpr float kCameraLead = 1.0f;  // the camera's pose comes first
    static constexpr float kLaunchDelay = 0.2f;

    pf::Handle<pf::GameObject> ShootInitCamera;
    std::vector<pf::Handle<ShootWeapon>> shootWeapons;

    // The order of "OpenFire": the salvo at world point p.
    void OpenFire(pf::Vector3 p);

protected:
    void Start() override;

private:
    void Launch(size_t i, pf::Vector3 p);
};

class ShootWeapon : public pf::Component {
public:
    static constexpr float kStillShellLife = 10.0f;

    pf::Handle<pf::GameObject> ShootPoint;
    const pf::Template* bullet = nullptr;
    pf::Vector3 Gravity{0, -9.8f, 0};
    float Damage = 10;
    float HorizontalSpeed = 10;
    const pf::Template* OpenShootTx = nullptr;

    // Fires one shell that comes back to its launch height over target; answers the shell (none without one).
    pf::GameObject* Shoot(pf::Vector3 target);
};

class ShellMove : public pf::Component {
public:
    // A shell that meets nothing explodes anyway, so the camera riding it always comes back.
    static constexpr float kMaxFlight = 10.0f;
    static constexpr float kKillHeight = -50.0f;
    static constexpr float kEffectLife = 3.0f;

    pf::Handle<pf::GameObject> RotateObj;
    bool isMove = false;
    pf::Vector3 Speed;
    pf::Vector3 gravity;
    float time = 0;
    pf::Vector3 Begin;
    float Damage = 0;
    const pf::Template* boomEffect = nullptr;
    float BoomRange = 5;

    void InitData(pf::Vector3 speed, pf::Vector3 gravity, float damage);
    pf::Vector3 GetCurve(float t) const;
    void OnTriggerEnter(pf::Collider* other) override;
    // Hurts every NPC strictly within BoomRange, shows the blast and removes the shell.
    void Explode(const std::string& cause);

protected:
    void Update() override;

private:
    float age_ = 0;
    bool exploded_ = false;
};
