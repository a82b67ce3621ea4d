/*
 * Carries a salvo from the fire order to the explosions. ShootWeaponManage::OpenFire sends the
 * camera to its pose and, after two delays, lets every launcher fire; the last launcher's shell is
 * handed to the camera to follow. Each shell then flies its own computed arc until a contact, its
 * age or its height makes it explode. Destroying the followed shell also removes its camera mount,
 * and that is what starts the camera's reset and brings the fire button back.
 */
#include "reward_stage/shoot_weapon.h"

#include <cmath>

#include "core/static_utils.h"
#include "platform/events.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "reward_stage/npc_base.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(ShootWeaponManage) { r.Field("ShootInitCamera", &ShootWeaponManage::ShootInitCamera); }

PF_COMPONENT(ShootWeapon) {
    r.Field("ShootPoint", &ShootWeapon::ShootPoint);
    r.Field("bullet", &ShootWeapon::bullet);
    r.Field("Gravity", &ShootWeapon::Gravity);
    r.Field("Damage", &ShootWeapon::Damage);
    r.Field("HorizontalSpeed", &ShootWeapon::HorizontalSpeed);
    r.Field("OpenShootTx", &ShootWeapon::OpenShootTx);
}

PF_COMPONENT(ShellMove) {
    r.Field("RotateObj", &ShellMove::RotateObj);
    r.Field("boomEffect", &ShellMove::boomEffect);
    r.Field("BoomRange", &ShellMove::BoomRange);
}

namespace {
pf::Json Point(Vector3 v) { return pf::Json::array({v.x, v.y, v.z}); }

void PostCamera(const RewardCameraCtr::CameraData& d) {
    if (ViewEventManage* bus = ViewEventManage::Instance()) bus->Distribution("SwitchCamera", d);
}
}  // namespace

// ---- the battery ----

void ShootWeaponManage::Start() {
    // The launchers are collected once, so ones added later do not fire. Their order matters,
    // because the camera follows the last one's shell.
    for (ShootWeapon* w : gameObject()->GetComponentsInChildren<ShootWeapon>()) shootWeapons.emplace_back(w);
    if (ViewEventManage* bus = ViewEventManage::Instance()) {
        pf::Handle<ShootWeaponManage> self(this);
        bus->RegisterAs<Vector3>("OpenFire", this, [self](const Vector3& p) {
            self.call([p](ShootWeaponManage& m) { m.OpenFire(p); });
        });
    }
}

void ShootWeaponManage::OpenFire(Vector3 p) {
    pf::Events::Emit("rewardSalvo", {{"aim", Point(p)}, {"launchers", shootWeapons.size()}});
    RewardCameraCtr::CameraData data;
    // The move time stays 0, so the camera jumps to the pose instead of gliding there.
    data.Stpe = 2;
    data.trget = ShootInitCamera;
    PostCamera(data);
    if (shootWeapons.empty()) {
        // No shell to ride: the camera looks again and the fire button comes back at once.
        data.Stpe = 0;
        data.trget = nullptr;
        PostCamera(data);
        // No shell means no camera reset, so the two messages ResetCamera would send are sent from
        // here.
        if (ViewEventManage* bus = ViewEventManage::Instance()) {
            bus->Distribution("StartPower");
            bus->Distribution("BigShowBtn");
        }
        return;
    }
    const pf::Handle<ShootWeaponManage> self(this);
    // All launches are scheduled together with the same delay after the camera's lead, so they
    // form one volley. The handle is resolved again in each callback because the battery may be
    // gone by then.
    StaticUtils::DelayToDo(this, kCameraLead, [self, p] {
        ShootWeaponManage* m = self.get();
        if (!m) return;
        for (size_t i = 0; i < m->shootWeapons.size(); ++i)
            StaticUtils::DelayToDo(m, kLaunchDelay, [self, i, p] {
                if (ShootWeaponManage* mm = self.get()) mm->Launch(i, p);
            });
    });
}

void ShootWeaponManage::Launch(size_t i, Vector3 p) {
    if (i >= shootWeapons.size()) return;
    pf::GameObject* shell = nullptr;
    if (ShootWeapon* w = shootWeapons[i].get()) {
        const pf::Transform* parent = w->transform()->parent();
        // The launcher's offset from its parent is added to the aim, so the impacts keep the
        // launchers' spacing. With the parent at (10, 0, 0), the launcher at (13, 0, 0) and the
        // aim at (50, 0, 80), the shell heads for (53, 0, 80).
        const Vector3 offset = w->transform()->position() - (parent ? parent->position() : Vector3::zero());
        shell = w->Shoot(p + offset);
    }
    // The last index reports to the camera even if its launcher or shell is missing. Without that
    // message the camera would stay in step 2 and the fire button would stay hidden.
    if (i + 1 != shootWeapons.size()) return;
    RewardCameraCtr::CameraData data;
    data.Stpe = 1;
    if (shell)
        if (pf::Transform* mount = shell->transform()->Find("CameraPos")) data.trget = mount->gameObject();
    PostCamera(data);
}

