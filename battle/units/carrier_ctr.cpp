/*
 * Each frame the launcher refreshes its HUD markers, spins, advances a reload, looks for a shell
 * to lock and serves the current lock. A lock takes a shell out of the list shared through
 * WeaponControl, computes a meeting point, then launches one interceptor when the shell's time
 * falls within the travel time. isLockTarget, isHasBullet and isLoadState steer this cycle:
 * ReleaseLock ends a lock, and firing the last tube starts a reload. Damage arrives separately
 * through MakeDamage, and Die stops the cycle by setting isDeath.
 */
#include "battle/units/carrier_ctr.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/camera_control.h"
#include "battle/units/cone.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/hud/hud_util.h"
#include "battle/level_manager.h"
#include "battle/weapon/physics_util.h"
#include "battle/units/range_check.h"
#include "battle/weapon/rocket.h"
#include "battle/units/unit_scaling.h"
#include "battle/units/unit_ui.h"
#include "battle/view_manager.h"
#include "battle/weapon/weapon_control.h"
#include "core/animator_manager.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/position_convert.h"
#include "platform/events.h"
#include "platform/numtext.h"
#include "platform/physics/collider.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::GameObject;
using pf::Transform;
using pf::Vector3;

// The strings are the names under which fields are looked up, so they repeat the members' spelling
// exactly. The lock, the reload timer and the HUD handles are run-time state and are not listed.
PF_COMPONENT(CarrierCtr) {
    BaseUnitFields(r);
    r.Field("Unitobj", &CarrierCtr::Unitobj);
    r.Field("LadeList", &CarrierCtr::LadeList);
    r.Field("LadeIndex", &CarrierCtr::LadeIndex);
    r.Field("radius", &CarrierCtr::radius);
    r.Field("dir", &CarrierCtr::dir);
    r.Field("segments", &CarrierCtr::segments);
    r.Field("TotalHp", &CarrierCtr::TotalHp);
    r.Field("animator", &CarrierCtr::animator);
    r.Field("AniNameIdle", &CarrierCtr::AniNameIdle);
    r.Field("AniNameIdle2", &CarrierCtr::AniNameIdle2);
    r.Field("AniNameIdle3", &CarrierCtr::AniNameIdle3);
    r.Field("AniNameMove", &CarrierCtr::AniNameMove);
    r.Field("AniNameAttack", &CarrierCtr::AniNameAttack);
    r.Field("AniNameDie", &CarrierCtr::AniNameDie);
    r.Field("AniNameRun", &CarrierCtr::AniNameRun);
    r.Field("bulletObj", &CarrierCtr::bulletObj);
    r.Field("MoveSpeed", &CarrierCtr::MoveSpeed);
    r.Field("BoomEffect_Far", &CarrierCtr::BoomEffect_Far);
    r.Field("BoomEffect", &CarrierCtr::BoomEffect);
    r.Field("BurnEffrct", &CarrierCtr::BurnEffrct);
    r.Field("SelfBoomEffext", &CarrierCtr::SelfBoomEffext);
    r.Field("isRotate", &CarrierCtr::isRotate);
    r.Field("_RotateSpeed", &CarrierCtr::_RotateSpeed);
    r.Field("_RatateValue", &CarrierCtr::_RatateValue);
    r.Field("LoadMissileTime", &CarrierCtr::LoadMissileTime);
    r.Field("OuterCircleRange", &CarrierCtr::OuterCircleRange);
    r.Field("EarlyClip", &CarrierCtr::EarlyClip);
    r.Field("ShootClip", &CarrierCtr::ShootClip);
    r.Field("BoomClip", &CarrierCtr::BoomClip);
    r.Field("ShowObj", &CarrierCtr::ShowObj);
    r.Field("HideObj", &CarrierCtr::HideObj);
    r.Field("Plane_Cone", &CarrierCtr::Plane_Cone);
    r.Field("isPlayEarlyClip", &CarrierCtr::isPlayEarlyClip);
    r.Field("CerateBulletTime", &CarrierCtr::CerateBulletTime);
    r.Field("LastHight", &CarrierCtr::LastHight);
}

