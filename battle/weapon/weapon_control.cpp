/*
 * Turns an aim point into a shot through a chain of steps. ShootRocket only stores the point and
 * raises isAimRotate; the next Update turns the weapon and calls CreateRocket, which lets the
 * crew's animation go first if there is a crew, then Shoot plays the weapon's own and SpawnShell
 * makes the shell. TargetPos is shared by the whole chain and read again at its end, so a new aim
 * given during the animations changes where the pending shell goes.
 */
#include "battle/weapon/weapon_control.h"

#include <cmath>

#include "battle/anim_play.h"
#include "battle/camera/camera_control.h"
#include "battle/weapon/rocket.h"
#include "battle/weapon/role_ani_control.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "platform/events.h"
#include "platform/registry.h"

using pf::GameObject;
using pf::Transform;
using pf::Vector3;

PF_COMPONENT(WeaponControl) {
    r.Field("rotateSpeed", &WeaponControl::rotateSpeed);
    r.Field("DamageValue", &WeaponControl::DamageValue);
    r.Field("DamageRange", &WeaponControl::DamageRange);
    r.Field("ShootDelayTime", &WeaponControl::ShootDelayTime);
    r.Field("AniNameIdle", &WeaponControl::AniNameIdle);
    r.Field("AniNameMove", &WeaponControl::AniNameMove);
    r.Field("AniNameAttack", &WeaponControl::AniNameAttack);
    r.Field("WeaponRes", &WeaponControl::WeaponRes);
    r.Field("ShootClip", &WeaponControl::ShootClip);
    r.Field("BoomClip", &WeaponControl::BoomClip);
    r.Field("ShootEffect", &WeaponControl::ShootEffect);
    r.Field("BoomEffect", &WeaponControl::BoomEffect);
    r.Field("Role", &WeaponControl::Role);
    r.Field("SolverObj", &WeaponControl::SolverObj);
    r.Field("AffectRange", &WeaponControl::AffectRange);
}

