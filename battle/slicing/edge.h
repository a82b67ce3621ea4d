// One segment of an outline; kept for tools that draw cut outlines.
#pragma once

#include "platform/math.h"

struct Edge {
    pf::Vector3 Begin;
    pf::Vector3 End;
};
