/*
 * Turns the rig around CollimatorPosition in LateUpdate, then pushes it back between the areas and
 * measures CameraRadius again for the next frame's step. CircularPosition is the fixed reference:
 * the aim starts there, its height sets the aim plane, and its direction is the middle of the
 * permitted view. TouchMove shifts rig and aim, then ContrastAngle limits the aim sideways and
 * TouchMove itself limits its tilt. These methods share CameraRadius, so it has to be measured
 * again after either point moves.
 */
#include "reward_stage/helicopter.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "reward_stage/reward_camera.h"
#include "reward_stage/shape_range.h"

using pf::Mathf;
using pf::Vector3;

PF_COMPONENT(Helicopter) {
    r.Field("RotateIncrement", &Helicopter::RotateIncrement);
    r.Field("MoveSpeed", &Helicopter::MoveSpeed);
    r.Field("CircularPosition", &Helicopter::CircularPosition);
    r.Field("CollimatorAngle", &Helicopter::CollimatorAngle);
    r.Field("CamerViewAngle", &Helicopter::CamerViewAngle);
    r.Field("CameraRadius", &Helicopter::CameraRadius);
    r.Field("TestCube", &Helicopter::TestCube);
    r.Field("MinimumTouch", &Helicopter::MinimumTouch);
    r.Field("ScreenSensitivity", &Helicopter::ScreenSensitivity);
    r.Field("MinCircular", &Helicopter::MinCircular);
    r.Field("MaxCircular", &Helicopter::MaxCircular);
    r.Field("cameraCtr", &Helicopter::cameraCtr);
}

namespace {
// Drops the height: the y of the result is the world's z.
pf::Vector2 Flat(Vector3 v) { return pf::Vector2(v.x, v.z); }
pf::Vector2 Unit(pf::Vector2 v) {
    const float len = v.magnitude();
    // Two points on top of each other have no direction; zero is returned instead of dividing by
    // zero.
    return len < 1e-5f ? pf::Vector2() : v / len;
}
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
}  // namespace

void Helicopter::Awake() {
    // The three callbacks are static and outlive a rig, so a new one clears what an earlier one
    // left behind.
    MainGun = nullptr;
    Missile = nullptr;
    SpecialGun = nullptr;
    _CamerViewAngle = CamerViewAngle / 180.0f * Mathf::PI;
}

void Helicopter::Start() {
    // Must come before the measurement, which runs from the rig to this point.
    CollimatorPosition = CircularPosition;
    GetCameraRadius();
}

void Helicopter::GetCameraRadius() {
    CameraRadius = pf::Vector2::Distance(Flat(transform()->position()), Flat(CollimatorPosition));
}

void Helicopter::ClampToAreas() {
    const Vector3 pos = transform()->position();
    Vector3 p = pos;
    if (const ShapeRange* outer = MaxCircular.get()) p = outer->GetPointInside(p);
    // The inner area is applied last, so its result stands where the two disagree. An area that is
    // not set is skipped.
    if (const ShapeRange* inner = MinCircular.get()) p = inner->GetPointOutside(p);
    transform()->SetPosition(Vector3(p.x, pos.y, p.z));
}

void Helicopter::LateUpdate() {
    RewardCameraCtr* cam = cameraCtr.get();
    if (!cam || cam->Stpe != 0) return;
    cam->transform()->SetLocalPosition(Vector3::zero());
    if (CameraRadius == 0) CameraRadius = 0.1f;
    // Arc length over radius gives the angle, so the ground speed is the same on a small or a
    // large circle: speed 10 for 0.02 s at radius 20 is 0.01 radians, about 0.57 degrees.
    const float radians = -(MoveSpeed * pf::Time::deltaTime() / CameraRadius);
    transform()->RotateAround(CollimatorPosition, Vector3::up(), radians * 180.0f / Mathf::PI);
    ClampToAreas();
    // Clamping may have changed the distance to the aim point, so the radius is taken after it.
    GetCameraRadius();
}

