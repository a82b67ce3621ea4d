/*
 * Scrolls a content rectangle behind a viewport by drags, glides, springs and normalized
 * positions. The drag handlers record a start and place the content relative to it, while
 * LateUpdate glides or springs it when no drag runs, measures its speed when one does, and then
 * reports a changed normalized position. ViewBox, ContentBox and Offset do the measuring in the
 * viewport's own space, and the other methods build on them. velocity_ links the two phases: a
 * drag builds it up and the release spends it.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"

namespace pf {

PF_COMPONENT(ScrollRect) {
    r.Field("content", &ScrollRect::content);
    r.Field("viewport", &ScrollRect::viewport);
    r.Field("horizontal", &ScrollRect::horizontal);
    r.Field("vertical", &ScrollRect::vertical);
    r.Field("movementType", &ScrollRect::movementType);
    r.Field("elasticity", &ScrollRect::elasticity);
    r.Field("inertia", &ScrollRect::inertia);
    r.Field("decelerationRate", &ScrollRect::decelerationRate);
    r.Field("onValueChanged", &ScrollRect::onValueChanged);
}

namespace {
// Axis 0 is x and any other value is y, so the bounds code can run one loop over both axes.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Beyond the bounds the content follows the finger less and less: never more than the view's size.
float Rubber(float over, float viewSize) {
    // An empty view has no size to scale by, and the division below would fail.
    if (viewSize <= 0.0f) return 0.0f;
    // The result nears viewSize but stays below it. With a view of 200 and an overshoot of 100,
    // 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) * 200 gives about 43.
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(over);
}

// A critically damped spring toward target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime, x = omega * dt;
    // Approximates exp(-x) by a polynomial, which keeps the step stable even when dt is long
    // compared with smoothTime.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step has reached or crossed the target from the side it started on. Landing
    // exactly there with no speed keeps the spring from swinging past.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Find(gameObject());
}

ScrollRect::Box ScrollRect::ViewBox() const {
    const RectTransform* v = View();
    if (!v) return {};
    Rect r = v->rect();
    return {r.min(), r.max()};
}

// Takes the content's world corners into the viewport's space and bounds them, so a scaled or
// rotated content is measured in the same units as ViewBox. Without a content or a view the box is
// empty.
ScrollRect::Box ScrollRect::ContentBox() const {
    const RectTransform* c = content.get();
    const RectTransform* v = View();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Box b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const Vector3& w : corners) {
        Vector3 p = v->transform()->InverseTransformPoint(w);
        b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y)};
        b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y)};
    }
    const Box view = ViewBox();
    for (int a = 0; a < 2; ++a) {
        // Content smaller than the view is treated as filling it, which leaves one resting place,
        // set by the pivot. With a view of 200, content of 120 and pivot 0.25, the excess of 80
        // moves min by -20 and max by +60.
        const float excess = At(view.size(), a) - At(b.size(), a);
        if (excess > 0.0f) {
            const float pivot = At(c->pivot(), a);
            At(b.min, a) -= excess * pivot;
            At(b.max, a) += excess * (1.0f - pivot);
        }
    }
    return b;
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Box view = ViewBox();
    Box c = ContentBox();
    for (int a = 0; a < 2; ++a) {
        // An axis that may not scroll asks for no correction, wherever the content lies on it.
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        const float lo = At(c.min, a) + At(delta, a), hi = At(c.max, a) + At(delta, a);
        // A gap at the low edge is closed first. With a view of 0 to 200, content of -50 to 350
        // and a delta of 70, lo becomes 20 and the offset -20. The 0.001 slack keeps rounding
        // errors from starting the spring.
        if (lo > At(view.min, a) + 0.001f) At(offset, a) = At(view.min, a) - lo;
        else if (hi < At(view.max, a) - 0.001f) At(offset, a) = At(view.max, a) - hi;
    }
    return offset;
}

float ScrollRect::Normalized(int axis) const {
    const Box view = ViewBox(), c = ContentBox();
    const float hidden = At(c.size(), axis) - At(view.size(), axis);
    // Nothing is hidden, so there is no range to divide by and the answer is one of the two ends.
    if (hidden <= 0.0f) return At(view.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
    // With a view of 0 to 200 and content of -50 to 350, 200 units are hidden and 50 of them lie
    // before the view, giving 0.25.
    return (At(view.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content.get();
    if (!c) return;
    const Box view = ViewBox(), box = ContentBox();
    const float hidden = At(box.size(), axis) - At(view.size(), axis);
    // Inverse of Normalized: 0.25 with 200 hidden units puts the content's low edge 50 before the
    // view's. v is not clamped, so values outside 0 to 1 place the content past an edge.
    const float targetMin = At(view.min, axis) - v * hidden;
    const float delta = targetMin - At(box.min, axis);
    // Too small a move to matter; a running glide keeps its velocity in this case.
    if (std::fabs(delta) <= 0.01f) return;
    Vector2 p = c->anchoredPosition();
    At(p, axis) += delta;
    c->SetAnchoredPosition(p);
    velocity_ = Vector2::zero();
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

// Used by drags and by LateUpdate; it pins an axis that is switched off to its current value.
// SetNormalized writes the position directly and is not held back by those switches.
void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& out) const {
    const RectTransform* v = View();
    const Canvas* canvas = v ? v->canvas() : nullptr;
    return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(v, screen, canvas ? canvas->eventCamera() : nullptr, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero(); }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !isActiveAndEnabled() || !LocalPoint(e.position, pointerStart_)) return;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.get();
    Vector2 local;
    if (!dragging_ || !c || !isActiveAndEnabled() || !LocalPoint(e.position, local)) return;
    // Measured from the start of the drag instead of the last event, so the damping below is not
    // applied again to an already damped position.
    Vector2 p = contentStart_ + (local - pointerStart_);
    const Vector2 offset = Offset(p - c->anchoredPosition());
    p += offset;
    if (movementType == MovementType::Elastic) {
        const Box view = ViewBox();
        // p now sits on the bound; subtracting the damped offset lets it out again on the side it
        // was pulled to. An offset of -100 in a view of 200 leaves it about 43 beyond.
        if (offset.x != 0.0f) p.x -= Rubber(offset.x, view.size().x);
        if (offset.y != 0.0f) p.y -= Rubber(offset.y, view.size().y);
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    // The stored position is stale after a pause, and measuring speed against it could give a
    // false jump.
    hasPrev_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = Offset(Vector2::zero());
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        Vector2 p = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && At(offset, a) != 0.0f) {
                float v = At(velocity_, a);
                // The spring starts from the current glide velocity, so content that flies past an
                // edge slows down and returns without a jolt.
                At(p, a) = SmoothDamp(At(p, a), At(p, a) + At(offset, a), v, elasticity, dt);
                At(velocity_, a) = v;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate. At
                // 0.135, a speed of 1000 falls to about 367 after half a second, however many
                // frames that took. Below 1 unit per second it stops.
                At(velocity_, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(velocity_, a)) < 1.0f) At(velocity_, a) = 0.0f;
                At(p, a) += At(velocity_, a) * dt;
            } else {
                At(velocity_, a) = 0.0f;
            }
        }
        // Offset expects a move relative to where the content is now, as p has not been applied
        // yet.
        if (movementType == MovementType::Clamped) p += Offset(p - c->anchoredPosition());
        SetContentPosition(p);
    }
    const Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && hasPrev_ && dt > 0.0f) {
        // Speed is taken from the content's real movement, after damping and bounds, and blended
        // in to even out jerky frames. At 60 frames a second the weight of the new sample is about
        // one sixth.
        const Vector2 v = (now - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10.0f);
    }
    prevPosition_ = now;
    hasPrev_ = true;
    const Vector2 n = normalizedPosition();
    // Comparing values catches a change from any source, be it a drag, a setter or a resized
    // content. The first reading is only stored, so listeners are not called for the starting
    // position.
    if (!hasNormalized_ || n != lastNormalized_) {
        const bool first = !hasNormalized_;
        hasNormalized_ = true;
        lastNormalized_ = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

}  // namespace pf
