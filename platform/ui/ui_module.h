// The UI module: lays out the canvases and routes the finger to them.
//
// Layout runs at the start of the input phase (when there are pointer events) and after the late per-frame
// callbacks: root canvases are placed, then each hierarchy is walked depth-first, syncing rectangles to their
// parents, applying layout groups before their children, and listing the graphics in draw order (a parent
// before its children, earlier siblings before later ones). Root canvases draw by sort order (overlays after
// the others, then sortingOrder, then creation).
//
// Routing, per pointer event in the order injected: the hit is the last-drawn graphic under the point with
// raycastTarget on (in an enabled canvas, not blocked by a canvas group, inside its masks). Down goes to the
// nearest object from the hit upwards that handles it; that object (or, without one, the nearest click
// handler) is the pressed object, which later gets up, and click when the release lands on an object whose
// click handler is the pressed object itself. Drag begins once the finger has moved pixelDragThreshold pixels
// from the press; drag and up reach the objects chosen at the press wherever the finger is, but never a
// component that is disabled or whose object is inactive by then. When a drag begins on another object than
// the pressed one (a list scrolled by a finger that pressed a button in it), the pressed object gets its up at
// once and no click follows.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/pointer.h"

namespace pf {

class Canvas;
class Graphic;

class UIModule : public EngineModule {
public:
    // The running engine's UI module; none outside a run.
    static UIModule* get();
    // Something was enabled, disabled or destroyed: the next query lays out again first.
    static void MarkStructureDirty();

    void Input() override;
    void AfterLateUpdate() override;
    void SceneUnloading(Scene& scene) override;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    // Lays out every root canvas now.
    void Layout();
    // Lays out when anything was enabled, disabled or destroyed, or the screen changed, since the last pass.
    void EnsureLayout();
    uint64_t layoutPass() const { return pass_; }

    struct CanvasDraw {
        Canvas* canvas = nullptr;
        std::vector<Graphic*> graphics;  // in draw order
    };
    // Root canvases in draw order as of the last pass.
    const std::vector<CanvasDraw>& drawOrder() { EnsureLayout(); return draws_; }

    // The top-most raycast target under a screen point, or none.
    Graphic* Raycast(Vector2 screen);
    // Every raycast target under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vector2 screen);

    // Routes one pointer event now; the input phase calls it for each event injected since the last frame.
    void RouteEvent(const pf::Input::PointerEvent& e);

    const PointerEventData& pointer() const { return data_; }
    bool pointerPressed() const { return pressed_; }
    float pixelDragThreshold = 10.0f;

private:
    friend class EventSystem;
    void Press(GameObject* hit);
    void Move();
    void Release(GameObject* hit);
    void EnterExit(GameObject* target);
    bool CanvasTakesHits(const Canvas* c) const;

    std::vector<Canvas*> canvases_;  // creation order
    std::vector<CanvasDraw> draws_;
    bool dirty_ = true;
    uint64_t pass_ = 0;
    int screenW_ = 0, screenH_ = 0;

    PointerEventData data_;
    bool pressed_ = false;
    bool seenPointer_ = false;
};

// The pointer as game code asks about it.
class EventSystem {
public:
    // Whether the finger (the mouse) is over a raycast target at its last position.
    static bool IsPointerOverGameObject();
    // The object of the top-most raycast target under a screen point, or none.
    static GameObject* RaycastObject(Vector2 screen);
    static float pixelDragThreshold();
    static void SetPixelDragThreshold(float pixels);
};

namespace ui {
// The current screen point of the named object of the active scene: a UI element's centre, or a scene
// object's position seen by the main camera. False with a reason when it is missing, inactive, behind the
// camera or there is no camera.
bool ScreenPointOf(const std::string& name, Vector2& out, std::string& why);
// As ScreenPointOf, for an object with a graphic that is a raycast target and would itself (or through a
// child drawn over it) take a press at its centre. False with a reason: missing, inactive, not a raycast
// target, clipped, off the screen, or covered by another target.
bool ClickTarget(const std::string& name, Vector2& out, std::string& why);
// As ClickTarget, for the object itself (names need not be unique).
bool ClickPoint(GameObject* go, Vector2& out, std::string& why);
}  // namespace ui

}  // namespace pf
