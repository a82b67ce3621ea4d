/*
 * Cuts the listed models into pieces that stay in place unseen while merged meshes draw them, and
 * can later cut single pieces again and throw the fragments. Start queues the cuts and makes a
 * hidden copy of each model; after kPieceDelay, Blast() swaps models for pieces and BathQigeAll
 * fills the copies. A break-off runs from Blast(placement, point) through Update to Blast_delay.
 * Both kinds of cut use plane and tasks, so a break-off belongs after the first Blast(). Lists
 * pair by index: tasks with models_ or breaking_, qigeall with hullall, BathMesh with BathMat.
 */
#include "battle/destruction/blow_part_up.h"

#include <algorithm>

#include "battle/destruction/fragments.h"
#include "battle/slicing/fragment_objects.h"
#include "battle/slicing/slicing_manage.h"
#include "core/static_utils.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/render/mesh_renderer.h"

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;

PF_COMPONENT(BlowPartUp) {
    r.Field("cuts", &BlowPartUp::cuts);
    r.Field("cuts1", &BlowPartUp::cuts1);
    r.Field("CutsModel", &BlowPartUp::CutsModel);
    r.Field("plane", &BlowPartUp::plane);
    r.Field("BlastForce", &BlowPartUp::BlastForce);
    r.Field("DestroyTime", &BlowPartUp::DestroyTime);
    r.Field("isTrigger", &BlowPartUp::isTrigger);
    r.Field("Range", &BlowPartUp::Range);
    r.Field("IsFillCut", &BlowPartUp::IsFillCut);
}

namespace {

pf::MeshRenderer* RendererOf(const pf::GameObject* go) { return go ? go->GetComponent<pf::MeshRenderer>() : nullptr; }

// Switches only the renderer, so a hidden piece keeps its collider and can still be found by the
// break-off search.
void SetShown(const pf::GameObject* go, bool shown) {
    if (pf::MeshRenderer* r = RendererOf(go)) r->SetEnabled(shown);
}

// Appends one attribute of a piece to a merge, padding either side so every attribute stays aligned with the
// vertices when pieces differ in what they carry.
template <class T>
void AppendAttribute(std::vector<T>& merged, const std::vector<T>& piece, size_t before, size_t count) {
    // An attribute that no piece has carried so far stays empty instead of being filled with
    // zeros.
    if (piece.size() != count && merged.empty()) return;
    // Fills in for earlier pieces without the attribute. With pieces of 4, 6 and 5 vertices where
    // only the second has uv, the first leaves uv empty, the second pads it to 4 and appends 6,
    // and the third pads it from 10 to 15.
    merged.resize(before, T{});
    if (piece.size() == count) merged.insert(merged.end(), piece.begin(), piece.end());
    else merged.resize(before + count, T{});
}

}  // namespace

void BlowPartUp::Start() {
    // Random normals are added after any that were loaded into plane. Every model is cut by the
    // same planes through this object's position.
    for (int k = 0; k < cuts; ++k) plane.push_back(pf::Random::onUnitSphere());
    const Vector3 at = transform()->position();
    for (const pf::Handle<pf::MeshFilter>& h : CutsModel) {
        pf::MeshFilter* model = h.get();
        if (!model || !model->sharedMesh) continue;
        auto task = std::make_shared<Slicing::Task>(model->sharedMesh, Slicing::PlacementOf(*model->transform()),
                                                    plane, at);
        task->IsFillCut = IsFillCut;
        tasks.push_back(task);
        // Pushed together with the task, and only for models that have a mesh, so models_[i] is
        // the model of tasks[i].
        models_.push_back(h);
        Slicing::SlicingManage::Instance().Split(task);
    }
    BathMesh.clear();
    BathMat.clear();
    for (const pf::Handle<pf::MeshFilter>& h : models_) {
        pf::GameObject* model = h->gameObject();
        pf::GameObject* bath = pf::Instantiate(model, model->transform()->parent());
        // The shown copy is no prop of its own: it must not cut itself again.
        for (pf::Component* c : bath->GetComponents<BlowPartUp>()) pf::DestroyImmediate(c);
        // The model itself is still on show until the delay ends; the copy appears when its merged
        // mesh is ready.
        SetShown(bath, false);
        BathMesh.emplace_back(bath);
        const pf::MeshRenderer* r = RendererOf(model);
        // A model without a renderer still adds a null entry, which keeps BathMat in step with
        // BathMesh.
        BathMat.push_back(r ? r->sharedMaterial() : nullptr);
    }
    // The delayed call holds a handle, not the bare pointer, so it does nothing if this component
    // has gone by then.
    pf::Handle<BlowPartUp> self(this);
    StaticUtils::DelayToDo(this, kPieceDelay, [self] {
        if (BlowPartUp* b = self.get()) b->Blast();
    });
}

