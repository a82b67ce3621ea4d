/*
 * Projects the cap's points onto two axes in the cut plane, shifts them to start at zero and
 * scales them. Both halves get the same coordinates, but tangents with opposite w.
 */
#include "battle/slicing/uv_mapper.h"

#include <limits>

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;

void WorldUvMapper::Map(const std::vector<Vector3>& points, Vector3 planeNormal, std::vector<Vector4>& tangentsA,
                        std::vector<Vector4>& tangentsB, std::vector<Vector2>& uvA, std::vector<Vector2>& uvB) const {
    Vector3 u = Vector3::Cross(planeNormal, Vector3::up());
    // A normal along up makes the first product vanish, so a horizontal cut uses forward.
    if (u.sqrMagnitude() < 1e-10f) u = Vector3::Cross(planeNormal, Vector3::forward());
    u = u.normalized();
    const Vector3 v = Vector3::Cross(u, planeNormal).normalized();

    tangentsA.assign(points.size(), Vector4(u, 1.0f));
    tangentsB.assign(points.size(), Vector4(u, -1.0f));

    uvA.resize(points.size());
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (size_t i = 0; i < points.size(); ++i) {
        uvA[i] = {Vector3::Dot(points[i], u), Vector3::Dot(points[i], v)};
        lo.x = std::fmin(lo.x, uvA[i].x);
        lo.y = std::fmin(lo.y, uvA[i].y);
    }
    // With lo.x = -2 and scale.x = 0.5, an x of 4 becomes 3.
    for (Vector2& t : uvA) t = {(t.x - lo.x) * scale.x, (t.y - lo.y) * scale.y};
    // Both halves share one mapping.
    uvB = uvA;
}
