// The player's artillery weapon: takes the HUD's aim point, turns, plays its firing chain and spawns shells.
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/resources.h"

// Holds the state of one shot at a time, from aim point to spawned shell, and gives other code two
// ways in: Current to find the weapon and ShootRocket to fire it, at a point or at a marker object
// for video scenes.
class Rocket;
class RoleAniControl;

class WeaponControl : public pf::Component {
public:
    pf::Handle<pf::Transform> ShootPos;
    pf::Handle<pf::Animator> animator;
    // Raised by ShootRocket and lowered by Update just before the firing chain starts.
    bool isAimRotate = false;
    pf::Vector3 TargetPos;
    float rotateSpeed = 4;
    // Start replaces this and DamageRange when a table row is found for the weapon in use.
    float DamageValue = 50;
    float DamageRange = 2;
    pf::Handle<pf::Transform> CameraPosLeft, CameraPosRight, CameraPos;
    float ShootDelayTime = 0.5f;
    std::string AniNameIdle = "idle";
    std::string AniNameMove = "move";
    std::string AniNameAttack = "shoot";
    const pf::Template* WeaponRes = nullptr;
    const pf::AudioClip* ShootClip = nullptr;
    const pf::AudioClip* BoomClip = nullptr;
    const pf::Template* ShootEffect = nullptr;
    const pf::Template* BoomEffect = nullptr;
    pf::Handle<pf::GameObject> Role;
    pf::Handle<pf::GameObject> SolverObj;
    pf::Handle<RoleAniControl> roleAniControl;
    // Gets each spawned shell; a CampType::Null shell takes itself off when it explodes.
    std::vector<pf::Handle<pf::GameObject>> BulletList;
    float AffectRange = 10;
    // Set by SpawnShell in video mode only.
    pf::Handle<Rocket> Lastrocket;

    // The weapon of the running level, if any.
    static WeaponControl* Current() { return current_.get(); }

    void ShootRocket(pf::Vector3 worldPoint);
    void ShootRocket(pf::GameObject* worldPoint);

protected:
    // The weapon that woke last is the current one.
    void Awake() override { current_ = this; }
    void Start() override;
    void Update() override;

private:
    void CreateRocket();
    void Shoot();
    void SpawnShell();
    void CreateRockerLight();
    void PlayIdle();
    void CreatorRocketZimu(pf::Vector3 offset, pf::Vector3 drift, const Rocket& main);
    static inline pf::Handle<WeaponControl> current_;
};
