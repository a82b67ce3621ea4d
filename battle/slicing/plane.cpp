#include "battle/slicing/plane.h"

namespace Slicing {

using pf::Vector3;

Placement Placement::FromTRS(Vector3 position, pf::Quaternion rotation, Vector3 scale) {
    Placement p;
    p.worldToLocal = pf::Matrix4x4::TRS(position, rotation, scale).inverse();
    p.rotation = rotation;
    p.localScale = scale;
    return p;
}

Plane::Plane(Vector3 normal, Vector3 point) {
    Normals = normal.normalized();
    Point = Normals * Vector3::Dot(normal, point);
    distance = -Vector3::Dot(normal, point);
}

void Plane::WroldToLocal(const Placement& placement) {
    Point = placement.InverseTransformPoint(Point);
    // Normals scale by the local scale (inverse transpose of the local-to-world map, up to length).
    Normals = Vector3::Scale(placement.InverseTransformDirection(Normals), placement.localScale).normalized();
}

}  // namespace Slicing
