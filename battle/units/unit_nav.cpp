/*
 * Wraps the navigation components so that callers need no null checks. Agent looks the component
 * up afresh on each call; without one, setters do nothing and getters answer false, zero or a
 * default. Mesh sampling and obstacle carving do not depend on an agent.
 */
#include "battle/units/unit_nav.h"

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"

namespace {
pf::NavMeshAgent* Agent(pf::GameObject* go) { return go ? go->GetComponent<pf::NavMeshAgent>() : nullptr; }
}  // namespace

bool UnitNav::HasAgent(pf::GameObject* go) { return Agent(go) != nullptr; }

bool UnitNav::Enabled(pf::GameObject* go) {
    const pf::NavMeshAgent* a = Agent(go);
    return a && a->enabled();
}

void UnitNav::SetEnabled(pf::GameObject* go, bool on) {
    if (pf::NavMeshAgent* a = Agent(go)) a->SetEnabled(on);
}

// False is also the answer without an agent, so it does not prove that the unit can move; HasAgent
// tells the two apart.
bool UnitNav::Stopped(pf::GameObject* go) {
    const pf::NavMeshAgent* a = Agent(go);
    return a && a->isStopped();
}

void UnitNav::SetStopped(pf::GameObject* go, bool stopped) {
    if (pf::NavMeshAgent* a = Agent(go)) a->SetIsStopped(stopped);
}

void UnitNav::SetDestination(pf::GameObject* go, pf::Vector3 p) {
    if (pf::NavMeshAgent* a = Agent(go)) a->SetDestination(p);
}

float UnitNav::Speed(pf::GameObject* go) {
    const pf::NavMeshAgent* a = Agent(go);
    return a ? a->speed : 0.0f;
}

void UnitNav::SetSpeed(pf::GameObject* go, float speed) {
    if (pf::NavMeshAgent* a = Agent(go)) a->speed = speed;
}

void UnitNav::SetAutoBraking(pf::GameObject* go, bool on) {
    if (pf::NavMeshAgent* a = Agent(go)) a->autoBraking = on;
}

void UnitNav::SetUpdateRotation(pf::GameObject* go, bool on) {
    if (pf::NavMeshAgent* a = Agent(go)) a->updateRotation = on;
}

float UnitNav::Radius(pf::GameObject* go) {
    const pf::NavMeshAgent* a = Agent(go);
    // Without an agent the answer is 0.5, not 0, so spacing computed from it does not collapse.
    return a ? a->radius : 0.5f;
}

pf::Vector3 UnitNav::Velocity(pf::GameObject* go) {
    const pf::NavMeshAgent* a = Agent(go);
    return a ? a->velocity() : pf::Vector3();
}

bool UnitNav::SamplePosition(pf::Vector3 p, float maxDistance, pf::Vector3& hit) {
    pf::NavMeshHit h;
    // On failure hit is left untouched, so the caller's earlier value survives.
    if (!pf::NavMesh::SamplePosition(p, h, maxDistance)) return false;
    hit = h.position;
    return true;
}

void UnitNav::CarveObstacle(pf::GameObject* go) {
    // Unlike Agent, this searches the children too.
    pf::NavMeshObstacle* o = go ? go->GetComponentInChildren<pf::NavMeshObstacle>(true) : nullptr;
    if (!o) return;
    // Carving is set before the obstacle is enabled, so it is already a carving one when it comes
    // on.
    o->carving = true;
    o->SetEnabled(true);
}
