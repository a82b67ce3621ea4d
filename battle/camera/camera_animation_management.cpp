/*
 * Plays a queue of camera steps on the object's own transform. SetIsPlay starts the front step
 * through Begin; Update runs it until it ends, removes it and hands the unused part of the frame
 * to the next one. Steps count down their own times and are erased when done, so playing uses up
 * the list. The FieldTraits functions load, save and clone the steps.
 */
#include "battle/camera/camera_animation_management.h"

#include <cmath>

#include "platform/events.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

// Report indexes these names by enumerator value, so their order must follow the enum.
PF_ENUM_NAMES(MotionType, "Move", "Rotate", "SelfRotate", "None");

PF_COMPONENT(CameraAnimationManagement) {
    r.Field("cameraActions", &CameraAnimationManagement::cameraActions);
    r.Field("CameraActionsSelect", &CameraAnimationManagement::CameraActionsSelect);
    r.Field("IsRun", &CameraAnimationManagement::IsRun);
}

// ---- one step ----

void CameraAction::Init(pf::Transform* t) {
    Movemagnitude = Vector3::Distance(t->position(), TrgetPoint);
    InitRotation = t->rotation();
    // A step with a delay fires BeforeEvent from Run instead, once the delay has passed.
    if (DelayTime <= 0) BeforeEvent.Invoke();
}

void CameraAction::End() {
    IsEnd = true;
    AfterEvent.Invoke();
}

void CameraAction::Run(pf::Transform* t, float dt) {
    if (DelayTime > 0) {
        DelayTime -= dt;
        // The motion starts with the next frame: the rest of this one is dropped.
        if (DelayTime <= 0) BeforeEvent.Invoke();
        return;
    }
    switch (motion) {
    case MotionType::Move: {
        const float step = Speed * dt;
        const Vector3 pos = t->position();
        const float r = Vector3::Distance(pos, TrgetPoint);
        if (step > r) {
            t->SetPosition(TrgetPoint);
            if (!IsLookAt) t->SetRotation(Rotation);
            End();
            // The time left after arriving: at speed 10, with a 0.1 s frame and 0.4 units to go,
            // the way takes 0.04 s and 0.06 s remain for the next step.
            if (Speed != 0) EndTime = dt - r / std::fabs(Speed);
        } else if (IsLookAt) {
            const Vector3 next = pos + (TrgetPoint - pos).normalized() * step;
            t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(next - pos), 10 * dt));
            t->SetPosition(next);
        } else {
            // A step that began on its destination has no distance to share out: it counts as arrived.
            float f = Movemagnitude > 0 ? 1 - r / Movemagnitude : 1;
            // f is the share of the way covered: 20 units at the start and 5 left give 0.75. A
            // camera farther off than at its start gives a negative share, held at 0. The negated
            // test also lets NaN in, which counts as arrived.
            if (!(f >= 0)) f = std::isnan(f) ? 1 : 0;
            t->SetRotation(Quaternion::Slerp(InitRotation, Rotation, std::fmin(f, 1.0f)));
            t->SetPosition(Vector3::MoveTowards(pos, TrgetPoint, step));
        }
        break;
    }
    case MotionType::Rotate: {
        const bool last = dt > ExecuteTime;
        // The last frame turns for the remaining time alone: at 30 degrees per second with 0.04 s
        // left, a 0.1 s frame turns 1.2 degrees and passes on 0.06 s.
        const float degrees = Speed * (last ? ExecuteTime : dt);
        const Vector3 from = t->position() - TrgetPoint;
        // Turning the offset about the vertical axis carries the camera round TrgetPoint at the
        // same height and distance. Its own rotation changes just with IsLookAt.
        t->SetPosition(TrgetPoint + Quaternion::AngleAxis(degrees, Vector3::up()) * from);
        if (last) {
            End();
            EndTime = dt - ExecuteTime;
        } else {
            ExecuteTime -= dt;
        }
        if (IsLookAt)
            t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(TrgetPoint - t->position()), 10 * dt));
        break;
    }
    case MotionType::SelfRotate: {
        if (dt > ExecuteTime) {
            t->Rotate(RotateSpeed * ExecuteTime);
            End();
            EndTime = dt - ExecuteTime;
        } else {
            t->Rotate(RotateSpeed * dt);
            ExecuteTime -= dt;
        }
        break;
    }
    // With a DelayTime this serves as a pause, ending on the first frame after the delay.
    case MotionType::None:
        End();
        break;
    }
}

// ---- file form ----

