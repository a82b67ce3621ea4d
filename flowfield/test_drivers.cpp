/*
 * Binds the test components' fields to name strings and gives the two drivers their moves: one
 * hands its point and speed to a linked grid agent, the other sets a destination on the
 * navigation-mesh agent of its own object. Either does nothing when its agent is absent.
 */
#include "flowfield/test_drivers.h"

#include "flowfield/flow_field_agent.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/registry.h"

PF_COMPONENT(Test5) {
    r.Field("agent", &Test5::agent);
    r.Field("speed", &Test5::speed);
    r.Field("TrgetMovePos", &Test5::TrgetMovePos);
    r.Field("target", &Test5::target);
}
PF_COMPONENT(Test6) { r.Field("TrgetMovePos", &Test6::TrgetMovePos); }
PF_COMPONENT(FlowFieldPathfindingShowEditor) { r.Field("Item", &FlowFieldPathfindingShowEditor::Item); }
PF_COMPONENT(NavMeshToTexture) {
    r.Field("Grid", &NavMeshToTexture::Grid);
    r.Field("GridSize", &NavMeshToTexture::GridSize);
    r.Field("OutPath", &NavMeshToTexture::OutPath);
    r.Field("OutName", &NavMeshToTexture::OutName);
}

void Test5::Move() {
    if (FlowFieldAgent* a = agent.get()) a->SetMoveTarget(TrgetMovePos, speed, 10.0f, 10.0f);
}

// The agent heads for the world origin until Move sends it to TrgetMovePos.
void Test6::Start() {
    if (pf::NavMeshAgent* nav = GetComponent<pf::NavMeshAgent>()) nav->SetDestination(pf::Vector3::zero());
}

void Test6::Move() {
    if (pf::NavMeshAgent* nav = GetComponent<pf::NavMeshAgent>()) nav->SetDestination(TrgetMovePos);
}
