// Small geometric predicates shared by the polygon filler.
#pragma once

#include "platform/math.h"

class Tools {
public:
    // Points on the sides count as inside; a degenerate triangle contains nothing.
    static bool IsPointInsideTriangle(pf::Vector3 point, pf::Vector3 a, pf::Vector3 b, pf::Vector3 c, pf::Vector3 normal);
    // Uses the triangle's own normal, (b - a) x (c - a).
    static bool IsPointInsideTriangle(pf::Vector3 point, pf::Vector3 a, pf::Vector3 b, pf::Vector3 c);
};
