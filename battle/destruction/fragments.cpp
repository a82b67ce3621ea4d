#include "battle/destruction/fragments.h"

#include "battle/destruction/blow_part_up.h"
#include "battle/destruction/blow_up.h"
#include "battle/destruction/boom_ctr.h"
#include "battle/destruction/test1.h"
#include "platform/events.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_filter.h"

namespace destruction {

void Fragment::OnDestroy() { pf::Events::Emit("fragmentGone", {{"model", model}}); }

namespace {
template <class T>
void Strip(pf::GameObject* go) {
    for (T* c : go->GetComponents<T>()) pf::DestroyImmediate(c);
}
}  // namespace

std::vector<pf::MeshCollider*> ArmFragments(const std::vector<pf::GameObject*>& frags, const std::string& model,
                                            bool isTrigger) {
    std::vector<pf::MeshCollider*> colliders;
    for (pf::GameObject* go : frags) {
        Strip<pf::Collider>(go);
        Strip<BlowUp>(go);
        Strip<BlowPartUp>(go);
        Strip<BoomCtr>(go);
        Strip<Test1>(go);
        Fragment* tag = go->GetComponent<Fragment>();  // a piece cut again carries its own
        (tag ? tag : go->AddComponent<Fragment>())->model = model;
        auto* collider = go->AddComponent<pf::MeshCollider>();
        collider->convex = true;
        collider->isTrigger = isTrigger;
        if (const pf::MeshFilter* f = go->GetComponent<pf::MeshFilter>()) collider->SetMesh(f->sharedMesh);
        colliders.push_back(collider);
    }
    return colliders;
}

pf::Rigidbody* BodyOf(pf::GameObject* frag) {
    if (pf::Rigidbody* body = frag->GetComponent<pf::Rigidbody>()) return body;
    return frag->AddComponent<pf::Rigidbody>();
}

pf::Vector3 MeshCentre(const pf::MeshCollider& collider) {
    const pf::Mesh* mesh = collider.sharedMesh().get();
    return mesh ? mesh->bounds.center : pf::Vector3::zero();
}

pf::Vector3 Direction(pf::Vector3 v) { return v.magnitude() < 1e-5f ? pf::Vector3::zero() : v.normalized(); }

void Push(pf::GameObject* frag, pf::Rigidbody* body, pf::Vector3 localDirection, float force) {
    body->AddForce(frag->transform()->rotation() * (localDirection * force), pf::ForceMode::Impulse);
}

void ReportMade(const std::string& effect, const std::string& owner, const std::string& model, int count,
                float destroyTime) {
    pf::Events::Emit("fragments", {{"effect", effect}, {"owner", owner}, {"model", model}, {"count", count},
                                   {"destroyIn", destroyTime}});
}

}  // namespace destruction
