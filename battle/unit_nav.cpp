#include "battle/unit_nav.h"

// Until the navigation layer lands there are no agents: nothing moves and no point is on a mesh.
bool UnitNav::HasAgent(pf::GameObject*) { return false; }
bool UnitNav::Enabled(pf::GameObject*) { return false; }
void UnitNav::SetEnabled(pf::GameObject*, bool) {}
bool UnitNav::Stopped(pf::GameObject*) { return false; }
void UnitNav::SetStopped(pf::GameObject*, bool) {}
void UnitNav::SetDestination(pf::GameObject*, pf::Vector3) {}
float UnitNav::Speed(pf::GameObject*) { return 0; }
void UnitNav::SetSpeed(pf::GameObject*, float) {}
void UnitNav::SetAutoBraking(pf::GameObject*, bool) {}
float UnitNav::Radius(pf::GameObject*) { return 0.5f; }
pf::Vector3 UnitNav::Velocity(pf::GameObject*) { return {}; }
bool UnitNav::SamplePosition(pf::Vector3, float, pf::Vector3&) { return false; }
void UnitNav::CarveObstacle(pf::GameObject*) {}
