#include "battle/destruction/fragments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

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

// A convex collider needs only the points that bound its fragment. A cut fragment of a detailed prop has
// hundreds, and building the exact hull of them all costs about a millisecond and a half each in the blast's
// frame; the farthest point along each of a fixed fan of directions (the six axes among them, so the bounds,
// and with them the blast direction, stay exact) gives nearly the same hull at a small part of the cost.
constexpr int kHullDirections = 48;

const std::vector<pf::Vector3>& HullDirections() {
    static const std::vector<pf::Vector3> dirs = [] {
        std::vector<pf::Vector3> d = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const int n = kHullDirections - 6;
        const float golden = pf::Mathf::PI * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < n; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            const float r = std::sqrt(std::fmax(0.0f, 1.0f - y * y));
            const float a = golden * static_cast<float>(i);
            d.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
        return d;
    }();
    return dirs;
}

std::shared_ptr<pf::Mesh> HullMesh(const std::shared_ptr<pf::Mesh>& mesh) {
    if (!mesh || mesh->vertices.size() <= static_cast<size_t>(kHullDirections)) return mesh;
    std::vector<size_t> picked;
    for (const pf::Vector3& dir : HullDirections()) {
        size_t best = 0;
        float bestDot = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const float d = pf::Vector3::Dot(mesh->vertices[i], dir);
            if (d > bestDot) bestDot = d, best = i;
        }
        if (std::find(picked.begin(), picked.end(), best) == picked.end()) picked.push_back(best);
    }
    auto hull = std::make_shared<pf::Mesh>();
    hull->name = mesh->name + " hull";
    for (size_t i : picked) hull->vertices.push_back(mesh->vertices[i]);
    hull->RecalculateBounds();
    return hull;
}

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
        if (const pf::MeshFilter* f = go->GetComponent<pf::MeshFilter>()) collider->SetMesh(HullMesh(f->sharedMesh));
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
