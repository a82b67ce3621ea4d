/*
 * Fires the player's gun and keeps the player's health and power. Update polls
 * RewardDragUI::isDrag and paces Shoot, which aims a new bullet at whatever lies under the screen
 * centre. Hits, power resets and incoming damage arrive as bus messages registered in Start.
 * Damage flows on from ReDamage to the HUD as "UpdateBlood".
 */
#include "reward_stage/reward_weapon.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/physics/physics.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "reward_stage/reward_bullets.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(RewardWeapon) {
    r.Field("Hp", &RewardWeapon::Hp);
    r.Field("bullet", &RewardWeapon::bullet);
    r.Field("ShootNode", &RewardWeapon::ShootNode);
    r.Field("LaunchInterval", &RewardWeapon::LaunchInterval);
    r.Field("HitAddPower", &RewardWeapon::HitAddPower);
    r.Field("Damage", &RewardWeapon::Damage);
    r.Field("HeadDamage", &RewardWeapon::HeadDamage);
    r.Field("FireTx", &RewardWeapon::FireTx);
    r.Field("Body", &RewardWeapon::Body);
    r.Field("weapon", &RewardWeapon::weapon);
}

void RewardWeapon::Awake() { Body_ = Body; }

void RewardWeapon::Start() {
    if (ViewEventManage* bus = ViewEventManage::Instance()) {
        pf::Handle<RewardWeapon> self(this);
        bus->Register("RewardAddHit", this, ViewEventManage::Action([self] { self.call([](RewardWeapon& w) { w.AddHit(); }); }));
        bus->Register("StartPower", this, ViewEventManage::Action([self] { self.call([](RewardWeapon& w) { w.StartPower(); }); }));
        bus->RegisterAs<float>("PlayerReDamage", this, [self](const float& d) {
            self.call([d](RewardWeapon& w) { w.ReDamage(d); });
        });
    }
    // The health at this moment becomes the full bar that later fills are measured against.
    InitHp = Hp;
    if (weapon) weaponanimator = weapon->GetComponentInChildren<pf::Animator>();
}

void RewardWeapon::Update() {
    const RewardDragUI* drag = RewardDragUI::Instante.get();
    pf::Animator* anim = weaponanimator.get();
    if (drag && drag->isDrag) {
        // Fires at most once per frame and drops any overshoot. With an interval of 0.1 and frames
        // of 0.03 s the timer runs 0.07, 0.04, 0.01, -0.02, so shots come every fourth frame.
        timelaunchinterval -= pf::Time::deltaTime();
        if (timelaunchinterval <= 0) {
            Shoot();
            timelaunchinterval = LaunchInterval;
        }
        if (anim) anim->SetBool("Isshoot", false);
    } else {
        // Held at zero while released, so the next press fires in its first frame.
        timelaunchinterval = 0;
        if (anim) anim->SetBool("Isshoot", true);
    }
}

void RewardWeapon::Shoot() {
    const pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    const pf::Ray ray = cam->ScreenPointToRay(Vector3(pf::Screen::width() / 2.0f, pf::Screen::height() / 2.0f, 0));
    pf::RaycastHit hit;
    const bool struck = pf::Physics::Raycast(ray, hit);
    const pf::Transform* muzzle = ShootNode ? ShootNode->transform() : transform();
    if (bullet) {
        if (pf::GameObject* b = pf::Instantiate(bullet, muzzle->position(), muzzle->rotation())) {
            if (auto* move = b->GetComponent<RewardBulletMove>()) {
                // The gun's values replace those on the bullet template, so damage is tuned here.
                move->damage = Damage;
                move->headdamage = HeadDamage;
            }
            // The muzzle is not at the camera, so its own direction would miss the crosshair. The
            // bullet is turned towards the struck point or, if the ray met nothing, towards a
            // point 300 units along it.
            b->transform()->LookAt(struck ? hit.point : ray.origin + ray.direction * 300.0f);
        }
    }
    if (FireTx) {
        // The flash is attached to the muzzle and centred on it, so it moves with the gun. It
        // lasts 2 seconds when the ray struck something and 0.4 otherwise.
        if (pf::GameObject* fx = pf::Instantiate(FireTx, ShootNode ? ShootNode->transform() : transform())) {
            fx->transform()->SetLocalPosition(Vector3::zero());
            pf::Destroy(fx, struck ? 2.0f : 0.4f);
        }
    }
}

void RewardWeapon::AddHit() {
    // Power runs from 0 to 1: 0.98 plus 0.05 stays at 1. Hits add nothing while IsOpenFire is set.
    if (!IsOpenFire) Power = std::min(1.0f, Power + HitAddPower);
}

void RewardWeapon::StartPower() {
    IsOpenFire = false;
    Power = 0;
}

void RewardWeapon::ReDamage(float damage) {
    // Once health is 0, further hits neither emit an event nor update the bar.
    if (Hp <= 0) return;
    // Health stops at zero: 5 points minus 8 gives 0, while the event still reports the full 8.
    Hp = std::max(0.0f, Hp - damage);
    pf::Events::Emit("rewardPlayerHit", {{"damage", damage}, {"hp", Hp}});
    // A record whose starting hit points were 0 shows an empty bar rather than dividing by zero.
    const float fill = InitHp > 0 ? Hp / InitHp : 0.0f;
    if (ViewEventManage* bus = ViewEventManage::Instance()) bus->Distribution("UpdateBlood", fill);
}
