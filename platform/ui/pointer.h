// Pointer events as the UI delivers them, and the handler interfaces components implement to receive them.
//
//   class DragArea : public pf::Component, public pf::IPointerDownHandler, public pf::IDragHandler { ... };
//
// An event goes to the nearest object, from the one hit upwards, that has an active, enabled component
// implementing the interface; every such component on that object receives it.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace pf {

struct RaycastResult {
    Handle<GameObject> gameObject;  // none when the pointer is over no raycast target
    Vector2 screenPosition;
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;        // screen pixels, bottom-left origin
    Vector2 delta;           // movement since the previous event of this pointer
    Vector2 pressPosition;   // where the current press began
    float clickTime = 0.0f;  // unscaled time of the last press
    int clickCount = 0;      // presses in a row on the same object
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // an IInitializePotentialDragHandler may clear it

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<GameObject> pointerEnter;      // the object the pointer is over
    Handle<GameObject> pointerPress;      // the object that took the press (receives up and click)
    Handle<GameObject> rawPointerPress;   // the object hit by the press
    Handle<GameObject> pointerDrag;       // the object that receives the drag
    Handle<GameObject> lastPress;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
// Sent at the press to the object that would receive a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& eventData) = 0;
};

}  // namespace pf
