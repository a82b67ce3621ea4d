/*
 * Turns a finished cut into scene objects by cloning the source once per fragment and giving each
 * clone that fragment's mesh. The shorter overload runs the longer one and drops the hull
 * pointers. Separately, an engine module polls the slicing manager after tasks.
 */
#include "battle/slicing/fragment_objects.h"

#include "battle/slicing/slicing_manage.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"

namespace Slicing {

Placement PlacementOf(const pf::Transform& t) {
    return Placement{t.worldToLocalMatrix(), t.rotation(), t.localScale()};
}

void MakeFragmentObjects(Task& task, const pf::GameObject* source, std::vector<pf::GameObject*>& objs) {
    std::vector<FastHull*> hulls;
    MakeFragmentObjects(task, source, objs, hulls);
}

void MakeFragmentObjects(Task& task, const pf::GameObject* source, std::vector<pf::GameObject*>& objs,
                         std::vector<FastHull*>& hulls) {
    if (!source || !source->alive() || !task.Ready()) return;
    const std::vector<std::shared_ptr<pf::Mesh>> meshes = task.FragmentMeshes();
    const pf::Transform* st = source->transform();
    for (size_t i = 0; i < meshes.size() && i < task.CompleteHull.size(); ++i) {
        pf::GameObject* copy = pf::Instantiate(source, st->position(), st->rotation());
        // A failed copy is left out of both lists, so entries appended together still pair up, but
        // their position may no longer equal the fragment's index.
        if (!copy) continue;
        copy->transform()->SetLocalScale(st->lossyScale());
        if (auto* filter = copy->GetComponent<pf::MeshFilter>()) filter->SetMesh(meshes[i]);
        if (auto* collider = copy->GetComponent<pf::MeshCollider>()) collider->SetMesh(meshes[i]);
        objs.push_back(copy);
        // Points into the task's own CompleteHull, so it is usable only while the task and that
        // list stay in place.
        hulls.push_back(&task.CompleteHull[i]);
    }
}

namespace {
// Finished tasks leave the manager's list every frame, so it never grows across a run; their readers keep
// their own references.
class SlicingModule : public pf::EngineModule {
public:
    void AfterTasks() override { SlicingManage::Instance().Poll(); }
};
}  // namespace
PF_MODULE(SlicingModule, 80);

}  // namespace Slicing