void Helicopter::TouchMove(Vector3 delta) {
    // Drags are counted as on a screen 750 pixels wide: 20 pixels on a 1500 pixel screen count as
    // 10.
    const float scale = 750.0f / static_cast<float>(pf::Screen::width());
    float d[2] = {delta.x * scale, delta.y * scale};
    float* sign[2] = {&oldfuhao.x, &oldfuhao.y};
    const float minimum[2] = {MinimumTouch.x, MinimumTouch.y};
    for (int i = 0; i < 2; ++i) {
        if (d[i] != 0) *sign[i] = Sign(d[i]);
        // Small drags are raised to the minimum: with a minimum of 1, -0.3 becomes -1. A zero
        // keeps the sign of the last nonzero drag on that axis, so it also becomes a minimum step
        // that way.
        if (std::fabs(d[i]) < minimum[i]) d[i] = minimum[i] * *sign[i];
    }
    transform()->SetPosition(transform()->position() + transform()->right() * (ScreenSensitivity.x * d[0]));
    if (const pf::Camera* cam = pf::Camera::main()) {
        const pf::Ray ray = cam->ScreenPointToRay(
            Vector3(pf::Screen::width() / 2.0f, pf::Screen::height() / 2.0f + d[1] * ScreenSensitivity.y, 0));
        // A level ray never reaches the aim plane: the aim stays.
        if (std::fabs(ray.direction.y) > 1e-6f)
            CollimatorPosition =
                ray.GetPoint(std::fabs((transform()->position().y - CircularPosition.y) / ray.direction.y));
    }
    // Runs before the radius is measured because it can move both the aim and the rig.
    ContrastAngle();
    GetCameraRadius();
    const Vector3 rig = transform()->position();
    const float h = rig.y - CollimatorPosition.y;
    if (h == 0) return;
    // The tilt is counted from straight down: radius 20 at height 20 is 45 degrees. With limits 10
    // and 70, radius 80 at height 20 is about 76, so the aim is drawn in to tan(70) * 20, about
    // 55, in the same direction.
    const float angle = std::atan(CameraRadius / h) * Mathf::Rad2Deg;
    float limit;
    if (angle < CollimatorAngle.x) limit = CollimatorAngle.x;
    else if (angle > CollimatorAngle.y) limit = CollimatorAngle.y;
    else return;
    const pf::Vector2 dir = Unit(Flat(CollimatorPosition - rig));
    const float reach = std::tan(limit * Mathf::Deg2Rad) * h;
    CollimatorPosition.x = rig.x + dir.x * reach;
    CollimatorPosition.z = rig.z + dir.y * reach;
}

void Helicopter::ContrastAngle() {
    const Vector3 rig = transform()->position();
    const pf::Vector2 a = Unit(Flat(CollimatorPosition - rig));
    const pf::Vector2 b = Unit(Flat(CircularPosition - rig));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(pf::Vector2::Dot(a, b), -1.0f, 1.0f));
    if (angle > _CamerViewAngle) {
        const float dist = pf::Vector2::Distance(Flat(rig), Flat(CollimatorPosition));
        // Cosine and sine of 80 degrees, the default CamerViewAngle.
        const float c = 0.1736481f, s = 0.9848078f;
        // The sign of the cross product tells on which side of the reference the aim lies, so it
        // is set back to 80 degrees on that same side. With b (1, 0) and the aim at 120 degrees
        // the product is negative and d becomes (0.17, 0.98).
        const pf::Vector2 d = a.x * b.y - a.y * b.x < 0 ? pf::Vector2(b.x * c - b.y * s, b.x * s + b.y * c)
                                                        : pf::Vector2(b.x * c + b.y * s, b.y * c - b.x * s);
        CollimatorPosition.x = rig.x + d.x * dist;
        CollimatorPosition.z = rig.z + d.y * dist;
    }
    // Runs even when the angle was fine: this is what brings TouchMove's sideways shift back
    // between the areas.
    ClampToAreas();
}

float Helicopter::GetRotateAngle(float length) const {
    // The length of an arc on the current circle as degrees: 10 at radius 20 is about 28.6.
    return CameraRadius == 0 ? 0.0f : length / CameraRadius / Mathf::PI * 180.0f;
}

void Helicopter::RotateAngle() {
    // Multiplying on the right turns the rig about its own axes, by a full increment per call
    // whatever the frame time.
    transform()->SetRotation(transform()->rotation() * (pf::Quaternion::AngleAxis(RotateIncrement.x, Vector3(1, 0, 0)) *
                                                        pf::Quaternion::AngleAxis(RotateIncrement.y, Vector3(0, 1, 0))));
}

void Helicopter::MoveCamera(std::function<void()> callback) {
    CallBack1 = std::move(callback);
    isMoveCamera = true;
}

void Helicopter::MoveCamera2(std::function<void()> callback) { CallBack2 = std::move(callback); }

Vector3 Helicopter::RotateRound(Vector3 position, Vector3 center, Vector3 axis, float angle) {
    // Rotates the offset from the center, then adds the center back: (3, 0, 0) about (1, 0, 0) by
    // 180 degrees around up gives (-1, 0, 0).
    return center + pf::Quaternion::AngleAxis(angle, axis) * (position - center);
}
