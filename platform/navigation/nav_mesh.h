// The navigation mesh of the running scene.
//
// Built once when a scene loads, from the colliders of active objects that the scene marks (see
// platform/physics/collider.h): `navWalkable` box and mesh colliders are ground, `navBlocker` ones are solid
// and cut out with what lies under them. Agents keep half a metre from walls and blockers. A scene without
// walkable colliders has no mesh. NavMeshObstacle components with `carving` cut holes at run time.
// Heights on the mesh are within a few centimetres of the ground geometry.
#pragma once

#include <limits>

#include "platform/math.h"

namespace pf {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = std::numeric_limits<float>::infinity();
    int mask = 0;
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // The nearest mesh point to source no farther than maxDistance (a true distance, not a box).
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // Whether the running scene has a mesh.
    static bool exists();
    // Rebuilds the mesh from the active scene now (scenes do it on load); agents bind again.
    static void Bake();
};

}  // namespace pf
