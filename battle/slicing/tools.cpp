/*
 * Tests a point against a triangle by the signs of three cross products, one per side, taken along
 * a normal.
 */
#include "battle/slicing/tools.h"

using pf::Vector3;

bool Tools::IsPointInsideTriangle(Vector3 point, Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-10f) return false;
    const Vector3 pa = a - point, pb = b - point, pc = c - point;
    // The corners must run counterclockwise seen from the normal's tip; otherwise inner points
    // fail.
    return Vector3::Dot(Vector3::Cross(pa, pb), normal) >= 0.0f &&
           Vector3::Dot(Vector3::Cross(pb, pc), normal) >= 0.0f &&
           Vector3::Dot(Vector3::Cross(pc, pa), normal) >= 0.0f;
}

bool Tools::IsPointInsideTriangle(Vector3 point, Vector3 a, Vector3 b, Vector3 c) {
    return IsPointInsideTriangle(point, a, b, c, Vector3::Cross(b - a, c - a));
}
