// A scrolling view: dragging moves the content inside the viewport; on release it glides (inertia) and, when
// elastic, springs back inside the bounds. Positions run in the viewport's own units and unscaled time, so a
// paused game still scrolls. The content is a direct child of the viewport.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace pf {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // none: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;       // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    UIEvent<Vector2> onValueChanged;  // the normalized position

    // 0 at the left or bottom, 1 at the right or top; each axis 0 when the content fits the view.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return Normalized(0); }
    float verticalNormalizedPosition() const { return Normalized(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero(); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* View() const;
    Box ViewBox() const;
    // The content's box in viewport units, widened to the view's size where it is smaller (about its pivot).
    Box ContentBox() const;
    // How far the content, moved by delta, must go back to lie within the view.
    Vector2 Offset(Vector2 delta) const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float v);
    void SetContentPosition(Vector2 p);
    bool LocalPoint(Vector2 screen, Vector2& out) const;

    Vector2 pointerStart_, contentStart_, velocity_, prevPosition_;
    bool dragging_ = false;
    bool hasPrev_ = false;
    Vector2 lastNormalized_;
    bool hasNormalized_ = false;
};

}  // namespace pf

PF_ENUM_NAMES(pf::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped");