void BlowPartUp::Blast() {
    for (size_t i = 0; i < tasks.size() && i < models_.size(); ++i) {
        Slicing::Task& task = *tasks[i];
        pf::MeshFilter* model = models_[i].get();
        // A cut that is not ready by now is passed over, and its model stays whole and visible.
        if (!task.Ready() || !model) continue;
        pf::GameObject* source = model->gameObject();
        std::vector<pf::GameObject*> frags;
        std::vector<Slicing::FastHull*> hulls;
        Slicing::MakeFragmentObjects(task, source, frags, hulls);
        if (frags.empty()) {
            pf::LogWarning("BlowPartUp: the cut of \"" + source->name + "\" made no piece; it stays whole");
            continue;
        }
        pf::Transform* parent = source->transform()->parent();
        // The pieces are triggers whatever isTrigger says; that setting applies to the fragments
        // of a break-off.
        destruction::ArmFragments(frags, source->name, true);
        for (pf::GameObject* piece : frags) {
            piece->transform()->SetParent(parent);
            piece->layer = kPieceLayer;
            // The merged mesh draws the piece. Its renderer is switched off but kept, because
            // BathQigeAll reads the material from it.
            SetShown(piece, false);
            qigeall.emplace_back(piece);
        }
        for (const Slicing::FastHull* hull : hulls) hullall.push_back(*hull);
        destruction::ReportMade("BlowPartUp", gameObject()->name, source->name, static_cast<int>(frags.size()),
                                -1);
        pf::Destroy(source);
    }
    // Merging waits until all models are handled, because pieces are chosen by material from the
    // whole of qigeall, not by the model they came from.
    for (size_t j = 0; j < BathMesh.size(); ++j) BathQigeAll(static_cast<int>(j));
}

// Builds the mesh anew from the pieces now in qigeall, so it must run again after that list
// changes. Vertices are copied in each piece's local frame without a transform, so a piece is
// drawn correctly only if its frame matches that of the shown object.
void BlowPartUp::BathQigeAll(int index) {
    if (index < 0 || index >= static_cast<int>(BathMesh.size()) || index >= static_cast<int>(BathMat.size())) return;
    pf::GameObject* bath = BathMesh[index].get();
    if (!bath) return;
    auto merged = std::make_shared<pf::Mesh>();
    merged->name = bath->name + " pieces";
    for (const pf::Handle<pf::GameObject>& h : qigeall) {
        const pf::GameObject* piece = h.get();
        const pf::MeshRenderer* r = RendererOf(piece);
        const pf::MeshFilter* f = piece ? piece->GetComponent<pf::MeshFilter>() : nullptr;
        // Materials are compared by pointer: two equal but separate materials do not match. A
        // destroyed piece has no renderer here and is skipped.
        if (!r || !f || !f->mesh() || r->sharedMaterial() != BathMat[index]) continue;
        const pf::Mesh& m = *f->mesh();
        const size_t before = merged->vertices.size(), count = m.vertices.size();
        merged->vertices.insert(merged->vertices.end(), m.vertices.begin(), m.vertices.end());
        AppendAttribute<Vector2>(merged->uv, m.uv, before, count);
        AppendAttribute<Vector3>(merged->normals, m.normals, before, count);
        AppendAttribute<Vector4>(merged->tangents, m.tangents, before, count);
        // Indices count from the piece's own first vertex, so they are shifted by the vertices
        // already merged: after a piece of 24 vertices, index 0 of the next becomes 24.
        for (uint32_t t : m.triangles) merged->triangles.push_back(t + static_cast<uint32_t>(before));
    }
    merged->RecalculateBounds();
    if (pf::MeshFilter* f = bath->GetComponent<pf::MeshFilter>()) f->SetMesh(std::move(merged));
    SetShown(bath, true);
}

