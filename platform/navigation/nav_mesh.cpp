/*
 * Static calls are forwarded to the current NavWorld, and each gives false or does nothing when
 * there is none, so callers need not check for a world first.
 */
#include "platform/navigation/nav_mesh.h"

#include "platform/navigation/nav_world.h"
#include "platform/scene.h"

namespace pf {

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit();
    NavWorld* w = NavWorld::Get();
    return w && w->SamplePosition(source, hit, maxDistance, areaMask);
}

bool NavMesh::exists() {
    NavWorld* w = NavWorld::Get();
    return w && w->hasMesh();
}

void NavMesh::Bake() {
    if (NavWorld* w = NavWorld::Get()) w->Bake(SceneManager::GetActiveScene());
}

}  // namespace pf