namespace {
void ShowChild(Transform* t, int i, bool on) {
    if (t && i < t->childCount()) t->GetChild(i)->gameObject()->SetActive(on);
}
// The first child of a tube is its interceptor model. It is returned even while inactive, which
// lets Reload find and show the models that LaunchTube hid.
GameObject* Loaded(const pf::Handle<Transform>& tube) {
    Transform* t = tube.get();
    return t && t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}
// The Rocket may sit on the shell object itself or on a child, so both are searched.
Rocket* RocketOf(Transform* shell) {
    if (!shell) return nullptr;
    if (Rocket* r = shell->gameObject()->GetComponent<Rocket>()) return r;
    return shell->gameObject()->GetComponentInChildren<Rocket>(true);
}
void Play(const pf::AudioClip* clip) {
    if (clip)
        if (AudioManager* a = AudioManager::instance()) a->AudioPlay(clip);
}
// Horizontal distance; height is ignored so that a shell high overhead still counts as near.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
pf::Json Pt(Vector3 p) { return {p.x, p.y, p.z}; }
bool IsTargetRole(EnemyCampType r) { return r == EnemyCampType::Enemy || r == EnemyCampType::Boss; }
}  // namespace

// Without a separate turret object the whole launcher turns.
Transform* CarrierCtr::Turret() { return Unitobj ? Unitobj->transform() : transform(); }

void CarrierCtr::Awake() {}

void CarrierCtr::OnEnable() { Show(HpImg, true); }

void CarrierCtr::OnDisable() { Show(HpImg, false); }

void CarrierCtr::OnDestroy() {
    // The bar is created through the HUD in UpdateMarkers, so it is removed explicitly here.
    if (GameObject* bar = HpImg.get()) pf::Destroy(bar);
}

void CarrierCtr::Start() {
    isDeath = false;
    if (!animator) animator = GetComponent<pf::Animator>();
    if (pf::Animator* a = animator.get()) animNames = AnimatorManager::GetAnimatonClipArray(a);
    LadeIndex = 0;
    ScaleByLevel(Hp, Damage);
    // Must follow ScaleByLevel, because the bar fill and the weapon-hit limits are fractions of
    // the scaled hit points.
    TotalHp = Hp;
    isLockTarget = false;
    weaponControl = WeaponControl::Current();
    // Starting from the turret's present yaw avoids a jump on the first spinning frame.
    rotation = Turret()->localEulerAngles().y;
    ratateValue = _RatateValue;
    rotateSpeed = _RotateSpeed;
    for (auto& tube : LadeList)
        if (GameObject* l = Loaded(tube)) {
            // Children 1 and 2 stay hidden while the interceptor sits in its tube; LaunchTube
            // shows them on the flying copy.
            ShowChild(l->transform(), 1, false);
            ShowChild(l->transform(), 2, false);
        }
    curLoadTime = 0;
    if (Transform* plane = Plane_Cone.get())
        if (Cone* c = plane->gameObject()->GetComponent<Cone>()) c->SetPlane_Circle(radius, segments);
}

void CarrierCtr::UpdateMarkers() {
    GameViewUI* hud = Hud();
    if (!hud) return;
    Transform* me = transform();
    const pf::Vector2 s = PositionConvert::WorldPointToScreenPoint(me->position());
    // A flag guards creation, so the dial is requested once even if its handle is empty later. The
    // health bar below tests its handle instead and is requested again when that is empty.
    if (!timeMade_) {
        timeMade_ = true;
        TimeImg = hud->CreateTimeUI(me);
        Show(TimeImg, false);
        if (GameObject* dial = TimeImg.get()) {
            // Child 1 is the fill and child 2 the seconds text, so at least three children are
            // needed.
            if (dial->transform()->childCount() > 2) {
                hud::SetFill(dial->transform()->GetChild(1)->gameObject(), 0);
                hud::SetText(dial->transform()->GetChild(2)->gameObject(), pf::NumText(std::ceil(LoadMissileTime)));
            }
        }
    } else if (GameObject* dial = TimeImg.get()) {
        dial->transform()->SetPosition({s.x, s.y, 0});
    }
    if (!HpImg) {
        HpImg = hud->CreateHpUI(me);
        if (HpUI* bar = BarOf(HpImg)) bar->SetProCamp(this);
    } else if (HpUI* bar = BarOf(HpImg)) {
        bar->UpdatePosition(me->position(), me);
    }
    // Only units in the enemy or boss role get a direction arrow, which points from the camera to
    // the launcher.
    if (IsTargetRole(enemyCampType) && !arrowMade_) {
        arrowMade_ = true;
        ArrowImg = hud->CreateArrowUI(me);
        if (Arrow* a = ArrowImg ? ArrowImg->GetComponent<Arrow>() : nullptr) {
            CameraControl* cam = CameraControl::intance.get();
            a->SetTarget(cam ? cam->transform() : nullptr, me);
        }
    }
}

