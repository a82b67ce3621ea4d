/*
 * Drives the battle camera from several sources that share one transform. Setters such as SetMove,
 * DragCamera and SetAbilityConduct mostly store state that Update applies frame by frame: a drag
 * pan comes first and holds back the rest, then the scripted move, then the ability view.
 * FollewRocket, RotateCamera and the height steps move the camera directly inside the call
 * instead. OverlookPos is the shared memory of the overhead view: the pan and the height steps
 * write it and ChangeCamera returns to it. SetInitPosition fills the poses that GoBackPosition and
 * GetStartCameraPos rely on.
 */
#include "battle/camera/camera_control.h"

#include <cmath>

#include "battle/abilities/base_ability.h"
#include "battle/abilities/bullet_ctr.h"
#include "battle/hud/game_view_ui.h"
#include "battle/camera/grey_filters.h"
#include "battle/view_manager.h"
#include "platform/camera.h"
#include "platform/events.h"
#include "platform/physics/collider.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Transform;
using pf::Vector3;

PF_ENUM_NAMES(MoveMode, "Lerp", "Linear");

// Start replaces MoveSpeed, RotateSpeed, DragSpeed and SpeedScale with the values of Constant, so
// authored values for these four last only until then.
PF_COMPONENT(CameraControl) {
    r.Field("MoveSpeed", &CameraControl::MoveSpeed);
    r.Field("RotateSpeed", &CameraControl::RotateSpeed);
    r.Field("DragSpeed", &CameraControl::DragSpeed);
    r.Field("FollewSpeed", &CameraControl::FollewSpeed);
    r.Field("InitCameraPos", &CameraControl::InitCameraPos);
    r.Field("WeaponPosition", &CameraControl::WeaponPosition);
    r.Field("CameraMoveScope", &CameraControl::CameraMoveScope);
    r.Field("SpeedScale", &CameraControl::SpeedScale);
    r.Field("addVyValue", &CameraControl::addVyValue);
    r.Field("IsSnowfield", &CameraControl::IsSnowfield);
}

namespace {

void CopyPose(Transform* to, const Transform* from) {
    to->SetPositionAndRotation(from->position(), from->rotation());
}

// The chase speed of the ability view: the first projectile's flight speed (0 without one).
float BulletSpeed(const Transform* bullet) {
    // A speed of 0 makes the MoveTowards step in StepAbility zero, so the camera stays where it
    // is.
    if (!bullet) return 0;
    const BaseBullet* b = bullet->gameObject()->GetComponentInChildren<BaseBullet>(true);
    return b ? b->MoveSpeed : 0;
}
}  // namespace

void CameraControl::Awake() {
    intance = this;
    // The grey view the HUD's filter button switches.
    if (!GetComponent<CameraFilterGray>()) gameObject()->AddComponent<CameraFilterGray>()->InitData();
}

void CameraControl::Start() {
    if (pf::Camera* cam = GetComponent<pf::Camera>()) cam->allowHDR = false;
    Constant& c = Constant::Instance();
    MoveSpeed = c.MoveSpeed;
    RotateSpeed = c.RotateSpeed;
    DragSpeed = c.DragSpeed;
    SpeedScale = c.SpeedScale;
    if (CameraMoveScope) ReadScope();
}

// The pan bounds are the world bounds of the scope's box collider (which may be disabled: only its box is read).
void CameraControl::ReadScope() {
    const pf::BoxCollider* box = CameraMoveScope->GetComponent<pf::BoxCollider>();
    if (!box) return;
    const pf::Bounds b = box->bounds();
    // ScopeY holds the world z range, not y. A box centred at x 0, z 10 that is 40 wide and 60
    // deep gives ScopeX {-20, 20} and ScopeY {-20, 40}.
    ScopeX = {b.min().x, b.max().x};
    ScopeY = {b.min().z, b.max().z};
}