// ---- a launcher ----

pf::GameObject* ShootWeapon::Shoot(Vector3 target) {
    // A launcher without a ShootPoint fires from its own position and rotation.
    const pf::Transform* muzzle = ShootPoint ? ShootPoint->transform() : transform();
    const Vector3 from = muzzle->position();
    pf::GameObject* shell = bullet ? pf::Instantiate(bullet, from, muzzle->rotation()) : nullptr;
    if (shell) {
        const pf::Vector2 flat(target.x - from.x, target.z - from.z);
        const float a = flat.magnitude();
        // A target straight above or below the muzzle has no horizontal direction, so the shell
        // goes up and down in place.
        const pf::Vector2 dir = a > 1e-5f ? flat / a : pf::Vector2();
        const float h = HorizontalSpeed;
        // Flight time is distance over horizontal speed, and half of it is spent climbing. For 40
        // units at speed 20 with gravity -10 that is 2 s and an upward speed of 10, and 10 * 2 - 5
        // * 4 = 0 brings the shell back to muzzle height above the target. The target's own height
        // is not used.
        const float up = h != 0 ? (a / h) * 0.5f * std::fabs(Gravity.y) : 0.0f;
        if (auto* move = shell->GetComponent<ShellMove>())
            move->InitData(Vector3(dir.x * h, up, dir.y * h), Gravity, Damage);
        else
            pf::Destroy(shell, kStillShellLife);  // a shell that cannot fly would hold the camera for ever
    }
    if (OpenShootTx)
        if (pf::GameObject* fx = pf::Instantiate(OpenShootTx, from, muzzle->rotation())) pf::Destroy(fx, 2.0f);
    return shell;
}

// ---- the shell ----

void ShellMove::InitData(Vector3 speed, Vector3 g, float damage) {
    // The arc starts from the current position, so the shell must be placed before this call.
    Begin = transform()->position();
    Speed = speed;
    gravity = g;
    Damage = damage;
    isMove = true;
}

Vector3 ShellMove::GetCurve(float t) const {
    // Gravity acts on y alone; x and z advance at constant speed.
    return Vector3(Begin.x + Speed.x * t, Begin.y + Speed.y * t + 0.5f * gravity.y * t * t, Begin.z + Speed.z * t);
}

void ShellMove::Update() {
    if (exploded_) return;
    // Age also grows before InitData has been called, so a shell that never starts moving still
    // times out.
    age_ += pf::Time::deltaTime();
    if (isMove) {
        if (pf::GameObject* spin = RotateObj.get()) spin->transform()->Rotate(Vector3(0, 0, -2));
        // The position comes from the curve and the total time, not from adding up steps, so the
        // frame rate does not bend the arc. The first frame shows the start point.
        transform()->SetPosition(GetCurve(time));
        time += pf::Time::deltaTime();
        const Vector3 next = GetCurve(time);
        // The nose points along the coming step; a step of almost no length gives no direction and
        // keeps the old rotation.
        if ((next - transform()->position()).sqrMagnitude() > 1e-12f) transform()->LookAt(next);
    }
    if (age_ >= kMaxFlight) Explode("timeout");
    else if (transform()->position().y < kKillHeight) Explode("fall");
}

// The kind of collider does not matter: the first contact sets the shell off.
void ShellMove::OnTriggerEnter(pf::Collider*) { Explode("contact"); }

void ShellMove::Explode(const std::string& cause) {
    // Further contacts can arrive before the destroy takes effect; this guard keeps it to one
    // blast.
    if (exploded_) return;
    exploded_ = true;
    isMove = false;
    const Vector3 at = transform()->position();
    // The targets are gathered before any damage is dealt, so ReDamage cannot disturb the walk
    // through the scene. Handles allow for an NPC that disappears while an earlier one is being
    // hurt.
    std::vector<pf::Handle<NpcBase>> inRange;
    if (pf::Scene* scene = pf::SceneManager::GetActiveScene())
        for (pf::GameObject* root : scene->GetRootGameObjects())
            for (NpcBase* npc : root->GetComponentsInChildren<NpcBase>())
                if (Vector3::Distance(npc->transform()->position(), at) < BoomRange) inRange.emplace_back(npc);
    pf::Json names = pf::Json::array();
    for (const auto& h : inRange)
        if (NpcBase* npc = h.get()) {
            names.push_back(npc->gameObject()->name);
            // Every NPC in range takes the full Damage, however far it stands from the centre.
            npc->ReDamage(Damage, at);
        }
    pf::Events::Emit("rewardShellBoom", {{"centre", Point(at)}, {"cause", cause}, {"units", names}});
    if (boomEffect) {
        // The effect keeps its template's rotation, not the tilt of the falling shell.
        const pf::Quaternion rot = boomEffect->prototype() ? boomEffect->prototype()->transform()->rotation()
                                                           : pf::Quaternion::identity();
        if (pf::GameObject* fx = pf::Instantiate(boomEffect, at, rot)) pf::Destroy(fx, kEffectLife);
    }
    pf::Destroy(gameObject());
}
