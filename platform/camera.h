// Cameras: perspective (or orthographic) projection in the engine's left-handed frame, screen and viewport
// conversions, and a list of full-screen passes run after the scene is drawn.
//
// Screen points are pixels from the bottom-left corner; their z is the depth along the camera's forward
// axis, so a point behind the camera has a negative depth (and mirrored x, y, as any projection gives).
// Viewport points are the same in 0..1 of the camera's pixel rectangle.
#pragma once

#include <memory>
#include <vector>

#include "platform/layers.h"
#include "platform/math.h"
#include "platform/object.h"

namespace pf {

class Material;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float depth = 0.0f;             // draw order among cameras, lower first
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // the part of the screen drawn, normalised
    bool allowHDR = true;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    uint32_t cullingMask = LayerMask::Everything;

    // The first active, enabled camera tagged "MainCamera"; else the first active, enabled camera; else none.
    static Camera* main();
    // Active, enabled cameras in creation order.
    static std::vector<Camera*> allCameras();

    // Width over height of the camera's pixel rectangle.
    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // screen.z: depth along the forward axis
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point; the direction has unit length.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // World to the camera's own frame (x right, y up, z forward), scale ignored.
    Matrix4x4 worldToCameraMatrix() const;
    // Camera frame to clip space, depth in [-1, 1].
    Matrix4x4 projectionMatrix() const;

    // Full-screen passes, run in order over the drawn image; headless they are only recorded.
    void AddPostPass(std::shared_ptr<Material> material);
    // False when the material was not in the list.
    bool RemovePostPass(const Material* material);
    void ClearPostPasses() { postPasses_.clear(); }
    bool HasPostPass(const Material* material) const;
    const std::vector<std::shared_ptr<Material>>& postPasses() const { return postPasses_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Camera-frame point to viewport (x, y in 0..1, z the depth).
    Vector3 ViewToViewport(Vector3 v) const;
    Vector3 ViewportToView(Vector3 vp) const;
    float tanHalfFov() const;

    std::vector<std::shared_ptr<Material>> postPasses_;
};

}  // namespace pf
