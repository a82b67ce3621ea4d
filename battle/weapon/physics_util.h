// The two parabola formulas shared by every shell, and the record the first one returns.
#pragma once

#include "platform/math.h"

struct PhysicsData {
    float SpeedV = 0;
    float TotalTime = 0;
    pf::Vector3 SpeedVector;
};

class PhysicsUtil {
public:
    // Launch velocity of the arc from `from` through `to` whose apex is heightOff above `to`
    // (or at `from` when that is higher). gravity is negative.
    static PhysicsData GetParabolaInitVelocity(pf::Vector3 from, pf::Vector3 to, float gravity, float heightOff,
                                               float rangeOff);
    static pf::Vector3 GetParabolaNextPosition(pf::Vector3 position, pf::Vector3 velocity, float gravity, float time);
};
