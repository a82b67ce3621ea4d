#include "battle/level_physics.h"

#include "battle/base_unit.h"

// Until the physics layer lands, no collider exists: blasts fall back on the ring and nothing has a box.
std::vector<pf::GameObject*> BlastVisibleObjects(pf::Vector3, float) { return {}; }

bool BodyBoxBounds(pf::GameObject*, pf::Bounds&) { return false; }
