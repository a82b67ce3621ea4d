/*
 * Enabling an obstacle registers it with NavWorld, which then watches its fields and transform and
 * does the cutting; disabling or destroying it withdraws the cut. The slot pointer, set and nulled
 * by the world, shows whether there is anything left to remove.
 */
#include "platform/navigation/nav_mesh_obstacle.h"

#include "platform/navigation/nav_world.h"
#include "platform/registry.h"

PF_ENUM_NAMES(pf::NavMeshObstacleShape, "Capsule", "Box");

namespace pf {

PF_COMPONENT(NavMeshObstacle) {
    r.Field("carving", &NavMeshObstacle::carving);
    r.Field("shape", &NavMeshObstacle::shape);
    r.Field("center", &NavMeshObstacle::center);
    r.Field("size", &NavMeshObstacle::size);
    r.Field("radius", &NavMeshObstacle::radius);
    r.Field("height", &NavMeshObstacle::height);
}

NavMeshObstacle::~NavMeshObstacle() {
    if (slot_)
        if (NavWorld* w = NavWorld::Get()) w->RemoveObstacle(this);
}

void NavMeshObstacle::OnEnable() {
    if (NavWorld* w = NavWorld::Get()) w->AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
    if (NavWorld* w = NavWorld::Get()) w->RemoveObstacle(this);
}

}  // namespace pf
