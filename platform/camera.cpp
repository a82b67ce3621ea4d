/*
 * Keeps a list of the running engine's cameras and converts points between world, camera, viewport
 * and screen space. A world point is moved into the camera's frame, scaled to the viewport by the
 * field of view or orthographic size, then scaled to pixels by the camera's rectangle; the
 * opposite calls undo these steps in reverse. The conversions read the fields, transform and
 * screen size on each call and cache nothing, so a change shows at once. Awake and OnDestroy
 * maintain the list that main and allCameras search.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/material.h"
#include "platform/registry.h"
#include "platform/screen.h"

namespace pf {
namespace {
// The cameras of the running engine, in creation order: Camera::main is asked every frame by markers.
class CameraRegistry : public EngineModule {
public:
    std::vector<Camera*> cameras;
};
PF_MODULE(CameraRegistry, 0);

// Null while no engine is current, so callers test the result before touching the list.
CameraRegistry* registry() {
    Engine* e = Engine::current();
    return e ? e->module<CameraRegistry>() : nullptr;
}

// A point exactly in the camera plane projects to infinity; keep it finite and on the side it came from.
float SafeDepth(float z) {
    constexpr float kTiny = 1e-7f;
    if (std::fabs(z) >= kTiny) return z;
    // Zero counts as in front: -0.0f < 0.0f is false, so both zeros become +1e-7.
    return z < 0.0f ? -kTiny : kTiny;
}
}  // namespace

PF_COMPONENT(Camera) {
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("orthographic", &Camera::orthographic);
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("depth", &Camera::depth);
    r.Field("allowHDR", &Camera::allowHDR);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("cullingMask", &Camera::cullingMask);
}

void Camera::Awake() {
    if (auto* reg = registry()) reg->cameras.push_back(this);
}

void Camera::OnDestroy() {
    if (auto* reg = registry()) {
        auto& v = reg->cameras;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

Camera* Camera::main() {
    CameraRegistry* reg = registry();
    if (!reg) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : reg->cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // An untagged camera is only remembered, because a tagged one may still follow in the
        // list.
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (CameraRegistry* reg = registry())
        for (Camera* c : reg->cameras)
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Rect r = rect;
    // Clamps the edges, not the size, so a rectangle hanging off the screen is cut. With x = -0.25
    // and width = 1 on an 800 pixel screen the edges become 0 and 0.75, giving 600 pixels from 0.
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle gives 1, which keeps the divisions by aspect() in the projections finite.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

float Camera::tanHalfFov() const { return std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale keeps camera-frame distances equal to world distances, in step with
    // WorldToViewportPoint, which leaves scale out too.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    Matrix4x4 m;
    const float h = orthographicSize, w = orthographicSize * aspect();
    const float n = nearClipPlane, f = farClipPlane;
    m.at(0, 0) = 1.0f / w;
    m.at(1, 1) = 1.0f / h;
    // Maps depth n to -1 and f to 1. With n = 1 and f = 3 the scale is 1 and the offset -2, so 1
    // gives -1 and 3 gives 1.
    m.at(2, 2) = 2.0f / (f - n);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

Vector3 Camera::ViewToViewport(Vector3 v) const {
    float nx, ny;
    if (orthographic) {
        nx = v.x / (orthographicSize * aspect());
        ny = v.y / orthographicSize;
    } else {
        // Half the view height at depth z is z * t. At 90 degrees t is 1, so y = 5 at z = 10 gives
        // ny = 0.5 and a viewport y of 0.75.
        const float z = SafeDepth(v.z), t = tanHalfFov();
        nx = v.x / (z * t * aspect());
        ny = v.y / (z * t);
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::ViewportToView(Vector3 vp) const {
    const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    const float t = tanHalfFov();
    // Uses the depth as given, so at depth 0 a perspective camera maps each viewport point to its
    // own position.
    return {nx * vp.z * t * aspect(), ny * vp.z * t, vp.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    return ViewToViewport(t->rotation().inverse() * (world - t->position()));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * ViewportToView(viewport);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty rectangle yields 0 on that axis instead of a division by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform* t = transform();
    // The caller's z is ignored: the ray starts on the near plane. In perspective that point, seen
    // from the camera's origin, is also the direction; orthographic rays all run parallel to
    // forward.
    Vector3 nearLocal = ViewportToView({viewport.x, viewport.y, nearClipPlane});
    Vector3 dirLocal = orthographic ? Vector3::forward() : nearLocal.normalized();
    return {t->position() + t->rotation() * nearLocal, (t->rotation() * dirLocal).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::AddPostPass(std::shared_ptr<Material> material) {
    // Null is dropped here, so users of the list need not test its entries.
    if (material) postPasses_.push_back(std::move(material));
}

bool Camera::RemovePostPass(const Material* material) {
    // Matches by address and removes one entry, so a material added twice keeps its later pass.
    auto it = std::find_if(postPasses_.begin(), postPasses_.end(), [&](const auto& m) { return m.get() == material; });
    if (it == postPasses_.end()) return false;
    postPasses_.erase(it);
    return true;
}

bool Camera::HasPostPass(const Material* material) const {
    return std::any_of(postPasses_.begin(), postPasses_.end(), [&](const auto& m) { return m.get() == material; });
}

}  // namespace pf
