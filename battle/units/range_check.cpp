/*
 * Decides whether a target lies inside a shape placed at a pose. The shorter overloads pass a
 * minimum of 0 to the longer ones, which combine an angle off the forward axis with a distance.
 * Circle and sector measure distance on x and z only, while rectangle and triangle use the full 3D
 * length. The angles are 3D as well, so a height difference can fail a target that is close on the
 * ground.
 */
#include "battle/units/range_check.h"

#include <cmath>

using pf::Mathf;
using pf::Vector3;

namespace {

// Unsigned angle in degrees; 0 when either vector is (nearly) zero.
float AngleBetween(Vector3 a, Vector3 b, bool* defined = nullptr) {
    const float denominator = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (defined) *defined = denominator >= 1e-15f;
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Vector3::Dot(a, b) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// Unit direction from self to the target; zero when they (nearly) coincide.
Vector3 Direction(Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    const float length = d.magnitude();
    return length > 0.00001f ? d / length : Vector3::zero();
}

float GroundDistance(Vector3 a, Vector3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool RangeCheck::CircleRange(const Pose& self, Vector3 target, float maxDistance) {
    return CircleRange(self, target, 0.0f, maxDistance);
}

bool RangeCheck::CircleRange(const Pose& self, Vector3 target, float minDistance, float maxDistance) {
    const float d = GroundDistance(self.position, target);
    return minDistance <= d && d <= maxDistance;
}

bool RangeCheck::CurveRange(const Pose& self, Vector3 target, float maxDistance, float maxAngle) {
    return CurveRange(self, target, 0.0f, maxDistance, maxAngle);
}

bool RangeCheck::CurveRange(const Pose& self, Vector3 target, float minDistance, float maxDistance, float maxAngle) {
    const float c = AngleBetween(self.forward, Direction(self.position, target));
    // Half the opening counts on each side: with maxAngle 60, a target 20 degrees off passes and
    // one 40 degrees off fails. A target at self's own position has angle 0 and passes.
    if (c > maxAngle / 2.0f) return false;
    return CircleRange(self, target, minDistance, maxDistance);
}

bool RangeCheck::SquareRange(const Pose& self, Vector3 target, float maxWidth, float maxHeight) {
    return SquareRange(self, target, maxWidth, 0.0f, maxHeight);
}

bool RangeCheck::SquareRange(const Pose& self, Vector3 target, float maxWidth, float minHeight, float maxHeight) {
    bool defined = false;
    const float c = AngleBetween(Direction(self.position, target), self.forward, &defined);
    if (defined && c > 90.0f) return false;
    const float e = (target - self.position).magnitude();
    // Splits the distance along and across the axis: e = 10 at 30 degrees gives a depth of about
    // 8.66 and a side of 5.
    const float depth = e * std::cos(c * Mathf::Deg2Rad);
    const float side = e * std::sin(c * Mathf::Deg2Rad);
    return minHeight <= depth && depth <= maxHeight && side <= maxWidth / 2.0f;
}

bool RangeCheck::TriangleRange(const Pose& self, Vector3 target, float maxDistance, float maxAngle) {
    const float c = AngleBetween(self.forward, Direction(self.position, target));
    const float h = maxAngle / 2.0f;
    if (c > h) return false;
    // The far edge is straight, so its distance grows toward the corners: with maxDistance 10 and
    // maxAngle 60 it is about 8.66 straight ahead and 10 at 30 degrees.
    return (target - self.position).magnitude() <=
           std::cos(h * Mathf::Deg2Rad) * maxDistance / std::cos(c * Mathf::Deg2Rad);
}