void CameraControl::Report(const char* pose) {
    // FollewRocket reports on each call, so only a change of pose emits an event; its coordinates
    // are those at the moment of the change.
    if (pose_ == pose) return;
    pose_ = pose;
    const Vector3 p = transform()->position();
    pf::Events::Emit("camera", {{"pose", pose_}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
}

// Takes over the weapon: the one held before is destroyed even when the new one is null, so a
// caller must not pass the weapon that is already held.
void CameraControl::SetInitPosition(pf::GameObject* gb) {
    if (Weapon) pf::Destroy(Weapon.get());
    Weapon.reset();
    if (!WeaponPosition || !gb) return;
    Weapon = gb;
    Transform* w = gb->transform();
    CopyPose(w, WeaponPosition.get());
    StartPosition = w->Find("StartCameraPos");
    Transform* aim = w->Find("CameraPos");
    // A weapon without a CameraPos child is its own aim pose, so GoBackPosition still has a place
    // to go.
    InitPosition = aim ? aim : w;
    if (StartPosition) CopyPose(transform(), StartPosition.get());
    Constant& c = Constant::Instance();
    // The height steps read the y of AimStartPosition as their reference, so it is refreshed
    // before they run. Resetting OverlookPos to it drops the pan and height left from the previous
    // weapon.
    if (InitCameraPos) c.AimStartPosition = InitCameraPos->position();
    OverlookPos = c.AimStartPosition;
    Report("start");
}

void CameraControl::SetInitPosition(CamPos pos) {
    switch (pos) {
        case CamPos::Start:
            if (Transform* s = GetStartCameraPos()) CopyPose(transform(), s);
            Report("start");
            break;
        case CamPos::Build:
            if (InitCameraPos) CopyPose(transform(), InitCameraPos.get());
            break;
        case CamPos::Unlock: {
            if (InitCameraPos) CopyPose(transform(), InitCameraPos.get());
            // The callback runs 0.6 seconds later and reaches the camera through a handle, so a
            // camera destroyed in the meantime just ends the sequence.
            StartDelay(0.6f, [self = pf::Handle<CameraControl>(this)] {
                CameraControl* cam = self.get();
                if (!cam) return;
                Transform* s = cam->GetStartCameraPos();
                // Without a start pose the bar still comes back: it is the only way out of the base view.
                if (!s) {
                    if (UnlockArrived) UnlockArrived();
                    return;
                }
                pf::Handle<Transform> start(s);
                // StepMove ends on distance alone, so the turn may still be short of the start
                // pose on arrival; the callback sets the exact rotation before it announces the
                // arrival.
                cam->SetLerpMoveTo(s, nullptr, [self, start] {
                    if (self && start) self->transform()->SetRotation(start->rotation());
                    if (UnlockArrived) UnlockArrived();
                });
            });
            break;
        }
    }
}

// A pose found under the weapon by SetInitPosition takes precedence; the child of WeaponPosition
// is looked up only when there is none, and then kept.
Transform* CameraControl::GetStartCameraPos() {
    if (!StartPosition && WeaponPosition) StartPosition = WeaponPosition->Find("StartCameraPos");
    return StartPosition.get();
}

void CameraControl::ChangeCamera() {
    transform()->SetPosition(OverlookPos);
    transform()->SetEulerAngles(InitCameraPos ? InitCameraPos->eulerAngles() : Vector3{90, 0, 0});
    Report("overlook");
}

void CameraControl::GoBackPosition() {
    if (!InitPosition) return;
    transform()->SetPosition(InitPosition->position());
    if (Weapon) transform()->LookAt(Weapon->transform()->position() + Vector3{0, addVyValue, 0});
    Report("aim");
}

void CameraControl::SetCamera(Transform* follewPos, Transform*) {
    if (!follewPos) return;
    CopyPose(transform(), follewPos);
}

void CameraControl::SetDistanceSpeed(float dis) {
    // The chase speed grows with distance but never drops below 15. With a SpeedScale of 1.48, a
    // distance of 100 gives floor(67.57) = 67, while 20 gives 13 and is raised to 15.
    FollewSpeed = std::fmax(15.0f, std::floor(dis / SpeedScale));
    isLock = false;  // a shell that ended far off must not leave the next ride snapped on
}

// Must be called each frame of the ride, as it advances by one frame's time. The camera chases at
// FollewSpeed until it is within 0.01 of the follow point, then locks and copies its position,
// however fast that point moves. Once the follow stops, the camera stays in place, unlocks for the
// next ride and only turns towards the parent.
void CameraControl::FollewRocket(Transform* follewPos, Transform* FollewGbjParent, bool isStopFollew) {
    const float dt = pf::Time::deltaTime();
    Transform* me = transform();
    if (!isStopFollew) {
        if (!follewPos) return;
        if (isLock) {
            me->SetPosition(follewPos->position());
        } else {
            me->SetPosition(Vector3::MoveTowards(me->position(), follewPos->position(), FollewSpeed * dt));
            if (Vector3::Distance(me->position(), follewPos->position()) < 0.01f) isLock = true;
        }
        me->SetRotation(follewPos->rotation());
        Report("ride");
    } else {
        isLock = false;
        if (FollewGbjParent) {
            const Quaternion look = Quaternion::LookRotation(FollewGbjParent->position() - me->position());
            me->SetRotation(Quaternion::Slerp(me->rotation(), look, 12.0f * dt));
        }
        Report("watch");
    }
}

// Stores the drag for Update, with the vertical drag component moved from y to z. While isDrag
// stays true Update skips scripted moves and the ability view, so the end of a drag must be passed
// on with false.
void CameraControl::DragCamera(bool isDrag, float angle, Vector3 dir) {
    DragAngle = angle;
    moveDirction = {dir.x, 0, dir.y};
    isDragCamera = isDrag;
}

void CameraControl::RotateCamera(Vector3 dir) {
    if (!Weapon || dir.x == 0) return;
    // Only the sign of dir.x counts, so the orbit speed does not depend on how far the finger
    // moved. Turning about world up keeps the camera's height and its distance to the weapon.
    const float sign = dir.x > 0 ? 1.0f : -1.0f;
    transform()->RotateAround(Weapon->transform()->position(), Vector3::up(),
                              RotateSpeed * pf::Time::deltaTime() * sign);
}

// A new move replaces the one in progress, whose completion callback is then not called. The
// destination is a point taken now, so a transform that moves later is not chased.
void CameraControl::SetMove(MoveMode mode, Vector3 point, Transform* rotationTarget, Transform* lookAt,
                            std::function<void()> action) {
    targetPos = point;
    target = rotationTarget;
    tragetPatent = lookAt;
    CallBack = std::move(action);
    moveMode = mode;
    IsMoveCamera = true;
}

void CameraControl::SetLerpMoveTo(Vector3 targetPos1, Transform* parent, std::function<void()> action,
                                  std::function<void()> action2) {
    SetMove(MoveMode::Lerp, targetPos1, nullptr, parent, std::move(action));
    // The second action runs at once, before the first step; the first one waits for arrival.
    if (action2) action2();
}

void CameraControl::SetLerpMoveTo(Transform* targetPos1, Transform* parent, std::function<void()> action,
                                  std::function<void()> action2, float) {
    // Without a destination no move starts and neither action is called.
    if (!targetPos1) return;
    SetMove(MoveMode::Lerp, targetPos1->position(), targetPos1, parent, std::move(action));
    if (action2) action2();
}

void CameraControl::SetLinearMoveTo(Vector3 targetPos1, Transform* parent, std::function<void()> action) {
    SetMove(MoveMode::Linear, targetPos1, nullptr, parent, std::move(action));
}

void CameraControl::SetLinearMoveTo(Transform* targetPos1, Transform* parent, std::function<void()> action) {
    if (!targetPos1) return;
    SetMove(MoveMode::Linear, targetPos1->position(), targetPos1, parent, std::move(action));
}

void CameraControl::SetAbilityConduct(Transform* targetPos1, Vector3 initPosition) {
    if (!targetPos1) return;
    target = targetPos1;
    abilityTarget_ = targetPos1;
    transform()->SetPosition(initPosition);
    transform()->LookAt(targetPos1->position());
    IsAbilityConduct = true;
    Report("ability");
}

void CameraControl::AgainSetTarget(Transform* bullet) {
    FollowTarget = bullet;
    // Remembers where the projectile was at this call, so the bomber and missile views still have
    // a point to look at once it is gone. A null bullet keeps the earlier point.
    if (bullet) abilityLook_ = bullet->position();
}

void CameraControl::DragToMoveCameraDown(float x) {
    const float dt = pf::Time::deltaTime();
    Vector3 p = transform()->position();
    const float band = Constant::Instance().AimStartPosition.y * 0.5f;
    // The signed x is a vertical speed, negative to go down, and it drops to a tenth below half
    // the reference height. With a reference of 60, x = -20 and a frame of 0.02 s, the camera
    // sinks 0.4 at height 40 but 0.04 at height 25.
    p.y += (p.y < band ? x / 10.0f : x) * dt;
    transform()->SetPosition(p);
    OverlookPos = p;
}

void CameraControl::DragToMoveCameraUp(float x) {
    const float dt = pf::Time::deltaTime();
    Vector3 p = transform()->position();
    const float top = Constant::Instance().AimStartPosition.y;
    // The mirror case slows down above the full reference height instead of half of it: with a
    // reference of 60, x = 20 gives 0.4 per 0.02 s frame at height 50 and 0.04 at height 61.
    p.y += (p.y > top ? x / 10.0f : x) * dt;
    transform()->SetPosition(p);
    OverlookPos = p;
}

void CameraControl::Update() {
    const float dt = pf::Time::deltaTime();
    Transform* me = transform();
    if (isDragCamera) {
        // The pan follows the camera's own right and up axes, so it matches the screen; dropping y
        // keeps the height unchanged. The clamp then holds the camera inside the box read by
        // ReadScope.
        Vector3 step = me->right() * moveDirction.x + me->up() * moveDirction.z;
        step.y = 0;
        Vector3 p = me->position() + step * (dt * DragSpeed);
        p.x = pf::Mathf::Clamp(p.x, ScopeX.x, ScopeX.y);
        p.z = pf::Mathf::Clamp(p.z, ScopeY.x, ScopeY.y);
        me->SetPosition(p);
        OverlookPos = p;
        return;
    }
    if (IsMoveCamera) StepMove(dt);
    if (IsAbilityConduct) StepAbility(dt);
}

void CameraControl::StepMove(float dt) {
    Transform* me = transform();
    if (moveMode == MoveMode::Lerp) {
        // Covers a share of the remaining distance, so the move slows as it nears the end. With
        // MoveSpeed 5 and a 0.02 s frame t is 0.1, and a distance of 10 shrinks to 9, then 8.1.
        // The clamp stops a long frame from overshooting.
        const float t = pf::Mathf::Clamp01(MoveSpeed * dt);
        me->SetPosition(me->position() + (targetPos - me->position()) * t);
        if (tragetPatent) me->LookAt(tragetPatent->position());
        else if (target) me->SetRotation(Quaternion::Slerp(me->rotation(), target->rotation(), t));
    } else {
        // MoveSpeed plays three parts in this branch: units per second for the position, a blend
        // rate for the look-at turn, and degrees per second for the turn to the target's rotation.
        me->SetPosition(Vector3::MoveTowards(me->position(), targetPos, MoveSpeed * dt));
        if (tragetPatent) {
            const Quaternion look = Quaternion::LookRotation(tragetPatent->position() - me->position());
            me->SetRotation(Quaternion::Slerp(me->rotation(), look, MoveSpeed * dt));
        } else if (target) {
            me->SetRotation(Quaternion::RotateTowards(me->rotation(), target->rotation(), MoveSpeed * dt));
        }
    }
    // The lerp only approaches its goal, so a tolerance has to end it: 10 units at t = 0.1 take 51
    // frames. The camera is not snapped to the exact point.
    if (Vector3::Distance(me->position(), targetPos) < 0.05f) {
        // The state is cleared before the callback, because clearing it afterwards would cancel a
        // move that the callback has just started.
        target.reset();
        targetPos = Vector3::zero();
        IsMoveCamera = false;
        if (CallBack) {
            auto cb = CallBack;  // the completion may start the next move
            cb();
        }
    }
}

// Leaves the camera's pose alone: StepAbility follows it with ChangeCamera when the ability is
// gone, while the fighter view ends where the camera arrived.
void CameraControl::EndAbilityView() {
    FollowTarget.reset();
    target.reset();
    abilityTarget_.reset();
    IsAbilityConduct = false;
}

void CameraControl::StepAbility(float dt) {
    Transform* me = transform();
    Transform* ability = abilityTarget_.get();
    if (!ability) {
        EndAbilityView();
        ChangeCamera();
        if (ViewManager* vm = ViewManager::instance.get())
            if (GameViewUI* hud = vm->gameViewUI.get()) hud->ShowOrHideBtn(false);
        return;
    }
    BaseAbility* info = FindAbility(ability->gameObject());
    if (!info) return;
    // Turns by a share of the remaining angle: at 0.02 s a frame, factor 3 closes 6 percent of it
    // and factor 6 closes 12 percent.
    auto lookToward = [&](Vector3 point, float factor) {
        const Quaternion look = Quaternion::LookRotation(point - me->position());
        me->SetRotation(Quaternion::Slerp(me->rotation(), look, factor * dt));
    };
    Transform* bullet = FollowTarget.get();
    switch (info->abilitType) {
        // These views only turn the camera. They watch the ability itself until isChangeTarget is
        // set, then the projectile, or its last stored position when it no longer exists.
        case AbilityType::Bomber:
        case AbilityType::Missile: {
            Vector3 point = ability->position();
            if (info->isChangeTarget) point = bullet ? bullet->position() : abilityLook_;
            lookToward(point, 3.0f);
            break;
        }
        case AbilityType::Fighter: {
            if (!info->isChangeTarget || !bullet) {
                lookToward(ability->position(), 3.0f);
                break;
            }
            lookToward(bullet->position(), 6.0f);
            if (!info->CameraIsFollowAbility) {
                // Time counts only while a projectile is being watched. With a delay of 1 and
                // frames of 0.3 s the sum passes it on the fourth frame, at 1.2, and is reset for
                // the next ability.
                DelayTime += dt;
                if (DelayTime > info->CameraDelayFollowTime) {
                    DelayTime = 0;
                    info->CameraIsFollowAbility = true;
                }
            }
            // A separate test rather than an else, so the chase starts in the same frame in which
            // the delay runs out. The camera flies at the projectile's speed towards OldTargetPos
            // and the view ends within FollowDis of it.
            if (info->CameraIsFollowAbility) {
                me->SetPosition(Vector3::MoveTowards(me->position(), info->OldTargetPos,
                                                     BulletSpeed(bullet) * dt));
                if (Vector3::Distance(me->position(), info->OldTargetPos) < info->FollowDis) {
                    info->CameraIsFollowAbility = false;
                    EndAbilityView();
                    targetPos = Vector3::zero();
                }
            }
            break;
        }
    }
}
