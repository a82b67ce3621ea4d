/*
 * Runs the stage camera as a state machine whose current step is Stpe. In step 0 Update consumes
 * the drag stored by RewardDragUI and applies the shake; "SwitchCamera" messages choose a pose, a
 * mount to follow or the look step. When a followed mount is gone, Update enters step 3 and
 * schedules ResetCamera, which returns to step 0 and sends "StartPower" and "BigShowBtn". Start
 * has to record the initial pose first, because looking, shaking and resetting all build on it.
 */
#include "reward_stage/reward_camera.h"

#include <algorithm>

#include "core/static_utils.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "reward_stage/view_event_manage.h"

using pf::Vector3;

PF_COMPONENT(RewardDragUI) {}

PF_COMPONENT(RewardCameraCtr) {
    r.Field("RotateLimit", &RewardCameraCtr::RotateLimit);
    r.Field("ScreenSensitivity", &RewardCameraCtr::ScreenSensitivity);
    r.Field("ShakeStrength", &RewardCameraCtr::ShakeStrength);
    r.Field("weapon", &RewardCameraCtr::weapon);
}

// ---- drag area ----

void RewardDragUI::OnPointerDown(const pf::PointerEventData&) { isDrag = true; }
void RewardDragUI::OnPointerUp(const pf::PointerEventData&) { isDrag = false; }
void RewardDragUI::OnDrag(const pf::PointerEventData& e) {
    if (isDrag) DeltaPos = e.delta;
}

// ---- camera ----

void RewardCameraCtr::Start() {
    // The position is kept in world space and the angles in local space; every later restore
    // writes them back in the same spaces.
    InitPos = transform()->position();
    InitAngle = transform()->localEulerAngles();
    if (ViewEventManage* bus = ViewEventManage::Instance()) {
        pf::Handle<RewardCameraCtr> self(this);
        bus->RegisterAs<CameraData>("SwitchCamera", this, [self](const CameraData& d) {
            self.call([&d](RewardCameraCtr& c) { c.SwitchCamera(d); });
        });
        bus->Register("BeginShake", this, ViewEventManage::Action([self] {
            self.call([](RewardCameraCtr& c) { c.BeginShake(); });
        }));
    }
}

void RewardCameraCtr::Update() {
    if (Stpe == 0) {
        RewardDragUI* drag = RewardDragUI::Instante.get();
        const pf::Vector2 delta = drag ? drag->DeltaPos : pf::Vector2();
        // The limits are crossed over: yaw uses RotateLimit.y and pitch RotateLimit.x. At yaw 75
        // with sensitivity 1, a delta of 10 gives 85, which is held at 80.
        Angle.x = std::clamp(Angle.x + ScreenSensitivity * delta.x, -RotateLimit.y, RotateLimit.y);
        Angle.y = std::clamp(Angle.y - ScreenSensitivity * delta.y, -RotateLimit.x, RotateLimit.x);
        transform()->SetLocalEulerAngles(Vector3(InitAngle.x + Angle.y, InitAngle.y + Angle.x, InitAngle.z));
        // Cleared once used, or the view would go on turning in frames that bring no new drag
        // event.
        if (drag) drag->DeltaPos = pf::Vector2();
        ShakeUpdate();
    } else if (Stpe == 1) {
        if (const pf::GameObject* mount = MoveTrget.get()) {
            Vector3 p = mount->transform()->position();
            // Following a shell down to the ground stops at this height, while x, z and the
            // rotation still match the mount.
            p.y = std::max(p.y, kMinFollowHeight);
            transform()->SetPositionAndRotation(p, mount->transform()->rotation());
        } else {
            // Leaving step 1 at once makes this branch run a single time; otherwise each further
            // frame would schedule another reset.
            Stpe = 3;
            EmitStep();
            StaticUtils::DelayToDo(this, kResetDelay, [self = pf::Handle<RewardCameraCtr>(this)] {
                self.call([](RewardCameraCtr& c) { c.ResetCamera(); });
            });
        }
    }
}

void RewardCameraCtr::ShakeUpdate() {
    if (!isShake) {
        currentShakeValue = 1;
        Shake = Vector3::zero();
        return;
    }
    // At full strength this is 1 * 0.8, so the camera moves at most 0.8 either way on x and y.
    const float m = currentShakeValue * ShakeStrength;
    Shake = Vector3(pf::Random::Range(-m, m), pf::Random::Range(-m, m), 0);
    // The decay goes by frames, not seconds: from 1 it takes 62 divisions to fall to 0.05 or less.
    // The last frame then puts the camera exactly on InitPos.
    currentShakeValue /= 1.05f;
    if (currentShakeValue <= 0.05f) {
        isShake = false;
        currentShakeValue = 1;
        transform()->SetPosition(InitPos);
    } else {
        transform()->SetPosition(InitPos + Shake);
    }
}

void RewardCameraCtr::BeginShake() {
    // A hit during a running shake brings it back to full strength instead of adding to it.
    isShake = true;
    currentShakeValue = 1;
}

void RewardCameraCtr::SwitchCamera(const CameraData& data) {
    Stpe = data.Stpe;
    switch (Stpe) {
        case 2:
            // With no pose the camera stays where it is, but the step still changes and the weapon
            // is still hidden. A time of 0 jumps straight to the pose.
            if (const pf::GameObject* pose = data.trget.get()) {
                const Vector3 p = pose->transform()->position();
                const Vector3 e = pose->transform()->eulerAngles();
                if (data.time > 0) {
                    pf::Tween::Move(transform(), p, data.time);
                    pf::Tween::Rotate(transform(), e, data.time);
                } else {
                    transform()->SetPositionAndRotation(p, pose->transform()->rotation());
                }
            }
            // The shake is advanced in step 0 alone, so one left running here would resume after
            // the reset.
            isShake = false;
            ShowWeapon(false);
            break;
        case 1:
            // A shell without a mount waits in step 3 like a shell gone, so one salvo never overlaps the next.
            MoveTrget = data.trget;
            isShake = false;
            break;
        case 0:
            // A tween still running would keep moving the camera away from the pose set next.
            // Unlike ResetCamera, this case keeps the player's current Angle.
            pf::Tween::KillTarget(transform());
            transform()->SetPosition(InitPos);
            transform()->SetLocalEulerAngles(Vector3(InitAngle.x + Angle.y, InitAngle.y + Angle.x, InitAngle.z));
            ShowWeapon(true);
            break;
        default: break;
    }
    EmitStep();
}

void RewardCameraCtr::ResetCamera() {
    pf::Tween::KillTarget(transform());
    transform()->SetPosition(InitPos);
    Angle = pf::Vector2();
    transform()->SetLocalEulerAngles(InitAngle);
    Stpe = 0;
    EmitStep();
    if (ViewEventManage* bus = ViewEventManage::Instance()) {
        // Sent after the pose and step are restored, so whoever reacts finds the camera already in
        // its look step.
        bus->Distribution("StartPower");
        bus->Distribution("BigShowBtn");
    }
    ShowWeapon(true);
}

void RewardCameraCtr::ShowWeapon(bool on) {
    if (weapon) weapon->SetActive(on);
}

void RewardCameraCtr::EmitStep() const {
    const Vector3 p = transform()->position();
    pf::Events::Emit("rewardCamera", {{"step", Stpe}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
}