// Replaces the previous planes and any cut in progress, then queues one cut for each piece that
// the swept sphere meets. The pieces are not changed until Blast_delay.
void BlowPartUp::Blast(const pf::Transform* placement, Vector3 point) {
    if (!placement) return;
    plane.clear();
    for (const auto& t : tasks) t->Destroy();  // an unfinished break-off is abandoned
    tasks.clear();
    breaking_.clear();
    for (int k = 0; k < cuts1; ++k) plane.push_back(pf::Random::onUnitSphere());
    breakPoint_ = point;
    const auto hits = pf::Physics::SphereCastAll(point, Range, placement->forward(), pf::Physics::Infinity,
                                                 pf::Physics::AllLayers);
    for (const pf::RaycastHit& hit : hits) {
        pf::GameObject* go = hit.gameObject();
        // The cast covers all layers and has no distance limit; this test is what narrows it to
        // pieces.
        if (!go || go->layer != kPieceLayer) continue;
        pf::MeshFilter* f = go->GetComponent<pf::MeshFilter>();
        if (!f || !f->sharedMesh) continue;
        // A piece reported by more than one hit gets a single task, otherwise its fragments would
        // be made twice.
        if (std::any_of(breaking_.begin(), breaking_.end(), [go](const auto& b) { return b.get() == go; })) continue;
        // The piece keeps its collider until its cut is used, so an abandoned cut leaves it whole.
        auto task = std::make_shared<Slicing::Task>(f->sharedMesh, Slicing::PlacementOf(*go->transform()), plane, point);
        task->IsFillCut = IsFillCut;
        tasks.push_back(task);
        breaking_.emplace_back(go);
        Slicing::SlicingManage::Instance().Split(task);
    }
    if (!tasks.empty()) IsChek = true;
}

void BlowPartUp::Update() {
    // IsChek keeps the finished tasks of the first cut from being taken for a break-off. The list
    // can be empty while the flag is set, when a new search replaced a running break-off and found
    // nothing.
    if (IsChek && !tasks.empty() && tasks[0]->Ready()) Blast_delay();
}

// Only the first task is known to be ready here. A piece whose own cut is unfinished, or yields no
// fragment, stays in qigeall with its collider and goes on being drawn.
void BlowPartUp::Blast_delay() {
    std::vector<pf::GameObject*> removed;
    for (size_t i = 0; i < tasks.size() && i < breaking_.size(); ++i) {
        Slicing::Task& task = *tasks[i];
        pf::GameObject* piece = breaking_[i].get();
        if (!task.Ready() || !piece) {
            task.Destroy();
            continue;
        }
        std::vector<pf::GameObject*> frags;
        Slicing::MakeFragmentObjects(task, piece, frags);
        task.Destroy();
        if (frags.empty()) continue;
        removed.push_back(piece);
        if (pf::MeshCollider* c = piece->GetComponent<pf::MeshCollider>()) pf::Destroy(c);
        pf::Transform* parent = piece->transform()->parent();
        // The blast pushes away from the point struck, in each fragment's own frame.
        const Vector3 struck = piece->transform()->InverseTransformPoint(breakPoint_);
        const auto colliders = destruction::ArmFragments(frags, piece->name, isTrigger);
        for (size_t k = 0; k < frags.size(); ++k) {
            pf::GameObject* frag = frags[k];
            // The piece was hidden because a merged mesh drew it; its fragments are in no merge
            // and must show themselves.
            SetShown(frag, true);
            pf::Rigidbody* body = destruction::BodyOf(frag);
            frag->transform()->SetParent(parent);
            // Matters when the fragment outlives ten seconds, as with a negative DestroyTime: it
            // then stays as a plain object without physics. At the default of 3 the whole fragment
            // goes first.
            pf::Destroy(body, 10.0f);
            pf::Destroy(colliders[k], 10.0f);
            Vector3 d = struck - destruction::MeshCentre(*colliders[k]);
            d.y *= -0.4f;
            destruction::Push(frag, body, destruction::Direction(d), BlastForce);
            if (DestroyTime >= 0) pf::Destroy(frag, DestroyTime);
        }
        destruction::ReportMade("BlowPartUp", gameObject()->name, piece->name, static_cast<int>(frags.size()),
                                DestroyTime);
    }
    for (pf::GameObject* piece : removed) {
        for (size_t k = 0; k < qigeall.size(); ++k) {
            if (qigeall[k].get() != piece) continue;
            qigeall.erase(qigeall.begin() + static_cast<long>(k));
            // Erasing the same position from both lists keeps each hull beside its piece. The size
            // test covers a hull list shorter than the piece list.
            if (k < hullall.size()) hullall.erase(hullall.begin() + static_cast<long>(k));
            break;
        }
        pf::Destroy(piece);
    }
    // The removed pieces must be out of qigeall before this, or they could be merged and drawn
    // again beside their own fragments.
    for (size_t j = 0; j < BathMesh.size(); ++j) BathQigeAll(static_cast<int>(j));
    // tasks and breaking_ keep their entries until the next break-off, so clearing this flag is
    // what stops Update from running the blast again.
    IsChek = false;
}