void CarrierCtr::Update() {
    if (Constant::Instance().GameState != _GameState::Game || isDeath) return;
    const float dt = pf::Time::deltaTime();
    UpdateMarkers();
    if (isRotate) {
        // The speed is added once per frame, in degrees: 359.5 plus 1 wraps to 0.5. Locked turns
        // the turret without changing this value, so spinning resumes from the stored angle.
        rotation = std::fmod(rotation + _RotateSpeed, 360.0f);
        Transform* t = Turret();
        const Vector3 e = t->localEulerAngles();
        t->SetLocalEulerAngles({e.x, rotation, e.z});
    }
    if (!weaponControl) weaponControl = WeaponControl::Current();
    // Reload runs first because its end drops the lock, which lets a new search start in the same
    // frame. A shell locked by the search is also served in this frame.
    if (isLoadState) Reload(dt);
    if (!isLockTarget && weaponControl) LockSearch();
    if (isLockTarget) Locked();
}

void CarrierCtr::Reload(float dt) {
    curLoadTime += dt;
    if (GameObject* dial = TimeImg.get(); dial && dial->transform()->childCount() > 2) {
        // After 4 s of a 10 s reload the fill is 0.4 and the text 6. The last frame can pass the
        // full time, so the fill is capped at 1.
        hud::SetFill(dial->transform()->GetChild(1)->gameObject(), std::min(1.0f, curLoadTime / LoadMissileTime));
        hud::SetText(dial->transform()->GetChild(2)->gameObject(), pf::NumText(std::ceil(LoadMissileTime - curLoadTime)));
    }
    if (curLoadTime < LoadMissileTime) return;
    for (auto& tube : LadeList)
        if (GameObject* l = Loaded(tube)) l->SetActive(true);
    curLoadTime = 0;
    isLoadState = false;
    // Also clears isHasBullet, without which the refilled tubes could not fire.
    ReleaseLock();
    // Arms the warning sound again; it plays at most once between two reloads.
    isPlayEarlyClip = true;
    ListBulletObj.clear();  // the copies destroy themselves
    isRotate = true;
    Show(TimeImg, false);
    if (Transform* plane = Plane_Cone.get()) plane->gameObject()->SetActive(true);
    pf::Events::Emit("intercept", {{"name", gameObject()->name}, {"state", "reloaded"}});
}

void CarrierCtr::LockSearch() {
    WeaponControl* wc = weaponControl.get();
    // The test uses the point the player aims at, not where the shell is now, so a shell can be
    // locked while still far away.
    if (!RangeCheck::CircleRange(RangeCheck::Pose{transform()->position()}, wc->TargetPos, radius)) return;
    // A reference to the shared list: the erasures below are seen by every user of it. Dead
    // handles at the front are dropped to reach the first living shell.
    auto& list = wc->BulletList;
    while (!list.empty() && !list.front().alive()) list.erase(list.begin());
    if (list.empty()) return;
    GameObject* shell = list.front().get();
    list.erase(list.begin());  // no other launcher can lock it now
    target = shell->transform();
    isLockTarget = true;
    // Locked now turns the turret towards the aim point, so the spin must not overwrite it.
    isRotate = false;
    Predict(shell);
}