bool pf::FieldTraits<CameraAction>::Read(const Json& j, CameraAction& v, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) { err = "expected a camera step {\"motion\", \"TrgetPoint\", ...}"; return false; }
    // Filled as a local, so a failure leaves v as it was. Fields missing from the file keep their
    // defaults.
    CameraAction out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "motion") ok = FieldTraits<MotionType>::Read(*it, out.motion, ctx, err);
        else if (k == "TrgetPoint") ok = FieldTraits<Vector3>::Read(*it, out.TrgetPoint, ctx, err);
        else if (k == "Rotation") ok = FieldTraits<Quaternion>::Read(*it, out.Rotation, ctx, err);
        else if (k == "RotationAngle") ok = FieldTraits<Vector3>::Read(*it, out.RotationAngle, ctx, err);
        else if (k == "DelayTime") ok = FieldTraits<float>::Read(*it, out.DelayTime, ctx, err);
        else if (k == "Speed") ok = FieldTraits<float>::Read(*it, out.Speed, ctx, err);
        else if (k == "RotateSpeed") ok = FieldTraits<Vector3>::Read(*it, out.RotateSpeed, ctx, err);
        else if (k == "ExecuteTime") ok = FieldTraits<float>::Read(*it, out.ExecuteTime, ctx, err);
        else if (k == "IsLookAt") ok = FieldTraits<bool>::Read(*it, out.IsLookAt, ctx, err);
        else if (k == "BeforeExecution") ok = FieldTraits<bool>::Read(*it, out.BeforeExecution, ctx, err);
        else if (k == "AfterExecution") ok = FieldTraits<bool>::Read(*it, out.AfterExecution, ctx, err);
        else if (k == "BeforeEvent") ok = FieldTraits<pf::UIEvent<>>::Read(*it, out.BeforeEvent, ctx, err);
        else if (k == "AfterEvent") ok = FieldTraits<pf::UIEvent<>>::Read(*it, out.AfterEvent, ctx, err);
        else { err = "unknown camera step field \"" + k + "\""; return false; }
        if (!ok) { err = k + ": " + err; return false; }
    }
    v = std::move(out);
    return true;
}

// The keys must match those in Read, which refuses unknown ones. DelayTime and ExecuteTime count
// down during play, so a step saved midway keeps the remaining times.
pf::Json pf::FieldTraits<CameraAction>::Write(const CameraAction& v) {
    return {{"motion", FieldTraits<MotionType>::Write(v.motion)},
            {"TrgetPoint", FieldTraits<Vector3>::Write(v.TrgetPoint)},
            {"Rotation", FieldTraits<Quaternion>::Write(v.Rotation)},
            {"RotationAngle", FieldTraits<Vector3>::Write(v.RotationAngle)},
            {"DelayTime", v.DelayTime},
            {"Speed", v.Speed},
            {"RotateSpeed", FieldTraits<Vector3>::Write(v.RotateSpeed)},
            {"ExecuteTime", v.ExecuteTime},
            {"IsLookAt", v.IsLookAt},
            {"BeforeExecution", v.BeforeExecution},
            {"AfterExecution", v.AfterExecution},
            {"BeforeEvent", FieldTraits<pf::UIEvent<>>::Write(v.BeforeEvent)},
            {"AfterEvent", FieldTraits<pf::UIEvent<>>::Write(v.AfterEvent)}};
}

void pf::FieldTraits<CameraAction>::Copy(const CameraAction& s, CameraAction& d, const CloneMap& m) {
    d = s;
    // The events are copied again through m, which the plain assignment does not use.
    FieldTraits<pf::UIEvent<>>::Copy(s.BeforeEvent, d.BeforeEvent, m);
    FieldTraits<pf::UIEvent<>>::Copy(s.AfterEvent, d.AfterEvent, m);
}

// ---- the player ----

void CameraAnimationManagement::Awake() {
    Ins = this;
    isplay = false;
}

void CameraAnimationManagement::SetIsPlay(bool value) {
    // Begins on the change from off to on, so a repeated true leaves the running step alone. Off
    // and on again runs Init anew from the camera's present pose.
    if (value && !isplay)
        if (CameraAnimationManagement* p = Ins.get(); p && !p->cameraActions.empty()) p->Begin();
    isplay = value;
}

void CameraAnimationManagement::Begin() {
    // front() needs a non-empty list, which both callers check.
    CameraAction& a = cameraActions.front();
    Report("begin", a);
    a.Init(transform());
}

void CameraAnimationManagement::Update() {
    if (!isplay || !IsRun) return;
    if (cameraActions.empty()) {
        IsRun = false;
        return;
    }
    float x = pf::Time::deltaTime();
    while (x > 0 && !cameraActions.empty()) {
        CameraAction& a = cameraActions.front();
        a.Run(transform(), x);
        if (!a.IsEnd) break;
        // a refers into the vector, so its leftover time and its report are taken before the
        // erase. Reporting before ++step_ gives the event the finished step's number.
        x = a.EndTime;
        Report("end", a);
        cameraActions.erase(cameraActions.begin());
        ++step_;
        if (!cameraActions.empty()) Begin();
    }
}

void CameraAnimationManagement::Report(const char* state, const CameraAction& a) const {
    if (!pf::Events::listening()) return;
    const Vector3 p = transform()->position();
    pf::Events::Emit("cameraPath", {{"step", step_}, {"motion", (*pf::EnumNames<MotionType>::get())[static_cast<size_t>(a.motion)]},
                                    {"state", state}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
}
