// The mesh builder of the launcher's range plane: a flat disc, or a ring sector nothing asks for.
#pragma once

#include "platform/object.h"

class Cone : public pf::Component {
public:
    int quality = 20;
    float dist_min = 0;
    float dist_max = 5;
    float anglefov = 45;

    // A flat disc of `radius` in `segments` slices, centred on the plane.
    void SetPlane_Circle(float radius, int segments);
    // A ring sector from dist_min to _dist_max, _anglefov either side of the plane's yaw.
    void SetPlane_Cone(float _anglefov, float _dist_max);
};