void CarrierCtr::Predict(GameObject* shell) {
    WeaponControl* wc = weaponControl.get();
    Rocket* r = RocketOf(shell->transform());
    // Targets without a Rocket keep the previous point and time; Locked does not launch at them
    // either.
    if (!r || !wc) return;
    const float dt = pf::Time::deltaTime();
    const float g = r->gravity;
    Vector3 v = r->velocity;  // a copy: the shell's own flight is not touched
    Vector3 q = wc->TargetPos;
    // LastHight is a step count, and each step lasts one frame. At 0.02 s, 18 steps follow the
    // curve for 0.36 s, starting from the aim point with the shell's current velocity.
    for (int i = 0; static_cast<float>(i) < LastHight; ++i) {
        q = PhysicsUtil::GetParabolaNextPosition(q, v, g, dt);
        v.y += g * dt;
    }
    const Vector3 T = wc->TargetPos;
    // Both end points share the height of q, so the meeting point keeps that height and shifts
    // only horizontally.
    targetV3 = LevelManager::GetBetweenPoint(q, {T.x, q.y, T.z}, 2);
    const float t1 = PhysicsUtil::GetParabolaInitVelocity(r->StartPosition, targetV3, g, r->hight, 0).TotalTime;
    const float travel = MoveSpeed > 0 ? Vector3::Distance(transform()->position(), targetV3) / MoveSpeed : 0;
    // A distance of 100 at speed 50 takes 2 s; if the flight to the meeting point lasts 3.2 s
    // against the shell's 3.0, MoveTime is 2.2. A shorter flight subtracts nothing.
    MoveTime = travel + std::max(0.0f, t1 - r->TotalTime);
    pf::Events::Emit("intercept", {{"name", gameObject()->name}, {"state", "lock"}, {"aim", Pt(T)},
                                   {"point", Pt(targetV3)}, {"moveTime", MoveTime}});
}

void CarrierCtr::Locked() {
    Transform* shell = target.get();
    // The handle empties when the shell is destroyed elsewhere, for example on landing;
    // interceptors still in flight are then pointless and the spin resumes.
    if (!shell) {
        ClearBullet();
        ReleaseLock();
        isRotate = true;
        return;
    }
    const float dt = pf::Time::deltaTime();
    const Vector3 me = transform()->position();
    if (Flat(shell->position(), me) < OuterCircleRange && isPlayEarlyClip) {
        isPlayEarlyClip = false;
        Play(EarlyClip);
    }
    if (WeaponControl* wc = weaponControl.get()) {
        // The height difference is left at zero so the turret turns without tilting. A zero vector
        // has no direction, hence the length check.
        const Vector3 look{wc->TargetPos.x - me.x, 0, wc->TargetPos.z - me.z};
        if (look.sqrMagnitude() > 1e-8f) {
            Transform* t = Turret();
            // Turns by a share of the remaining angle, 8 % in a 0.02 s frame, so the motion slows
            // as it lines up. The cap matters in frames longer than 0.25 s.
            t->SetRotation(pf::Quaternion::Slerp(t->rotation(), pf::Quaternion::LookRotation(look),
                                                 std::min(1.0f, 4 * dt)));
        }
    }
    Rocket* r = RocketOf(shell);
    // With a MoveTime of 2.2 this holds once the shell's TotalTime is below 2.3. Both calls repeat
    // each frame: the first launches only once per lock, the second moves the interceptor.
    if (r && r->TotalTime < MoveTime + 0.1f) {
        CreateRocket();
        RocketFollowTarget(targetV3);
    }
}

void CarrierCtr::CreateRocket() {
    // isHasBullet allows one launch per lock, and nothing is launched during a reload.
    if (!isLockTarget || isLoadState || isHasBullet || LadeList.empty()) return;
    LaunchTube();
    isHasBullet = true;
}

void CarrierCtr::LaunchTube() {
    // LadeIndex can be set from outside through the field table, so it is brought into range
    // before use.
    if (LadeIndex >= static_cast<int>(LadeList.size())) LadeIndex = 0;
    Transform* tube = LadeList[LadeIndex].get();
    if (GameObject* loaded = Loaded(LadeList[LadeIndex]); loaded && tube) {
        loaded->SetActive(false);
        GameObject* copy = pf::Instantiate(loaded, tube->position(), loaded->transform()->rotation());
        // The model was hidden before being copied, so the copy has to be switched on.
        copy->SetActive(true);
        ShowChild(copy->transform(), 1, true);
        ShowChild(copy->transform(), 2, true);
        // Limits the life of an interceptor that never meets its shell.
        pf::Destroy(copy, 4.0f);
        ListBulletObj.push_back(copy);
    }
    Play(ShootClip);
    pf::Events::Emit("intercept", {{"name", gameObject()->name}, {"state", "launch"}, {"tube", LadeIndex}});
    // With two tubes the index goes 0, 1, then back to 0 with a reload. It advances even when the
    // tube held no model.
    LadeIndex += 1;
    if (LadeIndex >= static_cast<int>(LadeList.size())) {
        LadeIndex = 0;
        isLoadState = true;
        Show(TimeImg, true);
        // The range cone is hidden for the reload and the dial takes its place; Reload swaps them
        // back.
        if (Transform* plane = Plane_Cone.get()) plane->gameObject()->SetActive(false);
        pf::Events::Emit("intercept", {{"name", gameObject()->name}, {"state", "reload"}});
    }
}

