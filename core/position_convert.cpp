/*
 * Converts points by projecting through the main camera or the UI camera, and finds UI positions
 * by meeting a ray with a rectangle's plane. Both screen-to-UI forms go through HitRectPlane and
 * differ only in the space of the result. Nothing is cached, so each call looks its camera up
 * again.
 */
#include "core/position_convert.h"

#include <cmath>

#include "core/ui_manager.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/ui/rect_transform.h"

namespace {

// The missing camera is logged here, so callers just return a zero point.
pf::Camera* MainCamera() {
    pf::Camera* cam = pf::Camera::main();
    if (!cam) pf::LogOnce("PositionConvert: the scene has no main camera");
    return cam;
}

// Null is a normal answer, for no UIManager as well as for no camera; callers then treat the
// canvas as an overlay.
pf::Camera* UICamera() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->UICamera.get() : nullptr;
}

// The ray a screen point casts into the UI: from the camera, or straight into an overlay canvas.
pf::Ray UIRay(pf::Vector2 screen) {
    if (pf::Camera* cam = UICamera()) return cam->ScreenPointToRay({screen.x, screen.y, 0});
    return {{screen.x, screen.y, -100.0f}, pf::Vector3::forward()};
}

// Tests the infinite plane, not the rectangle's edges, so a point outside the rectangle still
// hits. out is written only on success.
bool HitRectPlane(const pf::RectTransform* rt, pf::Vector2 screen, pf::Vector3& out) {
    if (!rt || !rt->alive()) return false;
    const pf::Transform* t = rt->transform();
    const pf::Vector3 normal = t->rotation() * pf::Vector3::back();
    const pf::Ray ray = UIRay(screen);
    const float facing = pf::Vector3::Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-6f) return false;  // parallel to the plane
    // For an unrotated overlay element at z 0, facing is -1 and the dot product -100, so enter is
    // 100 and the hit lies at z 0.
    const float enter = pf::Vector3::Dot(t->position() - ray.origin, normal) / facing;
    // A negative distance puts the plane behind the ray's origin.
    if (enter < 0.0f) return false;
    out = ray.GetPoint(enter);
    return true;
}

}  // namespace

pf::Vector2 PositionConvert::WorldPointToScreenPoint(pf::Vector3 worldPoint) {
    pf::Camera* cam = MainCamera();
    if (!cam) return {};
    const pf::Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

pf::Vector3 PositionConvert::ScreenPointToWorldPoint(pf::Vector2 screenPoint, float depth) {
    pf::Camera* cam = MainCamera();
    if (!cam) return {};
    return cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, depth});
}

pf::Vector2 PositionConvert::UIPointToScreenPoint(pf::Vector3 worldPoint) {
    if (pf::Camera* cam = UICamera()) {
        const pf::Vector3 s = cam->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    return {worldPoint.x, worldPoint.y};
}

pf::Vector3 PositionConvert::ScreenPointToUIPoint(const pf::RectTransform* rt, pf::Vector2 screenPoint) {
    pf::Vector3 p;
    return HitRectPlane(rt, screenPoint, p) ? p : pf::Vector3{};
}

pf::Vector2 PositionConvert::ScreenPointToUILocalPoint(const pf::RectTransform* parentRT, pf::Vector2 screenPoint) {
    pf::Vector3 p;
    if (!HitRectPlane(parentRT, screenPoint, p)) return {};
    const pf::Vector3 local = parentRT->transform()->InverseTransformPoint(p);
    return {local.x, local.y};
}
