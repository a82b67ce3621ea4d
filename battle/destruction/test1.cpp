/*
 * Cuts the object under the mouse on a left click and swaps it for fragments that stay in place.
 * Update does both halves: a click that hits a mesh starts a task, and later frames poll it until
 * it is ready. One task is held at a time, so another click during a cut replaces it and the
 * earlier result is not used.
 */
#include "battle/destruction/test1.h"

#include "battle/destruction/fragments.h"
#include "battle/slicing/fragment_objects.h"
#include "battle/slicing/slicing_manage.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(Test1) {}

void Test1::Update() {
    if (pf::Input::GetMouseButtonDown(0)) {
        pf::RaycastHit hit;
        const pf::Camera* cam = pf::Camera::main();
        if (cam && pf::Physics::Raycast(cam->ScreenPointToRay(pf::Input::mousePosition()), hit)) {
            begintime = pf::Time::time();
            // The collider that was hit may sit on a parent of the object with the mesh, so
            // children are searched too.
            if (pf::MeshFilter* model = hit.gameObject()->GetComponentInChildren<pf::MeshFilter>();
                model && model->sharedMesh) {
                task = std::make_shared<Slicing::Task>(model->sharedMesh, Slicing::PlacementOf(*model->transform()),
                                                       hit.point, 3);
                model_ = model;
                Slicing::SlicingManage::Instance().Split(task);
            }
        }
    }
    if (!task || !task->Ready()) return;
    // The model may have been destroyed while it was being cut; the result is then dropped.
    if (pf::MeshFilter* model = model_.get()) {
        pf::GameObject* source = model->gameObject();
        std::vector<pf::GameObject*> frags;
        Slicing::MakeFragmentObjects(*task, source, frags);
        if (frags.empty()) {
            pf::LogWarning("Test1: the cut of \"" + source->name + "\" made no fragment; it stays whole");
        } else {
            // ArmFragments is still needed for its other work: it strips copied colliders and
            // effects, this one included, and tags each fragment so that its end is reported.
            pf::Destroy(source);
            // They stay where they are: no colliders, no bodies.
            for (pf::MeshCollider* c : destruction::ArmFragments(frags, source->name, false)) pf::DestroyImmediate(c);
            destruction::ReportMade("Test1", gameObject()->name, source->name, static_cast<int>(frags.size()), -1);
        }
    }
    task->Destroy();
    // Without the reset, the finished task would be taken up again on the next frame.
    task.reset();
}
