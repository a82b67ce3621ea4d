// An area on the ground plane, a circle or a box, that keeps a point inside or outside it.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

class ShapeRange : public pf::Component {
public:
    enum class ShapType { Box, Circular };

    ShapType shap = ShapType::Circular;
    pf::Vector3 Center;  // a circle's centre in world space; a box's in the object's local space
    float Radius = 10;
    pf::Vector2 LengthAndWidth{10, 10};  // x along the local z axis, y along the local x axis
    bool IsCamerRotate = false;
    bool IaCamerOnEdge = false;
    pf::Color color{1, 0, 0, 1};
    pf::Vector3 p1, p2, p3, p4;

    pf::Vector3 GetPointInside(pf::Vector3 v) const;
    pf::Vector3 GetPointOutside(pf::Vector3 v) const;
    bool IsShape(pf::Vector3 v) const;
    void ComputeBoxPoint();
    void SetCamerDirection(pf::Vector3 direction);

private:
    // From the centre to the point taken at height 0 (the centre's height counts).
    pf::Vector3 CircleOffset(pf::Vector3 v) const;
    pf::Vector3 Rim(pf::Vector3 d) const;
};

PF_ENUM_NAMES(ShapeRange::ShapType, "Box", "Circular");