void CarrierCtr::RocketFollowTarget(Vector3 point) {
    if (!isLockTarget || ListBulletObj.empty()) return;
    const float dt = pf::Time::deltaTime();
    timeV += dt;
    Transform* shell = target.get();
    // Iterates over a copy because Intercepted empties ListBulletObj from inside the loop.
    for (auto& h : std::vector<pf::Handle<GameObject>>(ListBulletObj)) {
        GameObject* b = h.get();
        if (!b) continue;
        Transform* t = b->transform();
        if ((point - t->position()).sqrMagnitude() > 1e-10f) t->LookAt(point);
        // The step stops at the point without passing it, 1 unit per frame at speed 50 and 0.02 s.
        // An early interceptor waits there until the shell comes within 0.9.
        t->SetPosition(Vector3::MoveTowards(t->position(), point, MoveSpeed * dt));
        if (shell && Vector3::Distance(t->position(), shell->position()) < 0.9f) {
            Intercepted(shell->position(), 0);
            return;
        }
    }
}

void CarrierCtr::Intercepted(Vector3 at, float) {
    timeV = 0;
    Transform* shell = target.get();
    Rocket* r = RocketOf(shell);
    // Has to be read before the shell is destroyed below; it selects the explosion effect.
    const bool far = r && r->IsStopMoveCamera;
    const pf::Template* effect = far ? BoomEffect_Far : BoomEffect;
    float back = 0.5f;
    if (effect) {
        Play(BoomClip);
        pf::Instantiate(effect, at, pf::Quaternion::identity());
        back = 1.0f;
    }
    // Buttons and camera return after 1 s when an effect is shown, otherwise after 0.5 s.
    StartDelay(back, [] {
        if (GameViewUI* hud = Hud()) hud->ShowOrHideBtn(true);
        if (CameraControl* cam = CameraControl::intance.get()) cam->ChangeCamera();
    });
    pf::Events::Emit("intercept", {{"name", gameObject()->name}, {"state", "hit"}, {"at", Pt(at)}});
    // Shot down: no explosion, no damage, no crater.
    if (shell) pf::Destroy(shell->gameObject());
    // Removes every interceptor in flight, not just the one that hit, before their 4 s run out.
    ClearBullet();
    ReleaseLock();
    if (GameViewUI* hud = Hud()) hud->CheckBulletNum();
}

void CarrierCtr::ClearBullet() {
    for (auto& h : ListBulletObj)
        if (GameObject* b = h.get()) pf::Destroy(b);
    ListBulletObj.clear();
}

// Every release clears the launch flag, so the next locked shell gets its interceptor.
void CarrierCtr::ReleaseLock() {
    // Whether the turret spins again is left to the caller.
    isLockTarget = false;
    target = nullptr;
    isHasBullet = false;
}

void CarrierCtr::PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                               float _DelayTime) {
    // _DelayTime is handed on as the animation factor, not as a wait.
    PlayUnitAnimation(animator.get(), _name, _aniState, std::move(action), _DelayTime);
}

void CarrierCtr::MakeDamage(float damage, Vector3 pos, Vector3 targetpos, bool isWeapon) {
    (void)pos;
    if (isDeath) return;
    const Constant& c = Constant::Instance();
    // Kept from before the hit, since a perfect hit zeroes Hp and both the clamp and the bar need
    // the old value.
    const float h0 = Hp;
    bool perfect = false;
    if (isWeapon && IsTargetRole(enemyCampType)) {
        if (CheckDamageValue(targetpos)) {
            perfect = true;
            if (GameViewUI* hud = Hud()) hud->ShowInRange();
            pf::Events::Emit("perfectHit", {{"name", gameObject()->name}});
            damage = std::floor(c.InRangeDamage * damage);
            // Makes the hit lethal whatever its damage; the subtraction below goes under zero and
            // Die sets Hp back to 0.
            Hp = 0;
        } else {
            if (GameViewUI* hud = Hud()) hud->ShowOutRange();
            // Rounds down: a factor of 0.5 turns 75 into 37.
            damage = std::floor(c.OutRangeDamage * damage);
        }
    }
    // Weapon hits on other roles are limited too, while damage from other sources is taken as it
    // comes.
    if (isWeapon && !perfect) damage = ClampWeaponHit(damage, h0, TotalHp);
    Hp -= damage;
    if (Hp <= 0) {
        Die();
    } else if (isWeapon && !perfect) {
        if (HpUI* bar = RevealHitBar()) {
            bar->ReviseProgress(Hp / TotalHp, h0, Hp, TotalHp);
            HideHitBarLater();
        }
    }
    // Checked after Die, which may have lowered the enemy count.
    if (LevelManager* lm = LevelManager::Instance.get(); lm && lm->CurLevelEnemyNum <= 0)
        if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(true, 0);
}

