/*
 * Tests points against a circle or a box and moves those on the wrong side to the edge. Circles
 * are handled in world space around Center with the point's height ignored; boxes are handled in
 * the object's local space, so they turn with it. The corners p1 to p4 are a stored copy made by
 * ComputeBoxPoint, which must run again after the transform or the size changes; SetCamerDirection
 * does so itself.
 */
#include "reward_stage/shape_range.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"

using pf::Vector3;

PF_COMPONENT(ShapeRange) {
    r.Field("shap", &ShapeRange::shap);
    r.Field("Center", &ShapeRange::Center);
    r.Field("Radius", &ShapeRange::Radius);
    r.Field("LengthAndWidth", &ShapeRange::LengthAndWidth);
    r.Field("IsCamerRotate", &ShapeRange::IsCamerRotate);
    r.Field("IaCamerOnEdge", &ShapeRange::IaCamerOnEdge);
    r.Field("color", &ShapeRange::color);
}

// For Center (2, 1, 3) the point (5, 9, 7) gives (3, -1, 4); its height of 9 plays no part.
Vector3 ShapeRange::CircleOffset(Vector3 v) const { return Vector3(v.x - Center.x, 0 - Center.y, v.z - Center.z); }

Vector3 ShapeRange::Rim(Vector3 d) const {
    const float len = d.magnitude();
    // An offset of almost no length has no direction, so the result is Center itself rather than a
    // division by zero. With Center at the origin and Radius 10, (3, 0, 4) becomes (6, 0, 8).
    const Vector3 dir = len < 1e-5f ? Vector3::zero() : d / len;
    return Center + dir * Radius;
}

Vector3 ShapeRange::GetPointInside(Vector3 v) const {
    if (shap == ShapType::Circular) {
        const Vector3 d = CircleOffset(v);
        // A point already inside keeps x and z but comes back at height 0.
        return d.magnitude() < Radius ? Vector3(v.x, 0, v.z) : Rim(d);
    }
    Vector3 local = transform()->InverseTransformPoint(v);
    // Each axis is limited on its own and the local height is kept: in a 10 by 10 box, local (7,
    // 1, -2) becomes (5, 1, -2).
    local.x = std::clamp(local.x, -LengthAndWidth.y / 2, LengthAndWidth.y / 2);
    local.z = std::clamp(local.z, -LengthAndWidth.x / 2, LengthAndWidth.x / 2);
    return transform()->TransformPoint(local);
}

Vector3 ShapeRange::GetPointOutside(Vector3 v) const {
    if (shap == ShapType::Circular) {
        const Vector3 d = CircleOffset(v);
        return d.magnitude() > Radius ? Vector3(v.x, 0, v.z) : Rim(d);
    }
    // A box pushes a point inside it out across the nearest side, as the circle does to its rim.
    Vector3 local = transform()->InverseTransformPoint(v);
    const float hx = LengthAndWidth.y / 2, hz = LengthAndWidth.x / 2;
    // Being past one side is enough to be outside, and such a point is returned with its height
    // unchanged.
    if (std::fabs(local.x) > hx || std::fabs(local.z) > hz) return v;
    // Compares the gaps to the two nearest sides. In a 10 by 10 box, local (4, 0, 1) has gaps 1
    // and 4, so x moves to 5; a tie also moves x.
    if (hx - std::fabs(local.x) <= hz - std::fabs(local.z)) local.x = local.x < 0 ? -hx : hx;
    else local.z = local.z < 0 ? -hz : hz;
    return transform()->TransformPoint(local);
}

bool ShapeRange::IsShape(Vector3 v) const {
    // The edge itself counts as inside for both shapes.
    if (shap == ShapType::Circular) return CircleOffset(v).magnitude() <= Radius;
    const Vector3 local = transform()->InverseTransformPoint(v);
    return std::fabs(local.x) <= LengthAndWidth.y / 2 && std::fabs(local.z) <= LengthAndWidth.x / 2;
}

void ShapeRange::ComputeBoxPoint() {
    const float W = LengthAndWidth.y, L = LengthAndWidth.x;
    // On the edge, the box starts at the camera and reaches L along z; otherwise it is centred on
    // Center. The corners go round in opposite directions in the two cases, so code using them
    // must not assume one winding.
    if (IaCamerOnEdge) {
        const pf::Camera* cam = pf::Camera::main();
        const Vector3 c = cam ? cam->transform()->position() : Vector3::zero();
        p1 = Vector3(c.x - W / 2, Center.y, c.z);
        p2 = Vector3(c.x + W / 2, Center.y, c.z);
        p3 = Vector3(c.x + W / 2, Center.y, c.z + L);
        p4 = Vector3(c.x - W / 2, Center.y, c.z + L);
    } else {
        p1 = Vector3(Center.x - W / 2, Center.y, Center.z - L / 2);
        p2 = Vector3(Center.x - W / 2, Center.y, Center.z + L / 2);
        p3 = Vector3(Center.x + W / 2, Center.y, Center.z + L / 2);
        p4 = Vector3(Center.x + W / 2, Center.y, Center.z - L / 2);
    }
    p1 = transform()->TransformPoint(p1);
    p2 = transform()->TransformPoint(p2);
    p3 = transform()->TransformPoint(p3);
    p4 = transform()->TransformPoint(p4);
}

void ShapeRange::SetCamerDirection(Vector3 direction) {
    direction.y = 0;
    const float len = direction.magnitude();
    // Only the heading is used: (3, 5, 4) turns the object to (0.6, 0, 0.8). A vertical direction
    // leaves the heading alone. The corners come last because they depend on it.
    if (len >= 1e-5f) transform()->SetForward(direction / len);
    ComputeBoxPoint();
}