namespace {
Rocket* RocketOf(GameObject* go) { return go ? go->GetComponentInChildren<Rocket>(true) : nullptr; }

// Difference of two angles in degrees, the short way round.
float AngleGap(float a, float b) {
    // fmod leaves a value between -360 and 360, and one correction brings it within 180: 359.9
    // against 0.1 gives 359.8, then -0.2.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

void WeaponControl::Start() {
    ShootPos = transform()->Find("ShootPos");
    animator = GetComponent<pf::Animator>();
    CameraPos = transform()->Find("CameraPos");
    CameraPosLeft = transform()->Find("CameraPosLeft");
    CameraPosRight = transform()->Find("CameraPosRight");
    if (GameObject* role = Role.get()) roleAniControl = role->GetComponent<RoleAniControl>();
    Constant& c = Constant::Instance();
    // Stays null when the index is outside the table, and the component then keeps its own damage
    // and range.
    const WeaponData* row = nullptr;
    if (c.ABVersion == "BaseA" || c.ABVersion == "BaseB") {
        const auto& rows = ConstantConfig::Instance().weaponDatasA;
        const int i = DataManager::GetWeaponIndex(rows, c.CurUseWeapon);
        if (i >= 0 && i < static_cast<int>(rows.size())) row = &rows[i];
    } else if (c.CurUseWeapon >= 0 && c.CurUseWeapon < static_cast<int>(c.weaponData.size())) {
        row = &c.weaponData[c.CurUseWeapon];
    }
    if (row) {
        DamageValue = row->DamageValue;
        DamageRange = row->DamageRange;
        c.WeaponDamage = row->DamageValue;
    }
}

void WeaponControl::ShootRocket(Vector3 worldPoint) {
    TargetPos = worldPoint;
    isAimRotate = true;
    pf::Events::Emit("shot", {{"aim", {worldPoint.x, worldPoint.y, worldPoint.z}}});
}

// Video mode keeps Update from moving the camera and makes SpawnShell record the shell in
// Lastrocket. A null marker changes nothing.
void WeaponControl::ShootRocket(GameObject* worldPoint) {
    if (!worldPoint) return;
    Constant::Instance().IsVideoModel = true;
    isAimRotate = true;
    TargetPos = worldPoint->transform()->position();
}

void WeaponControl::Update() {
    if (!isAimRotate) return;
    Vector3 flat = TargetPos - transform()->position();
    // Height is dropped so the weapon only yaws; the slope of the shot comes from the shell's arc.
    flat.y = 0;
    const pf::Quaternion wanted = pf::Quaternion::LookRotation(flat);
    transform()->SetRotation(wanted);
    if (!Constant::Instance().IsVideoModel)
        if (CameraControl* cam = CameraControl::intance.get()) cam->SetCamera(CameraPos.get());
    const Vector3 a = transform()->rotation().eulerAngles(), b = wanted.eulerAngles();
    const float dx = AngleGap(a.x, b.x), dy = AngleGap(a.y, b.y), dz = AngleGap(a.z, b.z);
    // Compared the short way round: 359.9 and 0.1 degrees are 0.2 apart.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.05f) {
        // Lowered before firing, so one request gives one shot.
        isAimRotate = false;
        CreateRocket();
    }
}

void WeaponControl::CreateRocket() {
    if (CameraControl* cam = CameraControl::intance.get())
        if (Transform* sp = ShootPos.get()) cam->SetDistanceSpeed(Vector3::Distance(sp->position(), TargetPos));
    // The animation may end after the weapon is gone, so the next step goes through a handle.
    pf::Handle<WeaponControl> self(this);
    auto next = [self] {
        if (WeaponControl* w = self.get()) w->Shoot();
    };
    if (RoleAniControl* crew = roleAniControl.get()) crew->PlayAnimation(crew->AniNameShoot, crew->AniNameShoot_Bullet, next);
    else next();
}

void WeaponControl::Shoot() {
    pf::Handle<WeaponControl> self(this);
    PlayAnimState(animator.get(), AniNameAttack, [self] {
        if (WeaponControl* w = self.get()) w->SpawnShell();
    }, ShootDelayTime);
}

void WeaponControl::CreateRockerLight() {
    if (ShootClip)
        if (AudioManager* a = AudioManager::instance()) a->AudioPlay(ShootClip);
    if (Transform* sp = ShootPos.get())
        if (ShootEffect) pf::Instantiate(ShootEffect, sp->position(), pf::Quaternion::identity());
}

void WeaponControl::PlayIdle() {
    pf::Handle<WeaponControl> self(this);
    StartDelay(1.0f, [self] {
        if (WeaponControl* w = self.get()) PlayAnimState(w->animator.get(), w->AniNameIdle);
    });
}

void WeaponControl::SpawnShell() {
    Transform* sp = ShootPos.get();
    if (!WeaponRes || !sp) return;
    GameObject* shell = pf::Instantiate(WeaponRes, sp->position(), sp->rotation());
    Rocket* rocket = RocketOf(shell);
    if (!rocket) {
        pf::Destroy(shell);
        return;
    }
    // Shuts off the shell's own camera calls: no distance is below a negative minDistance, and a
    // delay of 1000000 s is far longer than a flight.
    if (Constant::Instance().IsVideoModel) {
        rocket->minDistance = -1100000;
        rocket->DelayCameraFollew = 1000000;
        Lastrocket = rocket;
    }
    // Must precede the copies below, which take over the velocity and TotalTime computed here.
    rocket->SetTarget(TargetPos, DamageValue, BoomClip, BoomEffect, AffectRange, DamageRange);
    BulletList.push_back(shell);
    CreateRockerLight();
    PlayIdle();
    const DataManager& dm = DataManager::Instance();
    if (!dm.IsLetterBullet) return;
    const Vector3 P = sp->position();
    // d points level at the target and r is square to it: d (0, 0, 1) gives r (-1, 0, 0). A target
    // straight above or below leaves both zero.
    Vector3 d{TargetPos.x - P.x, 0, TargetPos.z - P.z};
    const float len = d.magnitude();
    d = len > 0.00001f ? d * (1.0f / len) : Vector3::zero();
    const Vector3 r{-d.z, 0, d.x};
    const Vector3 u = Vector3::up();
    const float S = dm.LetterBulletScale;
    const auto& L = Constant::BulletLetter;
    // The four copies form a rectangle around the muzzle: with S at 2 it is 0.14 wide and 0.1
    // high. Their drifts mirror sideways by L[0], while the upper pair takes L[1] and the lower
    // pair L[3] along d.
    CreatorRocketZimu(r * (0.035f * S) + u * (0.025f * S), r * L[0] + d * L[1], *rocket);
    CreatorRocketZimu(r * (-0.035f * S) + u * (0.025f * S), r * -L[0] + d * L[1], *rocket);
    CreatorRocketZimu(r * (0.035f * S) - u * (0.025f * S), r * L[0] + d * L[3], *rocket);
    CreatorRocketZimu(r * (-0.035f * S) - u * (0.025f * S), r * -L[0] + d * L[3], *rocket);
}

// ShootPos is used unchecked, as SpawnShell has already tested it, and main must be launched
// before the call.
void WeaponControl::CreatorRocketZimu(Vector3 offset, Vector3 drift, const Rocket& main) {
    Transform* sp = ShootPos.get();
    GameObject* shell = pf::Instantiate(WeaponRes, sp->position() + offset, sp->rotation());
    Rocket* rocket = RocketOf(shell);
    if (!rocket) {
        pf::Destroy(shell);  // a copy that cannot fly would stand in the scene for good
        return;
    }
    const Vector3 P = sp->position();
    Vector3 d{TargetPos.x - P.x, 0, TargetPos.z - P.z};
    const float len = d.magnitude();
    d = len > 0.00001f ? d * (1.0f / len) : Vector3::zero();
    const Vector3 r{-d.z, 0, d.x};
    rocket->SetTarget(TargetPos - r * 0.005f + d * 0.03f, DamageValue, BoomClip, BoomEffect, AffectRange, 2);
    // Overwrites what SetTarget has just solved for the shifted aim point, so the copies fly
    // parallel to the main shell until their drift sets in.
    rocket->velocity = main.velocity;
    rocket->TotalTime = main.TotalTime;
    // Friend keeps the copy from steering the camera and sends its blast down the second branch of
    // CreateRocketBoom; setp 0 lets date take effect.
    rocket->campType = CampType::Friend;
    rocket->setp = 0;
    rocket->date = drift;
    BulletList.push_back(shell);
}
