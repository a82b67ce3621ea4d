/*
 * Works out a launch velocity from a chosen apex height, then steps a point along that arc under
 * the same negative gravity.
 */
#include "battle/weapon/physics_util.h"

#include <algorithm>
#include <cmath>

using pf::Vector3;

PhysicsData PhysicsUtil::GetParabolaInitVelocity(Vector3 from, Vector3 to, float gravity, float heightOff,
                                                 float rangeOff) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    float ux = 0, uz = 0;
    if (d > 0.00001f) {
        ux = dx / d;
        uz = dz / d;
    }
    float H = to.y + heightOff;
    if (from.y > H) H = from.y;
    // With gravity -10, a level shot over 40 units and H 20 above both ends, each leg takes 2 s,
    // so T is 4, SpeedV 10 and vy 20.
    const float tUp = std::sqrt(std::max(0.0f, -2.0f * (H - from.y) / gravity));
    const float tDown = std::sqrt(std::max(0.0f, -2.0f * (H - to.y) / gravity));
    const float T = tUp + tDown;
    PhysicsData r;
    // A zero flight time only comes from a level shot with no apex; stand still rather than divide by zero.
    r.SpeedV = T > 0 ? (d + rangeOff) / T : 0.0f;
    const float vy = std::sqrt(std::max(0.0f, -2.0f * gravity * (H - from.y)));
    r.TotalTime = T;
    r.SpeedVector = Vector3{r.SpeedV * ux, vy, r.SpeedV * uz};
    return r;
}

// Moves y with the speed as it is after this step's gravity; velocity is a copy, so the caller
// must add gravity * time itself afterwards.
Vector3 PhysicsUtil::GetParabolaNextPosition(Vector3 position, Vector3 velocity, float gravity, float time) {
    return Vector3{position.x + velocity.x * time, position.y + (velocity.y + gravity * time) * time,
                   position.z + velocity.z * time};
}
