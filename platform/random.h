// The game's one seedable random generator (main thread only).
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace pf {

class Random {
public:
    static void InitState(uint64_t seed);
    // a..b-1; a when the range is empty.
    static int Range(int a, int b);
    // Inclusive of both ends.
    static float Range(float a, float b);
    static float value();  // [0, 1]
    // A uniformly drawn direction of length 1.
    static Vector3 onUnitSphere();
};

}  // namespace pf
