/*
 * Cuts the listed models in advance and later replaces them with fragments thrown outwards. Start
 * queues one cut per usable model and sets a timer; Blast then takes the finished cuts, builds and
 * arms the fragments, pushes them and sets their end. tasks and models_ are filled together and
 * read by the same index, so neither may change alone in between.
 */
#include "battle/destruction/blow_up.h"

#include "battle/destruction/fragments.h"
#include "battle/slicing/fragment_objects.h"
#include "battle/slicing/slicing_manage.h"
#include "core/static_utils.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/random.h"
#include "platform/registry.h"

PF_COMPONENT(BlowUp) {
    r.Field("cuts", &BlowUp::cuts);
    r.Field("CutsModel", &BlowUp::CutsModel);
    r.Field("plane", &BlowUp::plane);
    r.Field("BlastForce", &BlowUp::BlastForce);
    r.Field("DestroyTime", &BlowUp::DestroyTime);
    r.Field("isTrigger", &BlowUp::isTrigger);
}

void BlowUp::Start() {
    // The normals are chosen once, before the loop, so all models are cut by the same planes.
    for (int k = 0; k < cuts; ++k) plane.push_back(pf::Random::onUnitSphere());
    const pf::Vector3 at = transform()->position();
    for (const pf::Handle<pf::MeshFilter>& h : CutsModel) {
        pf::MeshFilter* model = h.get();
        if (!model || !model->sharedMesh) continue;
        auto task = std::make_shared<Slicing::Task>(model->sharedMesh, Slicing::PlacementOf(*model->transform()),
                                                    plane, at);
        tasks.push_back(task);
        models_.push_back(h);
        Slicing::SlicingManage::Instance().Split(task);
    }
    // The handle makes the delayed call harmless if this component is destroyed before the blast.
    pf::Handle<BlowUp> self(this);
    StaticUtils::DelayToDo(this, kBlastDelay, [self] {
        if (BlowUp* b = self.get()) b->Blast();
    });
}

// Each task is released once, whether its cut is used or passed over.
void BlowUp::Blast() {
    for (size_t i = 0; i < tasks.size(); ++i) {
        Slicing::Task& task = *tasks[i];
        pf::MeshFilter* model = models_[i].get();
        // A cut still running is skipped for good: its model stays whole.
        if (!task.Ready() || !model) {
            task.Destroy();
            continue;
        }
        pf::GameObject* source = model->gameObject();
        std::vector<pf::GameObject*> frags;
        Slicing::MakeFragmentObjects(task, source, frags);
        task.Destroy();  // the fragments own their meshes now
        if (frags.empty()) {
            pf::LogWarning("BlowUp: the cut of \"" + source->name + "\" made no fragment; it stays whole");
            continue;
        }
        // Copied because the name is still needed after the source has been given up for
        // destruction.
        const std::string modelName = source->name;
        pf::Destroy(source);
        const std::vector<pf::MeshCollider*> colliders = destruction::ArmFragments(frags, modelName, isTrigger);
        for (size_t k = 0; k < frags.size(); ++k) {
            pf::Vector3 c = destruction::MeshCentre(*colliders[k]);
            // The push follows the line from the local origin to the fragment's centre, flattened
            // so that fragments fly more sideways than up. A centre of (1, 1, 0) becomes (1, 0.4,
            // 0), normalised about (0.93, 0.37, 0), and with force 200 an impulse of about (186,
            // 74, 0). A centre at the origin gives no push.
            c.y *= 0.4f;
            destruction::Push(frags[k], destruction::BodyOf(frags[k]), destruction::Direction(c), BlastForce);
            if (DestroyTime >= 0) pf::Destroy(frags[k], DestroyTime);
        }
        destruction::ReportMade("BlowUp", gameObject()->name, modelName, static_cast<int>(frags.size()),
                                DestroyTime);
    }
}
