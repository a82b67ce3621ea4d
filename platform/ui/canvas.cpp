/*
 * Computes the scale, size and placement of canvases and links UI components to their objects.
 * Place positions a screen-space root canvas with effectiveScaleFactor, which asks an enabled
 * CanvasScaler on the same object before using the canvas's own factor. Canvases, groups and clips
 * enter themselves in the parts of their object's RectTransform in Awake and leave in OnDestroy.
 * Enabling or disabling one marks the UI structure dirty.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"

namespace pf {

PF_COMPONENT(Canvas) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("worldCamera", &Canvas::worldCamera);
    r.Field("planeDistance", &Canvas::planeDistance);
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("scaleFactor", &Canvas::scaleFactor);
    r.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

PF_COMPONENT(CanvasScaler) {
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    r.Field("scaleFactor", &CanvasScaler::scaleFactor);
    r.Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    r.Field("physicalUnitsPerInch", &CanvasScaler::physicalUnitsPerInch);
}

PF_COMPONENT(CanvasGroup) {
    r.Field("alpha", &CanvasGroup::alpha);
    r.Field("interactable", &CanvasGroup::interactable);
    r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

PF_COMPONENT(GraphicRaycaster) { r.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics); }
PF_COMPONENT(RectMask2D) {}
PF_COMPONENT(Mask) { r.Field("showMaskGraphic", &Mask::showMaskGraphic); }

// ---------------- Canvas ----------------

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself. Whether a canvas above is enabled
    // is not checked.
    for (const Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* found = this;
    // Walks on past the first canvas found, so the topmost wins; with none above, the result is
    // this canvas.
    for (const Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

float Canvas::effectiveScaleFactor() const {
    const CanvasScaler* s = gameObject() ? gameObject()->GetComponent<CanvasScaler>() : nullptr;
    float f = s && s->enabled() ? s->ScaleFactorFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))
                                : scaleFactor;
    // A zero, negative, infinite or NaN factor becomes 1, since canvasSize divides by it.
    return f > 0.0f && std::isfinite(f) ? f : 1.0f;
}

Vector2 Canvas::canvasSize() const {
    const float f = effectiveScaleFactor();
    return {static_cast<float>(Screen::width()) / f, static_cast<float>(Screen::height()) / f};
}

Camera* Canvas::eventCamera() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return worldCamera.get();
        case RenderMode::WorldSpace: return worldCamera.alive() ? worldCamera.get() : Camera::main();
    }
    return nullptr;
}

bool Canvas::actsAsOverlay() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ||
           (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera.alive());
}

void Canvas::Place() {
    Transform* t = transform();
    if (!t || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    const float f = effectiveScaleFactor();
    Vector3 pos, scale;
    Quaternion rot;
    if (actsAsOverlay()) {
        // The centre of the screen in pixels: (960, 540) at 1920 by 1080. Scaling by f turns
        // canvasSize units back into the full screen.
        pos = {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0.0f};
        scale = {f, f, f};
    } else {
        // Alive here: world space returned early, and actsAsOverlay covers a camera canvas whose
        // camera is gone.
        const Camera* cam = worldCamera.get();
        const Transform* ct = cam->transform();
        const float d = planeDistance;
        pos = ct->position() + ct->forward() * d;
        rot = ct->rotation();
        // One canvas unit is the world size of one screen pixel at that distance, times the scale factor.
        const float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                                   : 2.0f * d * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        // An orthographicSize of 5 on a screen 1000 pixels high gives 10 / 1000 = 0.01 world units
        // a pixel; a factor of 2 makes it 0.02.
        const float s = viewHeight / static_cast<float>(Screen::height()) * f;
        scale = {s, s, s};
    }
    // Writes only values that differ, so repeated calls leave a canvas already in place untouched.
    if (t->position() != pos) t->SetPosition(pos);
    if (t->rotation() != rot) t->SetRotation(rot);
    if (t->localScale() != scale) t->SetLocalScale(scale);
}

void Canvas::Awake() {
    if (RectTransform* rt = RectTransform::Of(gameObject())) rt->parts().canvas = this;
    if (UIModule* m = UIModule::get()) m->AddCanvas(this);
    Place();
}

void Canvas::OnEnable() { UIModule::MarkStructureDirty(); }
void Canvas::OnDisable() { UIModule::MarkStructureDirty(); }

void Canvas::OnDestroy() {
    // Cleared only if it still points here, as another canvas on the object may have taken the
    // entry.
    if (RectTransform* rt = RectTransform::Find(gameObject()); rt && rt->parts().canvas == this) rt->parts().canvas = nullptr;
    if (UIModule* m = UIModule::get()) m->RemoveCanvas(this);
}

// ---------------- CanvasScaler ----------------

float CanvasScaler::ScaleFactorFor(float w, float h) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ConstantPhysicalSize: {
            const float dpi = Screen::dpi();
            // At 192 dpi and 96 units per inch the factor is 2. A dpi that is not positive gives
            // 1.
            return dpi > 0.0f && physicalUnitsPerInch > 0.0f ? dpi / physicalUnitsPerInch : 1.0f;
        }
        case ScaleMode::ScaleWithScreenSize: break;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // At 1920 by 1080 against 800 by 600, rw is 2.4 and rh 1.8. Expand takes 1.8, so the canvas is
    // at least the reference size both ways; Shrink takes 2.4, so it is at most that size.
    const float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::fmin(rw, rh);
        case ScreenMatchMode::Shrink: return std::fmax(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blend in log space, so that halving one ratio and doubling the other meet at 1.
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    // With m = 0.5 this is the geometric mean: 2.4 and 1.8 give about 2.08. A screen side of 0
    // makes a logarithm infinite, and effectiveScaleFactor replaces an unusable result with 1.
    return std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), m));
}

// ---------------- CanvasGroup ----------------

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    // Goes from the object upwards, and the first group to decide wins. With no groups, or a null
    // object, interaction is allowed.
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (const CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Tested before ignoreParentGroups, so a group that is not interactable refuses even
            // when it ignores its parents; an interactable one that ignores them ends the walk.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

void CanvasGroup::Awake() {
    if (RectTransform* rt = RectTransform::Of(gameObject())) rt->parts().group = this;
}
void CanvasGroup::OnEnable() { UIModule::MarkStructureDirty(); }
void CanvasGroup::OnDisable() { UIModule::MarkStructureDirty(); }
void CanvasGroup::OnDestroy() {
    if (RectTransform* rt = RectTransform::Find(gameObject()); rt && rt->parts().group == this) rt->parts().group = nullptr;
}

namespace {
// RectMask2D and Mask share one clip entry per object. The last to wake holds it, and destroying
// the other leaves it in place.
void RegisterClip(Component* c, bool on) {
    RectTransform* rt = on ? RectTransform::Of(c->gameObject()) : RectTransform::Find(c->gameObject());
    if (!rt) return;
    if (on) rt->parts().clip = c;
    else if (rt->parts().clip == c) rt->parts().clip = nullptr;
}
}  // namespace

void RectMask2D::Awake() { RegisterClip(this, true); }
void RectMask2D::OnEnable() { UIModule::MarkStructureDirty(); }
void RectMask2D::OnDisable() { UIModule::MarkStructureDirty(); }
void RectMask2D::OnDestroy() { RegisterClip(this, false); }
void Mask::Awake() { RegisterClip(this, true); }
void Mask::OnEnable() { UIModule::MarkStructureDirty(); }
void Mask::OnDisable() { UIModule::MarkStructureDirty(); }
void Mask::OnDestroy() { RegisterClip(this, false); }

}  // namespace pf
