// A cutting plane, and where the object being cut stands in the world.
#pragma once

#include "platform/math.h"

namespace Slicing {

// What a plane needs of the source object's transform to move into its local space.
struct Placement {
    pf::Matrix4x4 worldToLocal;   // the transform's InverseTransformPoint
    pf::Quaternion rotation;      // world rotation: InverseTransformDirection turns by its inverse
    pf::Vector3 localScale = pf::Vector3::one();

    // An unparented object.
    static Placement FromTRS(pf::Vector3 position, pf::Quaternion rotation, pf::Vector3 scale);
    pf::Vector3 InverseTransformPoint(pf::Vector3 p) const { return worldToLocal.MultiplyPoint3x4(p); }
    pf::Vector3 InverseTransformDirection(pf::Vector3 d) const { return rotation.inverse() * d; }
};

class Plane {
public:
    pf::Vector3 Point;    // unit normal times (given normal . given point)
    pf::Vector3 Normals;  // unit normal; zero when the given one was shorter than 1e-5
    float distance = 0;   // -(given normal . given point); not kept up to date by WroldToLocal

    Plane() = default;
    Plane(pf::Vector3 normal, pf::Vector3 point);

    // On the normal's side, the plane itself included.
    bool PointInPlane(pf::Vector3 point) const { return pf::Vector3::Dot(point - Point, Normals) >= 0.0f; }
    void WroldToLocal(const Placement& placement);
};

}  // namespace Slicing
