#include "battle/level_physics.h"

#include "battle/units/base_unit.h"
#include "platform/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace {
// Blasts see every layer but the fragments of cut objects.
uint32_t BlastMask() { return ~pf::LayerMask::GetMask("posui"); }
}  // namespace

std::vector<pf::GameObject*> BlastVisibleObjects(pf::Vector3 centre, float radius) {
    const uint32_t mask = BlastMask();
    std::vector<pf::GameObject*> seen;
    for (pf::Collider* c : pf::Physics::OverlapSphere(centre, radius, mask)) {
        if (c->terrain) continue;
        const pf::Vector3 to = c->ClosestPoint(centre) - centre;
        // A centre inside (or on) the collider sees it without a ray.
        if (to.magnitude() < 1e-5f) {
            seen.push_back(c->gameObject());
            continue;
        }
        pf::RaycastHit hit;
        if (pf::Physics::Raycast(centre, to.normalized(), hit, radius, mask) && hit.collider == c)
            seen.push_back(c->gameObject());
    }
    return seen;
}

bool BodyBoxBounds(pf::GameObject* body, pf::Bounds& out) {
    const pf::BoxCollider* box = body ? body->GetComponent<pf::BoxCollider>() : nullptr;
    if (!box) return false;
    out = box->bounds();
    return true;
}
