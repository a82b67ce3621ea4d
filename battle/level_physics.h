// The battle's few questions to the physics layer, in one place.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

// Objects of the colliders a blast at `centre` reaches in a straight line within `radius`, in the
// physics query's order; a collider containing the centre counts, one hidden behind another does not.
// Terrain and the "posui" layer are left out. One entry per collider, so a unit may appear twice.
std::vector<pf::GameObject*> BlastVisibleObjects(pf::Vector3 centre, float radius);