void CarrierCtr::Die() {
    Hp = 0;
    // Set before anything is scheduled: Update stops, and the launcher's own blast cannot damage
    // it again because MakeDamage returns early.
    isDeath = true;
    // Booked as an enemy target; only a launcher counted at set-up lowers the count.
    if (LevelManager* lm = LevelManager::Instance.get()) lm->ClearListControl(this, CampType::Enemy, EnemyCampType::Enemy);
    Show(ShowObj, true);
    Show(HideObj, false);
    pf::Handle<CarrierCtr> self(this);
    ScheduleSelfBoom(SelfBoomEffext);
    StartDelay(DelayBoomTime, [self] {
        CarrierCtr* e = self.get();
        if (!e) return;
        // The clean-up is the animation's completion, so without the clip it runs at once. It
        // looks the launcher up again because time may have passed.
        e->PlayAnimation(e->AniNameDie, "die", [self] {
            CarrierCtr* e = self.get();
            if (!e) return;
            if (Transform* body = e->transform()->Find("Body"))
                if (pf::Collider* hitBox = body->gameObject()->GetComponent<pf::Collider>()) pf::Destroy(hitBox, 0.5f);
            // Only the component is switched off; the object stays as a wreck with its burning
            // effect. OnDisable uses the bar, so this comes before the bar is destroyed.
            e->SetEnabled(false);
            for (GameObject* g : {e->HpImg.get(), e->ArrowImg.get(), e->TimeImg.get()})
                if (g) pf::Destroy(g);
            if (e->BurnEffrct) pf::Instantiate(e->BurnEffrct, e->transform()->position(), pf::Quaternion::identity());
        }, 1);
    });
}

void CarrierCtr::SetHpUIShow(bool type) {
    Show(HpImg, type);
    Show(ArrowImg, type);
    // The dial appears only during a reload, even when the other markers are shown.
    Show(TimeImg, type && isLoadState);
}

void CarrierCtr::SetKuangSize(pf::Vector2 _KuangSize) {
    if (HpUI* bar = BarOf(HpImg)) bar->SetImgSize(_KuangSize.x, _KuangSize.y);
}

// Operations nothing in the game calls.
void CarrierCtr::FollowTarget() {
    Transform* shell = target.get();
    if (!shell) {
        ListBulletObj.clear();
        ReleaseLock();
        return;
    }
    if (!isLockTarget) return;
    const float dt = pf::Time::deltaTime();
    for (auto& h : std::vector<pf::Handle<GameObject>>(ListBulletObj)) {
        GameObject* b = h.get();
        if (!b) continue;
        Transform* t = b->transform();
        // Chases the shell's current position, where RocketFollowTarget flies to the fixed meeting
        // point.
        t->LookAt(shell->position());
        t->SetPosition(Vector3::MoveTowards(t->position(), shell->position(), MoveSpeed * dt));
        if (Vector3::Distance(t->position(), shell->position()) < 0.8f) {
            Intercepted(t->position(), 0);
            return;
        }
    }
}

void CarrierCtr::CreateAndFollowBullet() {
    if (!isLockTarget || isLoadState || isHasBullet || LadeList.empty()) return;
    pf::Handle<CarrierCtr> self(this);
    for (size_t k = 0; k < LadeList.size(); ++k)
        StartDelay(static_cast<float>(k) * CerateBulletTime, [self] {
            if (CarrierCtr* e = self.get(); e && !e->LadeList.empty()) e->LaunchTube();
        });
    isHasBullet = true;
}

void CarrierCtr::SetTarget(Transform* _target, float _radius, float _dir) {
    target = _target;
    radius = _radius;
    dir = _dir;
}
